/*
 * Runs the diff command, which compares two configurations and reports the result as an exit
 * status: 0 when they are equal, 1 when they differ, 2 on error. The options decide which of three
 * paths runs: two files, two modems, or one file against one or more modems. Files are read before
 * any modem. Modem reads share one trace and one progress object. In the file-against-modems path,
 * runOnLines calls a job once per line, and an atomic flag records any modem that could not be
 * read.
 */
#include "cli/DiffCommand.h"

#include "cli/ConfigurationDiff.h"
#include "cli/ConfigurationSources.h"
#include "cli/LineJobs.h"
#include "cli/ModemSession.h"
#include "files/ConfigFile.h"

#include <atomic>
#include <optional>
#include <ostream>

namespace telim {

namespace {

constexpr int kEqual = 0;
constexpr int kDifferent = 1;
constexpr int kError = 2;

// Writes the problem and the usage line to err, then returns kError so a caller can return its
// result directly.
int usage(std::ostream& err, const std::string& problem) {
    err << "telimctl diff: " << problem << "\nusage: telimctl diff " << DiffCommand::kUsage << "\n";
    return kError;
}

int compare(const ConfigFileData& a, const ConfigFileData& b, const std::string& nameA,
            const std::string& nameB, bool json, std::ostream& out) {
    // The text or JSON report goes to out and is flushed before the status is returned, so the
    // report is complete even when the caller exits at once.
    const auto differences = compareConfigurations(a, b);
    if (json) printDifferencesJson(out, a, b, differences, nameA, nameB);
    else printDifferences(out, differences, nameA, nameB);
    out.flush();
    return differences.empty() ? kEqual : kDifferent;
}

} // namespace

int DiffCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    Options opts(args, withLineOptions({}), {"--json", "--force"});
    if (!opts.error().empty()) return usage(err, opts.error());
    const bool json = opts.has("--json");
    const auto& files = opts.positional();
    // Any --port or --device selects a modem path; without them both operands must be files.
    const bool modems = opts.has("--port") || opts.has("--device");
    if (!modems) {
        if (files.size() != 2) return usage(err, "give two configurations: files or modems");
        const auto both = readConfigurationFiles(files[0], files[1], err);
        if (!both) return kError;
        return compare(both->first, both->second, files[0], files[1], json, out);
    }
    std::vector<LineTarget> lines;
    // readLines fills lines from the options; a non-empty string it returns is the usage problem.
    if (std::string p = readLines(opts, lines); !p.empty()) return usage(err, p);
    LineTrace trace;
    // The trace is opened before any modem is read, so a trace file that cannot be opened stops
    // the command without touching a modem.
    if (trace.open(opts, err) != CommandDispatcher::kOk) return kError;
    if (files.empty()) {
        // Two modems: --port 1,2 or --device A,B.
        if (lines.size() != 2)
            return usage(err, "give two configurations: two modems, or modems and a file");
        LineProgress progress;
        const auto a = readModemConfiguration(lines[0], opts, trace, progress, err);
        // The second modem is read only when the first succeeded, so a failed first read never
        // opens the second line.
        auto b = a ? readModemConfiguration(lines[1], opts, trace, progress, err) : std::nullopt;
        // Interruption is checked before read failures so an interrupted run reports kInterrupted,
        // not kError.
        if (ModemSession::interrupted()) return CommandDispatcher::kInterrupted;
        if (!a || !b) return kError;
        b->port = a->port; // a modem holds no port number
        return compare(*a, *b, lines[0].label(), lines[1].label(), json, out);
    }
    if (files.size() != 1) return usage(err, "give two configurations: files or modems");
    const auto file = readConfigurationFile(files[0], err);
    if (!file) return kError;
    // A and B in the order given: "diff site.qcf --port 1" puts the file first.
    const bool fileFirst = fileGivenFirst(args, files[0]);
    std::atomic<bool> anyError{false};
    const auto job = [&](const LineTarget& line, LineProgress& progress, std::ostream& o,
                         std::ostream& e) {
        auto modem = readModemConfiguration(line, opts, trace, progress, e);
        if (ModemSession::interrupted()) return CommandDispatcher::kInterrupted;
        if (!modem) {
            // Set inside the job and read only after runOnLines returns; it separates modems that
            // could not be compared from ones that merely differ.
            anyError = true;
            return kError;
        }
        // The port number is the file's, not the modem's: a modem holds none.
        ConfigFileData held = *modem;
        held.port = file->port;
        modem = held;
        const int rc = fileFirst ? compare(*file, *modem, files[0], line.label(), json, o)
                                 : compare(*modem, *file, line.label(), files[0], json, o);
        progress.setState(rc == kEqual ? "equal" : "different");
        return rc;
    };
    FleetOptions fleet;
    fleet.json = json;
    // Turns each job's status into the word the fleet report prints per line, e.g. 1 →
    // "different".
    fleet.describe = [](int rc) {
        return rc == kEqual ? "equal" : rc == kDifferent ? "different" : "failed";
    };
    const int rc = runOnLines(lines, job, out, err, fleet);
    if (ModemSession::interrupted()) return CommandDispatcher::kInterrupted;
    // Many modems: 2 when any could not be compared, else 1 when any differs.
    if (anyError) return kError;
    // With no read error, any result of runOnLines other than kOk is reported as a difference.
    return rc == CommandDispatcher::kOk ? kEqual : kDifferent;
}

} // namespace telim
