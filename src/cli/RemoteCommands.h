#pragma once
// `telimctl remote-read` and `telimctl remote-write`: a remote modem over the air through
// the local one, with the remote dialog's checks, frames, attempts and messages.
#include "cli/CommandDispatcher.h"

#include <iosfwd>
#include <set>
#include <string>

namespace telim {

class ModemSession;
class Options;

/// The options of the remote commands (--system, --target, --digi, --pwsavoff,
/// --read-command-byte) with those of the line and `more`.
std::set<std::string> remoteOptions(std::set<std::string> more);

/// What the remote dialog is given: the texts of its four fields.
struct RemoteAddress {
    std::string system;
    std::string digi;
    std::string target;
    std::string pwSavOff = "0";
    /// The values of --system, --digi, --target and --pwsavoff.
    static RemoteAddress from(const Options& opts);
};

/// Runs one remote read or write on a session already switched on in remote mode: the
/// remote dialog's checks on `address`, then the frames. Returns 0 done, 1 failed (the
/// message said on `err` unless `quiet`).
int runRemoteExchange(ModemSession& session, const RemoteAddress& address, bool read,
                      std::ostream& err, bool quiet = false);

/// Mode > Remote on a session that has spoken to the local modem, then one remote read:
/// the port closes (the modem leaves configuration mode), stays closed as long as a modem
/// needs to notice, and the modem is switched on again in remote mode. Returns 0 done, 1
/// failed (the switch-on's failure, or the read's unless `quiet`, said on `err`).
int readRemoteAfterLocal(ModemSession& session, const RemoteAddress& address, std::ostream& err,
                         bool quiet = false);

/// The options both remote commands share, explained once.
#define TELIM_REMOTE_OPTIONS_HELP                                                                  \
    "  --port N  the port number (1..16) of the local modem\n"                                     \
    "  --device PATH  the local modem's serial device (for example /dev/ttyUSB0)\n"                \
    "  --system S  the system code of the remote modem (as in the remote dialog)\n"                \
    "  --target T  the address of the remote modem\n"                                              \
    "  --digi A,B,...  the digipeaters on the way, in order (at most seven)\n"                     \
    "  --pwsavoff P  the remote modem's power-save off time (default 0)\n"                         \
    "  --port-number P  the port number the form uses when --device is given (default 1)\n"        \
    "  --trace FILE  write every byte sent and received into FILE\n"

class RemoteReadCommand {
public:
    static constexpr const char* kName = "remote-read";
    static constexpr const char* kUsage =
        "(--port N | --device PATH) --system S --target T [--digi A,B,...] [--pwsavoff P] "
        "[--read-command-byte B] [-o FILE] [--force] [--json] [--trace FILE]";
    static constexpr const char* kSummary = "read a remote modem's configuration over the air";
    static constexpr const char* kHelp =
        "Reads the configuration of a remote modem over the air through the local one, with "
        "the remote dialog's checks, frames and attempts. The configuration is printed on "
        "standard output (tables, or JSON with --json) or saved with -o.\n"
        "\n" TELIM_REMOTE_OPTIONS_HELP
        "  --read-command-byte B  the command byte of the remote read request (0..255)\n"
        "  -o, --output FILE  save the configuration into FILE instead of printing it\n"
        "  --force  replace FILE (or the trace file) when it exists; also use the port although "
        "another process has it open without a lock (the lock files and locks on the device are "
        "honoured all the same)\n"
        "  --json  print the configuration as JSON\n"
        "\n"
        "Example:\n"
        "    telimctl remote-read --port 1 --system 1 --target 12 --digi 3,4 --json\n";
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

class RemoteWriteCommand {
public:
    static constexpr const char* kName = "remote-write";
    static constexpr const char* kUsage =
        "(--port N | --device PATH) --system S --target T [--digi A,B,...] [--pwsavoff P] "
        "[--no-backup] [--trace FILE] FILE";
    static constexpr const char* kSummary = "write a .qcf file into a remote modem over the air";
    static constexpr const char* kHelp =
        "Writes FILE into a remote modem over the air through the local one. Before "
        "writing, the remote modem's configuration is read and kept in the history (see "
        "'telimctl history'); when it cannot be read, the file is written all the same and "
        "the output says that no backup was kept, and why.\n"
        "\n" TELIM_REMOTE_OPTIONS_HELP
        "  --read-command-byte B  the command byte of the remote read request of the backup\n"
        "  --no-backup  do not read and keep the remote configuration before writing\n"
        "  --force  replace the trace file when it exists; also use the port although another "
        "process has it open without a lock (the lock files and locks on the device are honoured "
        "all the same)\n"
        "\n"
        "Example:\n"
        "    telimctl remote-write --port 1 --system 1 --target 12 site.qcf\n";
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

#undef TELIM_REMOTE_OPTIONS_HELP

} // namespace telim
