#pragma once
// Figures of the running process for the start-up probe: time since the process started
// and resident memory.
#include <cstdint>

namespace telim {

class ProcessStats {
public:
    /// Milliseconds since the process started, or -1 when unknown. A launcher that wants
    /// exact figures sets TELIM_LAUNCH_NS to the wall-clock time (ns since the epoch)
    /// just before it starts the program; otherwise the kernel's start time of the
    /// process is used (10 ms steps on Linux).
    static std::int64_t msSinceStart();
    /// Resident set size in kB, or -1 when unknown.
    static std::int64_t residentKb();
};

} // namespace telim
