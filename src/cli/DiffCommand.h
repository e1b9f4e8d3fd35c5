#pragma once
// `telimctl diff A B`: two configurations compared field by field, each a .qcf file or a
// modem (--port N, --device PATH). A modem against a file may be many modems (--port 1-16):
// each is compared with the file.
#include "cli/CommandDispatcher.h"

namespace telim {

class DiffCommand {
public:
    static constexpr const char* kName = "diff";
    static constexpr const char* kUsage = "A B [--json] [--trace FILE]";
    static constexpr const char* kSummary = "compare two configurations (files or modems)";
    static constexpr const char* kHelp =
        "Compares two configurations field by field and prints the fields that differ, by "
        "channel and name (the names of 'telimctl show --json'). Each of A and B is a .qcf "
        "file or a modem: --port N or --device PATH, read as \"Read\" does. A modem given "
        "as a list or a range (--port 1-16) is compared, modem by modem, with the file.\n"
        "\n"
        "  FILE  a configuration file\n"
        "  --port N  a modem on port N (1..16); a list or a range against one FILE\n"
        "  --device PATH  a modem on a serial device; several separated by commas\n"
        "  --json  print the differences as JSON: {\"a\", \"b\", \"equal\", \"differences\": "
        "[{\"channel\", \"field\", \"a\", \"b\"}]}\n"
        "  --port-number P  the port number the form uses when --device is given (default 1)\n"
        "  --force  replace the trace file when it exists; also use the port although another "
        "process has it open without a lock (the lock files and locks on the device are honoured "
        "all the same)\n"
        "  --trace FILE  write every byte sent and received into FILE\n"
        "\n"
        "Exit status: 0 the configurations are equal, 1 they differ, 2 an error (a file "
        "that cannot be read, a modem that does not answer, a wrong command line).\n"
        "\n"
        "Examples:\n"
        "    telimctl diff old.qcf new.qcf\n"
        "    telimctl diff --port 1-16 site.qcf --json\n";
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
