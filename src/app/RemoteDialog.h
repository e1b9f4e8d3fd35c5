#pragma once
// The remote address dialog ("Remote radiomodem address"): the remote system code
// (R_System), the digipeaters (R_Digi), the target address (R_Target) and the remote
// power-save off time (R_PwSavOff), with OK (RemoteOk) and Cancel (RemoteCancel).
//
// The main form decides: the dialog loads the form's texts, reports every edit and mouse
// move, and asks the form on OK. A refused OK empties and focuses the field the form names;
// the message shows in the main window's status line (`afterEvent` renders the main window).
//
// Keys, seen before the fields: Enter moves to the next field (it never reaches a field);
// Left or Up first puts the caret after the first character when text is selected, and at
// the start of the text moves to the previous field; Right or Down at the end of the text
// moves to the next one. A field selects its whole text when it gets the focus.
#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;
class QKeyEvent;
class QPushButton;

namespace telim {

class MainForm;

class RemoteDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFields = 4;

    /// Runs the form's dialog load and shows its texts; `afterEvent` renders the main window.
    RemoteDialog(MainForm& form, std::function<void()> afterEvent, QWidget* parent = nullptr);

    /// Field `i`: 0 R_System, 1 R_Digi, 2 R_Target, 3 R_PwSavOff.
    QLineEdit* field(int i) const { return fields_[static_cast<std::size_t>(i)]; }

public slots:
    /// Cancel, Escape and the close box: the form hears Cancel, the dialog closes.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void okClicked();
    int fieldIndex(const QObject* o) const;
    bool fieldKey(QLineEdit* edit, QKeyEvent* event);

    MainForm& form_;
    std::function<void()> afterEvent_;
    std::array<QLineEdit*, kFields> fields_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace telim
