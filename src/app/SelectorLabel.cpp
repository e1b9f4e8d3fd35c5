#include "app/SelectorLabel.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>

namespace telim {

namespace {

// A combo box to assistive technology: its name is set by the window ("Parity, Channel 1"),
// its text is the shown value, and its default action moves to the next value.
class SelectorAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit SelectorAccessible(SelectorLabel* selector)
        : QAccessibleWidget(selector, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return selector()->value();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && selector()->isEnabled()) selector()->activate();
        else QAccessibleWidget::doAction(action);
    }

    // Text: the shown value, nothing to select or edit.
    QString text(int start, int end) const override {
        const QString v = selector()->value();
        start = std::clamp(start, 0, static_cast<int>(v.size()));
        end = end < 0 ? static_cast<int>(v.size()) : std::clamp(end, start, static_cast<int>(v.size()));
        return v.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(selector()->value().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    SelectorLabel* selector() const { return static_cast<SelectorLabel*>(widget()); }
};

QAccessibleInterface* selectorFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("telim::SelectorLabel") && object && object->isWidgetType())
        return new SelectorAccessible(static_cast<SelectorLabel*>(object));
    return nullptr;
}

} // namespace

SelectorLabel::SelectorLabel(QWidget* parent) : ClickableLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(selectorFactory);
        return true;
    }();
    (void)installed;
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
