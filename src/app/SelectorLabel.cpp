#include "app/SelectorLabel.h"

#include "app/AccessibleFactory.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>

namespace telim {

SelectorLabel::SelectorLabel(QWidget* parent) : ClickableLabel(parent) {
    installAccessibleFactory();
    setTextFormat(Qt::PlainText);
    setButtonLook(true);
    setAlignment(Qt::AlignCenter);
    // Keyboard only: a click keeps the focus where it is, as on a label.
    setFocusPolicy(Qt::TabFocus);
}

void SelectorLabel::setValue(const QString& value) {
    const QString old = text();
    if (old == value) return;
    setText(value);
    // The first value is not a change to speak.
    if (!old.isEmpty() && QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, old, value);
        QAccessible::updateAccessibility(&event);
    }
}

void SelectorLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat()) activate();
        event->accept();
        return;
    }
    ClickableLabel::keyPressEvent(event);
}

void SelectorLabel::paintEvent(QPaintEvent* event) {
    ClickableLabel::paintEvent(event);
    if (!hasFocus()) return;
    // The focus shows as a frame in the highlight colour, as on the line edits beside it
    // (the style's focus rectangle appears only after some keyboard moves).
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

} // namespace telim
