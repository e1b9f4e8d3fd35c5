// The local modem: power button, configuration mode, read and write sequences.
#include "forms/MainForm.h"

#include "device/ConfigurationImage.h"
#include "device/DeviceMessages.h"
#include "device/LinkTestConfiguration.h"
#include "device/PwSavOffTicks.h"
#include "device/SerialLink.h"
#include "files/KeptConfigurations.h"
#include "model/Numbers.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

namespace telim {

namespace {
constexpr std::uint32_t kBlinkGreen = 0x00FF11; // RGB(0, 255, 17)

std::string partialWriteAdvice(const LinkStatus& line) {
    return line.advice.empty() ? kPartialWriteAdvice
                               : std::string(kPartialWriteAdvice) + " " + line.advice;
}
} // namespace

// ---- the port ----------------------------------------------------------------------------

void MainForm::showLinkError(const LinkStatus& status) {
    if (status.ok()) return;
    setErrMsg1(linkErrorMessage(status), status.advice);
    beep();
}

bool MainForm::openPortIfClosed(bool settle) {
    if (!link_) {
        showLinkError({LinkError::DeviceUnavailable, kNoPortCode, "no serial line"});
        return false;
    }
    if (link_->isOpen()) return true;
    const LinkStatus status = link_->open(portNumber_);
    if (!status.ok()) {
        showLinkError(status);
        return false;
    }
    if (settle) link_->settle();
    return true;
}

void MainForm::portSelectorOk(int index) {
    closePortIfOpen();
    portNumber_ = index + 1;
    setPower(Power::Off);
    sequence_.setStep(LtStep::SwitchOn);
    disableReadWriteButtons();
}

// ---- power button and configuration mode --------------------------------------------------

void MainForm::turnOnOffClick() {
    if (power_ == Power::SwitchingOn) return;
    if (power_ == Power::Off) {
        // A port that cannot be opened leaves the button at "Turn ON" with its message.
        if (!openPortIfClosed(false)) return;
        if (mode_ == Mode::Local) {
            sequence_.setStep(LtStep::SwitchOn);
            timer3_.setInterval(ConfigModeSwitch::kStartDelayMs);
            timer3_.setEnabled(true);
        } else {
            setPower(Power::On);
            enableReadWriteButtons();
        }
        return;
    }
    switchOff();
}

void MainForm::switchOff() {
    closePortIfOpen();
    setPower(Power::Off);
    sequence_.setStep(LtStep::SwitchOn);
    disableReadWriteButtons();
    it(Item::LTSaveCfg).enabled = false;
}

void MainForm::configModeStep() {
    sequence_.setStep(LtStep::AwaitConfigMode);
    timer3_.setInterval(ConfigModeSwitch::kPollIntervalMs);
    timer3_.setEnabled(true);
    setPower(Power::SwitchingOn);
    configMode_.start(link_); // on a closed line the polls run out and end the wait
}

void MainForm::configModeWait() {
    const ConfigModeSwitch::Poll poll = configMode_.poll(link_);
    if (poll != ConfigModeSwitch::Poll::Waiting) {
        for (Item b : {Item::TurnOnOff, Item::TurnOnOff2})
            it(b).background = ItemState::kSystemColour;
    }
    if (poll == ConfigModeSwitch::Poll::LineFailed) {
        // The device is gone: back to switched off, with the port's message.
        timer3_.setInterval(0);
        timer3_.setEnabled(false);
        switchOff();
        showLinkError(configMode_.failure());
        if (restoring_) restoreFailed();
        return;
    }
    if (poll != ConfigModeSwitch::Poll::Waiting) {
        setPower(Power::On);
        enableReadWriteButtons();
        if (sequence_.okEnabledWhenOn()) it(Item::LTSaveCfg).enabled = true;
        timer3_.setInterval(0);
        timer3_.setEnabled(false);
        if (sequence_.switchedOn()) {
            timer3_.setInterval(LinkTestRun::kOnToRestoreMs);
            timer3_.setEnabled(true);
        } else {
            offerKeptConfiguration();
        }
        return;
    }
    if (configMode_.blinkDue()) {
        for (Item b : {Item::TurnOnOff, Item::TurnOnOff2}) {
            ItemState& s = it(b);
            s.background = s.background == kBlinkGreen ? ItemState::kSystemColour : kBlinkGreen;
        }
    }
}

// ---- read and write ---------------------------------------------------------------------------

void MainForm::readDataClick() {
    if (mode_ == Mode::Remote) {
        remoteClick(true);
        return;
    }
    beginExchange();
    setErrMsg1(kWaitReadingMessage);
    disableReadWriteButtons();
    if (!openPortIfClosed(true)) {
        enableReadWriteButtons();
        endExchange(ExchangeResult::Failed);
        return;
    }
    linkOperation_ = 1;
    const LinkStatus sent = local_.startRead(*link_);
    if (!sent.ok()) {
        showLinkError(sent);
        enableReadWriteButtons();
        endExchange(ExchangeResult::Failed);
        return;
    }
    timer1_.setInterval(local_.answerWaitMs());
    timer1_.setEnabled(true);
}

void MainForm::writeDataClick() {
    if (mode_ == Mode::Remote) {
        remoteClick(false);
        return;
    }
    beginExchange();
    if (!storeChannelTable()) {
        endExchange(ExchangeResult::Failed);
        return;
    }
    computeTicksFromForm();
    writtenValues_ = grid_.rows();
    if (sequence_.writesLinkTestConfiguration()) {
        // Step 1 of the link test writes the link-test configuration.
        const LinkTestConfiguration kept = applyLinkTestConfiguration(table_);
        linkTestForm_.keep(kept.sysCode, kept.powerSaveOff);
    }
    setErrMsg1(kWaitWritingMessage);
    if (!openPortIfClosed(true)) {
        enableReadWriteButtons();
        requestFocusItem(Item::WriteData);
        endExchange(ExchangeResult::Failed);
        return;
    }
    const Bytes frame = writeFrame(table_);
    linkOperation_ = 0;
    const LinkStatus sent = local_.startWrite(*link_, frame);
    if (!sent.ok()) {
        showLinkError(sent);
        // Part of the frame may have gone out before the line failed.
        if (sent.error == LinkError::DeviceUnavailable)
            it(Item::ErrMsg1).detail = partialWriteAdvice(sent);
        enableReadWriteButtons();
        requestFocusItem(Item::WriteData);
        endExchange(ExchangeResult::Failed);
        return;
    }
    disableReadWriteButtons();
    timer1_.setInterval(local_.answerWaitMs());
    timer1_.setEnabled(true);
}

void MainForm::lineVanished() {
    const LinkStatus gone{LinkError::DeviceUnavailable, kDeviceGoneCode,
                          "the device has gone away"};
    const bool waiting = timer1_.running() || timer3_.running();
    if (timer1_.running()) {
        timer1Tick(); // the read or write takes its answer now and meets the failure
    } else if (timer3_.running()) {
        // Only the steps that look at the line end now; a step in between (a pause before
        // reopening, say) meets the failure itself a moment later.
        const bool readsLine = sequence_.step() == LtStep::AwaitConfigMode ||
                               sequence_.step() == LtStep::SignalCycle ||
                               linkTestForm_.textTestRunning();
        if (!readsLine) return;
        timer3Tick();
    }
    if (power_ == Power::Off || timer1_.running() || timer3_.running()) return;
    // Nothing was waiting, or the step ended without switching off: as after Turn OFF,
    // with the line's own words on what happened.
    if (!waiting) {
        LinkStatus seen;
        if (link_) link_->readAll(&seen);
        showLinkError(seen.ok() ? gone : seen);
    }
    switchOff();
}

void MainForm::lineLost(const LinkStatus& status) {
    // The device is gone: the window is back to switched off, as after Turn OFF.
    if (status.error == LinkError::DeviceUnavailable) switchOff();
}

void MainForm::endOfSequence(bool failed) {
    readForComparison_ = false;
    endExchange(ExchangeResult::Failed); // unless a band mismatch already ended it
    if (failed) beep();
    timer1_.setInterval(0);
    timer1_.setEnabled(false);
    enableReadWriteButtons();
    requestFocusItem(linkOperation_ == 1 ? Item::ReadData : Item::WriteData);
}

void MainForm::timer1Tick() {
    timer1_.setInterval(0);
    if (mode_ == Mode::Remote) {
        if (linkOperation_ == 1) remoteReadStep();
        else remoteWriteStep();
        return;
    }
    if (linkOperation_ == 1) {
        applyReadOutcome(local_.finishRead(link_));
        return;
    }
    const bool flag = field::kSecondFamily.on(table_.channel(0));
    applyWriteOutcome(local_.finishWrite(link_, currentVariant_, flag));
}

void MainForm::applyReadOutcome(const LocalReadOutcome& outcome) {
    if (outcome.kind != LocalReadOutcome::Kind::Accepted) {
        setErrMsg1(outcome.message, outcome.line.advice);
        endOfSequence(true);
        if (outcome.kind == LocalReadOutcome::Kind::LineFailed) lineLost(outcome.line);
        return;
    }
    if (readForComparison_) {
        setErrMsg1(outcome.message);
        showComparison(outcome.answer.image);
        endOfSequence(false);
        return;
    }
    applyReceivedImage(outcome.answer.image);
    setErrMsg1(outcome.message);
    endExchange(ExchangeResult::Succeeded);
    const bool linkTestStep1 = sequence_.readIsStep1();
    markBaseline(Baseline::Read);
    keepInUserHistory(linkTestStep1 ? "link test" : "read");
    // Step 1 of the link test keeps the configuration just read in its temporary file.
    if (linkTestStep1) writeConfigFile();
    timer1_.setInterval(0);
    timer1_.setEnabled(false);
    enableReadWriteButtons();
    if (!linkTestStep1) requestFocusItem(Item::ReadData);
}

void MainForm::computeTicksFromForm() {
    std::array<double, kRows> offTimes{};
    int active = 0;
    for (int c = 0; c < kRows; ++c) {
        offTimes[static_cast<std::size_t>(c)] = leadingNumber(row(Ctl::PwSavOff, c).text);
        if (row(Ctl::ChAttivo, c).checked) ++active;
    }
    computePwSavOffTicks(table_, offTimes, active);
}

void MainForm::applyReceivedImage(const ReceivedImage& image) {
    // A channel copied under another sub-band or family may not be pasted.
    const bool tableFamily = field::kSecondFamily.on(table_.channel(0));
    if (image.secondFamily != tableFamily || image.subBand != currentSubBand_) {
        it(Item::paste).enabled = false;
        it(Item::paste_to_all).enabled = false;
    }
    image.copyInto(table_);
    currentSubBand_ = image.subBand;
    const int variant = subBandToVariant(currentSubBand_);
    selectVariant(variant);
    selectSubBand(currentSubBand_);
    lockModelItems(variant);
    showChannelTable();
}

void MainForm::applyWriteOutcome(const LocalWriteOutcome& outcome) {
    const WriteAck& ack = outcome.ack;
    if (outcome.kind == LocalWriteOutcome::Kind::BandMismatch) {
        applyFamilyAfterMismatch(table_.channel(0), ack.secondFamily);
        currentSubBand_ = ack.answerSubBand;
        selectVariant(subBandToVariant(currentSubBand_));
        selectSubBand(currentSubBand_);
        spacingItemClick(currentSubBand_ != 1);
        it(Item::paste).enabled = false;
        it(Item::paste_to_all).enabled = false;
        beep();
        setErrMsg1(ack.message);
        endExchange(ExchangeResult::BandMismatch);
        view_.messageBox(
            {ack.message, "Band mismatch", MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok});
        endOfSequence(false);
        return;
    }
    if (outcome.kind != LocalWriteOutcome::Kind::Accepted) {
        const bool cut = outcome.kind == LocalWriteOutcome::Kind::LineFailed &&
                         outcome.line.error == LinkError::DeviceUnavailable;
        // The whole frame went out: whatever the answer, the modem may have stored it.
        setErrMsg1(outcome.message,
                   cut ? partialWriteAdvice(outcome.line) : kUnacknowledgedWriteAdvice);
        endOfSequence(true);
        if (outcome.kind == LocalWriteOutcome::Kind::LineFailed) lineLost(outcome.line);
        return;
    }
    answerSubBand_ = ack.answerSubBand;
    afterAcceptedWrite(currentSubBand_);
    setErrMsg1(outcome.message);
    endExchange(ExchangeResult::Succeeded);
    // Step 1 of the link test writes the link-test configuration, not what is on screen.
    const bool linkTestConfiguration = sequence_.writesLinkTestConfiguration();
    if (!linkTestConfiguration) {
        baselineValues_ = writtenValues_;
        baseline_ = Baseline::Written;
        keepInUserHistory("written");
    }
    switch (sequence_.writeAccepted()) {
    case LinkTestSequence::AfterWrite::ToStep2:
        // Step 1 done: Step 2 opens after the port was reopened; it stays ours meanwhile.
        closePortIfOpen(true);
        timer3_.setInterval(LinkTestRun::kToStep2Ms);
        timer3_.setEnabled(true);
        break;
    case LinkTestSequence::AfterWrite::RestoreDone:
        // The restore is written: back to the first tab.
        it(Item::LTSaveCfg).enabled = true;
        showTabs(0, ltTab_);
        restoring_ = false;
        if (!keptThisSession_.empty()) { // an earlier attempt failed and kept a copy
            forgetKeptConfiguration(keptThisSession_);
            keptThisSession_.clear();
        }
        break;
    case LinkTestSequence::AfterWrite::Nothing: break;
    }
    timer1_.setInterval(0);
    timer1_.setEnabled(false);
    enableReadWriteButtons();
    requestFocusItem(Item::WriteData);
}

void MainForm::afterAcceptedWrite(int subBand) {
    currentSubBand_ = subBand;
    const int variant = subBandToVariant(currentSubBand_);
    selectVariant(variant);
    selectSubBand(currentSubBand_);
    lockModelItems(variant);
}

void MainForm::lockModelItems(int variant) {
    const std::optional<Item> enabled = variantItem(variant);
    for (const auto& m : modelItems())
        itemOf(m.item).enabled = enabled && itemNamed(m.item) == enabled;
}

} // namespace telim
