#include "cli/CheckCommand.h"

#include "cli/ConfigurationSources.h"
#include "cli/Fleet.h"
#include "cli/LineJobs.h"
#include "cli/LinkCheckReport.h"
#include "cli/ModemSession.h"
#include "cli/RemoteCommands.h"
#include "engine/LinkRules.h"
#include "procedures/LinkTestRun.h"

#include <optional>
#include <ostream>

namespace telim {

namespace {

constexpr int kPasses = 0;
constexpr int kFails = 1;
constexpr int kError = 2;

int usage(std::ostream& err, const std::string& problem) {
    err << "telimctl check: " << problem << "\nusage: telimctl check " << CheckCommand::kUsage
        << "\n";
    return kError;
}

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
    std::string name = "remote modem " + opts.value("--target").value_or("") + " (system " +
                       opts.value("--system").value_or("");
    if (const auto digi = opts.value("--digi"); digi && !digi->empty())
        name += ", through " + *digi;
    return name + ") by " + line.label();
}

/// A is FILE or the local modem, B the remote modem read over the air through it.
int checkRemote(Options& opts, const std::vector<std::string>& files, bool json, std::ostream& out,
                std::ostream& err) {
    if (files.size() > 1) return usage(err, "with --target, give at most one FILE (A)");
    std::vector<LineTarget> lines;
    if (std::string p = readLines(opts, lines); !p.empty()) return usage(err, p);
    if (lines.size() != 1)
        return usage(err, "a remote modem is reached through one local modem: give one --port "
                          "or --device");
    std::optional<ConfigFileData> a;
    if (files.size() == 1) {
        a = readConfigurationFile(files[0], err);
        if (!a) return kError;
    }
    LineTrace trace;
    if (trace.open(opts, err) != CommandDispatcher::kOk) return kError;
    ModemSession session(err);
    if (std::string p = session.configureLine(lines.front(), opts); !p.empty()) {
        err << p << "\n";
        return kError;
    }
    trace.attach(session, lines.front());
    MainForm& form = session.form();
    if (!a) {
        // The local modem is A: read as Read reads it, then Mode > Remote.
        if (!session.switchOn() || !session.exchange(Item::ReadData))
            return session.unlessInterrupted(kError);
        a = session.configuration();
    }
    if (ModemSession::interrupted()) return session.reportInterrupted(ModemSession::kUnchanged);
    const bool wasOn = form.exchanges().power() == Power::On;
    form.runMenuItem(Item::remoto); // closes the port: the modem leaves configuration mode
    // It needs a moment with the port closed to notice, as in the link test's hand-over.
    if (wasOn) session.runUntil([] { return false; }, LinkTestRun::kCloseToReopenMs);
    if (!session.switchOn()) return session.unlessInterrupted(kError);
    if (runRemoteExchange(session, opts, true, err) != CommandDispatcher::kOk)
        return session.unlessInterrupted(kError);
    if (ModemSession::interrupted()) return session.reportInterrupted(ModemSession::kUnchanged);
    const std::string nameA = files.empty() ? "local modem on " + lines.front().label() : files[0];
    return report(*a, session.configuration(), nameA, remoteName(opts, lines.front()), json, out);
}

} // namespace

int CheckCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    Options opts(args, remoteOptions({}), {"--json", "--force"});
    if (!opts.error().empty()) return usage(err, opts.error());
    const bool json = opts.has("--json");
    const auto& files = opts.positional();
    if (opts.has("--target") || opts.has("--system"))
        return checkRemote(opts, files, json, out, err);
    for (const char* remoteOnly : {"--digi", "--pwsavoff", "--read-command-byte"})
        if (opts.has(remoteOnly))
            return usage(err,
                         std::string(remoteOnly) + " belongs to a remote modem: give --target");
    const bool modems = opts.has("--port") || opts.has("--device");
    if (!modems) {
        if (files.size() != 2) return usage(err, "give two configurations: files or modems");
        const auto a = readConfigurationFile(files[0], err);
        const auto b = a ? readConfigurationFile(files[1], err) : std::nullopt;
        if (!a || !b) return kError;
        return report(*a, *b, files[0], files[1], json, out);
    }
    std::vector<LineTarget> lines;
    if (std::string p = readLines(opts, lines); !p.empty()) return usage(err, p);
    if (lines.size() + files.size() != 2)
        return usage(err, "give two configurations: two modems, or a modem and a file");
    LineTrace trace;
    if (trace.open(opts, err) != CommandDispatcher::kOk) return kError;
    LineProgress progress;
    const auto first = readModemConfiguration(lines[0], opts, trace, progress, err);
    if (ModemSession::interrupted()) return CommandDispatcher::kInterrupted;
    if (!first) return kError;
    if (lines.size() == 2) {
        const auto second = readModemConfiguration(lines[1], opts, trace, progress, err);
        if (ModemSession::interrupted()) return CommandDispatcher::kInterrupted;
        if (!second) return kError;
        return report(*first, *second, lines[0].label(), lines[1].label(), json, out);
    }
    const auto file = readConfigurationFile(files[0], err);
    if (!file) return kError;
    // A and B in the order given: "check site.qcf --port 1" puts the file first.
    const bool fileFirst = fileGivenFirst(args, files[0]);
    return fileFirst ? report(*file, *first, files[0], lines[0].label(), json, out)
                     : report(*first, *file, lines[0].label(), files[0], json, out);
}

} // namespace telim
