/*
 * Builds a modal dialog with one masked line edit. Enter emits entered and accepts the dialog.
 * Every way of closing passes through done, which emits closing with the typed text before QDialog
 * closes.
 */
#include "app/CodeDialog.h"

#include "app/WindowPlacement.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace telim {

CodeDialog::CodeDialog(QWidget* parent) : QDialog(parent), edit_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Password"));
    setModal(true);
    edit_->setObjectName(QStringLiteral("Text1"));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setAccessibleName(windowTitle());
    // Wide enough for about 24 average characters.
    edit_->setMinimumWidth(edit_->fontMetrics().averageCharWidth() * 24);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        emit entered(edit_->text());
        accept();
    });
}

QString CodeDialog::text() const {
    return edit_->text();
}

void CodeDialog::done(int result) {
    // done may be called more than once; the flag limits closing to the first call.
    if (!closed_) {
        closed_ = true;
        emit closing(edit_->text());
    }
    QDialog::done(result);
}

void CodeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}

} // namespace telim
