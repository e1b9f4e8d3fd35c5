/*
 * Turns a message box request into a modal QMessageBox and maps the clicked button back to a
 * MsgAnswer. The requested button set decides both the standard buttons shown and the answer
 * returned when no listed button was clicked. The requested default button is applied only when it
 * is in that set. Save/Discard/Cancel boxes get captions with their own mnemonics.
 */
#include "app/MessageBoxes.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

namespace telim {

namespace {
// The Ok after the switch is reached only for a value outside the enumeration.
QMessageBox::StandardButton standardButtonOf(MsgAnswer answer) {
    switch (answer) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Save: return QMessageBox::Save;
    case MsgAnswer::Discard: return QMessageBox::Discard;
    }
    return QMessageBox::Ok;
}
} // namespace

MsgAnswer execMessageBox(QWidget* parent, const MessageBoxRequest& request) {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    switch (request.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    box.setWindowTitle(QString::fromStdString(request.title));
    // Plain text format, so markup-like characters in the text show as written.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(request.text));
    if (!request.details.empty()) box.setDetailedText(QString::fromStdString(request.details));
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    MsgAnswer dismissed = MsgAnswer::Ok; // the answer of Escape or the close box
    switch (request.buttons) {
    case MsgButtons::Ok: break;
    case MsgButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        dismissed = MsgAnswer::No;
        break;
    case MsgButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        dismissed = MsgAnswer::Cancel;
        break;
    case MsgButtons::SaveDiscardCancel:
        buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
        dismissed = MsgAnswer::Cancel;
        break;
    }
    box.setStandardButtons(buttons);
    const QMessageBox::StandardButton preferred = standardButtonOf(request.defaultAnswer);
    // A default that is not among the buttons, such as Save on a Yes/No box, is ignored, and Qt's
    // own choice stands.
    if (buttons.testFlag(preferred)) box.setDefaultButton(preferred);
    if (request.buttons == MsgButtons::SaveDiscardCancel) {
        // One key each, without Alt: S saves, D discards (Escape cancels).
        box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Cancel"));
    }
    box.exec();
    // Any button that maps to none of the six cases, or no clicked button at all, gives the
    // `dismissed` answer chosen for the button set.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Save: return MsgAnswer::Save;
    case QMessageBox::Discard: return MsgAnswer::Discard;
    default: return dismissed;
    }
}

} // namespace telim
