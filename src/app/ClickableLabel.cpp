/*
 * Turns mouse presses and releases on a label into pressed, released and clicked signals, and
 * switches the label between a raised-button look and a plain one.
 */
#include "app/ClickableLabel.h"

#include <QMouseEvent>

namespace telim {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {}

void ClickableLabel::setButtonLook(bool on) {
    if (on) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
        setForegroundRole(QPalette::ButtonText);
        setCursor(Qt::PointingHandCursor);
    } else {
        setFrameStyle(QFrame::NoFrame);
        setAutoFillBackground(false);
        setBackgroundRole(QPalette::Window);
        setForegroundRole(QPalette::WindowText);
        unsetCursor();
    }
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    // Only a left press arms a click, so a click needs both halves of the gesture to happen on
    // this label.
    if (event->button() == Qt::LeftButton) leftDown_ = true;
    emit pressed(event->button());
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A left release is a click only if the left press began here and the pointer is still inside
    // the label, so dragging off before releasing cancels it.
    const bool wasLeft = event->button() == Qt::LeftButton && leftDown_;
    if (event->button() == Qt::LeftButton) leftDown_ = false;
    emit released(event->button());
    if (wasLeft && rect().contains(event->position().toPoint())) emit clicked();
    event->accept();
}

} // namespace telim
