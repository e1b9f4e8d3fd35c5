// The link test: the Timer3 machine, Step 1 (keep the modem's configuration, write the
// link-test one), Step 2 (text echo and signal-strength cycles) and Exit / Restore.
#include "forms/MainForm.h"

#include "device/LinkTestAnswer.h"
#include "device/LinkTestFrame.h"
#include "device/LinkTestInput.h"
#include "device/SerialLink.h"
#include "model/Numbers.h"

#include <filesystem>

namespace telim {

namespace {
constexpr std::uint32_t kLightRedInput = 0xFFC6C6;  // RGB(255, 198, 198)
constexpr std::uint32_t kLightRedButton = 0xFFC0C0; // RGB(255, 192, 192)
constexpr std::size_t kMaxLoggedCycles = 100000;    // about a day of cycles
const char* const kDigiBoxes[7] = {"LTDigiInput1", "LTDigiInput2", "LTDigiInput3", "LTDigiInput4",
                                   "LTDigiInput5", "LTDigiInput6", "LTDigiInput7"};
} // namespace

std::string MainForm::linkTestTempFile() const {
    std::filesystem::path folder = settings_.workFolder.empty()
                                       ? std::filesystem::temp_directory_path()
                                       : std::filesystem::path(settings_.workFolder);
    return (folder / "LTtemp.qcf").string();
}

// ---- the Timer3 machine -------------------------------------------------------------------------

void MainForm::timer3Tick() {
    if (mode_ == Mode::Local) {
        switch (ltStep_) {
        case LtStep::Restore: // restore the kept configuration
            savedFileName_ = activeFileName_;
            activeFileName_ = linkTestTempFile();
            ltStep_ = LtStep::Idle;
            timer3_.setInterval(0);
            timer3_.setEnabled(false);
            if (!readConfigFile()) activeFileName_ = savedFileName_;
            return;
        case LtStep::ReopenPort: // reopen the port before restoring
            if (link_ && !link_->isOpen()) {
                const LinkStatus s = link_->open(portNumber_);
                if (!s.ok()) showLinkError(s);
            }
            ltStep_ = LtStep::SwitchOn;
            timer3_.setInterval(150);
            timer3_.setEnabled(true);
            return;
        case LtStep::ToStep2: // hand-over to Step 2
            ltStep_ = LtStep::Idle;
            timer3_.setInterval(0);
            timer3_.setEnabled(false);
            if (link_ && !link_->isOpen()) {
                const LinkStatus s = link_->open(portNumber_);
                if (!s.ok()) showLinkError(s);
            }
            ltTab_ = 1;
            return;
        case LtStep::SwitchOn: configModeStep(); return;
        case LtStep::AwaitConfigMode: configModeWait(); return;
        case LtStep::SignalCycle: ltSignalTick(); return;
        default: break;
        }
    }
    const bool onSaveCfg = focused_ && focused_->ctl == Ctl::Count && focused_->name == "LTSaveCfg";
    if (tab_ == 2 && ltTab_ == 0 && onSaveCfg) {
        it("LTSaveCfg").enabled = false;
        timer3_.setInterval(0);
        timer3_.setEnabled(false);
        writeDataClick();
        return;
    }
    ltTestFrameTick();
}

// ---- Step 1 and Exit / Restore
// --------------------------------------------------------------------

void MainForm::ltSaveCfgClick() {
    focused_ = FocusTarget{Ctl::Count, 0, "LTSaveCfg"}; // a click focuses the button
    setMode(Mode::Local);
    readDataClick();
    savedFileName_ = activeFileName_;
    activeFileName_ = linkTestTempFile();
}

void MainForm::ltExitRestoreClick() {
    setMode(Mode::Local);
    ltStep_ = LtStep::ReopenPort;
    closePortIfOpen();
    timer3_.setInterval(500);
    timer3_.setEnabled(true);
}

// ---- Step 2
// --------------------------------------------------------------------------------------

void MainForm::ltInputEdited(const std::string& name, const std::string& text) {
    ItemState& box = it(name);
    if (box.locked) return;
    box.caption = text;
    if (name == "LTTargetInput")
        box.background = text.empty() ? kLightRedInput : ItemState::kSystemColour;
}

void MainForm::ltTextOutputClick() {
    it("LTTextOutput").caption.clear();
}

void MainForm::ltMouseMove(const std::string& name) {
    std::string text;
    if (name == "LTTargetInput") text = "Insert the target address";
    else if (name.rfind("LTDigiInput", 0) == 0)
        text = "Insert the digipeaters addresses in the exact order. Leave blank if not used";
    else if (name == "LTTextInput") text = "Insert here the text which will be sent";
    else if (name == "LTTextOutput") text = "The received text is shown here";
    else if (name != "LTSSTab2") return;
    it("Info3").caption = text;
}

bool MainForm::ltCheckInput(std::uint8_t& target, std::vector<std::uint8_t>& digis) {
    std::array<std::string, 7> boxes;
    for (int i = 0; i < 7; ++i)
        boxes[static_cast<std::size_t>(i)] = item(kDigiBoxes[i]).caption;
    const LinkTestInput input = checkLinkTestInput(item("LTTargetInput").caption, boxes);
    if (!input.ok) {
        setErrMsg1(input.message);
        requestFocusItem(input.failingBox == LinkTestInput::kTargetBox
                             ? "LTTargetInput"
                             : kDigiBoxes[input.failingBox - 1]);
        return false;
    }
    target = input.target;
    digis = input.digipeaters;
    return true;
}

bool MainForm::ltOpenPort() {
    if (!link_) {
        showLinkError({LinkError::DeviceUnavailable, kNoPortCode, ""});
        return false;
    }
    if (link_->isOpen()) return true;
    const LinkStatus s = link_->open(portNumber_);
    if (!s.ok()) showLinkError(s);
    return s.ok();
}

void MainForm::ltSend() {
    if (!link_ || !link_->isOpen()) return;
    link_->readAll();
    link_->send(ltFrame_);
}

void MainForm::ltShowCounters() {
    it("LTTXCounter").caption = withLeadingBlank(ltTxCount_);
    it("LTRXCounter").caption = withLeadingBlank(ltRxCount_);
}

void MainForm::ltRecord(bool received, double r, double b, double l) {
    if (linkCycles_.size() >= kMaxLoggedCycles) linkCycles_.erase(linkCycles_.begin());
    LinkCycle cycle;
    cycle.timeMs = clock_() - ltStartMs_;
    cycle.signal = ltStep_ == LtStep::SignalCycle;
    cycle.sent = ltFrame_;
    cycle.received = received;
    cycle.remoteRssi = r;
    cycle.battery = b;
    cycle.localRssi = l;
    linkCycles_.push_back(std::move(cycle));
}

void MainForm::ltStartTestClick() {
    if (ltTextRunning_) {
        // Stop: the next tick finishes it.
        setLinkTextTestRunning(false);
        it("LTStartTest").background = kLightRedButton;
        return;
    }
    std::vector<std::uint8_t> digis;
    if (!ltCheckInput(ltTarget_, digis)) return;
    if (item("LTTextInput").caption.empty()) it("LTTextInput").caption = kDefaultLinkTestText;
    const Bytes text = bytesFromText(item("LTTextInput").caption);
    ltFrame_ = linkTestTextFrame(ltSysCode_, digis, ltTarget_, text);
    if (!ltOpenPort()) return;
    const bool wide = (table_.at(0, 2) & 0x80) != 0;
    ltTimeout_ = ltTimeoutText(static_cast<int>(ltFrame_.size()), static_cast<int>(digis.size()),
                               wide, ltPowerSaveOff_);
    ltSend();
    timer3_.setInterval(ltTimeout_);
    timer3_.setEnabled(true);
    ++ltTxCount_;
    ltShowCounters();
    linkCycles_.clear();
    ltStartMs_ = clock_();
    it("LTTextInput").locked = true;
    for (const char* b : {"LTExitRestore", "LTCounterReset", "LTRSSIStartStop"})
        it(b).enabled = false;
    setLinkTextTestRunning(true);
}

void MainForm::ltTestFrameTick() {
    timer3_.setInterval(0);
    LinkStatus status;
    const Bytes answer = (link_ && link_->isOpen()) ? link_->readAll(&status) : Bytes{};
    const LinkTestEcho echo =
        judgeLinkTestEcho(answer, ltTarget_, bytesFromText(item("LTTextInput").caption));
    if (echo.outcome == LinkTestEcho::Outcome::NoData) {
        it("Info3").caption = echo.info;
    } else if (echo.received()) {
        it("LTTextOutput").caption = textFromBytes(echo.text);
        ++ltRxCount_;
        ltShowCounters();
    }
    if (!ltFrame_.empty()) ltRecord(echo.received());
    if (!ltTextRunning_) {
        timer3_.setEnabled(false);
        it("LTStartTest").background = ItemState::kSystemColour;
        it("LTTextInput").locked = false;
        for (const char* b : {"LTCounterReset", "LTExitRestore", "LTRSSIStartStop"})
            it(b).enabled = true;
        enableReadWriteButtons();
        return;
    }
    ltSend();
    ++ltTxCount_;
    ltShowCounters();
    timer3_.setInterval(ltTimeout_);
}

void MainForm::ltRssiClick() {
    if (ltSignalRunning_) {
        setLinkSignalTestRunning(false);
        timer3_.setEnabled(false);
        timer3_.setInterval(0);
        ltStep_ = LtStep::Idle;
        it("LTTextInput").locked = false;
        for (const char* b : {"LTExitRestore", "LTCounterReset", "LTStartTest"})
            it(b).enabled = true;
        return;
    }
    std::vector<std::uint8_t> digis;
    if (!ltCheckInput(ltTarget_, digis)) return;
    ltFrame_ = linkTestSignalFrame(ltSysCode_, digis, ltTarget_);
    if (!ltOpenPort()) return;
    const bool wide = (table_.at(0, 2) & 0x80) != 0;
    ltTimeout_ = ltTimeoutRssi(static_cast<int>(digis.size()), wide, ltPowerSaveOff_);
    ltSend();
    timer3_.setEnabled(true);
    timer3_.setInterval(ltTimeout_);
    ltStep_ = LtStep::SignalCycle;
    linkCycles_.clear();
    ltStartMs_ = clock_();
    it("LTTextInput").locked = true;
    for (const char* b : {"LTExitRestore", "LTStartTest", "LTCounterReset"})
        it(b).enabled = false;
    setLinkSignalTestRunning(true);
}

void MainForm::ltSignalTick() {
    LinkStatus status;
    const Bytes answer = (link_ && link_->isOpen()) ? link_->readAll(&status) : Bytes{};
    const SignalReport report = decodeSignalReport(answer);
    if (report.received) {
        it("LTRSSIRem").caption = report.remoteRssiText;
        it("LTVBattRem").caption = report.batteryText;
        it("LTRSSILoc").caption = report.localRssiText;
        ltRecord(true, report.remoteRssi, report.battery, report.localRssi);
    } else {
        ltRecord(false);
    }
    it("Info3").caption = report.info;
    ltSend();
}

void MainForm::ltCounterReset() {
    ltTxCount_ = 0;
    ltRxCount_ = 0;
    ltShowCounters();
    it("LTTextOutput").caption.clear();
}

} // namespace telim
