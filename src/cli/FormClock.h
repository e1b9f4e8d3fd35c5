#pragma once
// Runs the timers of a form on the real clock for the command line: each running timer
// fires its tick method when its interval has passed since it was (re)started, one tick
// at a time, as a window's event loop would.
#include "forms/FormTimer.h"

#include <chrono>
#include <functional>
#include <vector>

namespace telim {

class FormClock {
public:
    /// Adds a timer and the tick method to call.
    void add(FormTimer& timer, std::function<void()> tick);
    /// Fires due ticks until `done` holds or `timeoutMs` has passed; true when `done` held.
    bool runUntil(const std::function<bool()>& done, int timeoutMs);
    /// Looked at every few milliseconds while waiting (a vanished line, say); returns true
    /// when it changed something, so that the timers are looked at again at once.
    void setWatch(std::function<bool()> watch) { watch_ = std::move(watch); }

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        FormTimer* timer;
        std::function<void()> tick;
        unsigned long starts = 0;
        Clock::time_point due{};
        bool armed = false;
    };
    void rearm(Entry& e, Clock::time_point now);
    /// Sleeps until `until` in short steps, or until `stop` holds (when given); true as
    /// soon as the watch has changed something.
    bool waitWatching(Clock::time_point until, const std::function<bool()>& stop);
    std::vector<Entry> entries_;
    std::function<bool()> watch_;
};

} // namespace telim
