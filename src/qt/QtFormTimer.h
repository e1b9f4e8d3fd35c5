#pragma once
// Binds a form's named timer to a QTimer: while the form's timer runs (enabled with an
// interval above 0) the QTimer fires and calls the tick; an interval of 0 or disabling
// stops it; a new interval restarts the count, as the form's timers expect.
#include "forms/FormTimer.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace telim {

class QtFormTimer : public QObject {
    Q_OBJECT
public:
    /// Drives `timer` with a QTimer that calls `tick` each time the interval passes.
    QtFormTimer(FormTimer& timer, std::function<void()> tick, QObject* parent = nullptr);
    ~QtFormTimer() override;
    QtFormTimer(const QtFormTimer&) = delete;
    QtFormTimer& operator=(const QtFormTimer&) = delete;

    /// The QTimer behind the form's timer.
    const QTimer& qtimer() const { return qtimer_; }
    /// Ticks delivered since construction.
    unsigned long ticks() const { return ticks_; }

private:
    void sync(bool restart);
    void fire();

    FormTimer& timer_;
    std::function<void()> tick_;
    QTimer qtimer_;
    unsigned long ticks_ = 0;
};

} // namespace telim
