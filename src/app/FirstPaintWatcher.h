#pragma once
// Tells when a window has been painted for the first time (after the whole paint pass).
#include <QObject>

class QWidget;

namespace telim {

class FirstPaintWatcher : public QObject {
    Q_OBJECT
public:
    /// Watches `window`; the watcher is a child of it.
    explicit FirstPaintWatcher(QWidget* window);

signals:
    /// The window's first paint pass is over.
    void painted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool seen_ = false;
};

} // namespace telim
