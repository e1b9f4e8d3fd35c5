/*
 * Carries out remote reads and writes by driving the main form as a user would. It selects remote
 * mode, switches the local modem on, then presses Read or Write while a hook fills the remote
 * dialog from the command-line address. runRemoteExchange is the shared step, and
 * readRemoteAfterLocal moves a session from the local modem on to the remote one. The two commands
 * parse options, open a trace and chain these steps. They check for an interrupt between steps, so
 * each report can say what the remote modem is left holding.
 */
#include "cli/RemoteCommands.h"

#include "cli/LineJobs.h"
#include "cli/ModemSession.h"
#include "cli/SaveAs.h"
#include "files/ConfigHistory.h"
#include "procedures/LinkTestRun.h"

#include <ostream>

namespace telim {

namespace {
// Upper bound, in milliseconds, on the wait for one over-the-air exchange: 120000 ms is two
// minutes.
constexpr int kRemoteTimeoutMs = 120000; // five attempts of the longest wait
} // namespace

// The set is taken by value, so the caller's extras are extended in place before the line options
// are added.
std::set<std::string> remoteOptions(std::set<std::string> more) {
    more.insert({"--system", "--target", "--digi", "--pwsavoff", "--read-command-byte"});
    return withLineOptions(std::move(more));
}

RemoteAddress RemoteAddress::from(const Options& opts) {
    // The order follows the struct's members. A missing option gives empty text, except
    // --pwsavoff, which falls back to "0" like the struct's default.
    return {opts.value("--system").value_or(""), opts.value("--digi").value_or(""),
            opts.value("--target").value_or(""), opts.value("--pwsavoff").value_or("0")};
}

int runRemoteExchange(ModemSession& session, const RemoteAddress& address, bool read,
                      std::ostream& err, bool quiet) {
    MainForm& form = session.form();
    bool refused = false;
    // The dialog's answer holds for this exchange alone.
    struct Forget {
        ModemSession& session;
        // Clearing the hook in a destructor covers every return path, so a later exchange on the
        // same session never reuses this address.
        ~Forget() { session.view().remoteDialog = nullptr; }
    } forget{session};
    // Fills the dialog's four fields in the struct's order. When the dialog's checks refuse them,
    // it cancels the dialog and sets refused, which is tested right after the button press.
    session.view().remoteDialog = [&] {
        RemoteDialogForm& dialog = form.exchanges().remoteDialog();
        dialog.load();
        dialog.fieldEdited(0, address.system);
        dialog.fieldEdited(1, address.digi);
        dialog.fieldEdited(2, address.target);
        dialog.fieldEdited(3, address.pwSavOff);
        if (!dialog.ok()) {
            refused = true;
            dialog.cancel();
        }
    };
    // Remote mode is chosen only when it is not already active, since this menu item closes the
    // port, as readRemoteAfterLocal relies on.
    if (form.exchanges().mode() != Mode::Remote) form.runMenuItem(Item::remoto);
    form.button(read ? Item::ReadData : Item::WriteData);
    if (refused) {
        // The session's status holds the dialog's refusal message.
        err << session.status() << "\n";
        return CommandDispatcher::kFailed;
    }
    session.waitForExchange(kRemoteTimeoutMs, "Interrupted: the exchange over the air ends first");
    // Success is judged from the form's record of the last exchange, not from the wait itself.
    if (form.exchanges().lastExchange().result != ExchangeResult::Succeeded) {
        if (!quiet) session.reportFailure(err);
        return CommandDispatcher::kFailed;
    }
    return CommandDispatcher::kOk;
}

int readRemoteAfterLocal(ModemSession& session, const RemoteAddress& address, std::ostream& err,
                         bool quiet) {
    MainForm& form = session.form();
    // The pause below is needed only when the port was open with the modem on.
    const bool wasOn = form.exchanges().power() == Power::On;
    form.runMenuItem(Item::remoto); // closes the port: the modem leaves configuration mode
    // It needs a moment with the port closed to notice, as in the link test's hand-over.
    if (wasOn) session.runUntil([] { return false; }, LinkTestRun::kCloseToReopenMs);
    if (!session.switchOn()) return CommandDispatcher::kFailed;
    return runRemoteExchange(session, address, true, err, quiet);
}

namespace {

int usage(std::ostream& err, const char* name, const char* use, const std::string& problem) {
    err << "telimctl " << name << ": " << problem << "\nusage: telimctl " << name << " " << use
        << "\n";
    return CommandDispatcher::kUsage;
}

} // namespace

namespace {
constexpr const char* kRemoteUnchanged = "the remote modem's configuration was not changed";
} // namespace

int RemoteReadCommand::run(const CommandDispatcher::Args& args, std::ostream& out,
                           std::ostream& err) {
    // Same scheme as the local read: value options include -o/--output and the remote address;
    // flags are --json and --force.
    Options opts(args, remoteOptions({"-o", "--output"}), {"--json", "--force"});
    ModemSession session(err);
    if (std::string p = session.configure(opts); !p.empty()) return usage(err, kName, kUsage, p);
    if (!opts.positional().empty())
        return usage(err, kName, kUsage, "unexpected '" + opts.positional()[0] + "'");
    const std::string output = opts.value("-o").value_or(opts.value("--output").value_or(""));
    if (!output.empty()) {
        if (std::string p = outputFileProblem(output, opts.has("--force")); !p.empty()) {
            err << p << "\n";
            return CommandDispatcher::kFailed;
        }
    }
    LineTrace trace;
    if (const int rc = trace.open(opts, err); rc != CommandDispatcher::kOk) return rc;
    std::vector<LineTarget> lines;
    // The line list serves here only to name the line the trace is attached to.
    readLines(opts, lines);
    trace.attach(session, lines.front());
    // Remote mode is selected before switch-on, so runRemoteExchange finds the form already in
    // remote mode and does not select it again.
    session.form().runMenuItem(Item::remoto);
    if (!session.switchOn())
        return session.unlessInterrupted(CommandDispatcher::kFailed, kRemoteUnchanged);
    if (const int rc = runRemoteExchange(session, RemoteAddress::from(opts), true, err);
        rc != CommandDispatcher::kOk)
        return session.unlessInterrupted(rc, kRemoteUnchanged);
    // An interrupt after a successful read stops before printing or saving, as in the local read.
    if (ModemSession::interrupted()) return session.reportInterrupted(kRemoteUnchanged);
    return session.reportRead(output, opts.has("--force"), opts.has("--json"), out);
}

// Standard output is unnamed: this command reports only on err.
int RemoteWriteCommand::run(const CommandDispatcher::Args& args, std::ostream&, std::ostream& err) {
    Options opts(args, remoteOptions({}), {"--no-backup", "--force"});
    ModemSession session(err);
    if (std::string p = session.configure(opts); !p.empty()) return usage(err, kName, kUsage, p);
    if (opts.positional().size() != 1) return usage(err, kName, kUsage, "one FILE to write");
    LineTrace trace;
    if (const int rc = trace.open(opts, err); rc != CommandDispatcher::kOk) return rc;
    std::vector<LineTarget> lines;
    readLines(opts, lines);
    trace.attach(session, lines.front());
    const std::string& file = opts.positional()[0];
    // The file is opened before any exchange, so a bad file fails without touching the modem.
    if (!session.openFileKeepingPort(file)) return CommandDispatcher::kFailed;
    session.form().runMenuItem(Item::remoto);
    if (!session.switchOn())
        return session.unlessInterrupted(CommandDispatcher::kFailed, kRemoteUnchanged);
    std::string backup;
    if (!opts.has("--no-backup")) {
        // The backup read is quiet: its failure only yields the note below, and the write goes
        // ahead.
        if (runRemoteExchange(session, RemoteAddress::from(opts), true, err, true) ==
            CommandDispatcher::kOk) {
            backup = keepBackup(session, kRemoteBackupOrigin, err);
        } else if (!ModemSession::interrupted()) {
            err << "No backup was kept: the remote modem's configuration could not be read ("
                << session.status() << "); writing all the same\n";
        }
        if (ModemSession::interrupted()) return session.reportInterrupted(kRemoteUnchanged);
        // The file is opened again because the backup read has loaded the remote configuration
        // into the form.
        if (!session.openFileKeepingPort(file)) return CommandDispatcher::kFailed;
    }
    if (ModemSession::interrupted()) return session.reportInterrupted(kRemoteUnchanged);
    if (const int rc = runRemoteExchange(session, RemoteAddress::from(opts), false, err);
        rc != CommandDispatcher::kOk) {
        // An interrupted failed write may have left a partial configuration, hence the warning and
        // the backup name. An uninterrupted failure was already reported by runRemoteExchange.
        return ModemSession::interrupted()
                   ? session.reportInterrupted("the remote write did not succeed, as said above: "
                                               "the remote modem may hold the new or a partial "
                                               "configuration",
                                               backup)
                   : rc;
    }
    err << session.status() << "\n";
    // An interrupt after the acknowledged write is still reported, saying the new configuration is
    // in place.
    if (ModemSession::interrupted())
        return session.reportInterrupted(
            "the remote modem holds the new configuration (written and acknowledged)", backup);
    return CommandDispatcher::kOk;
}

} // namespace telim
