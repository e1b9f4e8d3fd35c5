/*
 * Steps the service window's line through opening, configuration mode and commands. step_ records
 * what the next timer tick does, and takeAnswer reads it without changing it.
 */
#include "procedures/ServiceExchange.h"

#include "device/ConfigModeFrame.h"

namespace telim {

LinkStatus ServiceExchange::sendDiscarding(SerialLink& link, const Bytes& bytes) {
    LinkStatus ignored;
    link.readAll(&ignored);
    return link.send(bytes);
}

LinkStatus ServiceExchange::openLine(SerialLink& link, int port) {
    if (!link.isOpen()) {
        LinkStatus opened = link.open(port);
        if (!opened.ok()) return opened;
    }
    step_ = ServiceStep::ConfigMode;
    return {};
}

LinkStatus ServiceExchange::enterConfigMode(SerialLink* link) {
    LinkStatus sent;
    // With no open line nothing is sent and a default status is returned, yet the step still moves
    // to Lbt.
    if (link && link->isOpen()) sent = sendDiscarding(*link, configModeFrame());
    step_ = ServiceStep::Lbt;
    return sent;
}

LinkStatus ServiceExchange::startCommand(SerialLink& link, ServiceCommand command,
                                         const Bytes& frame) {
    // The command's number becomes the step, which takeAnswer casts back to the command.
    step_ = static_cast<ServiceStep>(command);
    return sendDiscarding(link, frame);
}

ServiceResult ServiceExchange::takeAnswer(SerialLink* link) const {
    ServiceResult out;
    const int step = static_cast<int>(step_);
    // Only steps 1..4 await an answer; OpenPort and ConfigMode give NotAwaited.
    if (step < 1 || step > 4) return out;
    out.command = static_cast<ServiceCommand>(step);
    const bool open = link && link->isOpen();
    Bytes answer;
    if (open) answer = link->readAll(&out.line);
    if (!open || !out.line.ok()) {
        // A closed or null line reads nothing and leaves an ok status, so it is reported as
        // DeviceUnavailable here.
        if (out.line.ok()) out.line = {LinkError::DeviceUnavailable, kNoPortCode, {}};
        out.kind = ServiceResult::Kind::LineFailed;
        return out;
    }
    out.answer = judgeServiceAnswer(out.command, answer);
    out.kind = out.answer.accepted() ? ServiceResult::Kind::Accepted : ServiceResult::Kind::Refused;
    return out;
}

} // namespace telim
