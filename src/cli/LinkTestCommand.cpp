#include "cli/LinkTestCommand.h"

#include "cli/ModemSession.h"
#include "files/AtomicFileWriter.h"
#include "files/KeptConfigurations.h"
#include "forms/LinkCycleLog.h"
#include "model/Bytes.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <ostream>

namespace telim {

namespace {

volatile std::sig_atomic_t interrupted = 0;
extern "C" void onInterrupt(int) {
    interrupted = 1;
}

constexpr int kStepTimeoutMs = 20000;
constexpr int kMaxCycles = 1000000;

std::string fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

/// Splits "A,B,C" into at most seven digipeater boxes; false when there are more.
bool digiBoxes(const std::string& text, std::vector<std::string>& boxes) {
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
    return boxes.size() <= 7;
}

void printCycle(std::ostream& out, int n, const LinkCycle& c) {
    out << "cycle " << n << ": ";
    if (!c.signal) {
        out << (c.received ? "echo received" : "no echo");
    } else if (c.received) {
        out << "remote RSSI " << fixed(c.remoteRssi, 1) << " dBm, battery " << fixed(c.battery, 2)
            << " V, local RSSI " << fixed(c.localRssi, 1) << " dBm";
    } else {
        out << "no data received";
    }
    out << "\n";
}

} // namespace

int LinkTestCommand::run(const CommandDispatcher::Args& args, std::ostream& out,
                         std::ostream& err) {
    Options opts(args,
                 {"--port", "--device", "--port-number", "--target", "--digi", "--text", "--cycles",
                  "--csv"},
                 {"--rssi"});
    ModemSession session(err);
    std::string problem = session.configure(opts);
    const auto cycles = opts.integer("--cycles", 1, kMaxCycles);
    std::vector<std::string> digis;
    if (problem.empty()) problem = opts.error();
    if (problem.empty() && !opts.value("--target")) problem = "--target is required";
    if (problem.empty() && !digiBoxes(opts.value("--digi").value_or(""), digis))
        problem = "at most 7 digipeaters";
    if (problem.empty() && !opts.positional().empty())
        problem = "unexpected '" + opts.positional()[0] + "'";
    if (!problem.empty()) {
        err << "telimctl link-test: " << problem << "\nusage: telimctl link-test " << kUsage
            << "\n";
        return CommandDispatcher::kUsage;
    }
    const int wanted = cycles.value_or(10);
    const bool rssi = opts.has("--rssi");
    MainForm& form = session.form();

    // The input check comes first, as the buttons of "Step 2" would refuse it anyway.
    form.linkTest().inputEdited("LTTargetInput", *opts.value("--target"));
    for (std::size_t i = 0; i < digis.size(); ++i)
        form.linkTest().inputEdited("LTDigiInput" + std::to_string(i + 1), digis[i]);
    if (auto text = opts.value("--text")) form.linkTest().inputEdited("LTTextInput", *text);

    interrupted = 0;
    auto previous = std::signal(SIGINT, onInterrupt);
    auto previousTerm = std::signal(SIGTERM, onInterrupt);
    const auto stop = [] { return interrupted != 0; };

    if (!session.switchOn()) return CommandDispatcher::kFailed;
    // Step 1.
    form.tabChanged(2);
    form.ltTabChanged(0);
    form.button("LTSaveCfg");
    // Over when Step 2's page is up, or when Step 1's read or write failed and nothing
    // is left to run.
    session.runUntil(
        [&] {
            const bool idle = !form.timer3().running() && !form.timer1().running();
            return stop() || (idle && (form.ltTab() == 1 ||
                                       form.lastExchange().result != ExchangeResult::Succeeded));
        },
        kStepTimeoutMs);
    bool ok = form.ltTab() == 1;
    const bool step2Reached = ok;
    if (!ok) {
        // A message box may have said it already (a band mismatch).
        if (session.view().takeLastPrinted() == session.status()) err << "Step 1 failed.\n";
        else err << "Step 1 failed: " << session.statusWithAdvice() << "\n";
    } else {
        out << "Step 1: configuration kept, link-test configuration written" << std::endl;
        // Step 2.
        const std::string button = rssi ? "LTRSSIStartStop" : "LTStartTest";
        const auto running = [&] {
            return rssi ? form.linkTest().signalTestRunning() : form.linkTest().textTestRunning();
        };
        form.button(button);
        if (!running()) {
            err << session.statusWithAdvice() << "\n";
            ok = false;
        } else {
            std::size_t shown = 0;
            // The text test sends its last frame before the stop; its answer is judged by
            // the tick that finishes the stop. The signal measurement stops at once.
            const auto enough = [&] {
                return rssi ? static_cast<int>(form.linkTest().cycles().size()) >= wanted
                            : form.linkTest().txCount() >= wanted;
            };
            while (!stop() && !enough() && running()) {
                const std::size_t before = form.linkTest().cycles().size();
                session.runUntil([&] { return stop() || form.linkTest().cycles().size() > before; },
                                 form.linkTest().cycleMs() + 5000);
                if (form.linkTest().cycles().size() == before) break;
                for (; shown < form.linkTest().cycles().size(); ++shown)
                    printCycle(out, static_cast<int>(shown + 1), form.linkTest().cycles()[shown]);
                out.flush(); // progress shows through a pipe too
            }
            if (!running() && !stop() && !enough()) {
                // The measurement ended by itself: the line failed.
                err << "Link test stopped: " << session.statusWithAdvice() << "\n";
                ok = false;
            }
            if (running()) form.button(button); // stop (a failed line has ended it already)
            if (!rssi)
                session.runUntil([&] { return !form.timer3().running(); },
                                 form.linkTest().cycleMs() + 5000);
            for (; shown < form.linkTest().cycles().size(); ++shown)
                printCycle(out, static_cast<int>(shown + 1), form.linkTest().cycles()[shown]);
        }
    }
    if (interrupted) out << "interrupted: restoring the modem's configuration\n";
    // Exit / Restore, whatever happened after Step 1 began.
    interrupted = 0;
    if (form.ltTab() == 1) {
        form.button("LTExitRestore");
        session.runUntil(
            [&] {
                return form.currentTab() == 0 ||
                       (!form.timer1().running() && !form.timer3().running());
            },
            kStepTimeoutMs);
    }
    std::signal(SIGINT, previous);
    std::signal(SIGTERM, previousTerm);
    // The restore's write was accepted: only that takes the window back to the first tab.
    const bool restored =
        form.currentTab() == 0 && form.lastExchange().result == ExchangeResult::Succeeded;

    const LinkSummary s = summarizeLinkCycles(form.linkTest().cycles());
    out << "sent " << s.sent << ", received " << s.received << ", loss " << fixed(s.lossPercent, 1)
        << " %\n";
    if (s.reports > 0)
        out << "remote RSSI min/avg/max " << fixed(s.remoteMin, 1) << "/" << fixed(s.remoteAvg, 1)
            << "/" << fixed(s.remoteMax, 1) << " dBm, local RSSI min/avg/max "
            << fixed(s.localMin, 1) << "/" << fixed(s.localAvg, 1) << "/" << fixed(s.localMax, 1)
            << " dBm\n";
    if (auto csv = opts.value("--csv")) {
        const FileWriteResult w =
            AtomicFileWriter::write(*csv, linkCyclesCsv(form.linkTest().cycles()));
        if (!w.ok) err << *csv << ": " << w.description << "\n";
    }
    // Step 1 kept the modem's configuration before its write began: when that write or
    // Exit / Restore failed, the modem may hold the link-test configuration (or part of
    // it), and its own must not go with the session's private folder.
    const bool keptByStep1 = std::filesystem::exists(form.linkTestTempFile());
    if (step2Reached || keptByStep1) {
        if (restored) {
            out << "Exit / Restore: " << session.status() << "\n";
        } else {
            if (step2Reached)
                err << "Exit / Restore failed: " << session.statusWithAdvice() << "\n";
            std::string why;
            const std::string kept = keepConfiguration(form.linkTestTempFile(), why);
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
    return ok && restored ? CommandDispatcher::kOk : CommandDispatcher::kFailed;
}

} // namespace telim
