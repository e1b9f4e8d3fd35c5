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
constexpr Item kDigiBoxes[7] = {Item::LTDigiInput1, Item::LTDigiInput2, Item::LTDigiInput3,
                                Item::LTDigiInput4, Item::LTDigiInput5, Item::LTDigiInput6,
                                Item::LTDigiInput7};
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
            timer3_.setInterval(LinkTestRun::kReopenToSwitchOnMs);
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
    const bool onSaveCfg =
        focused_ && focused_->ctl == Ctl::Count && focused_->name == itemName(Item::LTSaveCfg);
    if (tab_ == 2 && ltTab_ == 0 && onSaveCfg) {
        it(Item::LTSaveCfg).enabled = false;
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
    focused_ = FocusTarget{Ctl::Count, 0, itemName(Item::LTSaveCfg)}; // a click focuses the button
    setMode(Mode::Local);
    readDataClick();
    savedFileName_ = activeFileName_;
    activeFileName_ = linkTestTempFile();
}

void MainForm::ltExitRestoreClick() {
    setMode(Mode::Local);
    ltStep_ = LtStep::ReopenPort;
    closePortIfOpen();
    timer3_.setInterval(LinkTestRun::kCloseToReopenMs);
    timer3_.setEnabled(true);
}

// ---- Step 2
// --------------------------------------------------------------------------------------

void MainForm::ltInputEdited(const std::string& name, const std::string& text) {
    ItemState& box = itemOf(name);
    if (box.locked) return;
    box.caption = text;
    if (name == "LTTargetInput")
        box.background = text.empty() ? kLightRedInput : ItemState::kSystemColour;
}

void MainForm::ltTextOutputClick() {
    it(Item::LTTextOutput).caption.clear();
}

void MainForm::ltMouseMove(const std::string& name) {
    std::string text;
    if (name == "LTTargetInput") text = "Insert the target address";
    else if (name.rfind("LTDigiInput", 0) == 0)
        text = "Insert the digipeaters addresses in the exact order. Leave blank if not used";
    else if (name == "LTTextInput") text = "Insert here the text which will be sent";
    else if (name == "LTTextOutput") text = "The received text is shown here";
    else if (name != "LTSSTab2") return;
    it(Item::Info3).caption = text;
}

bool MainForm::ltCheckInput(std::uint8_t& target, std::vector<std::uint8_t>& digis) {
    std::array<std::string, 7> boxes;
    for (int i = 0; i < 7; ++i)
        boxes[static_cast<std::size_t>(i)] = item(kDigiBoxes[i]).caption;
    const LinkTestInput input = checkLinkTestInput(item(Item::LTTargetInput).caption, boxes);
    if (!input.ok) {
        setErrMsg1(input.message);
        requestFocusItem(input.failingBox == LinkTestInput::kTargetBox
                             ? Item::LTTargetInput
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

void MainForm::ltShowCounters() {
    it(Item::LTTXCounter).caption = withLeadingBlank(linkTest_.txCount());
    it(Item::LTRXCounter).caption = withLeadingBlank(linkTest_.rxCount());
}

void MainForm::ltRecord(bool received, double r, double b, double l) {
    linkTest_.record(ltStep_ == LtStep::SignalCycle, received, clock_(), r, b, l);
}

void MainForm::ltLockInputs(bool locked, std::initializer_list<Item> buttons) {
    it(Item::LTTextInput).locked = locked;
    for (Item b : buttons)
        it(b).enabled = !locked;
}

void MainForm::ltStartTestClick() {
    if (ltTextRunning_) {
        // Stop: the next tick finishes it.
        setLinkTextTestRunning(false);
        it(Item::LTStartTest).background = kLightRedButton;
        return;
    }
    std::uint8_t target = linkTest_.target();
    std::vector<std::uint8_t> digis;
    if (!ltCheckInput(target, digis)) return;
    if (item(Item::LTTextInput).caption.empty())
        it(Item::LTTextInput).caption = kDefaultLinkTestText;
    const Bytes text = bytesFromText(item(Item::LTTextInput).caption);
    linkTest_.aim(linkTestTextFrame(linkTest_.sysCode(), digis, target, text), target);
    if (!ltOpenPort()) return;
    const bool wide = (table_.at(0, 2) & 0x80) != 0;
    const int cycleMs =
        ltTimeoutText(static_cast<int>(linkTest_.frame().size()), static_cast<int>(digis.size()),
                      wide, linkTest_.powerSaveOff());
    linkTest_.start(LinkTestRun::Measurement::Text, cycleMs, clock_());
    linkTest_.send(link_);
    timer3_.setInterval(cycleMs);
    timer3_.setEnabled(true);
    linkTest_.countSent();
    ltShowCounters();
    ltLockInputs(true, {Item::LTExitRestore, Item::LTCounterReset, Item::LTRSSIStartStop});
    setLinkTextTestRunning(true);
}

void MainForm::ltTestFrameTick() {
    timer3_.setInterval(0);
    const Bytes answer = linkTest_.takeAnswer(link_);
    const LinkTestEcho echo = judgeLinkTestEcho(answer, linkTest_.target(),
                                                bytesFromText(item(Item::LTTextInput).caption));
    if (echo.outcome == LinkTestEcho::Outcome::NoData) {
        it(Item::Info3).caption = echo.info;
    } else if (echo.received()) {
        it(Item::LTTextOutput).caption = textFromBytes(echo.text);
        linkTest_.countReceived();
        ltShowCounters();
    }
    if (!linkTest_.frame().empty()) ltRecord(echo.received());
    if (!ltTextRunning_) {
        timer3_.setEnabled(false);
        it(Item::LTStartTest).background = ItemState::kSystemColour;
        ltLockInputs(false, {Item::LTCounterReset, Item::LTExitRestore, Item::LTRSSIStartStop});
        enableReadWriteButtons();
        return;
    }
    linkTest_.send(link_);
    linkTest_.countSent();
    ltShowCounters();
    timer3_.setInterval(linkTest_.cycleMs());
}

void MainForm::ltRssiClick() {
    if (ltSignalRunning_) {
        setLinkSignalTestRunning(false);
        timer3_.setEnabled(false);
        timer3_.setInterval(0);
        ltStep_ = LtStep::Idle;
        ltLockInputs(false, {Item::LTExitRestore, Item::LTCounterReset, Item::LTStartTest});
        return;
    }
    std::uint8_t target = linkTest_.target();
    std::vector<std::uint8_t> digis;
    if (!ltCheckInput(target, digis)) return;
    linkTest_.aim(linkTestSignalFrame(linkTest_.sysCode(), digis, target), target);
    if (!ltOpenPort()) return;
    const bool wide = (table_.at(0, 2) & 0x80) != 0;
    const int cycleMs =
        ltTimeoutRssi(static_cast<int>(digis.size()), wide, linkTest_.powerSaveOff());
    linkTest_.start(LinkTestRun::Measurement::Signal, cycleMs, clock_());
    linkTest_.send(link_);
    timer3_.setEnabled(true);
    timer3_.setInterval(cycleMs);
    ltStep_ = LtStep::SignalCycle;
    ltLockInputs(true, {Item::LTExitRestore, Item::LTStartTest, Item::LTCounterReset});
    setLinkSignalTestRunning(true);
}

void MainForm::ltSignalTick() {
    const SignalReport report = decodeSignalReport(linkTest_.takeAnswer(link_));
    if (report.received) {
        it(Item::LTRSSIRem).caption = report.remoteRssiText;
        it(Item::LTVBattRem).caption = report.batteryText;
        it(Item::LTRSSILoc).caption = report.localRssiText;
        ltRecord(true, report.remoteRssi, report.battery, report.localRssi);
    } else {
        ltRecord(false);
    }
    it(Item::Info3).caption = report.info;
    linkTest_.send(link_);
}

void MainForm::ltCounterReset() {
    linkTest_.resetCounters();
    ltShowCounters();
    it(Item::LTTextOutput).caption.clear();
}

} // namespace telim
