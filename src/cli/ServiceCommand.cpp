/*
 * Runs one service-window sequence on the local modem without a window. It configures a
 * ModemSession from the options, builds a ServiceForm on the session's link and main form, and
 * drives the form's timer through a FormClock. The form's timed steps advance only inside
 * clock.runUntil. Each button is clicked and then waited on until the timer stops. Success is
 * judged by the start of the main form's status caption.
 */
#include "cli/ServiceCommand.h"

#include "cli/FormClock.h"
#include "cli/ModemSession.h"
#include "forms/ServiceForm.h"
#include "forms/ServiceFormView.h"

#include <ostream>

namespace telim {

namespace {

// This is the upper bound for each wait on timer1, both after loading and after each click.
constexpr int kTimeoutMs = 5000;
constexpr int kAcknowledgeGraceMs = 300;

/// The service window without a window: message boxes go to stderr.
class HeadlessServiceView : public ServiceFormView {
public:
    // Each dialog returns nullopt, as a cancel does. Each message box is printed and answered Ok.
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

int ServiceCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    Options opts(args, {"--port", "--device", "--port-number"}, {});
    ModemSession session(err);
    std::string problem = session.configure(opts);
    // Anything other than exactly one positional argument leaves this empty, which fails the check
    // below.
    const std::string what = opts.positional().size() == 1 ? opts.positional()[0] : "";
    if (problem.empty() && what != "power-levels" && what != "lbt" && what != "ir-clear")
        problem = "say power-levels, lbt or ir-clear";
    if (!problem.empty()) {
        err << "telimctl service: " << problem << "\nusage: telimctl service " << kUsage << "\n";
        return CommandDispatcher::kUsage;
    }
    HeadlessServiceView view(err);
    MainForm& main = session.form();
    ServiceForm service(view, session.link(), main);
    FormClock clock;
    // Registers timer1 with the clock, so that runUntil calls timer1Tick while the timer runs.
    clock.add(service.timer1(), [&] { service.timer1Tick(); });
    // The caption is read again on each call, so it always shows the latest status.
    const auto status = [&] { return main.item("ErrMsg1").caption; };
    // Opening: the port is opened, then the configuration-mode command goes out (mode 1).
    service.load();
    clock.runUntil([&] { return !service.timer1().running(); }, kTimeoutMs);
    if (!service.portOpen()) {
        err << status() << "\n";
        return CommandDispatcher::kFailed;
    }
    // The modem acknowledges the configuration-mode command on its own time; a user clicks
    // a function well after that, and the acknowledge is then thrown away with the input
    // buffer before the command goes out. Give it that time.
    clock.runUntil([] { return false; }, kAcknowledgeGraceMs);
    // Clicks a button, waits for the sequence to finish, and tests whether the status begins with
    // `success`. rfind with position 0 can only match at the start, which makes it a prefix test.
    const auto command = [&](const char* button, const std::string& success) {
        service.click(button);
        clock.runUntil([&] { return !service.timer1().running(); }, kTimeoutMs);
        if (status().rfind(success, 0) == 0) return true;
        err << status() << "\n";
        return false;
    };
    bool ok = false;
    if (what == "power-levels") {
        // Because of the short-circuit, PowerStore is clicked only if StartPowerSet succeeded.
        ok = command("StartPowerSet", "Mode = Power level setting") &&
             command("PowerStore", "Succesfully completed");
        if (ok) {
            // " 10,  20,  30" on the window; "10, 20, 30" here.
            std::string levels = service.item("PowerValues").caption;
            // Each ",  " loses the blank at at+1. The search starts again from the beginning, so
            // longer runs of blanks shrink one blank at a time.
            for (std::size_t at; (at = levels.find(",  ")) != std::string::npos;) levels.erase(at + 1, 1);
            if (!levels.empty() && levels[0] == ' ') levels.erase(0, 1);
            out << status() << "\n" << "power levels (low, mid, high): " << levels << "\n";
        }
    } else if (what == "lbt") {
        ok = command("Command1", "Succesfully completed");
        if (ok)
            out << status() << "\n"
                << "LBT threshold " << service.item("Label1").caption << " dBm (raw "
                << service.item("Label2").caption << ")\n";
    } else {
        ok = command("Command2", "Succesfully completed: IR Calibration flag deleted");
        if (ok) out << status() << "\n";
    }
    // unload is reached whether the commands succeeded or not; only the port-open failure returns
    // before it.
    service.unload();
    return ok ? CommandDispatcher::kOk : CommandDispatcher::kFailed;
}

} // namespace telim
