#pragma once
// Measurement modes for the start-up benchmark (bench/startup.sh):
//   TELIM_STARTUP_PROBE=1  prints "first-paint-ms <N>" and "rss-kb <N>" after the main
//                          window's first paint, then ends the program;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StartupProbe(QWidget* window, bool startup, bool idle);
    void onFirstPaint();
    void finishIdle();

    bool startup_;
    bool idle_;
    long timerTicks_ = 0;
    long otherTimerEvents_ = 0;
};

} // namespace telim
