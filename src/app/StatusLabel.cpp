#include "app/StatusLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace telim {

namespace {

QAccessibleInterface* statusFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("telim::StatusLabel") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

StatusLabel::StatusLabel(QWidget* parent) : ClickableLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(statusFactory);
        return true;
    }();
    (void)installed;
    setTextFormat(Qt::PlainText);
}

void StatusLabel::announce(const QString& message) {
    setText(message);
    setAccessibleName(message);
    if (!QAccessible::isActive() || !isVisible()) return; // shown later: showing is reported then
    // Reported as showing again, so that the reader presents the new message; an Alert for
    // the bridges that handle one.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace telim
