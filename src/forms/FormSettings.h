#pragma once
// Settings the windows read: the unlock codes and the maker's web address. The Qt layer
// loads them from the user's settings; every default is the documented value.
#include "model/UnlockCodes.h"

#include <string>

namespace telim {

struct FormSettings {
    UnlockCodes codes;
    std::string webAddress = "https://www.telim-radio.example/";
};

} // namespace telim
