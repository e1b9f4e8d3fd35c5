/*
 * Implements the check command: it gathers two configurations A and B, runs checkLink on them and
 * prints the verdict in words or as JSON. It exits 0 when no "must" rule fails, 1 when one does
 * and 2 on errors. run sorts the command line into three paths: two files; local modems with or
 * without a file; or a remote modem reached through one local modem (checkRemote). The remote path
 * configures one ModemSession, reads A from the local modem when no file is given, and then reads
 * B over the air. With --make-remote-agree it goes on to makeRemoteAgree, which backs up, writes,
 * reads back and checks again. Before each comparison B's port is set to A's, and after each modem
 * exchange the code tests for Ctrl+C so the session can report the state it left.
 */
#include "cli/CheckCommand.h"

#include "cli/ConfigurationSources.h"
#include "cli/Fleet.h"
#include "cli/JsonText.h"
#include "cli/LineJobs.h"
#include "cli/LinkCheckReport.h"
#include "cli/ModemSession.h"
#include "cli/RemoteCommands.h"
#include "engine/LinkRules.h"
#include "files/ConfigFile.h"
#include "files/ConfigHistory.h"
#include "procedures/LinkTestRun.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>

namespace telim {

namespace {

// Exit statuses as the help text states them: 0 no "must" rule fails, 1 one does, 2 an error or a
// wrong command line.
constexpr int kPasses = 0;
constexpr int kFails = 1;
constexpr int kError = 2;

// Prints the problem and the command's usage line on err, so every command-line mistake exits with
// status 2.
int usage(std::ostream& err, const std::string& problem) {
    err << "telimctl check: " << problem << "\nusage: telimctl check " << CheckCommand::kUsage
        << "\n";
    return kError;
}

// Given to reportInterrupted when Ctrl+C comes after the backup but before anything is written
// into B.
constexpr const char* kRemoteNotChanged = "the remote modem's configuration was not changed";

// b is taken by value so its port can be overwritten without touching the caller's copy; the
// verdict maps to kPasses or kFails.
int report(const ConfigFileData& a, ConfigFileData b, const std::string& nameA,
           const std::string& nameB, bool json, std::ostream& out) {
    b.port = a.port; // a modem holds no port number
    const LinkCheck check = checkLink(a, b);
    if (json) printLinkCheckJson(out, check, nameA, nameB);
    else printLinkCheck(out, check, nameA, nameB);
    out.flush();
    return check.passes() ? kPasses : kFails;
}

/// "remote modem 5 (system 12, through 3, 4) by port 1".
std::string remoteName(const Options& opts, const LineTarget& line) {
    // A missing --target or --system shows as empty text, and the --digi list is appended exactly
    // as given, only when it is present and not empty.
    std::string name = "remote modem " + opts.value("--target").value_or("") + " (system " +
                       opts.value("--system").value_or("");
    if (const auto digi = opts.value("--digi"); digi && !digi->empty())
        name += ", through " + *digi;
    return name + ") by " + line.label();
}

/// The address and system code B answers to once it holds `data`.
RemoteAddress addressOf(const ConfigFileData& data, RemoteAddress address) {
    // The system code and address come from the configuration being written, through
    // answeringIdentity, as decimal text; any other fields of `address` are kept as passed in.
    const AnsweringIdentity identity = answeringIdentity(data);
    address.system = std::to_string(identity.system);
    address.target = std::to_string(identity.address);
    return address;
}

/// Writes into the remote modem B (the session holds what it just read) the fields that
/// make it agree with A: a backup first, then the write, then a read-back that must hold
/// what was written, then the check again.
int makeRemoteAgree(ModemSession& session, const Options& opts, const ConfigFileData& a,
                    const ConfigFileData& b, const std::string& nameA, const std::string& nameB,
                    bool json, std::ostream& out, std::ostream& err) {
    // The check before any write: it is shown first, and it decides the exit status when there is
    // nothing to write.
    const LinkCheck before = checkLink(a, b);
    Json result = Json::object();
    // show puts a check under `key` in the JSON result or prints it in words at once; finish
    // writes the collected JSON (indent 2) and flushes, so every path that ends through finish
    // prints the result once.
    const auto show = [&](const char* key, const LinkCheck& check) {
        if (json) result[key] = linkCheckJson(check, nameA, nameB);
        else printLinkCheck(out, check, nameA, nameB);
    };
    const auto finish = [&](int rc) {
        if (json) out << jsonText(result, 2) << "\n";
        out.flush();
        return rc;
    };
    show("before", before);
    std::vector<RemoteFix> fixes;
    std::string problem;
    // agreeingRemote fills `fixes` with the fields of B to change; when it yields nothing,
    // `problem` says why B cannot take A's values.
    const auto agreeing = agreeingRemote(a, b, fixes, problem);
    // "written" starts as an empty array, so the key is in the JSON even when nothing is written;
    // it is filled only after a successful write.
    result["written"] = Json::array();
    if (!agreeing) {
        err << "B cannot take A's values: " << problem << ". Nothing was written.\n";
        return finish(kFails);
    }
    // With nothing to write, the exit status is the verdict of the check before: 0 if it passed, 1
    // if not.
    if (fixes.empty()) {
        err << (before.passes() ? "B agrees with A: nothing to write.\n"
                                : "B alone cannot mend what fails: nothing was written.\n");
        return finish(before.passes() ? kPasses : kFails);
    }
    std::string changes;
    for (const RemoteFix& fix : fixes)
        changes += " " + remoteFixText(fix);
    // The backup is kept before any write, and its name goes to reportInterrupted if the write is
    // cut off.
    const std::string backup = keepBackup(session, kRemoteBackupOrigin, err);
    // A Ctrl+C during the backup stops here, before anything is sent to B.
    if (ModemSession::interrupted()) return session.reportInterrupted(kRemoteNotChanged);
    // The agreeing configuration goes through a file in the session's work folder, which the
    // session then opens while keeping its port; if either step fails, nothing is written into B.
    const std::string file = session.workFolder() + "/agreeing.qcf";
    if (!ConfigFile::write(file, *agreeing).ok || !session.openFileKeepingPort(file)) {
        err << "The configuration for B could not be prepared: nothing was written.\n";
        return finish(kError);
    }
    err << "Writing into B:" << changes << "\n";
    // The write goes to the address and system code B had before the change, taken from the
    // command line; an interruption here leaves B's contents uncertain, so the backup is named.
    if (runRemoteExchange(session, RemoteAddress::from(opts), false, err) !=
        CommandDispatcher::kOk) {
        if (ModemSession::interrupted())
            return session.reportInterrupted("the write did not succeed: B may hold its old or "
                                             "the new configuration",
                                             backup);
        return finish(kError);
    }
    err << session.status() << "\n";
    result["written"] = remoteFixesJson(fixes);
    // B answers to the address and code it now holds.
    const RemoteAddress now = addressOf(*agreeing, RemoteAddress::from(opts));
    // A failed read-back after a write that succeeded exits 1, not 2.
    if (runRemoteExchange(session, now, true, err, true) != CommandDispatcher::kOk) {
        err << "Verify failed: B could not be read back (system " << now.system << ", target "
            << now.target << "): " << session.statusWithAdvice() << "\n";
        return finish(kFails);
    }
    // heldAsWritten compares what was read back with what was written; a mismatch exits 1.
    if (!heldAsWritten(session, *agreeing, err)) return finish(kFails);
    ConfigFileData held = session.configuration();
    // As before the write, A's port is copied in so the second check compares like with like.
    held.port = a.port;
    const LinkCheck after = checkLink(a, held);
    if (!json) out << "\nAfter the write:\n";
    show("after", after);
    // After a write, the exit status is the verdict of the new check, so 0 means B now agrees with
    // A.
    return finish(after.passes() ? kPasses : kFails);
}

/// A is FILE or the local modem, B the remote modem read over the air through it.
int checkRemote(Options& opts, const std::vector<std::string>& files, bool json, std::ostream& out,
                std::ostream& err) {
    // The one FILE, if any, stands for A; B is always the remote modem here.
    if (files.size() > 1) return usage(err, "with --target, give at most one FILE (A)");
    std::vector<LineTarget> lines;
    if (std::string p = readLines(opts, lines); !p.empty()) return usage(err, p);
    // Exactly one local line is needed: none or two is a usage error.
    if (lines.size() != 1)
        return usage(err, "a remote modem is reached through one local modem: give one --port "
                          "or --device");
    std::optional<ConfigFileData> a;
    if (files.size() == 1) {
        a = readConfigurationFile(files[0], err);
        if (!a) return kError;
    }
    LineTrace trace;
    // The trace is attached to the session only after configureLine succeeds.
    if (trace.open(opts, err) != CommandDispatcher::kOk) return kError;
    ModemSession session(err);
    if (std::string p = session.configureLine(lines.front(), opts); !p.empty()) {
        err << p << "\n";
        return kError;
    }
    trace.attach(session, lines.front());
    if (!a) {
        // The local modem is A: read as Read reads it, then Mode > Remote.
        if (!session.switchOn() || !session.exchange(Item::ReadData))
            return session.unlessInterrupted(kError);
        a = session.configuration();
    }
    // If Ctrl+C came during the local read, the session reports that nothing changed instead of
    // going on to read B.
    if (ModemSession::interrupted()) return session.reportInterrupted(ModemSession::kUnchanged);
    // After this read, session.configuration() holds B rather than A, which is why A was copied
    // out before.
    if (readRemoteAfterLocal(session, RemoteAddress::from(opts), err) != CommandDispatcher::kOk)
        return session.unlessInterrupted(kError);
    if (ModemSession::interrupted()) return session.reportInterrupted(ModemSession::kUnchanged);
    // Without a file, A is named after the local modem's line.
    const std::string nameA = files.empty() ? "local modem on " + lines.front().label() : files[0];
    const std::string nameB = remoteName(opts, lines.front());
    ConfigFileData b = session.configuration();
    b.port = a->port; // a modem holds no port number
    // The same session, still holding B, carries out the write.
    if (opts.has("--make-remote-agree"))
        return makeRemoteAgree(session, opts, *a, b, nameA, nameB, json, out, err);
    return report(*a, b, nameA, nameB, json, out);
}

} // namespace

// Options takes the remote options plus three flags; a parse error is a usage error.
int CheckCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    Options opts(args, remoteOptions({}), {"--json", "--force", "--make-remote-agree"});
    if (!opts.error().empty()) return usage(err, opts.error());
    const bool json = opts.has("--json");
    const auto& files = opts.positional();
    // Either --target or --system alone selects the remote path.
    if (opts.has("--target") || opts.has("--system"))
        return checkRemote(opts, files, json, out, err);
    // These flags mean something only for a remote modem, so without --target each one is refused
    // with a hint.
    for (const char* remoteOnly :
         {"--digi", "--pwsavoff", "--read-command-byte", "--make-remote-agree"})
        if (opts.has(remoteOnly))
            return usage(err,
                         std::string(remoteOnly) + " belongs to a remote modem: give --target");
    // Without --port or --device, A and B must both be files, exactly two.
    const bool modems = opts.has("--port") || opts.has("--device");
    if (!modems) {
        if (files.size() != 2) return usage(err, "give two configurations: files or modems");
        const auto both = readConfigurationFiles(files[0], files[1], err);
        if (!both) return kError;
        return report(both->first, both->second, files[0], files[1], json, out);
    }
    std::vector<LineTarget> lines;
    if (std::string p = readLines(opts, lines); !p.empty()) return usage(err, p);
    // Lines and files must add up to two, e.g. --port 1,2 with no file, or --port 1 with site.qcf.
    if (lines.size() + files.size() != 2)
        return usage(err, "give two configurations: two modems, or a modem and a file");
    LineTrace trace;
    if (trace.open(opts, err) != CommandDispatcher::kOk) return kError;
    LineProgress progress;
    // Modems are read one after the other, sharing the trace and progress; an interruption after
    // either read exits 130 before any report.
    const auto first = readModemConfiguration(lines[0], opts, trace, progress, err);
    if (ModemSession::interrupted()) return CommandDispatcher::kInterrupted;
    if (!first) return kError;
    if (lines.size() == 2) {
        const auto second = readModemConfiguration(lines[1], opts, trace, progress, err);
        if (ModemSession::interrupted()) return CommandDispatcher::kInterrupted;
        if (!second) return kError;
        return report(*first, *second, lines[0].label(), lines[1].label(), json, out);
    }
    // Only one modem was given on this path, so files holds exactly one file.
    const auto file = readConfigurationFile(files[0], err);
    if (!file) return kError;
    // A and B in the order given: "check site.qcf --port 1" puts the file first.
    const bool fileFirst = fileGivenFirst(args, files[0]);
    // fileGivenFirst looks at the raw arguments, because the positional list alone does not say
    // where the file stood among the options.
    return fileFirst ? report(*file, *first, files[0], lines[0].label(), json, out)
                     : report(*first, *file, lines[0].label(), files[0], json, out);
}

} // namespace telim
