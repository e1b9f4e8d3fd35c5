#include "app/AccessibleFactory.h"

#include "app/SelectorLabel.h"
#include "app/StatusLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>

namespace telim {

namespace {

// A spin box to assistive technology: its name is set by the window ("Parity, Channel 1"),
// its text is the shown value, its value the position of that among its choices, and its
// default action moves to the next one. A screen reader speaks the shown value when the
// focus arrives and again whenever it changes.
class SelectorAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleValueInterface {
public:
    explicit SelectorAccessible(SelectorLabel* selector)
        : QAccessibleWidget(selector, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Value: 0 .. choices - 1 (-1 while it shows none of them, as a fixed power does).
    QVariant currentValue() const override { return selector()->valueIndex(); }
    void setCurrentValue(const QVariant& value) override { selector()->stepTo(value.toInt()); }
    QVariant maximumValue() const override { return std::max(0, selector()->choiceCount() - 1); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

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
        end = end < 0 ? static_cast<int>(v.size())
                      : std::clamp(end, start, static_cast<int>(v.size()));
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

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String("telim::SelectorLabel"))
        return new SelectorAccessible(static_cast<SelectorLabel*>(object));
    if (className == QLatin1String("telim::StatusLabel"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

void installAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

} // namespace telim
