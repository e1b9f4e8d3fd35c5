#pragma once
// How fast a simulated modem answers. A real modem answers a few tens of milliseconds after
// a frame; on the wire at 9600 bit/s (8N1, ten bits a byte) every byte takes about 1.04 ms,
// so a 145-byte read answer needs about 151 ms, still well inside the utility's 350 ms wait.
namespace telim {

struct SimTiming {
    static constexpr int kDefaultDelayMinMs = 20;
    static constexpr int kDefaultDelayMaxMs = 60;
    static constexpr int kDefaultIdleGapMs = 50;

    /// The answer starts this long after the frame's last byte: a value drawn anew for every
    /// answer between the two bounds (inclusive).
    int delayMinMs = kDefaultDelayMinMs;
    int delayMaxMs = kDefaultDelayMaxMs;
    /// Pace the answer's bytes at the line rate instead of handing them over at once.
    bool lineRate = false;
    /// Silence on the line that ends an incomplete or unknown frame.
    int idleGapMs = kDefaultIdleGapMs;
};

} // namespace telim
