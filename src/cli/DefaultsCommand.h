#pragma once
// `telimctl defaults --sub-band N [--spacing 12.5|25] [--model NAME] [--port P] -o FILE`:
// the file the window saves with Save As right after start-up and the same menu choices
// (model item, sub-band item, spacing item, port selector).
#include "cli/CommandDispatcher.h"

namespace telim {

class DefaultsCommand {
public:
    static constexpr const char* kName = "defaults";
    static constexpr const char* kUsage =
        "--sub-band N [--spacing 12.5|25] [--model NAME] [--port P] [--force] -o FILE";
    static constexpr const char* kSummary = "write the default configuration of a sub-band";

    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
