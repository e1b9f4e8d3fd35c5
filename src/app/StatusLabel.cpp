#include "app/StatusLabel.h"

#include "app/AccessibleFactory.h"

#include <QAccessible>

namespace telim {

StatusLabel::StatusLabel(QWidget* parent) : ClickableLabel(parent) {
    installAccessibleFactory();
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
