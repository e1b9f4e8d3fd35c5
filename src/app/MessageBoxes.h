#pragma once
// The message boxes the forms ask for, as Qt message boxes: icon, buttons, default
// button, title and text exactly as requested.
#include "forms/MainFormView.h"

class QWidget;

namespace telim {

/// Shows the box modally over `parent`; Escape or the close box answer No (Yes/No),
/// Cancel (Yes/No/Cancel) or Ok.
MsgAnswer execMessageBox(QWidget* parent, const MessageBoxRequest& request);

} // namespace telim
