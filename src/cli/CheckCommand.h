/*
 * Declares the check command's entry point together with the name, usage line, summary and help
 * text, which match the parameters of CommandDispatcher::add. run takes the arguments that follow
 * the name and returns the exit statuses given in the help's "Exit status" paragraph. The help
 * text is laid out for wrapHelp: each option line is two blanks, the option, two blanks and its
 * description, and the example lines are indented by four so they are printed unwrapped.
 */
#pragma once
// `telimctl check A B`: whether two modems can talk to each other. A and B are files or
// modems; B may be a remote modem read over the air through the local one.
#include "cli/CommandDispatcher.h"

namespace telim {

class CheckCommand {
public:
    static constexpr const char* kName = "check";
    // Follows the command name on the usage line; usageOf keeps each bracketed or parenthesized
    // group on one line, so "(--port N | --device PATH)" is never split.
    static constexpr const char* kUsage =
        "A B [--json] | A (--port N | --device PATH) --system S --target T [--digi A,B,...] "
        "[--pwsavoff P] [--make-remote-agree] [--json] [--trace FILE]";
    static constexpr const char* kSummary = "check that two modems' settings let them talk";
    // Each newline-separated line is wrapped as one paragraph; option descriptions hang at column
    // 24, and the four-blank example lines are kept verbatim.
    static constexpr const char* kHelp =
        "Checks the settings two modems must agree on to talk to each other, and those they "
        "should: on which channels each receives what the other transmits, band, model "
        "family and spacing, system code, the addresses each sends to, digipeaters, "
        "acknowledge, echo, date and time. Each rule gets a verdict: \"must\" rules that "
        "fail mean the link cannot work, \"should\" rules mean likely trouble, notes are "
        "worth knowing. The output names what was found and why it matters, and the fields "
        "of B that would make it agree with A.\n"
        "\n"
        "A and B are each a .qcf file or a modem (--port N or --device PATH, read as "
        "\"Read\" does; two modems as --port 1,2). With --target, B is the remote modem of "
        "that address, read over the air through the local modem on --port or --device; A "
        "is then FILE, or without FILE the local modem itself.\n"
        "\n"
        "  FILE  a configuration file\n"
        "  --port N  a modem on port N (1..16); two as --port N,M\n"
        "  --device PATH  a modem on a serial device; two separated by a comma\n"
        "  --system S  the system code of the remote modem (as in the remote dialog)\n"
        "  --target T  the address of the remote modem: B is read over the air\n"
        "  --digi A,B,...  the digipeaters on the way to it, in order (at most seven)\n"
        "  --pwsavoff P  the remote modem's power-save off time (default 0)\n"
        "  --read-command-byte B  the command byte of the remote read request (0..255)\n"
        "  --make-remote-agree  write into the remote modem B the fields that the failing "
        "rules name, with A's values, entered with the window's rules: B's configuration is "
        "kept in the history first, B is read back after the write (at the address and "
        "system code it then has) and must hold what was written, and the check is made "
        "again; nothing is written when B alone cannot mend what fails or refuses a value\n"
        "  --json  print the check as JSON: {\"a\", \"b\", \"passes\", \"channelsA\", "
        "\"channelsB\", \"pairs\", \"rules\": [{\"rule\", \"weight\", \"holds\", \"title\", "
        "\"detail\", \"reason\", \"fixes\"}], \"fixes\"}\n"
        "  --port-number P  the port number the form uses when --device is given (default 1)\n"
        "  --force  replace the trace file when it exists; also use the port although another "
        "process has it open without a lock (the lock files and locks on the device are "
        "honoured all the same)\n"
        "  --trace FILE  write every byte sent and received into FILE\n"
        "\n"
        "Exit status: 0 no \"must\" rule fails (with --make-remote-agree: after the write), 1 "
        "one does, 2 an error (a file that cannot be read, a modem that does not answer, a "
        "wrong command line).\n"
        "\n"
        "Examples:\n"
        "    telimctl check site-a.qcf site-b.qcf\n"
        "    telimctl check --port 1 --system 12 --target 5\n"
        "    telimctl check --port 1 --system 12 --target 5 --make-remote-agree\n"
        "    telimctl check planned-a.qcf --device /dev/ttyUSB0 --json\n";
    // Returns 0, 1 or 2, or CommandDispatcher::kInterrupted when Ctrl+C ends a read of local
    // modems.
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
