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
    /// The window looks after kept configurations: when Exit / Restore cannot write the
    /// modem's own configuration back, it is kept in the user's folder of kept
    /// configurations and the user is told; kept ones are offered at start and at
    /// switch-on. Off for the command line, which keeps and tells in its own words.
    bool guardKeptConfigurations = false;
    /// Before Read, Open, Load Default or a remote read replaces fields changed on screen,
    /// ask whether to save them first (Save, Discard, Cancel). Off for the command line and
    /// the tests of the documented flows; the window reads it from ui/askBeforeDiscard (on).
    bool askBeforeDiscard = false;
    /// Every configuration read from or written to a modem, and the one a link test keeps,
    /// goes into the user's history (files/ConfigHistory.h). The window turns it on; the
    /// command line keeps its own entries.
    bool keepHistory = false;
};

} // namespace telim
