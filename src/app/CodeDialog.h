#pragma once
// The variant-code dialog: caption "Password", one masked text box "Text1". Enter hands
// the text over and closes the dialog; every close (Enter, Escape, the close box) hands
// the text over as the dialog's last word. The code is never shown.
#include <QDialog>

class QLineEdit;

namespace telim {

class CodeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CodeDialog(QWidget* parent = nullptr);
    /// The text typed so far.
    QString text() const;

signals:
    /// Enter was pressed in the text box.
    void entered(const QString& text);
    /// The dialog is closing, by whatever way.
    void closing(const QString& text);

public slots:
    /// Closes the dialog; `closing` is sent once, first.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* edit_;
    bool closed_ = false;
};

} // namespace telim
