/*
 * Keeps the link test's own settings, the frame each cycle sends, the sent and received counters
 * and a bounded log of cycles. send and takeAnswer touch the line only when it is open; record
 * stamps each cycle relative to the time given to start.
 */
#include "procedures/LinkTestRun.h"

#include "device/SerialLink.h"

namespace telim {

void LinkTestRun::keep(std::uint8_t sysCode, std::uint8_t powerSaveOff) {
    sysCode_ = sysCode;
    powerSaveOff_ = powerSaveOff;
}

void LinkTestRun::aim(Bytes frame, std::uint8_t target) {
    frame_ = std::move(frame);
    target_ = target;
}

void LinkTestRun::start(int cycleMs, std::int64_t nowMs) {
    cycleMs_ = cycleMs;
    cycles_.clear();
    startMs_ = nowMs;
}

LinkStatus LinkTestRun::send(SerialLink* link) const {
    if (!link || !link->isOpen()) return {};
    // Earlier input is discarded first, so the next takeAnswer returns only what followed this
    // frame.
    link->readAll();
    return link->send(frame_);
}

Bytes LinkTestRun::takeAnswer(SerialLink* link, LinkStatus& status) const {
    status = {};
    if (!link || !link->isOpen()) return {};
    return link->readAll(&status);
}

void LinkTestRun::resetCounters() {
    txCount_ = 0;
    rxCount_ = 0;
}

void LinkTestRun::record(bool signal, bool received, Bytes answer, std::int64_t nowMs,
                         double remoteRssi, double battery, double localRssi) {
    // The log holds at most kMaxLoggedCycles entries; once it is full, the oldest is dropped
    // first.
    if (cycles_.size() >= kMaxLoggedCycles) cycles_.erase(cycles_.begin());
    LinkCycle cycle;
    cycle.timeMs = nowMs - startMs_;
    cycle.signal = signal;
    // The frame is copied when the cycle is logged, so a later aim leaves logged entries
    // unchanged.
    cycle.sent = frame_;
    cycle.received = received;
    cycle.answer = std::move(answer);
    cycle.remoteRssi = remoteRssi;
    cycle.battery = battery;
    cycle.localRssi = localRssi;
    cycles_.push_back(std::move(cycle));
}

} // namespace telim
