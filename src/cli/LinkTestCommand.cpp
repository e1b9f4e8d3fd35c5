/*
 * Runs `telimctl link-test`: it reads and checks the options, looks at every output file before
 * any modem is spoken to, settles who signs the report, opens the trace and catches SIGINT and
 * SIGTERM, then runs linkTestOn for each line through runOnLines. linkTestOn drives the window's
 * link tester: it fills the inputs, switches on, runs Step 1 (the modem's configuration kept, the
 * test configuration written), runs the text or signal test of Step 2 until enough cycles, then
 * Exit / Restore. After that it prints the summary, writes the CSV, keeps the modem's own
 * configuration when it was not restored, and makes the report. The file-level `interrupted` flag
 * ties the signal handler to every wait loop.
 */
#include "cli/LinkTestCommand.h"

#include "cli/Fleet.h"
#include "cli/JsonText.h"
#include "cli/LineJobs.h"
#include "cli/ModemSession.h"
#include "cli/RemoteCommands.h"
#include "cli/SaveAs.h"
#include "device/LinkTestAnswer.h"
#include "device/PortMap.h"
#include "engine/LinkRules.h"
#include "files/AtomicFileWriter.h"
#include "files/ConfigFile.h"
#include "files/KeptConfigurations.h"
#include "forms/LinkCycleLog.h"
#include "model/Bytes.h"
#include "model/Numbers.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

namespace telim {

namespace {

// Written only by onInterrupt, read by the wait loops below and, through catchInterrupts, by the
// sessions; sig_atomic_t with volatile is the type a signal handler may store into.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void onInterrupt(int) {
    interrupted = 1;
}

// Bounds each wait for Step 1 and for Exit / Restore, in milliseconds.
constexpr int kStepTimeoutMs = 20000;
// Upper bound of --cycles, given to opts.integer.
constexpr int kMaxCycles = 1000000;

/// Splits "A,B,C" into at most seven digipeater boxes; false when there are more.
bool digiBoxes(const std::string& text, std::vector<std::string>& boxes) {
    // Empty parts are kept as they come: "A,,B" gives three boxes, the middle one empty.
    boxes.clear();
    if (text.empty()) return true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        boxes.push_back(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // With eight or more names the boxes are filled all the same, but run turns false into a usage
    // error.
    return boxes.size() <= 7;
}

/// A cycle as the window tells it: the echoed text, "No data received", or the three
/// values of a signal report as the labels show them.
std::string cycleText(const LinkCycle& c) {
    // An empty answer reads as no data in either mode.
    if (c.answer.empty()) return kNoDataReceivedMessage;
    if (!c.signal) {
        // An echo counted by the test is the target's address, then the text.
        if (c.received)
            return "received \"" + textFromBytes(Bytes(c.answer.begin() + 1, c.answer.end())) +
                   "\"";
        return "not the echo, ignored (" + std::to_string(c.answer.size()) + " bytes)";
    }
    if (!c.received) return kNoDataReceivedMessage;
    // Bytes 1 to 3 of a signal answer are the remote RSSI, the battery and the local RSSI, worded
    // by rssiText and batteryText; byte 0 is not shown.
    return "remote RSSI " + rssiText(c.answer[1]) + " dBm, battery " + batteryText(c.answer[2]) +
           " V, local RSSI " + rssiText(c.answer[3]) + " dBm";
}

void printCycle(std::ostream& out, int n, int received, const LinkCycle& c) {
    out << "cycle " << n << ": " << cycleText(c);
    // Only the text test shows counters: TX is the cycle number, RX the running count of received
    // echoes, so cycle 5 with 4 echoes reads "(TX 5, RX 4)".
    if (!c.signal) out << " (TX " << n << ", RX " << received << ")";
    out << "\n";
}

} // namespace

namespace {

// Filled once by run and read, unchanged, by every line's job.
struct LinkTestSettings {
    std::string target;
    std::vector<std::string> digis;
    std::optional<std::string> text;
    int cycles = 10;
    bool rssi = false;
    bool json = false;
    std::optional<int> minSuccess;
    std::string csv;    // with {port} for several lines
    std::string report; // likewise
    ReportSigner signer;
};

// A function-local static, so setReportWriter can install the writer before run uses it; a writer
// without a write function makes --report refused as unavailable.
LinkTestCommand::ReportWriter& reportWriter() {
    static LinkTestCommand::ReportWriter writer;
    return writer;
}

// Replaces the first "{port}" (6 characters) with the port number, or the device's last path
// component: "log-{port}.csv" gives "log-3.csv" for port 3 and "log-ttyUSB0.csv" for /dev/ttyUSB0.
// A pattern without it is returned as given.
std::string csvFor(const std::string& pattern, const LineTarget& line) {
    const std::size_t at = pattern.find("{port}");
    if (at == std::string::npos) return pattern;
    std::string name = line.port ? std::to_string(*line.port) : line.device;
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    return pattern.substr(0, at) + name + pattern.substr(at + 6);
}

/// "2026-12-14 09:30" in local time.
std::string localTimeNow() {
    // localtime_r is the POSIX reentrant form and fills `local` in place; the format fits the
    // 32-byte buffer.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return buf;
}

/// Reads the remote modem over the air for the report (after the link test, with the local
/// modem's own configuration back) and writes the report's files. False when they could
/// not be written (said on `err`).
bool makeReport(ModemSession& session, const LineTarget& line, const LinkTestSettings& settings,
                const std::optional<ConfigFileData>& local, std::vector<LinkCycle> cycles,
                bool restored, std::ostream& err) {
    // Fields are filled in order of the report's sections; the remote part is settled last, since
    // reading it needs the modem back in its own configuration.
    CommissioningReport report;
    report.madeAt = localTimeNow();
    report.technician = settings.signer.technician;
    report.site = settings.signer.site;
    // A port is shown with the device PortMap gives it on this system; a --device line shows its
    // path.
    report.local = localReportModem(line.port, line.port ? PortMap::fromSystem().device(*line.port)
                                                         : line.device);
    report.local.configuration = local;
    if (!local) report.local.notRead = "Step 1 did not read it";
    report.remote.line = "over the air";
    report.signal = settings.rssi;
    report.target = settings.target;
    report.digis = settings.digis;
    report.text = session.form().item(Item::LTTextInput).caption;
    report.cycleMs = session.form().linkTester().form().cycleMs();
    report.cycles = std::move(cycles);
    report.minSuccess = settings.minSuccess;
    report.restored = restored;
    // The remote read goes out through the local modem, so it is tried only when Step 1's
    // configuration was read and restored, and not after an interrupt.
    if (!local || !restored) {
        report.remote.notRead = "the local modem's own configuration is not back";
    } else if (ModemSession::interrupted()) {
        report.remote.notRead = "interrupted";
    } else {
        RemoteAddress address;
        // The remote is addressed in the local modem's own system, with the digipeaters joined by
        // commas as --digi gave them.
        address.system = std::to_string(answeringIdentity(*local).system);
        for (const std::string& digi : settings.digis)
            address.digi += (address.digi.empty() ? "" : ",") + digi;
        address.target = settings.target;
        err << "Reading the remote modem for the report" << std::endl;
        // The read's usual output goes into a stream that is thrown away; only the lines on `err`
        // reach the user.
        std::ostringstream quiet;
        if (readRemoteAfterLocal(session, address, quiet, true) == CommandDispatcher::kOk) {
            ConfigFileData remote = session.configuration();
            // The port is copied from the local configuration, so the comparison and the report do
            // not differ on it.
            remote.port = local->port; // a modem holds no port number
            report.remote.configuration = remote;
            report.check = checkLink(*local, remote);
        } else {
            report.remote.notRead = session.statusWithAdvice();
            err << "The remote modem could not be read: " << report.remote.notRead
                << "; the report goes without its configuration and the link check.\n";
        }
    }
    const std::string pattern = settings.report;
    const ReportPaths paths = reportPaths(csvFor(pattern, line));
    // A non-empty string from the writer is its reason for failing; only then is the report
    // counted as not made.
    if (const std::string problem = reportWriter().write(report, paths); !problem.empty()) {
        err << "The report could not be saved: " << problem << "\n";
        return false;
    }
    err << "Report saved: " << paths.pdf << ", " << paths.html << "\n";
    return true;
}

void printJsonResult(std::ostream& out, const std::vector<LinkCycle>& cycles, const LinkSummary& s,
                     const LinkTestSettings& settings, bool restored, bool passed) {
    // Percent of frames or requests answered: 7 of 10 gives 70.0; with none sent it is 0, not a
    // division by zero.
    const double success = s.sent > 0 ? 100.0 * s.received / s.sent : 0.0;
    // The object is written by hand, one member per line; strings go through jsonString and
    // numbers through fixedDecimals, so the text stays valid JSON.
    out << "{\n  \"mode\": " << jsonString(settings.rssi ? "signal" : "text")
        << ",\n  \"sent\": " << s.sent << ",\n  \"received\": " << s.received
        << ",\n  \"lossPercent\": " << fixedDecimals(s.lossPercent, 1)
        << ",\n  \"successPercent\": " << fixedDecimals(success, 1)
        << ",\n  \"minSuccessPercent\": "
        << (settings.minSuccess ? std::to_string(*settings.minSuccess) : "null")
        << ",\n  \"passed\": " << jsonBool(passed) << ",\n  \"restored\": " << jsonBool(restored);
    // RSSI statistics appear only when at least one signal report came back.
    if (s.reports > 0)
        out << ",\n  \"remoteRssiDbm\": {\"min\": " << fixedDecimals(s.remoteMin, 1)
            << ", \"avg\": " << fixedDecimals(s.remoteAvg, 1)
            << ", \"max\": " << fixedDecimals(s.remoteMax, 1)
            << "},\n  \"localRssiDbm\": {\"min\": " << fixedDecimals(s.localMin, 1)
            << ", \"avg\": " << fixedDecimals(s.localAvg, 1)
            << ", \"max\": " << fixedDecimals(s.localMax, 1) << "}";
    out << ",\n  \"cycles\": [";
    for (std::size_t i = 0; i < cycles.size(); ++i) {
        const LinkCycle& c = cycles[i];
        out << (i ? "," : "") << "\n    {\"cycle\": " << i + 1 << ", \"timeMs\": " << c.timeMs
            << ", \"received\": " << jsonBool(c.received)
            << ", \"text\": " << jsonString(cycleText(c));
        if (c.signal && c.received)
            out << ", \"remoteRssiDbm\": " << fixedDecimals(c.remoteRssi, 1)
                << ", \"batteryV\": " << fixedDecimals(c.battery, 2)
                << ", \"localRssiDbm\": " << fixedDecimals(c.localRssi, 1);
        out << "}";
    }
    // With no cycles the array closes on its own line as "[]".
    out << (cycles.empty() ? "]" : "\n  ]") << "\n}\n";
}

int linkTestOn(const LineTarget& line, const LinkTestSettings& settings, Options opts,
               LineTrace& trace, LineProgress& progress, std::ostream& out, std::ostream& err) {
    ModemSession session(err, &progress);
    if (std::string p = session.configureLine(line, opts); !p.empty()) {
        err << p << "\n";
        return CommandDispatcher::kUsage;
    }
    trace.attach(session, line);
    const bool rssi = settings.rssi;
    const int wanted = settings.cycles;
    MainForm& form = session.form();
    const LinkTestSequence& sequence = form.linkTester().sequence();
    const auto step2Shown = [&] { return sequence.page() == StepShown::Step2; };
    // Cycle lines go to stdout as they come, unless JSON is asked for.
    std::ostringstream none;
    // With --json the cycle lines go into a stream that is thrown away, so the loop below runs the
    // same in both modes.
    std::ostream& lines = settings.json ? static_cast<std::ostream&>(none) : out;

    // The input check comes first, as the buttons of "Step 2" would refuse it anyway.
    form.linkTester().form().inputEdited(Item::LTTargetInput, settings.target);
    // settings.digis holds at most seven names, as digiBoxes refused more.
    for (std::size_t i = 0; i < settings.digis.size(); ++i)
        form.linkTester().form().inputEdited(kDigiInputs[i], settings.digis[i]);
    if (settings.text) form.linkTester().form().inputEdited(Item::LTTextInput, *settings.text);
    // Every wait below ends early once this sees the flag set.
    const auto stop = [] { return interrupted != 0; };

    progress.setState("switching on");
    // Nothing has been written at this point, so a failed switch-on needs no restore.
    if (!session.switchOn()) return CommandDispatcher::kFailed;
    // Step 1.
    progress.setState("step 1");
    // The tab changes and the button start Step 1 as the window would.
    form.tabChanged(2);
    form.ltTabChanged(0);
    form.button(Item::LTSaveCfg);
    // Over when Step 2's page is up, or when Step 1's read or write failed and nothing
    // is left to run.
    session.runUntil(
        [&] {
            // Idle means neither timer runs; the wait then ends on Step 2's page or on a failed
            // last exchange, and otherwise after kStepTimeoutMs.
            const bool idle = !form.timer3().running() && !form.timer1().running();
            return stop() || (idle && (step2Shown() || form.exchanges().lastExchange().result !=
                                                           ExchangeResult::Succeeded));
        },
        kStepTimeoutMs);
    bool ok = step2Shown();
    // `ok` may turn false in Step 2 later; step2Reached keeps whether Step 1 succeeded, which
    // decides the restore's message, the failure line and the report.
    const bool step2Reached = ok;
    // What Step 1 read from the modem and kept, for the report.
    std::optional<ConfigFileData> ownConfiguration;
    // Step 1's kept configuration is read only for a report; when it cannot be read the report
    // says Step 1 did not read it.
    if (step2Reached && !settings.report.empty())
        if (const ConfigFileResult kept = ConfigFile::read(form.linkTester().tempFile()); kept.ok())
            ownConfiguration = kept.data();
    if (!ok) {
        // A message box may have said it already (a band mismatch).
        if (session.view().takeLastPrinted() == session.status()) err << "Step 1 failed.\n";
        else err << "Step 1 failed: " << session.statusWithAdvice() << "\n";
    } else {
        err << "Step 1: configuration kept, link-test configuration written" << std::endl;
        // Step 2.
        progress.setState(rssi ? "signal test" : "text test");
        const Item button = rssi ? Item::LTRSSIStartStop : Item::LTStartTest;
        const auto running = [&] {
            return rssi ? form.linkTester().form().signalTestRunning()
                        : form.linkTester().form().textTestRunning();
        };
        form.button(button);
        // Running right after the press is the only sign the form accepted the start; otherwise
        // its status says why.
        if (!running()) {
            err << session.statusWithAdvice() << "\n";
            ok = false;
        } else {
            // `shown` counts the cycles printed so far and `received` the echoes among them,
            // carried across calls so RX keeps counting.
            std::size_t shown = 0;
            int received = 0;
            const auto showNew = [&] {
                const auto& cycles = form.linkTester().form().cycles();
                for (; shown < cycles.size(); ++shown) {
                    received += cycles[shown].received ? 1 : 0;
                    printCycle(lines, static_cast<int>(shown + 1), received, cycles[shown]);
                }
                lines.flush(); // progress shows through a pipe too
            };
            // The text test sends its last frame before the stop; its answer is judged by
            // the tick that finishes the stop. The signal measurement stops at once.
            const auto enough = [&] {
                // The signal test counts finished cycles, the text test frames sent, since the
                // text test's last answer arrives after its frame.
                return rssi ? static_cast<int>(form.linkTester().form().cycles().size()) >= wanted
                            : form.linkTester().form().txCount() >= wanted;
            };
            // Each wait allows one cycle plus 5 seconds; a wait that brings no new cycle ends the
            // loop, so a silent form cannot hold it forever.
            while (!stop() && !enough() && running()) {
                const std::size_t before = form.linkTester().form().cycles().size();
                session.runUntil(
                    [&] { return stop() || form.linkTester().form().cycles().size() > before; },
                    form.linkTester().form().cycleMs() + 5000);
                if (form.linkTester().form().cycles().size() == before) break;
                showNew();
            }
            // Stopped by itself before enough cycles and not by an interrupt: the line failed.
            if (!running() && !stop() && !enough()) {
                // The measurement ended by itself: the line failed.
                err << "Link test stopped: " << session.statusWithAdvice() << "\n";
                ok = false;
            }
            if (running()) form.button(button); // stop (a failed line has ended it already)
            // The text test's last answer is judged by the tick that finishes the stop, so the
            // wait lasts until timer3 stops and showNew then prints it.
            if (!rssi)
                session.runUntil([&] { return !form.timer3().running(); },
                                 form.linkTester().form().cycleMs() + 5000);
            showNew();
        }
    }
    // Taken before the restore, which runs whatever happened.
    const bool wasInterrupted = interrupted != 0;
    if (wasInterrupted) err << "Interrupted: restoring the modem's configuration\n";
    // Exit / Restore, whatever happened after Step 1 began; a second Ctrl+C does not cut it.
    if (step2Shown()) {
        progress.setState("restoring");
        form.button(Item::LTExitRestore);
        // The restore is over when the link-test page has gone, or when both timers have stopped
        // without that.
        session.runUntil(
            [&] {
                return !sequence.linkTestShown() ||
                       (!form.timer1().running() && !form.timer3().running());
            },
            kStepTimeoutMs);
    }
    // The restore's write was accepted: only that takes the window back to the first tab.
    const bool restored = !sequence.linkTestShown() &&
                          form.exchanges().lastExchange().result == ExchangeResult::Succeeded;

    const auto& cycles = form.linkTester().form().cycles();
    const LinkSummary s = summarizeLinkCycles(cycles);
    const double success = s.sent > 0 ? 100.0 * s.received / s.sent : 0.0;
    // Without --min-success every run passes; with it, at least one frame must have gone out: with
    // 80, 8 of 10 gives 80.0 and passes, while 0 sent fails.
    const bool passed = !settings.minSuccess || (s.sent > 0 && success >= *settings.minSuccess);
    if (settings.json) {
        printJsonResult(out, cycles, s, settings, restored, passed);
    } else {
        out << "sent " << s.sent << ", received " << s.received << ", loss "
            << fixedDecimals(s.lossPercent, 1) << " %\n";
        if (s.reports > 0)
            out << "remote RSSI min/avg/max " << fixedDecimals(s.remoteMin, 1) << "/"
                << fixedDecimals(s.remoteAvg, 1) << "/" << fixedDecimals(s.remoteMax, 1)
                << " dBm, local RSSI min/avg/max " << fixedDecimals(s.localMin, 1) << "/"
                << fixedDecimals(s.localAvg, 1) << "/" << fixedDecimals(s.localMax, 1) << " dBm\n";
    }
    out.flush();
    // `passed` can be false only with --min-success set, so dereferencing it here is sound; the
    // message is kept back when Step 1 never finished.
    if (step2Reached && !passed)
        err << "Link test failed: " << fixedDecimals(success, 1) << " % of the "
            << (rssi ? "requests" : "frames") << " were answered, below the minimum of "
            << *settings.minSuccess << " %\n";
    // The CSV is written after a failure or an interrupt as well; a write that fails is said but
    // does not change the exit code.
    if (!settings.csv.empty()) {
        const std::string csv = csvFor(settings.csv, line);
        const FileWriteResult w = AtomicFileWriter::write(csv, linkCyclesCsv(cycles));
        if (!w.ok) err << csv << ": " << w.description << "\n";
    }
    // Step 1 kept the modem's configuration before its write began: when that write or
    // Exit / Restore failed, the modem may hold the link-test configuration (or part of
    // it), and its own must not go with the session's private folder.
    const bool keptByStep1 = std::filesystem::exists(form.linkTester().tempFile());
    if (step2Reached || keptByStep1) {
        if (restored) {
            err << "Exit / Restore: " << session.status() << "\n";
        } else {
            if (step2Reached)
                err << "Exit / Restore failed: " << session.statusWithAdvice() << "\n";
            std::string why;
            // The kept configuration is copied out of the session's temporary file; the message
            // names a write command that puts it back on this line.
            const std::string kept = keepConfiguration(form.linkTester().tempFile(), why);
            if (kept.empty()) {
                err << "The modem's own configuration could not be kept: " << why << "\n";
            } else {
                err << "The modem may still hold the link-test configuration. Its own "
                       "configuration is kept in\n  "
                    << kept << "\nWrite it back with:\n  telimctl write " << session.lineArguments()
                    << " " << shellQuoted(kept) << "\n";
            }
        }
    }
    // Without --report there is nothing to fail, so it starts true.
    bool reported = true;
    if (step2Reached && !settings.report.empty()) {
        progress.setState("report");
        reported = makeReport(session, line, settings, ownConfiguration, cycles, restored, err);
    }
    progress.setState(restored ? "restored" : "not restored");
    // Failures come first, then an interrupt, then the pass mark: an interrupted run that restored
    // and reported returns kInterrupted whatever the success rate.
    if (!restored || !ok || !reported) return CommandDispatcher::kFailed;
    if (wasInterrupted) return CommandDispatcher::kInterrupted;
    return passed ? CommandDispatcher::kOk : CommandDispatcher::kFailed;
}

int usage(std::ostream& err, const std::string& problem) {
    err << "telimctl link-test: " << problem << "\nusage: telimctl link-test "
        << LinkTestCommand::kUsage << "\n";
    return CommandDispatcher::kUsage;
}

} // namespace

int LinkTestCommand::run(const CommandDispatcher::Args& args, std::ostream& out,
                         std::ostream& err) {
    // The first set holds options that take a value, the second flags without one.
    Options opts(args,
                 withLineOptions({"--target", "--digi", "--text", "--cycles", "--csv",
                                  "--min-success", "--report", "--technician", "--site"}),
                 {"--rssi", "--json", "--force"});
    LinkTestSettings settings;
    std::vector<LineTarget> lines;
    // Out-of-range integers end up in opts.error(); without --cycles the run does 10 cycles.
    const auto cycles = opts.integer("--cycles", 1, kMaxCycles);
    settings.minSuccess = opts.integer("--min-success", 0, 100);
    // Each check runs only while no problem has been found, so the first one found is the one
    // reported.
    std::string problem = opts.error();
    if (problem.empty()) problem = readLines(opts, lines);
    if (problem.empty() && !opts.value("--target")) problem = "--target is required";
    if (problem.empty() && !digiBoxes(opts.value("--digi").value_or(""), settings.digis))
        problem = "at most 7 digipeaters";
    if (problem.empty() && !opts.positional().empty())
        problem = "unexpected '" + opts.positional()[0] + "'";
    settings.csv = opts.value("--csv").value_or("");
    // With several lines one CSV name would be written by every line, so {port} must set them
    // apart; the same holds for the report below.
    if (problem.empty() && lines.size() > 1 && !settings.csv.empty() &&
        settings.csv.find("{port}") == std::string::npos)
        problem = "with several lines, the CSV name needs {port} (--csv log-{port}.csv)";
    settings.report = opts.value("--report").value_or("");
    if (problem.empty() && settings.report.empty() &&
        (opts.has("--technician") || opts.has("--site")))
        problem = "--technician and --site belong to --report";
    // A report writer without a write function means reports cannot be made in this build.
    if (problem.empty() && !settings.report.empty() && !reportWriter().write)
        problem = "this telimctl was built without Qt, which makes the report: --report is not "
                  "available";
    if (problem.empty() && lines.size() > 1 && !settings.report.empty() &&
        settings.report.find("{port}") == std::string::npos)
        problem = "with several lines, the report's name needs {port} (--report site-{port})";
    if (!problem.empty()) return usage(err, problem);
    settings.target = *opts.value("--target");
    settings.text = opts.value("--text");
    settings.cycles = cycles.value_or(10);
    settings.rssi = opts.has("--rssi");
    settings.json = opts.has("--json");
    // The output files are looked at before any modem is spoken to.
    std::vector<std::string> outputs;
    // Every output name of every line is built and checked before any modem is touched, and each
    // problem is printed, not only the first.
    for (const LineTarget& line : lines) {
        if (!settings.csv.empty()) outputs.push_back(csvFor(settings.csv, line));
        if (!settings.report.empty()) {
            const ReportPaths paths = reportPaths(csvFor(settings.report, line));
            outputs.push_back(paths.pdf);
            outputs.push_back(paths.html);
        }
    }
    bool good = true;
    for (const std::string& output : outputs)
        if (std::string p = outputFileProblem(output, opts.has("--force")); !p.empty()) {
            err << p << "\n";
            good = false;
        }
    if (!good) return CommandDispatcher::kFailed;
    if (!settings.report.empty()) {
        // Who and where: as given now (and remembered), or as remembered from the last report.
        ReportSigner given;
        given.technician = opts.value("--technician").value_or("");
        given.site = opts.value("--site").value_or("");
        // Given names are remembered first, then remembered() gives the signer the report uses, so
        // a run without --technician or --site can still be signed.
        reportWriter().remember(given);
        settings.signer = reportWriter().remembered();
        reportWriter().prepare();
        const bool noOne = settings.signer.technician.empty(),
                   nowhere = settings.signer.site.empty();
        // Only a warning: the report is still made without the missing names.
        if (noOne || nowhere)
            err << "The report names no "
                << (noOne && nowhere ? "technician and no site"
                    : noOne          ? "technician"
                                     : "site")
                << ": give " << (noOne ? "--technician NAME" : "")
                << (noOne && nowhere ? " and " : "") << (nowhere ? "--site NAME" : "")
                << " once; it is remembered for the next reports.\n";
    }
    LineTrace trace;
    if (const int rc = trace.open(opts, err); rc != CommandDispatcher::kOk) return rc;

    // The flag is reset for this run; the previous handlers are kept and put back after all lines,
    // so the program's handling outside the command is unchanged.
    interrupted = 0;
    auto previous = std::signal(SIGINT, onInterrupt);
    auto previousTerm = std::signal(SIGTERM, onInterrupt);
    // The sessions get the same flag, so their own waits stop on Ctrl+C too.
    ModemSession::catchInterrupts(&interrupted);
    const auto job = [&](const LineTarget& line, LineProgress& progress, std::ostream& o,
                         std::ostream& e) {
        return linkTestOn(line, settings, opts, trace, progress, o, e);
    };
    FleetOptions fleet;
    // The fleet is told about --json so its own output matches.
    fleet.json = settings.json;
    const int rc = runOnLines(lines, job, out, err, fleet);
    // The sessions drop the flag before the handlers are put back.
    ModemSession::catchInterrupts(nullptr);
    std::signal(SIGINT, previous);
    std::signal(SIGTERM, previousTerm);
    return rc;
}

// Replaces the writer that reportWriter holds; --report is available only after a writer with a
// write function has been set.
void LinkTestCommand::setReportWriter(ReportWriter writer) {
    reportWriter() = std::move(writer);
}

} // namespace telim
