#pragma once
// Small pieces shared by the windows: a form's text as Qt shows it, the width of a numeric
// box, which focus moves count as the user leaving a field, a button that Alt+letter clicks
// at once, a named clear button.
#include <Qt>

#include <QPushButton>
#include <QString>

#include <string>

class QLineEdit;

namespace telim {

/// A text of the forms (UTF-8) as Qt shows it.
inline QString q(const std::string& s) {
    return QString::fromStdString(s);
}

/// Width of a line edit that shows `chars` digits without scrolling (one spare character
/// and the line edit's own margins).
int lineEditWidth(const QLineEdit* edit, int chars);

/// A message box, another window activating or a menu opening is not a move of the focus
/// by the user: the field is not "left".
bool ignoredFocusReason(Qt::FocusReason reason);

/// A push button whose Alt+letter clicks it at once. Qt's own mnemonic first shows the button
/// pressed for a tenth of a second and clicks after that, so the click would come after the
/// key's event has been handled.
class MnemonicButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    bool event(QEvent* e) override;
};

/// Turns on the line edit's clear button and names it "Clear" (a screen reader reads the
/// button by that name).
void enableNamedClearButton(QLineEdit* edit);

} // namespace telim
