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
    static constexpr const char* kHelp =
        "Reads FILE with the window's checks and prints what it holds: the global values, "
        "then the \"Basic\" and \"Advanced\" fields of the six channels as two tables.\n"
        "\n"
        "  --json  print one JSON object instead (see the README for the keys)\n"
        "\n"
        "A file the window would refuse prints the window's message on standard error and "
        "exits with 1.\n";

    /// Runs the command on the arguments after "show".
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
