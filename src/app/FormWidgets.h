#pragma once
// Small pieces shared by the windows that render a form: the width of a numeric box and
// which focus moves count as the user leaving a field.
#include <Qt>

class QLineEdit;

namespace telim {

/// Width of a line edit that shows `chars` digits without scrolling (one spare character
/// and the line edit's own margins).
int lineEditWidth(const QLineEdit* edit, int chars);

/// A message box, another window activating or a menu opening is not a move of the focus
/// by the user: the field is not "left".
bool ignoredFocusReason(Qt::FocusReason reason);

/// Turns on the line edit's clear button and names it "Clear" (a screen reader reads the
/// button by that name).
void enableNamedClearButton(QLineEdit* edit);

} // namespace telim
