/*
 * Writes a configuration file into modems, one job per line, and holds the helpers the modem
 * commands share. writeOnLines opens one LineTrace for the run and hands writeOne to runOnLines
 * for every line. writeOne configures a ModemSession, opens the file, switches on, reads the modem
 * and keeps that as a backup through keepBackup unless --no-backup, writes, and with --verify
 * reads back through verifyWritten, which ends in heldAsWritten. Between the steps it looks at
 * ModemSession::interrupted(), so an interrupt is reported with how far the modem got and which
 * backup was kept.
 */
#include "cli/LineJobs.h"

#include "cli/CommandDispatcher.h"
#include "cli/ConfigurationDiff.h"
#include "cli/ModemSession.h"
#include "cli/SaveAs.h"
#include "device/ProtocolTrace.h"
#include "files/ConfigHistory.h"

#include <ostream>

namespace telim {

std::set<std::string> withLineOptions(std::set<std::string> more) {
    more.insert({"--port", "--device", "--port-number", "--trace"});
    return more;
}

// keepInHistory fills `why` when it keeps nothing; the returned name is what writeOne passes on to
// reportInterrupted, so an empty string there means no backup to point to.
std::string keepBackup(ModemSession& session, const std::string& origin, std::ostream& err) {
    std::string why;
    if (const auto entry =
            keepInHistory(session.configuration(), session.historyLine(), origin, why)) {
        err << "Backup kept: " << entry->name << " (telimctl restore " << entry->name
            << " puts it back)\n";
        return entry->name;
    }
    err << "No backup was kept: " << why << "\n";
    return {};
}

bool verifyWritten(ModemSession& session, const ConfigFileData& written, std::ostream& err) {
    // The read replaces the session's configuration with the modem's, which heldAsWritten then
    // compares; on failure the note keeps the plain status while `err` gets the status with
    // advice.
    if (!session.exchangeQuietly(Item::ReadData)) {
        err << "Verify failed: the modem could not be read back: " << session.statusWithAdvice()
            << "\n";
        session.noteFailure("Verify failed: the modem could not be read back: " + session.status());
        return false;
    }
    return heldAsWritten(session, written, err);
}

bool heldAsWritten(ModemSession& session, const ConfigFileData& written, std::ostream& err) {
    // An empty list of differences is the only case counted as verified; otherwise the differences
    // are listed with the labels "written" and "modem".
    const auto differences = compareConfigurations(written, session.configuration());
    if (differences.empty()) {
        err << "Verified: the modem holds what was written\n";
        return true;
    }
    err << "Verify failed: the modem holds a different configuration\n";
    session.noteFailure("Verify failed: the modem holds a different configuration");
    printDifferences(err, differences, "written", "modem");
    return false;
}

namespace {

int writeOne(const LineTarget& line, const std::string& file, const std::string& backupOrigin,
             const Options& opts, LineTrace& trace, LineProgress& progress, std::ostream& err) {
    // configureLine works on a copy, so whatever it does to its options stays in this line's job
    // and every other line starts from the caller's options.
    Options mine = opts;
    ModemSession session(err, &progress);
    if (std::string p = session.configureLine(line, mine); !p.empty()) {
        err << p << "\n";
        // A line that cannot be configured is a usage problem, not a modem failure, and nothing
        // has been sent to it yet.
        return CommandDispatcher::kUsage;
    }
    trace.attach(session, line);
    progress.setState("opening file");
    if (!session.openFileKeepingPort(file)) return CommandDispatcher::kFailed;
    progress.setState("switching on");
    if (!session.switchOn()) return session.unlessInterrupted(CommandDispatcher::kFailed);
    std::string backup;
    if (!opts.has("--no-backup")) {
        progress.setState("backing up");
        // A failed read does not stop the write, only an interrupt does; `backup` stays empty when
        // nothing was kept, and the message is skipped when the read failed because of the
        // interrupt.
        if (session.exchangeQuietly(Item::ReadData)) {
            backup = keepBackup(session, backupOrigin, err);
        } else if (!ModemSession::interrupted()) {
            err << "No backup was kept: the modem's configuration could not be read ("
                << session.status() << "); writing all the same\n";
        }
        // Nothing has been written yet, so the modem is reported as unchanged.
        if (ModemSession::interrupted()) return session.reportInterrupted(ModemSession::kUnchanged);
        // The read replaced the form's table: open the file again to write it.
        if (!session.openFileKeepingPort(file)) return CommandDispatcher::kFailed;
    }
    // The snapshot is taken after the file was opened again, so --verify compares against the
    // file's table and not against the backup just read.
    const ConfigFileData written = session.configuration();
    progress.setState("writing");
    // Last look before the write: an interrupt up to here still leaves the modem unchanged.
    if (ModemSession::interrupted()) return session.reportInterrupted(ModemSession::kUnchanged);
    if (!session.exchange(Item::WriteData)) {
        // A write cut by an interrupt is reported with the backup's name so it can be put back;
        // any other failure has already been said by the session.
        return ModemSession::interrupted()
                   ? session.reportInterrupted("the write did not succeed, as said above", backup)
                   : CommandDispatcher::kFailed;
    }
    err << session.status() << "\n";
    // No read-back is started once an interrupt has come.
    if (opts.has("--verify") && !ModemSession::interrupted()) {
        progress.setState("verifying");
        const bool verified = verifyWritten(session, written, err);
        // An interrupt during the read-back still reports what is known: written and read back
        // when the comparison held, otherwise that the read-back failed.
        if (ModemSession::interrupted())
            return session.reportInterrupted(
                verified ? "the modem holds the new configuration (written and read back)"
                         : "the write was acknowledged, but the read-back failed, as said above",
                backup);
        if (!verified) return CommandDispatcher::kFailed;
    }
    // An interrupt that came after the last check is reported with the modem's state as of the
    // acknowledged write.
    if (ModemSession::interrupted())
        return session.reportInterrupted(
            "the modem holds the new configuration (written and acknowledged, not read back)",
            backup);
    progress.setState(opts.has("--verify") ? "verified" : "written");
    return CommandDispatcher::kOk;
}

} // namespace

int writeOnLines(const std::vector<LineTarget>& lines, const std::string& file,
                 const std::string& backupOrigin, const Options& opts, std::ostream& out,
                 std::ostream& err) {
    LineTrace trace;
    // The trace is opened once, before any line runs, and every job writes into the same file; a
    // refusal here ends the run before a modem is spoken to.
    if (const int rc = trace.open(opts, err); rc != CommandDispatcher::kOk) return rc;
    // The job ignores the per-line output stream: the write tells everything on the error stream
    // it is given.
    const auto job = [&](const LineTarget& line, LineProgress& progress, std::ostream&,
                         std::ostream& e) {
        return writeOne(line, file, backupOrigin, opts, trace, progress, e);
    };
    return runOnLines(lines, job, out, err);
}

LineTrace::LineTrace() = default;
LineTrace::~LineTrace() = default;

// Without --trace nothing is opened and trace_ stays null, which makes attach do nothing.
int LineTrace::open(const Options& opts, std::ostream& err) {
    const auto path = opts.value("--trace");
    if (!path) return CommandDispatcher::kOk;
    // outputFileProblem refuses an existing file unless --force was given; its message goes out as
    // it stands.
    if (std::string p = outputFileProblem(*path, opts.has("--force")); !p.empty()) {
        err << p << "\n";
        return CommandDispatcher::kFailed;
    }
    // ProtocolTrace is created before its state is known, so a file that cannot be opened is
    // caught by isOpen and not at construction.
    trace_ = std::make_unique<ProtocolTrace>(*path);
    if (!trace_->isOpen()) {
        err << *path << ": the trace file cannot be written\n";
        return CommandDispatcher::kFailed;
    }
    return CommandDispatcher::kOk;
}

void LineTrace::attach(ModemSession& session, const LineTarget& line) {
    // Each session writes under its line's label, so the lines of one run can be told apart in the
    // shared file.
    if (trace_) session.traceInto(*trace_, line.label());
}

} // namespace telim
