// The local modem (power button, configuration mode, read and write), a remote modem over
// the air through the local one, and the line that carries both.
#include "forms/ExchangePresenter.h"

#include "device/ConfigurationImage.h"
#include "device/DeviceMessages.h"
#include "device/LinkTestConfiguration.h"
#include "device/PwSavOffTicks.h"
#include "device/ReceivedImage.h"
#include "device/SerialLink.h"
#include "files/ConfigFileData.h"
#include "forms/ChannelGridPresenter.h"
#include "forms/FilePresenter.h"
#include "forms/FormSettings.h"
#include "forms/LinkTestPresenter.h"
#include "forms/MainFormView.h"
#include "forms/ScreenState.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

namespace telim {

namespace {
// One of the two colours the power buttons alternate between while configModeWait waits for
// configuration mode.
constexpr std::uint32_t kBlinkGreen = 0x00FF11; // RGB(0, 255, 17)

// The line's own advice, when it has any, is appended after the standard partial-write advice.
std::string partialWriteAdvice(const LinkStatus& line) {
    return line.advice.empty() ? kPartialWriteAdvice
                               : std::string(kPartialWriteAdvice) + " " + line.advice;
}
} // namespace

// ---- typed state and what shows it -------------------------------------------------------

void ExchangePresenter::setPower(Power power) {
    // Both power buttons always show the same caption. During switching on the caption is "Wait",
    // and turnOnOffClick ignores clicks in that state.
    power_ = power;
    const char* caption = power == Power::Off           ? "Turn ON"
                          : power == Power::SwitchingOn ? "Wait"
                                                        : "Turn OFF";
    parts_.screen.it(Item::TurnOnOff).caption = caption;
    parts_.screen.it(Item::TurnOnOff2).caption = caption;
}

void ExchangePresenter::setMode(Mode mode) {
    mode_ = mode;
    // The two mode radio items mirror `mode_`, so exactly one of them is checked.
    parts_.screen.it(Item::locale).checked = mode == Mode::Local;
    parts_.screen.it(Item::remoto).checked = mode == Mode::Remote;
}

// `readWriteEnabled_` mirrors the four buttons. compareWithModem, remoteClick, writeImageToRemote
// and readRemoteAt check it before doing anything.
void ExchangePresenter::enableReadWriteButtons() {
    readWriteEnabled_ = true;
    for (Item b : {Item::ReadData, Item::ReadData2, Item::WriteData, Item::WriteData2})
        parts_.screen.it(b).enabled = true;
}

void ExchangePresenter::disableReadWriteButtons() {
    readWriteEnabled_ = false;
    for (Item b : {Item::ReadData, Item::ReadData2, Item::WriteData, Item::WriteData2})
        parts_.screen.it(b).enabled = false;
}

void ExchangePresenter::beginExchange() {
    // Marks an exchange as running with no message. endExchange records only the first result that
    // follows.
    exchange_ = {ExchangeResult::Running, {}};
}

void ExchangePresenter::endExchange(ExchangeResult result) {
    // Once a result has been recorded, later calls do nothing. That lets endOfSequence and
    // endRemote pass Failed without overwriting a Succeeded or BandMismatch. The message is copied
    // from ErrMsg1 at this moment, so callers set the message first.
    if (!exchangeRunning()) return;
    exchange_ = {result, parts_.screen.item(Item::ErrMsg1).caption};
    parts_.linkTest.exchangeEnded(result, linkOperation_ == 0 && mode_ == Mode::Local);
}

// ---- the port ----------------------------------------------------------------------------

void ExchangePresenter::showLinkError(const LinkStatus& status) {
    // A status that is ok shows nothing and gives no beep.
    if (status.ok()) return;
    parts_.screen.setErrMsg1(linkErrorMessage(status), status.advice);
    parts_.screen.beep();
}

// Without a link, it reports a missing serial line and returns false. A port that is already open
// returns true without settling; the settle wait happens only right after a fresh open.
bool ExchangePresenter::openPortIfClosed(bool settle) {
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

// The keep flag is set before closing, so the link knows whether to hold on to the port across the
// close.
void ExchangePresenter::closePortIfOpen(bool keepPort) {
    if (!link_) return;
    link_->keepPortBetweenOpens(keepPort);
    if (link_->isOpen()) link_->close();
}

// Reopens on `portNumber_` if needed, reporting a failure, and always clears the keep flag
// afterwards.
void ExchangePresenter::reopenKeptPort() {
    if (!link_) return;
    if (!link_->isOpen()) {
        const LinkStatus s = link_->open(portNumber_);
        if (!s.ok()) showLinkError(s);
    }
    link_->keepPortBetweenOpens(false);
}

// Start state: local mode, port 1, power off, read and write disabled.
void ExchangePresenter::load() {
    setMode(Mode::Local);
    portNumber_ = 1;
    setPower(Power::Off);
    disableReadWriteButtons();
}

// The selector index is 0-based and ports are 1-based, so index 2 selects port 3. Changing the
// port always powers off.
void ExchangePresenter::portSelectorOk(int index) {
    portNumber_ = index + 1;
    powerOff();
}

void ExchangePresenter::localModeClick() {
    setMode(Mode::Local);
    powerOff();
}

// Local mode always powers off, while remote mode does so only when the power is on.
void ExchangePresenter::remoteModeClick() {
    setMode(Mode::Remote);
    if (power_ == Power::On) powerOff();
}

// ---- power button and configuration mode --------------------------------------------------

void ExchangePresenter::turnOnOffClick() {
    if (power_ == Power::SwitchingOn) return;
    if (power_ == Power::Off) {
        // A port that cannot be opened leaves the button at "Turn ON" with its message.
        if (!openPortIfClosed(false)) return;
        // In local mode the link-test timer first waits `kStartDelayMs` and then drives the switch
        // into configuration mode. Remote mode needs no switch, so the power goes straight to on.
        if (mode_ == Mode::Local) {
            parts_.linkTest.sequence().setStep(LtStep::SwitchOn);
            parts_.linkTest.startTimer(ConfigModeSwitch::kStartDelayMs);
        } else {
            setPower(Power::On);
            enableReadWriteButtons();
        }
        return;
    }
    // Reached only when the power is on, since the other two states returned earlier.
    switchOff();
}

// Closes the port, and resets the link-test sequence to its switch-on step so the next Turn ON
// starts over.
void ExchangePresenter::powerOff() {
    closePortIfOpen();
    setPower(Power::Off);
    parts_.linkTest.sequence().setStep(LtStep::SwitchOn);
    disableReadWriteButtons();
}

void ExchangePresenter::switchOff() {
    powerOff();
    // Besides powering off, it disables saving the link-test configuration.
    parts_.screen.it(Item::LTSaveCfg).enabled = false;
}

// Switches the link-test timer to the poll interval; configModeWait then runs on each tick.
void ExchangePresenter::configModeStep() {
    parts_.linkTest.sequence().setStep(LtStep::AwaitConfigMode);
    parts_.linkTest.startTimer(ConfigModeSwitch::kPollIntervalMs);
    setPower(Power::SwitchingOn);
    configMode_.start(link_); // on a closed line the polls run out and end the wait
}

void ExchangePresenter::configModeWait() {
    ScreenState& screen = parts_.screen;
    LinkTestPresenter& linkTest = parts_.linkTest;
    // Any result other than Waiting ends the blinking and restores the system colour. A line
    // failure switches off with the port's message. Any other finished poll counts as switched on.
    const ConfigModeSwitch::Poll poll = configMode_.poll(link_);
    if (poll != ConfigModeSwitch::Poll::Waiting) {
        for (Item b : {Item::TurnOnOff, Item::TurnOnOff2})
            screen.it(b).background = ItemState::kSystemColour;
    }
    if (poll == ConfigModeSwitch::Poll::LineFailed) {
        // The device is gone: back to switched off, with the port's message.
        linkTest.stopTimer();
        switchOff();
        showLinkError(configMode_.failure());
        linkTest.switchOnFailed();
        return;
    }
    if (poll != ConfigModeSwitch::Poll::Waiting) {
        setPower(Power::On);
        enableReadWriteButtons();
        linkTest.switchedOn();
        return;
    }
    // Toggles both buttons between the system colour and green each time a blink is due, so they
    // flash together.
    if (configMode_.blinkDue()) {
        for (Item b : {Item::TurnOnOff, Item::TurnOnOff2}) {
            ItemState& s = screen.it(b);
            s.background = s.background == kBlinkGreen ? ItemState::kSystemColour : kBlinkGreen;
        }
    }
}

// ---- read and write ---------------------------------------------------------------------------

void ExchangePresenter::readDataClick() {
    // In remote mode a read goes through the remote dialog instead.
    if (mode_ == Mode::Remote) {
        remoteClick(true);
        return;
    }
    beginExchange();
    parts_.screen.setErrMsg1(kWaitReadingMessage);
    disableReadWriteButtons();
    // A local read opens the port with the settle wait. On failure the buttons come back and the
    // exchange ends as Failed.
    if (!openPortIfClosed(true)) {
        enableReadWriteButtons();
        endExchange(ExchangeResult::Failed);
        return;
    }
    // `linkOperation_` is 1 for a read and 0 for a write. answerTick, endOfSequence and endRemote
    // branch on it.
    linkOperation_ = 1;
    const LinkStatus sent = local_.startRead(*link_);
    if (!sent.ok()) {
        showLinkError(sent);
        enableReadWriteButtons();
        endExchange(ExchangeResult::Failed);
        return;
    }
    // timer1 waits the modem's answer time, and answerTick then collects the answer.
    timer1_.setInterval(local_.answerWaitMs());
    timer1_.setEnabled(true);
}

void ExchangePresenter::writeDataClick() {
    if (mode_ == Mode::Remote) {
        remoteClick(false);
        return;
    }
    ChannelGridPresenter& channels = parts_.channels;
    ScreenState& screen = parts_.screen;
    beginExchange();
    // If the screen's values cannot be stored into the table, the write ends before the port is
    // touched.
    if (!channels.storeChannelTable()) {
        endExchange(ExchangeResult::Failed);
        return;
    }
    channels.computeTicks();
    parts_.files.noteWrittenValues();
    // In Step 1 the link-test configuration is applied to the table, and its system code and
    // power-save value are kept in the link-test form.
    if (parts_.linkTest.sequence().writesLinkTestConfiguration()) {
        // Step 1 of the link test writes the link-test configuration.
        const LinkTestConfiguration kept = applyLinkTestConfiguration(channels.table());
        parts_.linkTest.form().keep(kept.sysCode, kept.powerSaveOff);
    }
    screen.setErrMsg1(kWaitWritingMessage);
    if (!openPortIfClosed(true)) {
        enableReadWriteButtons();
        screen.requestFocusItem(Item::WriteData);
        endExchange(ExchangeResult::Failed);
        return;
    }
    // The frame is built after the link-test configuration was applied, so Step 1 sends that
    // configuration.
    const Bytes frame = writeFrame(channels.table());
    linkOperation_ = 0;
    const LinkStatus sent = local_.startWrite(*link_, frame);
    if (!sent.ok()) {
        showLinkError(sent);
        // Part of the frame may have gone out before the line failed.
        if (sent.error == LinkError::DeviceUnavailable)
            screen.it(Item::ErrMsg1).detail = partialWriteAdvice(sent);
        enableReadWriteButtons();
        screen.requestFocusItem(Item::WriteData);
        endExchange(ExchangeResult::Failed);
        return;
    }
    disableReadWriteButtons();
    timer1_.setInterval(local_.answerWaitMs());
    timer1_.setEnabled(true);
}

// Handles the device disappearing. A running read or write is made to take its answer now. A
// link-test step runs now only if that step reads the line.
void ExchangePresenter::lineVanished() {
    const LinkStatus gone{LinkError::DeviceUnavailable, kDeviceGoneCode,
                          "the device has gone away"};
    FormTimer& timer3 = parts_.linkTest.timer();
    const bool waiting = timer1_.running() || timer3.running();
    if (timer1_.running()) {
        answerTick(); // the read or write takes its answer now and meets the failure
    } else if (timer3.running()) {
        // Only the steps that look at the line end now; a step in between (a pause before
        // reopening, say) meets the failure itself a moment later.
        if (!parts_.linkTest.tickReadsLine()) return;
        parts_.linkTest.tick();
    }
    // Returns when already off, or when a timer is still running and will meet the failure itself.
    if (power_ == Power::Off || timer1_.running() || timer3.running()) return;
    // Nothing was waiting, or the step ended without switching off: as after Turn OFF,
    // with the line's own words on what happened.
    if (!waiting) {
        // With nothing waiting, reading what is left gives the line's own error. If that error is
        // ok, the generic "gone" status is shown.
        LinkStatus seen;
        if (link_) link_->readAll(&seen);
        showLinkError(seen.ok() ? gone : seen);
    }
    switchOff();
}

// Only DeviceUnavailable switches off; other line errors leave the power as it is.
void ExchangePresenter::lineLost(const LinkStatus& status) {
    // The device is gone: the window is back to switched off, as after Turn OFF.
    if (status.error == LinkError::DeviceUnavailable) switchOff();
}

void ExchangePresenter::stopAnswerTimer() {
    timer1_.setInterval(0);
    timer1_.setEnabled(false);
}

// Ends a local read or write. If the comparison flag is still set, the comparison read brought no
// image, and the view is told so after the buttons return.
void ExchangePresenter::endOfSequence(bool failed) {
    // A read for a comparison that brought nothing (its answer clears the flag).
    const bool comparisonFailed = readForComparison_;
    readForComparison_ = false;
    endExchange(ExchangeResult::Failed); // unless a band mismatch already ended it
    if (failed) parts_.screen.beep();
    stopAnswerTimer();
    enableReadWriteButtons();
    // Focus returns to Read after a read and to Write after a write.
    parts_.screen.requestFocusItem(linkOperation_ == 1 ? Item::ReadData : Item::WriteData);
    if (comparisonFailed) parts_.view.comparisonReadFailed();
}

// The interval is cleared first, so the timer does not fire again while this answer is handled.
void ExchangePresenter::answerTick() {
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
    const ChannelGridPresenter& channels = parts_.channels;
    // The second-family flag from record 0 and the current variant let finishWrite judge the
    // modem's acknowledgement.
    const bool flag = field::kSecondFamily.on(channels.table().channel(0));
    applyWriteOutcome(local_.finishWrite(link_, channels.currentVariant(), flag));
}

// A rejected read shows the message and ends the sequence with a beep. A lost line then also
// switches off.
void ExchangePresenter::applyReadOutcome(const LocalReadOutcome& outcome) {
    ScreenState& screen = parts_.screen;
    if (outcome.kind != LocalReadOutcome::Kind::Accepted) {
        screen.setErrMsg1(outcome.message, outcome.line.advice);
        endOfSequence(true);
        if (outcome.kind == LocalReadOutcome::Kind::LineFailed) lineLost(outcome.line);
        return;
    }
    if (readForComparison_) {
        screen.setErrMsg1(outcome.message);
        showComparison(outcome.answer.image);
        endOfSequence(false);
        return;
    }
    // Order matters here. The message is set before endExchange copies it, and the baseline is
    // marked before the history entry is kept. In Step 1 the read is also written to the temporary
    // file that linkTestReport reads later.
    parts_.channels.showReceivedImage(outcome.answer.image);
    screen.setErrMsg1(outcome.message);
    endExchange(ExchangeResult::Succeeded);
    const bool linkTestStep1 = parts_.linkTest.sequence().readIsStep1();
    parts_.files.markBaseline(Baseline::Read);
    parts_.files.keepInUserHistory(linkTestStep1 ? "link test" : "read");
    // Step 1 of the link test keeps the configuration just read in its temporary file.
    if (linkTestStep1) parts_.files.writeConfigFile();
    stopAnswerTimer();
    enableReadWriteButtons();
    if (!linkTestStep1) screen.requestFocusItem(Item::ReadData);
}

// A band mismatch adopts the modem's band and shows a message box. endExchange has then already
// recorded BandMismatch, so the Failed passed by endOfSequence does not replace it.
void ExchangePresenter::applyWriteOutcome(const LocalWriteOutcome& outcome) {
    ScreenState& screen = parts_.screen;
    const WriteAck& ack = outcome.ack;
    if (outcome.kind == LocalWriteOutcome::Kind::BandMismatch) {
        parts_.channels.takeModemBand(ack);
        screen.beep();
        screen.setErrMsg1(ack.message);
        endExchange(ExchangeResult::BandMismatch);
        parts_.view.messageBox(
            {ack.message, "Band mismatch", MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok});
        endOfSequence(false);
        return;
    }
    if (outcome.kind != LocalWriteOutcome::Kind::Accepted) {
        // Only a line that failed with the device unavailable gets the partial-write advice; every
        // other failure gets the unacknowledged-write advice.
        const bool cut = outcome.kind == LocalWriteOutcome::Kind::LineFailed &&
                         outcome.line.error == LinkError::DeviceUnavailable;
        // The whole frame went out: whatever the answer, the modem may have stored it.
        screen.setErrMsg1(outcome.message,
                          cut ? partialWriteAdvice(outcome.line) : kUnacknowledgedWriteAdvice);
        endOfSequence(true);
        if (outcome.kind == LocalWriteOutcome::Kind::LineFailed) lineLost(outcome.line);
        return;
    }
    parts_.channels.showWrittenSubBand(parts_.channels.currentSubBand());
    screen.setErrMsg1(outcome.message);
    endExchange(ExchangeResult::Succeeded);
    // Step 1 of the link test writes the link-test configuration, not what is on screen.
    if (!parts_.linkTest.sequence().writesLinkTestConfiguration()) {
        parts_.files.markWritten();
        parts_.files.keepInUserHistory("written");
    }
    // The link test is told about every accepted write, including Step 1's, which skips the
    // written mark and the history entry.
    parts_.linkTest.writeAccepted();
    stopAnswerTimer();
    enableReadWriteButtons();
    screen.requestFocusItem(Item::WriteData);
}

// ---- a read that compares -----------------------------------------------------------------------

void ExchangePresenter::compareWithModem() {
    // The flag is set before the read so that applyReadOutcome or remoteReadStep shows a
    // comparison instead of loading the image.
    if (!readWriteEnabled_) return;
    readForComparison_ = true;
    readDataClick();
    // A read that could not start has ended the comparison with its message.
    if (exchange_.result != ExchangeResult::Running) readForComparison_ = false;
}

void ExchangePresenter::showComparison(const ReceivedImage& image) {
    // The current table is copied and the received image laid over it. The comparison then uses
    // the image's sub-band and the current port.
    ChannelTable modem = parts_.channels.table(); // bytes 23-24 are not in the image
    image.copyInto(modem);
    readForComparison_ = false;
    parts_.view.showModemComparison(ConfigFileData::fromTable(image.subBand, portNumber_, modem));
}

// ---- over the air
// ----------------------------------------------------------------------------------

void ExchangePresenter::showHelpLines(const std::string& text) {
    parts_.screen.showHelpLines(text);
}

void ExchangePresenter::showStatus(const std::string& text) {
    parts_.screen.setErrMsg1(text);
}

// The dialog runs, then the remote exchange starts only when confirmed. The help lines are cleared
// either way.
void ExchangePresenter::remoteClick(bool read) {
    if (!readWriteEnabled_) return;
    remoteDialog_.open();
    parts_.view.openRemoteDialog();
    if (remoteDialog_.confirmed()) {
        if (!read) parts_.files.noteWrittenValues();
        startRemote(read, remoteDialog_.target());
    }
    parts_.screen.showHelpLines({});
}

// The target is kept for writeImageToRemote. The first step call reaches takeRemoteAnswer, which
// sends the first attempt when none has been counted.
void ExchangePresenter::startRemote(bool read, const RemoteTarget& target) {
    remoteTarget_ = target;
    remote_.setTarget(target);
    beginExchange();
    disableReadWriteButtons();
    linkOperation_ = read ? 1 : 0;
    remote_.begin(read ? RemoteExchange::Kind::Read : RemoteExchange::Kind::Write);
    if (read) remoteReadStep();
    else remoteWriteStep();
}

// An image set by writeImageToRemote takes precedence over the table on screen for every frame and
// echo check of that exchange.
const ChannelTable& ExchangePresenter::tableToWrite() const {
    return imageToWrite_ ? *imageToWrite_ : parts_.channels.table();
}

// Needs remote mode and a target from an earlier remote exchange. The image is written as is; the
// screen's table is not touched.
bool ExchangePresenter::writeImageToRemote(const ConfigFileData& image) {
    if (!readWriteEnabled_ || mode_ != Mode::Remote || !remoteTarget_) return false;
    ChannelTable table;
    image.applyTo(table);
    // The power-save ticks as a Write computes them, from the image's own values.
    computePwSavOffTicksFromRecords(table);
    imageToWrite_ = table;
    startRemote(false, *remoteTarget_);
    return true;
}

// A read at a given target is always a comparison read.
bool ExchangePresenter::readRemoteAt(const RemoteTarget& target) {
    if (!readWriteEnabled_ || mode_ != Mode::Remote) return false;
    readForComparison_ = true;
    startRemote(true, target);
    return true;
}

// Ends every remote exchange. An image write is cleared here and reported to the view, with
// success only if the exchange was recorded as Succeeded.
void ExchangePresenter::endRemote() {
    const bool comparisonFailed = readForComparison_;
    readForComparison_ = false;
    remote_.end();
    endExchange(ExchangeResult::Failed); // unless the answer already ended it
    stopAnswerTimer();
    enableReadWriteButtons();
    parts_.screen.requestFocusItem(linkOperation_ == 1 ? Item::ReadData : Item::WriteData);
    if (imageToWrite_) {
        imageToWrite_.reset();
        parts_.view.remoteImageWritten(exchange_.result == ExchangeResult::Succeeded);
    }
    if (comparisonFailed) parts_.view.comparisonReadFailed();
}

// Sends one attempt, opening the port without settling. A write of the screen stores and
// recomputes the table first, which an image write skips.
void ExchangePresenter::remoteSendPath() {
    ChannelGridPresenter& channels = parts_.channels;
    ScreenState& screen = parts_.screen;
    const bool read = linkOperation_ == 1;
    if (!openPortIfClosed(false)) {
        endRemote();
        return;
    }
    if (!read && !imageToWrite_) {
        if (!channels.storeChannelTable()) {
            endRemote();
            return;
        }
        channels.computeTicks();
    }
    screen.setErrMsg1(read ? kWaitReadingMessage : kWaitWritingMessage);
    // The message stays for 14 ticks of 2 s while the attempts run.
    screen.stretchMessageTicks(RemoteExchange::kMessageTickMs);
    LinkStatus failure;
    // The frame is built from the settings' remote read command byte and the table to write.
    // Running out of attempts or a line failure ends the exchange.
    switch (remote_.sendAttempt(
        *link_, remote_.frame(parts_.settings.remoteReadCommandByte, tableToWrite()), failure)) {
    case RemoteExchange::Send::AttemptsExhausted:
        screen.setErrMsg1(kNoAnswerMessage, read ? "" : kUnacknowledgedRemoteWriteAdvice);
        endRemote();
        return;
    case RemoteExchange::Send::LineFailed:
        showLinkError(failure);
        endRemote();
        return;
    case RemoteExchange::Send::Sent: break;
    }
    // timer1 then waits the remote answer time before the next step.
    timer1_.setEnabled(true);
    timer1_.setInterval(remote_.answerWaitMs());
}

// Returns true only with an answer read cleanly. A missing link or a read error ends the exchange
// and is treated as a lost line.
bool ExchangePresenter::takeRemoteAnswer(Bytes& answer) {
    if (remote_.attempts() == 0) { // nothing sent yet: the first attempt goes out
        remoteSendPath();
        return false;
    }
    LinkStatus status;
    if (link_) answer = link_->readAll(&status);
    if (link_ && status.ok()) return true;
    const LinkStatus failed =
        link_ ? status : LinkStatus{LinkError::DeviceUnavailable, kDeviceGoneCode, ""};
    showLinkError(failed);
    endRemote();
    lineLost(failed);
    return false;
}

void ExchangePresenter::remoteReadStep() {
    ScreenState& screen = parts_.screen;
    Bytes answer;
    if (!takeRemoteAnswer(answer)) return;
    const RemoteReadAnswer judged = remote_.judgeRead(answer);
    // An answer that does not end the exchange shows its message, when there is one, and sends
    // another attempt.
    if (!judged.ends()) {
        if (!judged.message.empty()) screen.setErrMsg1(judged.message);
        remoteSendPath();
        return;
    }
    if (!judged.accepted()) {
        screen.setErrMsg1(judged.message);
        endRemote();
        return;
    }
    // A comparison read records success before showing the comparison, so endRemote's Failed is
    // ignored.
    if (readForComparison_) {
        screen.setErrMsg1(kReadSuccessMessage);
        endExchange(ExchangeResult::Succeeded);
        showComparison(judged.image);
        endRemote();
        return;
    }
    parts_.channels.showReceivedImage(judged.image);
    screen.setErrMsg1(kReadSuccessMessage);
    endExchange(ExchangeResult::Succeeded);
    parts_.files.markBaseline(Baseline::Read);
    parts_.files.keepInUserHistory("remote read");
    endRemote();
}

void ExchangePresenter::remoteWriteStep() {
    ScreenState& screen = parts_.screen;
    Bytes answer;
    if (!takeRemoteAnswer(answer)) return;
    // The echo is of what was sent: the image's first record, or the screen's.
    const ChannelRecord& first = tableToWrite().channel(0);
    // The echo is judged against the variant of what was sent: the image's header sub-band, or the
    // variant on screen.
    const int variant =
        imageToWrite_ ? subBandToVariant(headerSubBand(first)) : parts_.channels.currentVariant();
    const RemoteWriteAnswer judged = remote_.judgeWrite(answer, first, variant);
    switch (judged.outcome) {
    case RemoteWriteAnswer::Outcome::NewAttempt: remoteSendPath(); return;
    case RemoteWriteAnswer::Outcome::Accepted:
        // An image written for the remote alone leaves the screen, its baseline and the
        // history as they were.
        if (!imageToWrite_) parts_.channels.showWrittenSubBand(judged.subBand);
        screen.setErrMsg1(judged.message);
        endExchange(ExchangeResult::Succeeded);
        if (!imageToWrite_) {
            parts_.files.markWritten();
            parts_.files.keepInUserHistory("remote written");
        }
        break;
    case RemoteWriteAnswer::Outcome::Mismatch:
        screen.setErrMsg1(judged.message);
        endExchange(ExchangeResult::BandMismatch);
        parts_.view.messageBox(
            {judged.message, kBandMismatchTitle, MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok});
        break;
    // A band error only shows its message, and endRemote then records the exchange as Failed.
    case RemoteWriteAnswer::Outcome::BandError: screen.setErrMsg1(judged.message); break;
    }
    endRemote();
}

} // namespace telim
