/*
 * Clamps negative intervals to 0 and reports every change; a new interval while running, or
 * enabling a stopped timer, counts as a restart.
 */
#include "forms/FormTimer.h"

namespace telim {

void FormTimer::setInterval(int ms) {
    interval_ = ms < 0 ? 0 : ms;
    notify(running());
}

void FormTimer::setEnabled(bool on) {
    const bool wasRunning = running();
    enabled_ = on;
    notify(!wasRunning && running());
}

void FormTimer::notify(bool restart) {
    if (restart) ++starts_;
    if (onChange) onChange(restart);
}

} // namespace telim
