/*
 * Runs one local read or write in two halves: a start that empties the input and sends a frame,
 * then, after answerWaitMs, a finish that takes the whole input and judges it. Both finishes share
 * take, which turns a null or failed line into an outcome whose kind stays at its default,
 * LineFailed, with the line's status and message.
 */
#include "procedures/LocalExchange.h"

#include "device/ConfigurationImage.h"

namespace telim {

LinkStatus LocalExchange::start(Kind kind, SerialLink& link, const Bytes& frame) {
    kind_ = kind;
    // Stale bytes are dropped first, so the answer taken later holds only what came after this
    // frame.
    link.readAll();
    LinkStatus sent = link.send(frame);
    // Only a successful send leaves the exchange awaiting; kind_ is set even when the send fails,
    // so answerWaitMs follows the last start.
    state_ = sent.ok() ? State::AwaitingAnswer : State::Idle;
    return sent;
}

LinkStatus LocalExchange::startRead(SerialLink& link) {
    return start(Kind::Read, link, readCommand());
}

LinkStatus LocalExchange::startWrite(SerialLink& link, const Bytes& frame) {
    return start(Kind::Write, link, frame);
}

bool LocalExchange::take(SerialLink* link, Bytes& answer, LinkStatus& line, std::string& failure) {
    // The exchange is idle again before anything is judged, whether the line failed or not.
    state_ = State::Idle;
    if (!link) {
        line = {LinkError::DeviceUnavailable, kNoPortCode, "no serial line"};
        failure = kDeviceUnavailableMessage;
        return false;
    }
    answer = link->readAll(&line);
    if (line.ok()) return true;
    failure = linkErrorMessage(line);
    return false;
}

LocalReadOutcome LocalExchange::finishRead(SerialLink* link) {
    LocalReadOutcome out;
    Bytes answer;
    if (!take(link, answer, out.line, out.message)) return out;
    out.answer = judgeReadAnswer(answer);
    out.kind =
        out.answer.accepted() ? LocalReadOutcome::Kind::Accepted : LocalReadOutcome::Kind::Refused;
    out.message = out.answer.message;
    return out;
}

LocalWriteOutcome LocalExchange::finishWrite(SerialLink* link, int variant, bool secondFamilyFlag) {
    LocalWriteOutcome out;
    Bytes answer;
    if (!take(link, answer, out.line, out.message)) return out;
    out.ack = judgeWriteAck(answer, variant, secondFamilyFlag);
    // A mismatch is tested before acceptance, so an acknowledge that is both reports BandMismatch.
    out.kind = out.ack.mismatch()   ? LocalWriteOutcome::Kind::BandMismatch
               : out.ack.accepted() ? LocalWriteOutcome::Kind::Accepted
                                    : LocalWriteOutcome::Kind::Refused;
    out.message = out.ack.message;
    return out;
}

} // namespace telim
