/*
 * Implements the read, write and restore commands on top of shared line-job helpers. Each run
 * parses options, turns --port/--device into LineTarget lines with readLines, and reports a
 * command-line problem through usage. Read checks every output file first, then runs one job per
 * line through runOnLines; each job builds its own ModemSession that switches the modem on, reads,
 * and prints or saves. Write and restore both hand off to writeOnLines with a history note.
 * Restore first finds the history entry and, unless a line is given, writes to the line the entry
 * records.
 */
#include "cli/ReadWriteCommands.h"

#include "cli/Fleet.h"
#include "cli/LineJobs.h"
#include "cli/ModemSession.h"
#include "cli/SaveAs.h"
#include "files/ConfigHistory.h"
#include "files/HistoryLine.h"

#include <ostream>

namespace telim {

namespace {

// Prints the problem and then the full usage line on err. It returns kUsage so callers can return
// its result directly as the exit status.
int usage(std::ostream& err, const char* name, const char* use, const std::string& problem) {
    err << "telimctl " << name << ": " << problem << "\nusage: telimctl " << name << " " << use
        << "\n";
    return CommandDispatcher::kUsage;
}

/// "-o modem-{port}.qcf" for a line: the port number, or the device's name.
std::string outputFor(const std::string& pattern, const LineTarget& line) {
    const std::string key = "{port}";
    const std::size_t at = pattern.find(key);
    if (at == std::string::npos) return pattern;
    // A port number wins over the device name. For a device only the last path component is kept,
    // so modem-{port}.qcf gives modem-3.qcf for port 3 and modem-ttyUSB0.qcf for /dev/ttyUSB0.
    // Only the first {port} is replaced.
    std::string name = line.port ? std::to_string(*line.port) : line.device;
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    return pattern.substr(0, at) + name + pattern.substr(at + key.size());
}

} // namespace

int ReadCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    // -o and --output are added to the line options and their values are read with value(); --json
    // and --force are only tested with has().
    Options opts(args, withLineOptions({"-o", "--output"}), {"--json", "--force"});
    std::vector<LineTarget> lines;
    // Checks run in order, each only while problem is still empty, so the first problem found is
    // the one reported.
    std::string problem = opts.error();
    if (problem.empty()) problem = readLines(opts, lines);
    if (problem.empty() && !opts.positional().empty())
        problem = "unexpected '" + opts.positional()[0] + "'";
    // Takes -o when present, else --output, else empty. The check below refuses giving both.
    std::string output = opts.value("-o").value_or(opts.value("--output").value_or(""));
    if (problem.empty() && opts.has("-o") && opts.has("--output"))
        problem = "give -o or --output, not both";
    // Without {port}, every line would write the same file. So several lines need it, while a
    // single line may use a plain name.
    if (problem.empty() && lines.size() > 1 && !output.empty() &&
        output.find("{port}") == std::string::npos)
        problem = "with several lines, the output name needs {port} (-o modem-{port}.qcf)";
    if (!problem.empty()) return usage(err, kName, kUsage, problem);
    // The output files are looked at before any modem is spoken to.
    if (!output.empty()) {
        // Every output name is checked and each problem printed before failing, so one run reports
        // all bad names at once.
        bool ok = true;
        for (const LineTarget& line : lines)
            if (std::string p = outputFileProblem(outputFor(output, line), opts.has("--force"));
                !p.empty()) {
                err << p << "\n";
                ok = false;
            }
        if (!ok) return CommandDispatcher::kFailed;
    }
    // The trace is opened once here; each line's job attaches it to its own session.
    LineTrace trace;
    if (const int rc = trace.open(opts, err); rc != CommandDispatcher::kOk) return rc;
    const bool json = opts.has("--json");
    // Runs once per line, possibly side by side. It captures opts, output, trace and json by
    // reference, so they must outlive runOnLines. configureLine is handed a copy of opts, so
    // whatever it does to the options stays with this line.
    const auto job = [&](const LineTarget& line, LineProgress& progress, std::ostream& o,
                         std::ostream& e) {
        Options mine = opts;
        ModemSession session(e, &progress);
        if (std::string p = session.configureLine(line, mine); !p.empty())
            return usage(e, kName, kUsage, p);
        trace.attach(session, line);
        progress.setState("switching on");
        // Switch-on must succeed before the read exchange. Either failure returns kFailed through
        // unlessInterrupted.
        if (!session.switchOn()) return session.unlessInterrupted(CommandDispatcher::kFailed);
        progress.setState("reading");
        if (!session.exchange(Item::ReadData))
            return session.unlessInterrupted(CommandDispatcher::kFailed);
        // An interrupt arriving after a successful read still stops before printing or saving. It
        // is reported with kUnchanged, as reading leaves the modem's configuration as it was.
        if (ModemSession::interrupted()) return session.reportInterrupted(ModemSession::kUnchanged);
        progress.setState(output.empty() ? "read" : "saving");
        return session.reportRead(output.empty() ? "" : outputFor(output, line),
                                  opts.has("--force"), json, o);
    };
    FleetOptions fleet;
    fleet.json = json;
    return runOnLines(lines, job, out, err, fleet);
}

int WriteCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    Options opts(args, withLineOptions({}), {"--verify", "--no-backup", "--force"});
    std::vector<LineTarget> lines;
    std::string problem = opts.error();
    if (problem.empty()) problem = readLines(opts, lines);
    // Exactly one positional, the file; zero or two are a usage error.
    if (problem.empty() && opts.positional().size() != 1) problem = "one FILE to write";
    if (!problem.empty()) return usage(err, kName, kUsage, problem);
    // "before write" is the note given to writeOnLines along with the file, the options and every
    // line.
    return writeOnLines(lines, opts.positional()[0], "before write", opts, out, err);
}

int RestoreCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    Options opts(args, withLineOptions({}), {"--verify", "--no-backup", "--force"});
    std::string problem = opts.error();
    if (problem.empty() && opts.positional().size() != 1) problem = "one ENTRY to restore";
    if (!problem.empty()) return usage(err, kName, kUsage, problem);
    std::string why;
    const auto entry = findHistoryEntry(opts.positional()[0], why);
    if (!entry) {
        err << why << " (telimctl history lists the entries)\n";
        return CommandDispatcher::kFailed;
    }
    // A remote entry is refused here. The matching remote-write command line is printed instead,
    // with the entry's file path shell-quoted.
    if (historyEntryIsRemote(*entry)) {
        err << entry->name << " is the configuration of a remote modem: write it back over the "
            << "air with\n  telimctl remote-write " << entry->line.text()
            << " --system S --target T " << shellQuoted(entry->path) << "\n";
        return CommandDispatcher::kFailed;
    }
    std::vector<LineTarget> lines;
    if (!opts.has("--port") && !opts.has("--device")) {
        // The line the entry came from (the --port-number it kept is not taken back).
        if (entry->line.isUnknown())
            return usage(err, kName, kUsage,
                         "the entry does not say its port or device: give --port or --device");
        // Only one line is built from the entry: its recorded port, or its device.
        lines.push_back(LineTarget{entry->line.port(), entry->line.device()});
    } else if (std::string p = readLines(opts, lines); !p.empty()) {
        return usage(err, kName, kUsage, p);
    }
    // Only the first line is named here, though readLines may give several; writeOnLines receives
    // all of them.
    err << "Restoring " << entry->name << " (" << entry->origin << ", sub-band " << entry->subBand
        << ") to " << lines.front().label() << "\n";
    return writeOnLines(lines, entry->path, "before restore", opts, out, err);
}

} // namespace telim
