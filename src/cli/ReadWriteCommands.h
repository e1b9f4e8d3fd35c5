#pragma once
// `telimctl read` and `telimctl write`: switch the modem into configuration mode as
// "Turn ON" does, then read or write as the buttons do.
#include "cli/CommandDispatcher.h"

namespace telim {

class ReadCommand {
public:
    static constexpr const char* kName = "read";
    static constexpr const char* kUsage =
        "(--port N | --device PATH) [-o FILE] [--port-number P] [--json] [--force]";
    static constexpr const char* kSummary = "read the local modem's configuration";
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

class WriteCommand {
public:
    static constexpr const char* kName = "write";
    static constexpr const char* kUsage = "(--port N | --device PATH) [--port-number P] FILE";
    static constexpr const char* kSummary = "write a .qcf file into the local modem";
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
