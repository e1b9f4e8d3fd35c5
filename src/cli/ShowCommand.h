#pragma once
// `telimctl show FILE [--json]`: reads a configuration file with the window's rules and
// prints what it holds. A file that cannot be loaded prints the window's message on
// stderr and exits 1.
#include "cli/CommandDispatcher.h"

namespace telim {

class ShowCommand {
public:
    static constexpr const char* kName = "show";
    static constexpr const char* kUsage = "FILE [--json]";
    static constexpr const char* kSummary = "print the configuration stored in a .qcf file";

    /// Runs the command on the arguments after "show".
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
