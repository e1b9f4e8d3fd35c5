/*
 * Runs Step 2 of the link test: the address boxes are checked, a text-echo or signal frame is
 * aimed at the target and sent over the host's serial line, and each Timer3 tick calls textCycle
 * or signalCycle. Each cycle takes the answer, shows it, records it in the run and sends the frame
 * again. The run holds the frame, target, counters and cycle log, while the host lends the items,
 * the line, the timer and the clock. While one test runs, the other test's button and the exit and
 * reset buttons are disabled, and a failure on receive or send ends the running test and is
 * reported through the host.
 */
#include "forms/LinkTestForm.h"

#include "device/LinkTestAnswer.h"
#include "device/LinkTestFrame.h"
#include "device/LinkTestInput.h"
#include "device/SerialLink.h"
#include "model/Numbers.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace telim {

namespace {
constexpr std::uint32_t kLightRedInput = 0xFFC6C6;  // RGB(255, 198, 198)
constexpr std::uint32_t kLightRedButton = 0xFFC0C0; // RGB(255, 192, 192)

} // namespace

// ---- the boxes -------------------------------------------------------------------------------

void LinkTestForm::inputEdited(Item edited, const std::string& text) {
    // A locked box ignores typing; lockInputs locks only the text box, and only while a test runs.
    ItemState& box = it(edited);
    if (box.locked) return;
    box.caption = text;
    // An empty target box turns light red, and any text restores the system colour, whether or not
    // it is a valid address.
    if (edited == Item::LTTargetInput)
        box.background = text.empty() ? kLightRedInput : ItemState::kSystemColour;
}

void LinkTestForm::textOutputClick() {
    it(Item::LTTextOutput).caption.clear();
}

void LinkTestForm::mouseMove(Item pointed) {
    std::string text;
    // Only the boxes named here have help; any other item leaves Info3 as it was.
    if (pointed == Item::LTTargetInput) text = "Insert the target address";
    else if (std::find(std::begin(kDigiInputs), std::end(kDigiInputs), pointed) !=
             std::end(kDigiInputs))
        text = "Insert the digipeaters addresses in the exact order. Leave blank if not used";
    else if (pointed == Item::LTTextInput) text = "Insert here the text which will be sent";
    else if (pointed == Item::LTTextOutput) text = "The received text is shown here";
    else return;
    it(Item::Info3).caption = text;
}

void LinkTestForm::mouseMoveStepTabs() {
    it(Item::Info3).caption.clear();
}

// The target box and the seven digipeater boxes are checked in one call. On failure the message
// goes to the status line and the failing box gets the focus, and target and digis are left
// untouched.
bool LinkTestForm::checkInput(std::uint8_t& target, std::vector<std::uint8_t>& digis) {
    std::array<std::string, 7> boxes;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = it(kDigiInputs[i]).caption;
    const LinkTestInput input = checkLinkTestInput(it(Item::LTTargetInput).caption, boxes);
    if (!input.ok) {
        host_.showStatus(input.message);
        // The check numbers the digipeater boxes from 1, so failing box 3 maps to kDigiInputs[2].
        host_.focusLinkTestItem(input.failingBox == LinkTestInput::kTargetBox
                                    ? Item::LTTargetInput
                                    : kDigiInputs[input.failingBox - 1]);
        return false;
    }
    target = input.target;
    digis = input.digipeaters;
    return true;
}

// ---- what shows the state --------------------------------------------------------------------

void LinkTestForm::showCounters() {
    it(Item::LTTXCounter).caption = withLeadingBlank(run_.txCount());
    it(Item::LTRXCounter).caption = withLeadingBlank(run_.rxCount());
}

void LinkTestForm::record(const Bytes& answer, bool received, double r, double b, double l) {
    // A cycle counts as a signal cycle by the step Timer3 is on.
    const bool signal = host_.linkTestStep() == LtStep::SignalCycle;
    // Signal values default to 0 for text cycles and unanswered signal cycles, and the CSV leaves
    // them empty in those cases.
    run_.record(signal, received, answer, host_.linkTestNow(), r, b, l);
}

// Only the text box is locked and only the listed buttons are disabled. Callers list the other
// test's button and the exit and reset buttons, never their own start/stop button, because that
// button has to stay clickable to stop the test.
void LinkTestForm::lockInputs(bool locked, std::initializer_list<Item> buttons) {
    it(Item::LTTextInput).locked = locked;
    for (Item b : buttons)
        it(b).enabled = !locked;
}

void LinkTestForm::setTextRunning(bool running) {
    textRunning_ = running;
    it(Item::LTStartTest).caption = running ? "Stop Test" : "Start Test";
}

void LinkTestForm::setSignalRunning(bool running) {
    signalRunning_ = running;
    it(Item::LTRSSIStartStop).caption = running ? "Stop" : "Start";
}

// ---- the text echo test ----------------------------------------------------------------------

void LinkTestForm::startStopTextTest() {
    if (textRunning_) {
        // Stop: the next tick finishes it.
        setTextRunning(false);
        // Light red marks a stop that waits for the next tick; endTextTest puts the system colour
        // back.
        it(Item::LTStartTest).background = kLightRedButton;
        return;
    }
    std::uint8_t target = run_.target();
    std::vector<std::uint8_t> digis;
    if (!checkInput(target, digis)) return;
    // The text box stays locked while the test runs, so textCycle compares every echo with this
    // same text, the default when the box was empty.
    if (it(Item::LTTextInput).caption.empty()) it(Item::LTTextInput).caption = kDefaultLinkTestText;
    const Bytes text = bytesFromText(it(Item::LTTextInput).caption);
    run_.aim(linkTestTextFrame(run_.sysCode(), digis, target, text), target);
    // When the port cannot be opened, the test stays stopped with the frame already aimed at the
    // new target.
    SerialLink* line = host_.openLinkTestLine();
    if (!line) return;
    // The cycle length depends on the frame size, the number of digipeaters, the channel spacing
    // and the power-save time, so it is computed only after the frame is built.
    const int cycleMs =
        ltTimeoutText(static_cast<int>(run_.frame().size()), static_cast<int>(digis.size()),
                      host_.linkTestWideSpacing(), run_.powerSaveOff());
    run_.start(cycleMs, host_.linkTestNow());
    // The first frame goes out at once; each later frame is sent by textCycle after the previous
    // answer has been taken.
    run_.send(line);
    FormTimer& timer = host_.linkTestTimer();
    // The interval is set before the timer is enabled, so enabling starts one count of cycleMs.
    timer.setInterval(cycleMs);
    timer.setEnabled(true);
    run_.countSent();
    showCounters();
    lockInputs(true, {Item::LTExitRestore, Item::LTCounterReset, Item::LTRSSIStartStop});
    setTextRunning(true);
}

void LinkTestForm::textCycle() {
    FormTimer& timer = host_.linkTestTimer();
    // Interval 0 halts the count while the answer is handled, without disabling the timer. Setting
    // cycleMs again at the end restarts the count, so the time spent on the answer is not taken
    // from the next cycle.
    timer.setInterval(0);
    SerialLink* line = host_.linkTestLine();
    LinkStatus status;
    const Bytes answer = run_.takeAnswer(line, status);
    const LinkTestEcho echo =
        judgeLinkTestEcho(answer, run_.target(), bytesFromText(it(Item::LTTextInput).caption));
    // Outcomes other than NoData that bring no echo change nothing on screen, but they are still
    // recorded below.
    if (echo.outcome == LinkTestEcho::Outcome::NoData) {
        it(Item::Info3).caption = echo.info;
    } else if (echo.received()) {
        it(Item::LTTextOutput).caption = textFromBytes(echo.text);
        run_.countReceived();
        showCounters();
    }
    if (!run_.frame().empty()) record(answer, echo.received());
    if (!status.ok()) {
        // The device is gone: no more cycles on a dead line.
        setTextRunning(false);
        endTextTest();
        host_.linkTestLineFailed(status);
        return;
    }
    // A Stop clicked since the last tick takes effect here, after this cycle's answer has been
    // recorded.
    if (!textRunning_) {
        endTextTest();
        return;
    }
    // A failed send ends the test in the same way as a failed receive.
    if (const LinkStatus sent = run_.send(line); !sent.ok()) {
        setTextRunning(false);
        endTextTest();
        host_.linkTestLineFailed(sent);
        return;
    }
    run_.countSent();
    showCounters();
    // Running again with a new interval starts a fresh count of one cycle.
    timer.setInterval(run_.cycleMs());
}

void LinkTestForm::endTextTest() {
    // Disabling is enough here: the interval is either 0 from textCycle or is replaced at the next
    // start.
    host_.linkTestTimer().setEnabled(false);
    it(Item::LTStartTest).background = ItemState::kSystemColour;
    lockInputs(false, {Item::LTCounterReset, Item::LTExitRestore, Item::LTRSSIStartStop});
    host_.linkTextTestEnded();
}

// ---- the signal-strength measurement -----------------------------------------------------------

void LinkTestForm::startStopSignalTest() {
    FormTimer& timer = host_.linkTestTimer();
    if (signalRunning_) {
        endSignalTest();
        return;
    }
    std::uint8_t target = run_.target();
    std::vector<std::uint8_t> digis;
    if (!checkInput(target, digis)) return;
    run_.aim(linkTestSignalFrame(run_.sysCode(), digis, target), target);
    SerialLink* line = host_.openLinkTestLine();
    if (!line) return;
    const int cycleMs = ltTimeoutRssi(static_cast<int>(digis.size()), host_.linkTestWideSpacing(),
                                      run_.powerSaveOff());
    run_.start(cycleMs, host_.linkTestNow());
    run_.send(line);
    // With the interval 0 left by endSignalTest, enabling alone does not run the timer; setting
    // the interval then starts one count of cycleMs.
    timer.setEnabled(true);
    timer.setInterval(cycleMs);
    // This step makes the host's tick call signalCycle, and it makes record mark the cycles as
    // signal cycles.
    host_.setLinkTestStep(LtStep::SignalCycle);
    lockInputs(true, {Item::LTExitRestore, Item::LTStartTest, Item::LTCounterReset});
    setSignalRunning(true);
}

// Back to Idle, so ticks no longer run signalCycle and record no longer marks cycles as signal
// cycles.
void LinkTestForm::endSignalTest() {
    FormTimer& timer = host_.linkTestTimer();
    setSignalRunning(false);
    timer.setEnabled(false);
    timer.setInterval(0);
    host_.setLinkTestStep(LtStep::Idle);
    lockInputs(false, {Item::LTExitRestore, Item::LTCounterReset, Item::LTStartTest});
}

// Unlike textCycle, this leaves the timer running at its interval; the measurement stops only on
// Stop or on a line failure.
void LinkTestForm::signalCycle() {
    SerialLink* line = host_.linkTestLine();
    LinkStatus status;
    const Bytes answer = run_.takeAnswer(line, status);
    const SignalReport report = decodeSignalReport(answer);
    if (report.received) {
        it(Item::LTRSSIRem).caption = report.remoteRssiText;
        it(Item::LTVBattRem).caption = report.batteryText;
        it(Item::LTRSSILoc).caption = report.localRssiText;
        record(answer, true, report.remoteRssi, report.battery, report.localRssi);
    } else {
        record(answer, false);
    }
    // Info3 shows the report's info whether or not any values came back.
    it(Item::Info3).caption = report.info;
    if (!status.ok()) {
        endSignalTest();
        host_.linkTestLineFailed(status);
        return;
    }
    // Each answer is followed at once by the next frame.
    if (const LinkStatus sent = run_.send(line); !sent.ok()) {
        endSignalTest();
        host_.linkTestLineFailed(sent);
    }
}

void LinkTestForm::resetCounters() {
    run_.resetCounters();
    showCounters();
    // The received text is cleared together with the counters.
    it(Item::LTTextOutput).caption.clear();
}

} // namespace telim
