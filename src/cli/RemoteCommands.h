#pragma once
// `telimctl remote-read` and `telimctl remote-write`: a remote modem over the air through
// the local one, with the remote dialog's checks, frames, attempts and messages.
#include "cli/CommandDispatcher.h"

namespace telim {

class RemoteCommands {
public:
    static constexpr const char* kReadName = "remote-read";
    static constexpr const char* kWriteName = "remote-write";
    static constexpr const char* kReadUsage =
        "(--port N | --device PATH) --system S --target T [--digi A,B,...] [--pwsavoff P] "
        "[--read-command-byte B] [-o FILE] [--json] [--force]";
    static constexpr const char* kWriteUsage =
        "(--port N | --device PATH) --system S --target T [--digi A,B,...] [--pwsavoff P] FILE";
    static constexpr const char* kReadSummary = "read a remote modem's configuration over the air";
    static constexpr const char* kWriteSummary =
        "write a .qcf file into a remote modem over the air";

    static int read(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
    static int write(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
