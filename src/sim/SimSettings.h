#pragma once
// Everything the simulator program is told on its command line.
#include "sim/FaultSet.h"
#include "sim/SimTiming.h"
#include "sim/StartConfiguration.h"

#include <cstdint>
#include <string>

namespace telim {

struct SimSettings {
    /// Sub-band of the default configuration (--band), 1..14.
    int band = StartConfiguration::kDefaultSubBand;
    /// A second-family modem (--second-family).
    bool secondFamily = false;
    /// Configuration file to start from instead of the defaults (--file).
    std::string loadFile;
    /// Configuration file written on exit (--save).
    std::string saveFile;
    /// A symbolic link kept pointing at the current slave device (--link).
    std::string linkPath;
    FaultSet faults;
    SimTiming timing;
    /// Seed of the answer delays, drops and garbage (--seed).
    std::uint32_t seed = 1;
    /// Stop after this many seconds (--exit-after); 0 runs until stopped.
    double exitAfterSeconds = 0;
    /// Log every frame and answer on stderr (-v).
    bool verbose = false;
};

} // namespace telim
