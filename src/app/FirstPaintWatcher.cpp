#include "app/FirstPaintWatcher.h"

#include <QEvent>
#include <QWidget>

namespace telim {

FirstPaintWatcher::FirstPaintWatcher(QWidget* window) : QObject(window) {
    window->installEventFilter(this);
}

bool FirstPaintWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (!seen_ && event->type() == QEvent::Paint) {
        seen_ = true;
        watched->removeEventFilter(this);
        // Queued: the children are painted and the frame is flushed in the same pass.
        QMetaObject::invokeMethod(this, &FirstPaintWatcher::painted, Qt::QueuedConnection);
    }
    return false;
}

} // namespace telim
