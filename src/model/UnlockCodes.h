#pragma once
// The variant codes typed into the hidden code dialog. They are settings: the defaults
// are the codes documented for the product, and none of them is ever logged or shown.
// Comparison is exact and case-sensitive, on the whole text.
#include <string>
#include <string_view>

namespace telim {

struct UnlockCodes {
    std::string power = "527kq";    // widens limits, opens power selectors, shows Lab Options
    std::string lab = "tz61";       // honoured by the code dialog only
    std::string sysCode = "319wvn"; // allows system codes 128..130

    /// True when the code widens the frequency limits and opens the power selectors.
    bool unlocksPower(std::string_view code) const { return code == power; }
    /// True when the code dialog unlocks the frequency fields and shows "Lab Options".
    bool unlocksDialog(std::string_view code) const { return code == power || code == lab; }
    /// True when the code allows the system codes 128, 129 and 130.
    bool unlocksSysCode(std::string_view code) const { return code == sysCode; }
};

} // namespace telim
