#pragma once
// `telimctl service (--port N | --device PATH) power-levels|lbt|ir-clear`: the service
// window's sequences from the command line.
#include "cli/CommandDispatcher.h"

namespace telim {

class ServiceWindowCommand {
public:
    static constexpr const char* kName = "service";
    static constexpr const char* kUsage = "(--port N | --device PATH) power-levels|lbt|ir-clear";
    static constexpr const char* kSummary =
        "factory functions: read and store the power levels, the LBT threshold, clear the IR flag";

    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
