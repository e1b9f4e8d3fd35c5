#pragma once
// Settings the windows read: the unlock codes and the maker's web address. The Qt layer
// loads them from the user's settings; every default is the documented value.
#include "model/UnlockCodes.h"

#include <cstdint>
#include <string>

namespace telim {

struct FormSettings {
    UnlockCodes codes;
    std::string webAddress = "https://www.telim-radio.example/";
    /// A writable per-user folder for working files (the link test's temporary
    /// configuration); empty means the system's temporary folder.
    std::string workFolder;
    /// The byte the remote read command repeats 22 times (the modem family decides it).
    std::uint8_t remoteReadCommandByte = 0x03;
};

} // namespace telim
