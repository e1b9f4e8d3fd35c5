#include "app/AccessibleFactory.h"

#include "app/SelectorLabel.h"
#include "app/StatusLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>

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
