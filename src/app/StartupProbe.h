#pragma once
// Measurement modes for the start-up benchmarks (bench/startup.sh, bench/startup-ratio.sh):
//   TELIM_STARTUP_PROBE=1  after the main window's first paint prints
//                              first-paint-ms <N>   time since the process started
//                              cpu-ms <N>           processor time used so far
//                              rss-kb <N>           resident memory now
//                              peak-rss-kb <N>      the most resident memory so far
//                              widgets <N>          widgets in the window (menus included)
//                              tabs <N>             tabs of its tab widgets
//                              menus <N>            its menus
//                          then ends the program;
//   TELIM_IDLE_PROBE=1     then counts for 2 s the ticks of QTimers while the window
//                          sits idle, prints "idle-timer-events <N>" and ends.
#include <QObject>

class QWidget;

namespace telim {

class StartupProbe : public QObject {
    Q_OBJECT
public:
    /// Installs the probes the environment asks for; false when it asks for none.
    static bool installFromEnvironment(QWidget* window);
    /// Prints the start-up figures after the first paint of `window` and ends the program,
    /// whatever the environment says (the bare window of bench/ measures itself so).
    static void installStartup(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StartupProbe(QWidget* window, bool startup, bool idle);
    void onFirstPaint();
    void printStartup() const;
    void finishIdle();

    QWidget* window_;
    bool startup_;
    bool idle_;
    long timerTicks_ = 0;
    long otherTimerEvents_ = 0;
};

} // namespace telim
