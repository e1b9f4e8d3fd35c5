/*
 * Builds the modal remote-address dialog as a thin view over the main form's remote dialog state.
 * The constructor loads the form's texts into four line edits; each edit reports user edits and
 * mouse moves to the form, and OK and Cancel go to the form's ok() and cancel(). After each event
 * passed to the form, afterEvent_ renders the main window, where the form's messages and help
 * appear. An event filter on the fields handles Enter, the arrow keys and select-on-focus before
 * the edits see them.
 */
#include "app/RemoteDialog.h"

#include "app/WindowPlacement.h"

#include "forms/MainForm.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace telim {

namespace {

// One entry per field, in the form's field order: kFieldLayouts[i] describes field(i).
struct FieldLayout {
    const char* name;
    const char* label;
    int chars; // characters the field shows without scrolling
};

const FieldLayout kFieldLayouts[RemoteDialog::kFields] = {
    {"R_System", "System code", 5},
    {"R_Digi", "Digipeaters", 31}, // eight addresses: 255,255,255,255,255,255,255,255
    {"R_Target", "Target address", 5},
    {"R_PwSavOff", "PwSavOff", 5},
};

/// An Alt+letter shortcut that clicks `button`, leaving its caption as it is.
void addMnemonic(QPushButton* button, Qt::Key letter) {
    // The shortcut belongs to the dialog, button->window(), so Alt+O and Alt+C work whichever
    // field has the focus; the captions carry no '&', so no letter is underlined.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | letter), button->window());
    QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
}

} // namespace

RemoteDialog::RemoteDialog(MainForm& form, std::function<void()> afterEvent, QWidget* parent)
    : QDialog(parent), form_(form), afterEvent_(std::move(afterEvent)) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Remote radiomodem address"));
    setModal(true);

    // load() runs before the fields are filled, so field(i) below returns the loaded texts.
    form_.exchanges().remoteDialog().load();

    auto* grid = new QFormLayout;
    grid->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (int i = 0; i < kFields; ++i) {
        const FieldLayout& field = kFieldLayouts[i];
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(field.name));
        const QFontMetrics fm = edit->fontMetrics();
        // The width of chars + 1 zeros plus two average characters: R_Digi gets 32 zeros' width,
        // the others 6.
        edit->setMinimumWidth(fm.horizontalAdvance(QString(field.chars + 1, QLatin1Char('0'))) +
                              fm.averageCharWidth() * 2);
        edit->setText(QString::fromStdString(form_.exchanges().remoteDialog().field(i)));
        // Mouse tracking lets MouseMove reach the event filter without a button held, so the form
        // hears every hover.
        edit->setMouseTracking(true);
        edit->setAccessibleName(QString::fromLatin1(field.label));
        edit->setAccessibleDescription(QString::fromStdString(RemoteDialogForm::fieldHelp(i)));
        edit->installEventFilter(this);
        // textEdited fires only for the user's edits, never for setText, so texts the dialog puts
        // back are not reported as edits.
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            form_.exchanges().remoteDialog().fieldEdited(i, text.toStdString());
            if (afterEvent_) afterEvent_();
        });
        auto* label = new QLabel(QString::fromLatin1(field.label), this);
        label->setObjectName(QStringLiteral("Label_") + QString::fromLatin1(field.name));
        label->setBuddy(edit);
        grid->addRow(label, edit);
        fields_[static_cast<std::size_t>(i)] = edit;
    }

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("RemoteOk"));
    ok_->setAccessibleName(QStringLiteral("OK"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("RemoteCancel"));
    cancel_->setAccessibleName(QStringLiteral("Cancel"));
    addMnemonic(ok_, Qt::Key_O);
    addMnemonic(cancel_, Qt::Key_C);
    connect(ok_, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancel_, &QPushButton::clicked, this, &RemoteDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order: the fields as listed, then OK and Cancel.
    QWidget* previous = fields_[0];
    for (QWidget* w : {static_cast<QWidget*>(fields_[1]), static_cast<QWidget*>(fields_[2]),
                       static_cast<QWidget*>(fields_[3]), static_cast<QWidget*>(ok_),
                       static_cast<QWidget*>(cancel_)}) {
        setTabOrder(previous, w);
        previous = w;
    }
    fields_[0]->setFocus(Qt::TabFocusReason);
    if (afterEvent_) afterEvent_(); // the help lines name what to insert
}

int RemoteDialog::fieldIndex(const QObject* o) const {
    for (int i = 0; i < kFields; ++i)
        if (fields_[static_cast<std::size_t>(i)] == o) return i;
    return -1;
}

void RemoteDialog::okClicked() {
    if (form_.exchanges().remoteDialog().ok()) {
        if (afterEvent_) afterEvent_();
        accept();
        return;
    }
    // On a refusal, the form's focus() names the field to fix; an index outside 0..3, such as -1,
    // leaves the fields untouched, though the main window is still rendered below.
    const int bad = form_.exchanges().remoteDialog().focus();
    if (bad >= 0 && bad < kFields) {
        QLineEdit* edit = fields_[static_cast<std::size_t>(bad)];
        {
            // The blocker keeps the text put back from raising the edit's signals.
            const QSignalBlocker block(edit);
            edit->setText(QString::fromStdString(form_.exchanges().remoteDialog().field(bad)));
        }
        edit->setFocus(Qt::OtherFocusReason);
    }
    if (afterEvent_) afterEvent_(); // the message in the main window's status line
}

void RemoteDialog::reject() {
    // The form hears Cancel and the main window is rendered before the dialog closes.
    form_.exchanges().remoteDialog().cancel();
    if (afterEvent_) afterEvent_();
    QDialog::reject();
}

bool RemoteDialog::eventFilter(QObject* watched, QEvent* event) {
    const int i = fieldIndex(watched);
    // Events of other objects, the dialog included, go on unchanged.
    if (i < 0) return QDialog::eventFilter(watched, event);
    QLineEdit* edit = fields_[static_cast<std::size_t>(i)];
    switch (event->type()) {
    case QEvent::KeyPress:
        if (fieldKey(edit, static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that returns with the window's activation or a closed popup keeps the caret and
        // selection as the user left them.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        // After the mouse press that gave the focus has placed the caret.
        QPointer<QLineEdit> guard(edit);
        // The QPointer and hasFocus() checks skip the queued select-all if the field is gone or
        // has lost the focus by the time it runs.
        QMetaObject::invokeMethod(
            this,
            [guard] {
                if (guard && guard->hasFocus()) guard->selectAll();
            },
            Qt::QueuedConnection);
        break;
    }
    case QEvent::Enter:
    case QEvent::MouseMove:
        // Enter as well as MouseMove, so the form hears the pointer arrive over a field before it
        // moves there.
        form_.exchanges().remoteDialog().fieldMouseMove(i);
        if (afterEvent_) afterEvent_();
        break;
    default: break;
    }
    // The edit still gets every event fieldKey did not take.
    return QDialog::eventFilter(watched, event);
}

bool RemoteDialog::fieldKey(QLineEdit* edit, QKeyEvent* event) {
    // With Alt, Ctrl or Meta held the key passes on, so Alt+O, Alt+C and editing shortcuts reach
    // their handlers.
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true; // swallowed: never the dialog's default button
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (event->modifiers() & Qt::ShiftModifier) return false;
        // With "123" all selected, Left first puts the caret at 1, not the start, so the edit's
        // own Left moves it to 0; a second Left at 0 moves to the previous field.
        if (edit->hasSelectedText()) edit->setCursorPosition(1);
        if (edit->cursorPosition() == 0) {
            focusPreviousChild();
            return true;
        }
        // A one-line box moves its caret with Up as with Left.
        if (event->key() == Qt::Key_Up) {
            edit->cursorBackward(false);
            return true;
        }
        return false;
    case Qt::Key_Right:
    case Qt::Key_Down: {
        // Shift with an arrow extends the selection as usual.
        if (event->modifiers() & Qt::ShiftModifier) return false;
        // With text selected, the caret counts from the selection's start.
        const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        // An empty field has caret 0 equal to its length 0, so Right or Down moves straight on;
        // with "123" all selected the caret counts as 0, so the key goes to the edit.
        if (caret == static_cast<int>(edit->text().size())) {
            focusNextChild();
            return true;
        }
        if (event->key() == Qt::Key_Down) {
            // Moves the caret one place without selecting, as Right would.
            edit->cursorForward(false);
            return true;
        }
        return false;
    }
    default: return false;
    }
}

void RemoteDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}

} // namespace telim
