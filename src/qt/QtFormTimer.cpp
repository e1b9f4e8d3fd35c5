#include "qt/QtFormTimer.h"

namespace telim {

QtFormTimer::QtFormTimer(FormTimer& timer, std::function<void()> tick, QObject* parent)
    : QObject(parent), timer_(timer), tick_(std::move(tick)) {
    // The answer timers are short (70 ms polls): keep them close to their interval.
    qtimer_.setTimerType(Qt::PreciseTimer);
    connect(&qtimer_, &QTimer::timeout, this, &QtFormTimer::fire);
    timer_.onChange = [this](bool restart) { sync(restart); };
    sync(timer_.running());
}

QtFormTimer::~QtFormTimer() {
    timer_.onChange = nullptr;
}

void QtFormTimer::sync(bool restart) {
    if (!timer_.running()) {
        qtimer_.stop(); // a QTimer with interval 0 would fire continuously
        return;
    }
    if (restart || !qtimer_.isActive() || qtimer_.interval() != timer_.interval())
        qtimer_.start(timer_.interval());
}

void QtFormTimer::fire() {
    if (!timer_.running()) {
        qtimer_.stop();
        return;
    }
    ++ticks_;
    if (tick_) tick_();
}

} // namespace telim
