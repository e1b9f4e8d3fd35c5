// Reading and writing a remote modem over the air through the local one.
#include "forms/MainForm.h"

#include "device/ConfigurationImage.h"
#include "device/DeviceMessages.h"
#include "device/PwSavOffTicks.h"
#include "device/SerialLink.h"
#include "model/Numbers.h"

namespace telim {

// ---- the dialog ------------------------------------------------------------------------------

void MainForm::showHelpLines(const std::string& text) {
    // The remote dialog's hint goes to both help lines, Info1 and Info2, with the same text.
    it(Item::Info1).caption = text;
    it(Item::Info2).caption = text;
}

void MainForm::showStatus(const std::string& text) {
    setErrMsg1(text);
}

// ---- the operations ----------------------------------------------------------------------------

void MainForm::remoteClick(bool read) {
    // A click while read and write are disabled opens no dialog and leaves the help lines as they
    // are.
    if (!readWriteEnabled_) return;
    // open() clears the confirmation first, so a view whose openRemoteDialog does nothing leaves
    // the click cancelled.
    remoteDialog_.open();
    view_.openRemoteDialog();
    if (remoteDialog_.confirmed()) {
        remoteTarget_ = remoteDialog_.target();
        // For a write, the grid rows are kept now so that an accepted write can make them the
        // baseline in remoteWriteStep.
        if (!read) writtenValues_ = grid_.rows();
        remote_.setTarget(remoteDialog_.target());
        beginExchange();
        disableReadWriteButtons();
        // 1 means read and 0 means write; remoteSendPath and endRemote read it to choose the wait
        // message, the no-answer advice and the button that gets the focus back.
        linkOperation_ = read ? 1 : 0;
        remote_.begin(read ? RemoteExchange::Kind::Read : RemoteExchange::Kind::Write);
        // No attempt has been made yet, so this first step only sends; a later call of the same
        // step judges the answer.
        if (read) remoteReadStep();
        else remoteWriteStep();
    }
    // The help lines are cleared whether the dialog was confirmed or cancelled.
    it(Item::Info1).caption.clear();
    it(Item::Info2).caption.clear();
}

void MainForm::endRemote() {
    readForComparison_ = false;
    remote_.end();
    endExchange(ExchangeResult::Failed); // unless the answer already ended it
    timer1_.setInterval(0);
    // Timer1 is stopped so that no further read or write step runs after the exchange ends.
    timer1_.setEnabled(false);
    enableReadWriteButtons();
    // The focus goes back to the Read or Write button that started the exchange.
    requestFocusItem(linkOperation_ == 1 ? Item::ReadData : Item::WriteData);
}

void MainForm::remoteSendPath() {
    const bool read = linkOperation_ == 1;
    if (!openPortIfClosed(false)) {
        endRemote();
        return;
    }
    if (!read) {
        // A write stores the grid first; a field that does not fit ends the exchange, and that
        // field keeps the focus.
        if (!storeChannelTable()) {
            endRemote();
            return;
        }
        computeTicksFromForm();
    }
    setErrMsg1(read ? kWaitReadingMessage : kWaitWritingMessage);
    // The message stays for 14 ticks of 2 s while the attempts run.
    timer2_.setInterval(RemoteExchange::kMessageTickMs);
    LinkStatus failure;
    switch (remote_.sendAttempt(*link_, remote_.frame(settings_.remoteReadCommandByte, table_),
                                failure)) {
    // Every attempt went unanswered; a write adds advice as the status detail, while a read gets
    // none.
    case RemoteExchange::Send::AttemptsExhausted:
        setErrMsg1(kNoAnswerMessage, read ? "" : kUnacknowledgedRemoteWriteAdvice);
        endRemote();
        return;
    case RemoteExchange::Send::LineFailed:
        showLinkError(failure);
        endRemote();
        return;
    case RemoteExchange::Send::Sent: break;
    }
    // Timer1 waits answerWaitMs before the next step reads the answer.
    timer1_.setEnabled(true);
    timer1_.setInterval(remote_.answerWaitMs());
}

bool MainForm::takeRemoteAnswer(Bytes& answer) {
    LinkStatus status;
    // With no link at all, the failure is reported as an unavailable device with kDeviceGoneCode.
    if (link_) answer = link_->readAll(&status);
    if (link_ && status.ok()) return true;
    const LinkStatus failed =
        link_ ? status : LinkStatus{LinkError::DeviceUnavailable, kDeviceGoneCode, ""};
    showLinkError(failed);
    endRemote();
    // The exchange is ended before lineLost hears of the failure.
    lineLost(failed);
    return false;
}

void MainForm::remoteReadStep() {
    if (remote_.attempts() == 0) {
        remoteSendPath();
        return;
    }
    Bytes answer;
    if (!takeRemoteAnswer(answer)) return;
    const RemoteReadAnswer judged = remote_.judgeRead(answer);
    // An answer that does not end the exchange leads to another send, showing its message only
    // when it has one.
    if (!judged.ends()) {
        if (!judged.message.empty()) setErrMsg1(judged.message);
        remoteSendPath();
        return;
    }
    if (!judged.accepted()) {
        setErrMsg1(judged.message);
        endRemote();
        return;
    }
    // A read for a comparison passes the image to showComparison and leaves the grid, the baseline
    // and the history untouched.
    if (readForComparison_) {
        setErrMsg1(kReadSuccessMessage);
        endExchange(ExchangeResult::Succeeded);
        showComparison(judged.image);
        endRemote();
        return;
    }
    applyReceivedImage(judged.image);
    setErrMsg1(kReadSuccessMessage);
    endExchange(ExchangeResult::Succeeded);
    markBaseline(Baseline::Read);
    keepInUserHistory("remote read");
    endRemote();
}

void MainForm::remoteWriteStep() {
    if (remote_.attempts() == 0) {
        remoteSendPath();
        return;
    }
    Bytes answer;
    if (!takeRemoteAnswer(answer)) return;
    // A write's answer is judged against channel 0 of the stored table and the current variant.
    const RemoteWriteAnswer judged = remote_.judgeWrite(answer, table_.channel(0), currentVariant_);
    switch (judged.outcome) {
    case RemoteWriteAnswer::Outcome::NewAttempt: remoteSendPath(); return;
    case RemoteWriteAnswer::Outcome::Accepted:
        afterAcceptedWrite(judged.subBand);
        setErrMsg1(judged.message);
        endExchange(ExchangeResult::Succeeded);
        // The rows kept when Write was clicked become the baseline, not the rows on screen now.
        baselineValues_ = writtenValues_;
        baseline_ = Baseline::Written;
        keepInUserHistory("remote written");
        break;
    case RemoteWriteAnswer::Outcome::Mismatch:
        setErrMsg1(judged.message);
        endExchange(ExchangeResult::BandMismatch);
        view_.messageBox(
            {judged.message, kBandMismatchTitle, MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok});
        break;
    // A band error only shows its message; the exchange is then ended as failed by endRemote.
    case RemoteWriteAnswer::Outcome::BandError: setErrMsg1(judged.message); break;
    }
    endRemote();
}

} // namespace telim
