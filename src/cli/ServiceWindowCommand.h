/*
 * Declares the `service` command, which runs the service window's power-level, LBT and IR-clear
 * sequences from the command line. It holds the name, usage, summary and help text that main
 * registers with the dispatcher, and the static entry point.
 */
#pragma once
// `telimctl service (--port N | --device PATH) power-levels|lbt|ir-clear`: the service
// window's sequences from the command line.
#include "cli/CommandDispatcher.h"

namespace telim {

class ServiceWindowCommand {
public:
    static constexpr const char* kName = "service";
    // run repeats this usage string after each command-line error.
    static constexpr const char* kUsage =
        "(--port N | --device PATH) [--json] [--trace FILE] power-levels|lbt|ir-clear";
    static constexpr const char* kSummary =
        "factory functions: read and store the power levels, the LBT threshold, clear the IR flag";
    // Help shown by the dispatcher. Each option's line describes it for the user.
    static constexpr const char* kHelp =
        "Runs a sequence of the service window on the local modem:\n"
        "  power-levels  read the three power levels and store them\n"
        "  lbt  read the listen-before-talk threshold\n"
        "  ir-clear  clear the IR flag\n"
        "\n"
        "  --port N  the port number (1..16)\n"
        "  --device PATH  the serial device\n"
        "  --port-number P  the port number the form uses when --device is given (default 1)\n"
        "  --json  print the values read as JSON\n"
        "  --force  replace the trace file when it exists; also use the port although another "
        "process has it open without a lock (the lock files and locks on the device are honoured "
        "all the same)\n"
        "  --trace FILE  write every byte sent and received into FILE\n";

    // Returns the dispatcher's kUsage for a bad command line, kFailed when a sequence fails, and
    // kOk otherwise, or whatever status is reported for an interrupted run.
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
