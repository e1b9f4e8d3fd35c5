#include "app/StartupProbe.h"

#include "app/FirstPaintWatcher.h"
#include "app/ProcessStats.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace telim {

namespace {
bool envFlag(const char* name) {
    return qEnvironmentVariable(name) == QLatin1String("1");
}
constexpr int kIdleWindowMs = 2000;

/// Processor time the process has used so far, all its threads, in ms (-1 when unknown).
long long cpuMs() {
    timespec used{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return -1;
    return static_cast<long long>(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
}

/// The most resident memory of the process so far in kB (VmHWM), or -1 when unknown.
long long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
    return -1;
}
} // namespace

bool StartupProbe::installFromEnvironment(QWidget* window) {
    const bool startup = envFlag("TELIM_STARTUP_PROBE");
    const bool idle = envFlag("TELIM_IDLE_PROBE");
    if (!startup && !idle) return false;
    new StartupProbe(window, startup, idle);
    return true;
}

void StartupProbe::installStartup(QWidget* window) {
    new StartupProbe(window, true, false);
}

StartupProbe::StartupProbe(QWidget* window, bool startup, bool idle)
    : QObject(window), window_(window), startup_(startup), idle_(idle) {
    auto* watcher = new FirstPaintWatcher(window);
    connect(watcher, &FirstPaintWatcher::painted, this, &StartupProbe::onFirstPaint);
}

void StartupProbe::onFirstPaint() {
    if (startup_) printStartup();
    if (!idle_) {
        QCoreApplication::exit(0);
        return;
    }
    QCoreApplication::instance()->installEventFilter(this);
    // A single-shot functor runs on an internal timer object, not a QTimer: it is not counted.
    QTimer::singleShot(kIdleWindowMs, this, &StartupProbe::finishIdle);
}

void StartupProbe::printStartup() const {
    // The figures first: counting the widgets must not add to them.
    const long long ms = ProcessStats::msSinceStart();
    const long long cpu = cpuMs();
    const long long rss = ProcessStats::residentKb();
    const long long peak = peakResidentKb();
    long long tabs = 0;
    for (const QTabWidget* t : window_->findChildren<QTabWidget*>())
        tabs += t->count();
    std::printf("first-paint-ms %lld\ncpu-ms %lld\nrss-kb %lld\npeak-rss-kb %lld\n", ms, cpu, rss,
                peak);
    std::printf("widgets %lld\ntabs %lld\nmenus %lld\n",
                static_cast<long long>(window_->findChildren<QWidget*>().size()), tabs,
                static_cast<long long>(window_->findChildren<QMenu*>().size()));
    std::fflush(stdout);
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
