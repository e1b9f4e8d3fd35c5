/*
 * Runs one service-window sequence on the local modem without a window. It adds a byte trace, JSON
 * output and handling of an interrupted run. It configures a ModemSession, attaches the trace to
 * the first line read from the options, and builds a ServiceForm whose timer is driven by a
 * FormClock. Each button click is judged by the form's lastCommand result, and values are taken
 * from that outcome rather than from captions. Status text goes to err, so out carries only the
 * values.
 */
#include "cli/ServiceWindowCommand.h"

#include "cli/FormClock.h"
#include "cli/LineJobs.h"
#include "cli/ModemSession.h"
#include "forms/ServiceForm.h"
#include "forms/ServiceFormView.h"

#include <ostream>

namespace telim {

namespace {

constexpr int kTimeoutMs = 5000;
constexpr int kAcknowledgeGraceMs = 300;

/// The service window without a window: message boxes go to stderr.
class HeadlessServiceView : public ServiceFormView {
public:
    explicit HeadlessServiceView(std::ostream& err) : err_(err) {}
    void beep() override {}
    MsgAnswer messageBox(const MessageBoxRequest& r) override {
        err_ << r.text << "\n";
        return MsgAnswer::Ok;
    }
    std::optional<std::string> openFileDialog(const std::string&) override { return std::nullopt; }
    std::optional<std::string> saveFileDialog(const std::string&) override { return std::nullopt; }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }
    void closeWindow() override {}

private:
    std::ostream& err_;
};

} // namespace

int ServiceWindowCommand::run(const CommandDispatcher::Args& args, std::ostream& out,
                              std::ostream& err) {
    // Adds the shared line options to the valued options; --json and --force are flags.
    Options opts(args, withLineOptions({}), {"--json", "--force"});
    ModemSession session(err);
    std::string problem = session.configure(opts);
    const std::string what = opts.positional().size() == 1 ? opts.positional()[0] : "";
    if (problem.empty() && what != "power-levels" && what != "lbt" && what != "ir-clear")
        problem = "say power-levels, lbt or ir-clear";
    if (!problem.empty()) {
        err << "telimctl service: " << problem << "\nusage: telimctl service " << kUsage << "\n";
        return CommandDispatcher::kUsage;
    }
    LineTrace trace;
    // A trace that cannot be opened ends the command with the status that trace.open returned.
    if (const int rc = trace.open(opts, err); rc != CommandDispatcher::kOk) return rc;
    std::vector<LineTarget> lines;
    readLines(opts, lines);
    // Only the first line read gets the trace.
    trace.attach(session, lines.front());
    const bool json = opts.has("--json");
    HeadlessServiceView view(err);
    MainForm& main = session.form();
    ServiceForm service(view, session.link(), main);
    FormClock clock;
    clock.add(service.timer1(), [&] { service.timer1Tick(); });
    const auto status = [&] { return main.item(Item::ErrMsg1).caption; };
    // Opening: the port is opened, then the configuration-mode command goes out (mode 1).
    service.load();
    clock.runUntil([&] { return !service.timer1().running(); }, kTimeoutMs);
    if (!service.portOpen()) {
        session.reportFailure(err);
        return CommandDispatcher::kFailed;
    }
    // The modem acknowledges the configuration-mode command on its own time; a user clicks
    // a function well after that, and the acknowledge is then thrown away with the input
    // buffer before the command goes out. Give it that time.
    clock.runUntil([] { return false; }, kAcknowledgeGraceMs);
    const auto command = [&](ServiceItem button) {
        service.click(button);
        clock.runUntil([&] { return !service.timer1().running(); }, kTimeoutMs);
        // Success comes from the form's structured outcome, not from the status caption.
        if (service.lastCommand().result == ServiceOutcome::Result::Succeeded) return true;
        // The session writes the reason for the failure to err.
        session.reportFailure(err);
        return false;
    };
    bool ok = false;
    if (what == "power-levels") {
        ok = command(ServiceItem::StartPowerSet) && command(ServiceItem::PowerStore);
        if (ok) {
            // Indexes 0, 1 and 2 hold the low, mid and high levels, in that order.
            const auto& levels = service.lastCommand().levels;
            // The status goes to err, so out holds only the values and the JSON stays parseable.
            err << status() << "\n";
            if (json)
                out << "{\"powerLevels\": {\"low\": " << levels[0] << ", \"mid\": " << levels[1]
                    << ", \"high\": " << levels[2] << "}}\n";
            else
                out << "power levels (low, mid, high): " << levels[0] << ", " << levels[1] << ", "
                    << levels[2] << "\n";
        }
    } else if (what == "lbt") {
        ok = command(ServiceItem::Command1);
        if (ok) {
            const ServiceOutcome& answer = service.lastCommand();
            err << status() << "\n";
            if (json)
                out << "{\"lbtThresholdDbm\": " << answer.lbtDbm
                    << ", \"lbtRaw\": " << answer.lbtRaw << "}\n";
            else out << "LBT threshold " << answer.lbtDbm << " dBm (raw " << answer.lbtRaw << ")\n";
        }
    } else {
        ok = command(ServiceItem::Command2);
        if (ok) {
            err << status() << "\n";
            // Without --json a successful ir-clear prints nothing on out; its status is already on
            // err.
            if (json) out << "{\"irCleared\": true}\n";
        }
    }
    service.unload();
    // This is checked after unload, so the port is closed before the interruption is reported.
    if (ModemSession::interrupted()) {
        // Each command ran to its end; only ir-clear changes the modem.
        if (what != "ir-clear") return session.reportInterrupted(ModemSession::kUnchanged);
        return session.reportInterrupted(ok ? "the IR calibration flag was cleared"
                                            : "the IR calibration flag may or may not be cleared");
    }
    return ok ? CommandDispatcher::kOk : CommandDispatcher::kFailed;
}

} // namespace telim
