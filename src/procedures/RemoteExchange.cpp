/*
 * Holds the target and the attempt count for a remote read or write. The caller calls begin,
 * builds frame, then repeats sendAttempt, waits answerWaitMs and judges the answer until one is
 * final or sendAttempt stops.
 */
#include "procedures/RemoteExchange.h"

#include "device/RemoteFrame.h"

namespace telim {

void RemoteExchange::setTarget(const RemoteTarget& target) {
    target_ = target;
    // Only a new target resets the count; begin does not, so another exchange with the same target
    // keeps counting.
    attempts_ = 0;
}

void RemoteExchange::begin(Kind kind) {
    kind_ = kind;
    state_ = State::AwaitingAnswer;
}

Bytes RemoteExchange::frame(std::uint8_t readCommandByte, const ChannelTable& table) const {
    return kind_ == Kind::Read
               ? remoteReadFrame(target_.system, target_.digipeaters, target_.address,
                                 readCommandByte)
               : remoteWriteFrame(target_.system, target_.digipeaters, target_.address, table);
}

RemoteExchange::Send RemoteExchange::sendAttempt(SerialLink& link, const Bytes& frame,
                                                 LinkStatus& failure) {
    link.readAll();
    // The count rises before the check: five calls send, and the sixth returns AttemptsExhausted
    // after emptying the input.
    if (++attempts_ > kAttemptLimit) {
        state_ = State::Idle;
        return Send::AttemptsExhausted;
    }
    failure = link.send(frame);
    if (!failure.ok()) {
        state_ = State::Idle;
        return Send::LineFailed;
    }
    state_ = State::AwaitingAnswer;
    return Send::Sent;
}

int RemoteExchange::answerWaitMs() const {
    // The wait depends on the kind, the number of digipeaters and the target's pwSavOff.
    return remoteTimeout(kind_ == Kind::Read, static_cast<int>(target_.digipeaters.size()),
                         target_.pwSavOff);
}

RemoteReadAnswer RemoteExchange::judgeRead(const Bytes& answer) const {
    return judgeRemoteReadAnswer(answer, target_.address);
}

RemoteWriteAnswer RemoteExchange::judgeWrite(const Bytes& answer, const ChannelRecord& record0,
                                             int variant) const {
    return judgeRemoteWriteAnswer(answer, target_.address, record0, variant);
}

} // namespace telim
