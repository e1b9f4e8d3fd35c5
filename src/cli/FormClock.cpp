#include "cli/FormClock.h"

#include <algorithm>
#include <thread>

namespace telim {

namespace {
// Waits are cut into steps this long: a condition set from outside (a signal) and the
// watch are seen this soon.
constexpr std::chrono::milliseconds kStep{10};
} // namespace

void FormClock::add(FormTimer& timer, std::function<void()> tick) {
    entries_.push_back(Entry{&timer, std::move(tick), timer.starts(), {}, false});
    rearm(entries_.back(), Clock::now());
}

void FormClock::rearm(Entry& e, Clock::time_point now) {
    if (!e.timer->running()) {
        e.armed = false;
    } else if (!e.armed || e.starts != e.timer->starts()) {
        e.due = now + std::chrono::milliseconds(e.timer->interval());
        e.armed = true;
    }
    e.starts = e.timer->starts();
}

bool FormClock::waitWatching(Clock::time_point until, const std::function<bool()>& stop) {
    while (Clock::now() < until && !(stop && stop())) {
        std::this_thread::sleep_until(std::min(until, Clock::now() + kStep));
        if (watch_ && watch_()) return true;
    }
    return false;
}

bool FormClock::runUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done()) return true;
        auto now = Clock::now();
        for (auto& e : entries_)
            rearm(e, now);
        Entry* next = nullptr;
        for (auto& e : entries_)
            if (e.armed && (!next || e.due < next->due)) next = &e;
        if (!next || next->due > deadline) {
            // Nothing fires before the deadline: wait for it in short steps, so that a
            // condition set from outside (a signal) is seen soon.
            if (waitWatching(deadline, done)) continue;
            return done();
        }
        if (waitWatching(next->due, nullptr)) continue;
        // A periodic timer goes on from its due time; a handler that changes the interval
        // or restarts the timer re-arms it.
        next->due += std::chrono::milliseconds(next->timer->interval());
        const unsigned long before = next->timer->starts();
        next->tick();
        if (next->timer->starts() != before) next->starts = before; // force a re-arm from now
    }
}

} // namespace telim
