#pragma once
// Reads the windows' settings (the unlock codes and the maker's web address) from the
// user's QSettings. A missing or empty value keeps the documented default: an empty
// unlock code would let the empty text of the code dialog unlock the program.
// Keys: unlock/power, unlock/lab, unlock/sysCode, web/address.
#include "forms/FormSettings.h"

class QSettings;

namespace telim {

class FormSettingsLoader {
public:
    /// The settings stored in `store`, with the defaults for what is missing or empty.
    static FormSettings load(const QSettings& store);
};

} // namespace telim
