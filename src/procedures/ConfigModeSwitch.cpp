/*
 * Drives the configuration-mode switch over a serial line. start resets every counter and sends
 * the command frame. Each later poll then reads the answer, counts itself, and ends the switch on
 * an acknowledge, on the poll limit or on a line failure; otherwise it sends the frame again.
 */
#include "procedures/ConfigModeSwitch.h"

#include "device/ConfigModeFrame.h"
#include "device/SerialLink.h"

namespace telim {

namespace {
bool lineOpen(const SerialLink* link) {
    return link && link->isOpen();
}
} // namespace

void ConfigModeSwitch::start(SerialLink* link) {
    state_ = State::Polling;
    polls_ = 0;
    blinkCountdown_ = kBlinkEvery;
    blinkDue_ = false;
    failure_ = {};
    frame_ = configModeFrame();
    // The counters are reset even when the line is closed, so later polls still count up to
    // kPollLimit and end in GaveUp.
    if (!lineOpen(link)) return;
    // Earlier input is discarded first, so it cannot be read as the answer to this command.
    link->readAll();
    link->send(frame_);
}

ConfigModeSwitch::Poll ConfigModeSwitch::poll(SerialLink* link) {
    Bytes answer;
    LinkStatus status;
    if (lineOpen(link)) answer = link->readAll(&status);
    ++polls_;
    blinkDue_ = false;
    if (!status.ok()) {
        state_ = State::Idle;
        failure_ = status;
        return Poll::LineFailed;
    }
    const bool acknowledged = isConfigModeAck(answer);
    // The acknowledge is tested before the limit, so an acknowledge on poll 60 still reports
    // Acknowledged.
    if (acknowledged || polls_ >= kPollLimit) {
        state_ = State::Idle;
        return acknowledged ? Poll::Acknowledged : Poll::GaveUp;
    }
    // The countdown starts at 3, so the blink falls on the 3rd, 6th, 9th... poll that keeps
    // waiting.
    if (--blinkCountdown_ == 0) {
        blinkCountdown_ = kBlinkEvery;
        blinkDue_ = true;
    }
    if (lineOpen(link)) {
        const LinkStatus sent = link->send(frame_);
        if (!sent.ok()) {
            state_ = State::Idle;
            failure_ = sent;
            return Poll::LineFailed;
        }
    }
    return Poll::Waiting;
}

} // namespace telim
