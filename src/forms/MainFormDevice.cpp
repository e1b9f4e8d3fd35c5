// The local modem: power button, configuration mode, read and write sequences.
#include "forms/MainForm.h"

#include "device/ConfigModeFrame.h"
#include "device/ConfigurationImage.h"
#include "device/LinkTestConfiguration.h"
#include "device/PwSavOffTicks.h"
#include "device/ReadAnswer.h"
#include "device/SerialLink.h"
#include "device/WriteAck.h"
#include "model/Numbers.h"
#include "model/Variants.h"

namespace telim {

namespace {
constexpr std::uint32_t kBlinkGreen = 0x00FF11; // RGB(0, 255, 17)
constexpr int kAckPollLimit = 60;
} // namespace

// ---- the port ----------------------------------------------------------------------------

void MainForm::showLinkError(const LinkStatus& status) {
    if (status.ok()) return;
    setErrMsg1(linkErrorMessage(status));
    view_.beep();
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
    ltStep_ = LtStep::SwitchOn;
    disableReadWriteButtons();
}

// ---- power button and configuration mode --------------------------------------------------

void MainForm::turnOnOffClick() {
    if (power_ == Power::SwitchingOn) return;
    if (power_ == Power::Off) {
        // A port that cannot be opened leaves the button at "Turn ON" with its message.
        if (!openPortIfClosed(false)) return;
        if (mode_ == Mode::Local) {
            ltStep_ = LtStep::SwitchOn;
            timer3_.setInterval(100);
            timer3_.setEnabled(true);
        } else {
            setPower(Power::On);
            enableReadWriteButtons();
        }
        return;
    }
    closePortIfOpen();
    setPower(Power::Off);
    ltStep_ = LtStep::SwitchOn;
    disableReadWriteButtons();
    it("LTSaveCfg").enabled = false;
}

void MainForm::configModeStep() {
    ltStep_ = LtStep::AwaitConfigMode;
    timer3_.setInterval(70);
    timer3_.setEnabled(true);
    ackPolls_ = 0;
    blinkCountdown_ = 3;
    setPower(Power::SwitchingOn);
    configModeFrame_ = configModeFrame();
    if (!link_ || !link_->isOpen()) return; // the polls run out and end the wait
    link_->readAll();
    link_->send(configModeFrame_);
}

void MainForm::configModeWait() {
    Bytes answer;
    if (link_ && link_->isOpen()) answer = link_->readAll();
    ++ackPolls_;
    if (isConfigModeAck(answer) || ackPolls_ >= kAckPollLimit) {
        for (const char* b : {"TurnOnOff", "TurnOnOff2"})
            it(b).background = ItemState::kSystemColour;
        setPower(Power::On);
        enableReadWriteButtons();
        if (!(tab_ == 2 && ltTab_ == 0)) it("LTSaveCfg").enabled = true;
        timer3_.setInterval(0);
        timer3_.setEnabled(false);
        ltStep_ = LtStep::Idle;
        if (tab_ == 2 && ltTab_ == 1) {
            ltStep_ = LtStep::Restore;
            timer3_.setInterval(200);
            timer3_.setEnabled(true);
        }
        return;
    }
    if (--blinkCountdown_ == 0) {
        blinkCountdown_ = 3;
        for (const char* b : {"TurnOnOff", "TurnOnOff2"}) {
            ItemState& s = it(b);
            s.background = s.background == kBlinkGreen ? ItemState::kSystemColour : kBlinkGreen;
        }
    }
    if (link_ && link_->isOpen()) link_->send(configModeFrame_);
}

// ---- read and write ---------------------------------------------------------------------------

void MainForm::readDataClick() {
    if (mode_ == Mode::Remote) {
        remoteClick(true);
        return;
    }
    beginExchange();
    setErrMsg1("Wait - Reading in progress");
    disableReadWriteButtons();
    if (!openPortIfClosed(true)) {
        enableReadWriteButtons();
        endExchange(ExchangeResult::Failed);
        return;
    }
    link_->readAll();
    linkOperation_ = 1;
    const LinkStatus sent = link_->send(readCommand());
    if (!sent.ok()) {
        showLinkError(sent);
        enableReadWriteButtons();
        endExchange(ExchangeResult::Failed);
        return;
    }
    timer1_.setInterval(350);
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
    if (tab_ == 2 && ltTab_ == 0) {
        // Step 1 of the link test writes the link-test configuration.
        const LinkTestConfiguration kept = applyLinkTestConfiguration(table_);
        ltSysCode_ = kept.sysCode;
        ltPowerSaveOff_ = kept.powerSaveOff;
    }
    setErrMsg1("Wait - Writing in progress");
    if (!openPortIfClosed(true)) {
        enableReadWriteButtons();
        requestFocusItem("WriteData");
        endExchange(ExchangeResult::Failed);
        return;
    }
    const Bytes frame = writeFrame(table_);
    linkOperation_ = 0;
    link_->readAll();
    const LinkStatus sent = link_->send(frame);
    if (!sent.ok()) {
        showLinkError(sent);
        enableReadWriteButtons();
        requestFocusItem("WriteData");
        endExchange(ExchangeResult::Failed);
        return;
    }
    disableReadWriteButtons();
    timer1_.setInterval(1200);
    timer1_.setEnabled(true);
}

void MainForm::endOfSequence(bool failed) {
    endExchange(ExchangeResult::Failed); // unless a band mismatch already ended it
    if (failed) view_.beep();
    timer1_.setInterval(0);
    timer1_.setEnabled(false);
    enableReadWriteButtons();
    requestFocusItem(linkOperation_ == 1 ? "ReadData" : "WriteData");
}

void MainForm::timer1Tick() {
    timer1_.setInterval(0);
    if (mode_ == Mode::Remote) {
        if (linkOperation_ == 1) remoteReadStep();
        else remoteWriteStep();
        return;
    }
    LinkStatus status;
    Bytes answer;
    if (link_) answer = link_->readAll(&status);
    if (!link_ || !status.ok()) {
        setErrMsg1(link_ ? linkErrorMessage(status) : kDeviceUnavailableMessage);
        endOfSequence(true);
        return;
    }
    if (linkOperation_ == 1) applyReadAnswer(answer);
    else applyWriteAck(answer);
}

void MainForm::applyReadAnswer(const Bytes& answer) {
    const ReadAnswer judged = judgeReadAnswer(answer);
    if (!judged.accepted()) {
        setErrMsg1(judged.message);
        endOfSequence(true);
        return;
    }
    applyReceivedImage(judged.image);
    setErrMsg1(judged.message);
    endExchange(ExchangeResult::Succeeded);
    const bool linkTestStep1 = tab_ == 2 && ltTab_ == 0;
    // Step 1 of the link test keeps the configuration just read in its temporary file.
    if (linkTestStep1) writeConfigFile();
    timer1_.setInterval(0);
    timer1_.setEnabled(false);
    enableReadWriteButtons();
    if (!linkTestStep1) requestFocusItem("ReadData");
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
    const bool tableFamily = (table_.at(0, 3) & 0x80) != 0;
    if (image.secondFamily != tableFamily || image.subBand != currentSubBand_) {
        it("paste").enabled = false;
        it("paste_to_all").enabled = false;
    }
    image.copyInto(table_);
    currentSubBand_ = image.subBand;
    const int variant = subBandToVariant(currentSubBand_);
    selectVariant(variant);
    selectSubBand(currentSubBand_);
    lockModelItems(variant);
    showChannelTable();
}

void MainForm::applyWriteAck(const Bytes& answer) {
    const bool flag = (table_.at(0, 3) & 0x80) != 0;
    const WriteAck ack = judgeWriteAck(answer, currentVariant_, flag);
    if (ack.mismatch()) {
        table_.at(0, 3) = familyByteAfterMismatch(table_.at(0, 3), ack.secondFamily);
        currentSubBand_ = ack.answerSubBand;
        selectVariant(subBandToVariant(currentSubBand_));
        selectSubBand(currentSubBand_);
        spacingItemClick(currentSubBand_ != 1);
        it("paste").enabled = false;
        it("paste_to_all").enabled = false;
        view_.beep();
        setErrMsg1(ack.message);
        endExchange(ExchangeResult::BandMismatch);
        view_.messageBox(
            {ack.message, "Band mismatch", MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok});
        endOfSequence(false);
        return;
    }
    if (!ack.accepted()) {
        setErrMsg1(ack.message);
        endOfSequence(true);
        return;
    }
    answerSubBand_ = ack.answerSubBand;
    const int variant = subBandToVariant(currentSubBand_);
    selectVariant(variant);
    selectSubBand(currentSubBand_);
    lockModelItems(variant);
    setErrMsg1(ack.message);
    endExchange(ExchangeResult::Succeeded);
    if (tab_ == 2 && ltTab_ == 0) {
        // Step 1 done: Step 2 opens after the port was reopened.
        closePortIfOpen();
        ltStep_ = LtStep::ToStep2;
        timer3_.setInterval(200);
        timer3_.setEnabled(true);
    } else if (tab_ == 2 && ltTab_ == 1) {
        // The restore is written: back to the first tab.
        it("LTSaveCfg").enabled = true;
        tab_ = 0;
    }
    timer1_.setInterval(0);
    timer1_.setEnabled(false);
    enableReadWriteButtons();
    requestFocusItem("WriteData");
}

void MainForm::lockModelItems(int variant) {
    const bool second = (table_.at(0, 3) & 0x80) != 0;
    const char* enabled = nullptr;
    switch (variant) {
    case 1: enabled = "kt169"; break;
    case 2: enabled = "kt433"; break;
    case 3: enabled = "kt868"; break;
    case 4: enabled = second ? "meridan868" : "kt868h"; break;
    default: break;
    }
    for (const auto& m : modelItems())
        it(m.item).enabled = enabled && std::string(m.item) == enabled;
}

} // namespace telim
