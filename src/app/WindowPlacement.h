#pragma once
// Where the dialogs open.
class QWidget;

namespace telim {

/// Moves `w` (its frame included) to the centre of the screen it is on, not of its parent.
void centreOnScreen(QWidget* w);

} // namespace telim
