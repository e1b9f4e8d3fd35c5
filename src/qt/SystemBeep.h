#pragma once
// The beep that accompanies every repaired field and failed exchange.

namespace telim {

class SystemBeep {
public:
    /// Sounds the desktop's bell.
    static void beep();
};

} // namespace telim
