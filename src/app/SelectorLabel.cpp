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
        QAccessibleTextUpdateEvent text(this, 0, old, value);
        QAccessible::updateAccessibility(&text);
        QAccessibleValueChangeEvent index(this, valueIndex());
        QAccessible::updateAccessibility(&index);
    }
}

void SelectorLabel::stepTo(int index) {
    for (int i = 0; i < choiceCount() && valueIndex() != index && isEnabled(); ++i)
        activate();
}

void SelectorLabel::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && choiceCount() > 0) {
        const int at = valueIndex();
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Up:
            activate();
            event->accept();
            return;
        case Qt::Key_Down: // back: the one before in the round
            if (at >= 0) stepTo((at + choiceCount() - 1) % choiceCount());
            event->accept();
            return;
        default: break;
        }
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
