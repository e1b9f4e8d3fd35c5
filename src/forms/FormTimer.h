#pragma once
// A named timer of a window, as the presentation model sees it: an interval in
// milliseconds and an enabled flag. The model owns no clock; the window (a QTimer), the
// command line (its own loop) or a test (by hand) calls the tick method of the form
// while running() holds.
#include <functional>

namespace telim {

class FormTimer {
public:
    /// Sets the interval; 0 stops the timer even while enabled. A new interval restarts the count.
    void setInterval(int ms);
    /// Enables or disables the timer; enabling a stopped timer starts a new count.
    void setEnabled(bool on);
    int interval() const { return interval_; }
    bool enabled() const { return enabled_; }
    /// True when the timer would fire: enabled with an interval above 0.
    bool running() const { return enabled_ && interval_ > 0; }
    /// Number of times the count was (re)started; lets adapters and tests see restarts.
    unsigned long starts() const { return starts_; }
    /// Called after every change, with `restart` true when a new count begins.
    std::function<void(bool restart)> onChange;

private:
    void notify(bool restart);
    int interval_ = 0;
    bool enabled_ = false;
    unsigned long starts_ = 0;
};

} // namespace telim
