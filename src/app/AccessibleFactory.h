#pragma once
// What assistive technology is told about the window's own widgets where Qt's defaults do
// not fit: the cycling selectors are combo boxes with the shown value as their text, the
// status lines are notifications.

namespace telim {

/// Registers the factory with Qt once; every widget that needs it calls this when made.
void installAccessibleFactory();

} // namespace telim
