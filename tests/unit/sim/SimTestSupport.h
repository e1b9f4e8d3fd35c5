#pragma once
// Shared pieces of the simulated-modem tests: the golden frames, a modem that answers at
// once, and a helper that sends one frame and collects the answer.
#include "../device/DeviceTestSupport.h"
#include "sim/SimModem.h"

#include <cstdint>

namespace telim::testing {

inline const Bytes kReadCmd = {3, 3, 3, 3};

/// The configuration-mode frame as stored in the golden file.
inline Bytes goldenConfigFrame() {
    return goldenBytes("config_mode_frame.hex");
}

/// A write frame of the sample table (sub-band 9) as stored in the golden file.
inline Bytes goldenWriteFrame() {
    return goldenBytes("write_frame_sample.hex");
}

/// Timing without delays: answers are due the moment their frame is complete.
inline SimTiming instantTiming() {
    SimTiming t;
    t.delayMinMs = 0;
    t.delayMaxMs = 0;
    return t;
}

/// A modem with the default configuration of a sub-band, answering at once.
inline SimModem instantModem(int subBand = 9, bool secondFamily = false, FaultSet faults = {},
                             std::uint32_t seed = 1) {
    return SimModem(*StartConfiguration::forBand(subBand, secondFamily), instantTiming(), faults,
                    seed);
}

/// Feeds a frame at `at` and returns what the modem has sent by `at + waitMs`. The clock
/// moves on past the wait (and past the idle gap), so frames sent later are new frames.
inline Bytes exchange(SimModem& modem, const Bytes& frame, std::int64_t& at,
                      std::int64_t waitMs = 100) {
    modem.feed(frame, at);
    Bytes out = modem.poll(at + waitMs);
    at += waitMs + 1;
    return out;
}

} // namespace telim::testing
