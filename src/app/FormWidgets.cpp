/*
 * Small helpers for the forms. One sizes a line edit through the style for a given digit count.
 * One names the line edit's clear action. One button clicks at once on its mnemonic. One function
 * filters focus reasons.
 */
#include "app/FormWidgets.h"

#include <QAction>

#include <QFontMetrics>
#include <QLineEdit>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace telim {

int lineEditWidth(const QLineEdit* edit, int chars) {
    const QFontMetrics fm = edit->fontMetrics();
    QStyleOptionFrame option;
    option.initFrom(edit);
    // The frame width and sunken state make the style add the same border a real line edit gets,
    // so the width matches the box as drawn.
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.state |= QStyle::State_Sunken;
    // One spare character and the line edit's own margins (2 px each side).
    const QSize text(fm.horizontalAdvance(QString(chars + 1, QLatin1Char('0'))) + 4, fm.height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width();
}

void enableNamedClearButton(QLineEdit* edit) {
    edit->setClearButtonEnabled(true);
    // If no child action has this object name, the clear button keeps its default text.
    if (auto* clear = edit->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(QStringLiteral("Clear"));
}

bool MnemonicButton::event(QEvent* e) {
    // Ambiguous shortcuts, where two buttons share one letter, go to QPushButton so Qt's own
    // handling of the clash applies.
    if (e->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(e)->isAmbiguous()) {
        if (isEnabled()) {
            setFocus(Qt::ShortcutFocusReason);
            click();
        }
        // The event is consumed even when the button is disabled, so Qt's delayed animated click
        // never follows.
        return true;
    }
    return QPushButton::event(e);
}

bool ignoredFocusReason(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace telim
