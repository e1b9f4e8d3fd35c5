#include "app/StartupProbe.h"

#include "app/FirstPaintWatcher.h"
#include "app/ProcessStats.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace telim {

namespace {
bool envFlag(const char* name) {
    return qEnvironmentVariable(name) == QLatin1String("1");
}
constexpr int kIdleWindowMs = 2000;
} // namespace

bool StartupProbe::installFromEnvironment(QWidget* window) {
    const bool startup = envFlag("TELIM_STARTUP_PROBE");
    const bool idle = envFlag("TELIM_IDLE_PROBE");
    if (!startup && !idle) return false;
    new StartupProbe(window, startup, idle);
    return true;
}

StartupProbe::StartupProbe(QWidget* window, bool startup, bool idle)
    : QObject(window), startup_(startup), idle_(idle) {
    auto* watcher = new FirstPaintWatcher(window);
    connect(watcher, &FirstPaintWatcher::painted, this, &StartupProbe::onFirstPaint);
}

void StartupProbe::onFirstPaint() {
    if (startup_) {
        std::printf("first-paint-ms %lld\n", static_cast<long long>(ProcessStats::msSinceStart()));
        std::printf("rss-kb %lld\n", static_cast<long long>(ProcessStats::residentKb()));
        std::fflush(stdout);
    }
    if (!idle_) {
        QCoreApplication::exit(0);
        return;
    }
    QCoreApplication::instance()->installEventFilter(this);
    // A single-shot functor runs on an internal timer object, not a QTimer: it is not counted.
    QTimer::singleShot(kIdleWindowMs, this, &StartupProbe::finishIdle);
}

bool StartupProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Timer) {
        if (watched->inherits("QTimer")) ++timerTicks_;
        else ++otherTimerEvents_;
    }
    return false;
}

void StartupProbe::finishIdle() {
    QCoreApplication::instance()->removeEventFilter(this);
    std::printf("idle-timer-events %ld\n", timerTicks_);
    // Widgets' own timers (the text cursor's blink) are not QTimers; shown for reference.
    std::printf("idle-other-timer-events %ld\n", otherTimerEvents_);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace telim
