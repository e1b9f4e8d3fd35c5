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
    frame_ = configModeFrame();
    if (!lineOpen(link)) return;
    link->readAll();
    link->send(frame_);
}

ConfigModeSwitch::Poll ConfigModeSwitch::poll(SerialLink* link) {
    Bytes answer;
    if (lineOpen(link)) answer = link->readAll();
    ++polls_;
    blinkDue_ = false;
    const bool acknowledged = isConfigModeAck(answer);
    if (acknowledged || polls_ >= kPollLimit) {
        state_ = State::Idle;
        return acknowledged ? Poll::Acknowledged : Poll::GaveUp;
    }
    if (--blinkCountdown_ == 0) {
        blinkCountdown_ = kBlinkEvery;
        blinkDue_ = true;
    }
    if (lineOpen(link)) link->send(frame_);
    return Poll::Waiting;
}

} // namespace telim
