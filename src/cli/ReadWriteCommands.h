/*
 * Declares the read, write and restore commands, each a stateless class holding static strings
 * (name, usage, summary, help) and one static run. The strings feed the usage messages and help,
 * and run does the work. Read and write accept several lines at once through a port list or range,
 * or through comma-separated devices. Restore falls back to the line recorded in the history
 * entry.
 */
#pragma once
// `telimctl read`, `telimctl write` and `telimctl restore`: switch the modem into
// configuration mode as "Turn ON" does, then read or write as the buttons do; on one line
// or on many side by side. A write first keeps the modem's own configuration in the
// history, and with --verify reads it back and compares it field by field.
#include "cli/CommandDispatcher.h"

namespace telim {

class ReadCommand {
public:
    // Also the name printed in usage errors, as "telimctl read: ...".
    static constexpr const char* kName = "read";
    // --port and --device are alternatives. With several lines, -o must hold {port}, which run
    // checks before touching any modem.
    static constexpr const char* kUsage =
        "(--port N | --device PATH) [-o FILE] [--force] [--json] [--port-number P] "
        "[--trace FILE]";
    static constexpr const char* kSummary = "read the local modem's configuration";
    // The promise that the output file is checked before the modem is spoken to holds because run
    // tests every name that outputFor produces before opening the trace or any session.
    static constexpr const char* kHelp =
        "Switches the modem into configuration mode (as \"Turn ON\" does) and reads its six "
        "channels (as \"Read\" does). The configuration is printed on standard output as "
        "tables (or JSON with --json), or saved into a .qcf file with -o. Messages go to "
        "standard error, in the window's words.\n"
        "\n"
        "  --port N  the port number (1..16) of the port map; a list or a range (1,3 or "
        "1-16) reads many modems at once\n"
        "  --device PATH  the serial device (for example /dev/ttyUSB0); several separated by "
        "commas\n"
        "  -o, --output FILE  save the configuration into FILE instead of printing it; with "
        "several lines the name must hold {port}, which becomes the port number or the "
        "device's name (-o modem-{port}.qcf)\n"
        "  --force  replace FILE when it exists; also use the port although another process has it "
        "open without a lock (the lock files and locks on the device are honoured all the same)\n"
        "  --json  print the configuration as JSON (see the README for the keys)\n"
        "  --port-number P  the port number the saved file carries when --device is given "
        "(default 1)\n"
        "  --trace FILE  write every byte sent and received into FILE (see the README)\n"
        "\n"
        "The output file is checked before the modem is spoken to: it must not exist "
        "(unless --force) and its folder must be writable. Exit status: 0 read, 1 failed, 2 "
        "wrong command line. With several lines, 0 only when every line was read.\n"
        "\n"
        "Examples:\n"
        "    telimctl read --device /dev/ttyUSB0 --json\n"
        "    telimctl read --port 1-16 -o 'site-{port}.qcf'\n";
    // Returns kUsage for command-line problems and kFailed when an output file is refused.
    // Otherwise it returns whatever runOnLines gives from the line jobs.
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

class WriteCommand {
public:
    static constexpr const char* kName = "write";
    // FILE is the single positional argument; run rejects zero or more than one.
    static constexpr const char* kUsage = "(--port N | --device PATH) [--verify] [--no-backup] "
                                          "[--port-number P] [--trace FILE] [--force] FILE";
    static constexpr const char* kSummary = "write a .qcf file into the local modem";
    // The backup and --verify steps described here are carried out inside writeOnLines.
    // WriteCommand::run itself only checks the command line and collects the lines.
    static constexpr const char* kHelp =
        "Opens FILE with the window's checks, switches the modem into configuration mode "
        "and writes the file into it (as \"Write\" does). Before writing, the modem's own "
        "configuration is read and kept in the history (see 'telimctl history'), so that "
        "the write can be undone with 'telimctl restore'. A modem whose configuration cannot "
        "be read (one never programmed answers with a checksum error) is still written; the "
        "output says that no backup was kept, and why.\n"
        "\n"
        "  --port N  the port number (1..16); a list or a range (1-16) writes many modems at "
        "once, side by side\n"
        "  --device PATH  the serial device; several separated by commas\n"
        "  --verify  read the modem back after writing and compare every field; exit 1 and "
        "list the differences when they disagree\n"
        "  --no-backup  do not read and keep the modem's configuration before writing\n"
        "  --port-number P  the port number the form uses when --device is given (default 1)\n"
        "  --trace FILE  write every byte sent and received into FILE\n"
        "  --force  replace the trace file when it exists; also use the port although another "
        "process has it open without a lock (the lock files and locks on the device are honoured "
        "all the same)\n"
        "\n"
        "Exit status: 0 written (and verified), 1 failed, 2 wrong command line. With "
        "several lines, 0 only when every line was written.\n"
        "\n"
        "Example:\n"
        "    telimctl write --port 1-16 --verify site.qcf\n";
    // Returns kUsage for a bad command line, otherwise the result of writeOnLines.
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

class RestoreCommand {
public:
    static constexpr const char* kName = "restore";
    // ENTRY comes first, and the line is optional because run falls back to the port or device
    // stored in the entry. An entry that records neither, with no --port or --device, is a usage
    // error.
    static constexpr const char* kUsage =
        "ENTRY [--port N | --device PATH] [--verify] [--no-backup] [--trace FILE] [--force]";
    static constexpr const char* kSummary = "write a configuration of the history back";
    // A history entry taken from a remote modem is refused by run, which prints the remote-write
    // command to use instead.
    static constexpr const char* kHelp =
        "Writes an entry of the history (see 'telimctl history') back into a modem, as "
        "'telimctl write' does: the modem's present configuration is kept first. ENTRY is "
        "an entry's name, a unique beginning of one, or the path of its file.\n"
        "\n"
        "  --port N  the port to write to (default: the port or device the entry came from)\n"
        "  --device PATH  the serial device to write to\n"
        "  --verify  read the modem back and compare every field\n"
        "  --no-backup  do not keep the modem's present configuration first\n"
        "  --trace FILE  write every byte sent and received into FILE\n"
        "  --force  replace the trace file when it exists; also use the port although another "
        "process has it open without a lock (the lock files and locks on the device are honoured "
        "all the same)\n"
        "\n"
        "Example:\n"
        "    telimctl restore 20261213-094107-123-dev-ttyUSB0-sb9\n";
    // Fails with kFailed when no entry matches or the entry is remote, and returns kUsage for
    // command-line problems.
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
