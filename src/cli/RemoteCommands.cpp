#include "cli/RemoteCommands.h"

#include "cli/ModemSession.h"

#include <ostream>

namespace telim {

namespace {

constexpr int kRemoteTimeoutMs = 120000; // five attempts of the longest wait

const std::set<std::string> kRemoteOptions = {"--port",     "--device",           "--port-number",
                                              "--system",   "--target",           "--digi",
                                              "--pwsavoff", "--read-command-byte"};

/// Runs one remote operation: the dialog's checks on the given values, then the frames.
/// Returns 0 done, 1 failed, 2 refused input (the dialog's message on stderr).
int runRemote(ModemSession& session, const Options& opts, bool read, std::ostream& err) {
    MainForm& form = session.form();
    bool refused = false;
    session.view().remoteDialog = [&] {
        form.remoteDialog().load();
        form.remoteDialog().fieldEdited(0, opts.value("--system").value_or(""));
        form.remoteDialog().fieldEdited(1, opts.value("--digi").value_or(""));
        form.remoteDialog().fieldEdited(2, opts.value("--target").value_or(""));
        form.remoteDialog().fieldEdited(3, opts.value("--pwsavoff").value_or("0"));
        if (!form.remoteDialog().ok()) {
            refused = true;
            form.remoteDialog().cancel();
        }
    };
    form.runMenuItem("remoto");
    if (!session.switchOn()) return CommandDispatcher::kFailed;
    form.button(read ? "ReadData" : "WriteData");
    if (refused) {
        err << session.status() << "\n";
        return CommandDispatcher::kFailed;
    }
    session.runUntil([&] { return !form.timer1().running(); }, kRemoteTimeoutMs);
    if (form.lastExchange().result != ExchangeResult::Succeeded) {
        session.reportFailure(err);
        return CommandDispatcher::kFailed;
    }
    return CommandDispatcher::kOk;
}

int usage(std::ostream& err, const char* name, const char* use, const std::string& problem) {
    err << "telimctl " << name << ": " << problem << "\nusage: telimctl " << name << " " << use
        << "\n";
    return CommandDispatcher::kUsage;
}

} // namespace

int RemoteCommands::read(const CommandDispatcher::Args& args, std::ostream& out,
                         std::ostream& err) {
    std::set<std::string> valued = kRemoteOptions;
    valued.insert({"-o", "--output"});
    Options opts(args, valued, {"--json", "--force"});
    ModemSession session(err);
    if (std::string p = session.configure(opts); !p.empty())
        return usage(err, kReadName, kReadUsage, p);
    if (!opts.positional().empty())
        return usage(err, kReadName, kReadUsage, "unexpected '" + opts.positional()[0] + "'");
    if (const int rc = runRemote(session, opts, true, err); rc != CommandDispatcher::kOk) return rc;
    return session.reportRead(opts, out);
}

int RemoteCommands::write(const CommandDispatcher::Args& args, std::ostream& out,
                          std::ostream& err) {
    Options opts(args, kRemoteOptions, {});
    ModemSession session(err);
    if (std::string p = session.configure(opts); !p.empty())
        return usage(err, kWriteName, kWriteUsage, p);
    if (opts.positional().size() != 1)
        return usage(err, kWriteName, kWriteUsage, "one FILE to write");
    if (!session.openFileKeepingPort(opts.positional()[0])) return CommandDispatcher::kFailed;
    if (const int rc = runRemote(session, opts, false, err); rc != CommandDispatcher::kOk)
        return rc;
    out << session.status() << "\n";
    return CommandDispatcher::kOk;
}

} // namespace telim
