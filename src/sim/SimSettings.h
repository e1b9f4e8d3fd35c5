#pragma once
// Everything the simulator program is told on its command line.
#include "device/RemoteFrame.h"
#include "sim/CharacterStream.h"
#include "sim/FaultSet.h"
#include "sim/RemoteModemSetup.h"
#include "sim/ServiceFunctions.h"
#include "sim/SimTiming.h"
#include "sim/StartConfiguration.h"

#include <cstdint>
#include <string>
#include <vector>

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
    /// Remote modems on the air (--remote), in the order given.
    std::vector<RemoteModemSetup> remotes;
    /// Digipeater addresses that exist on the air (--digipeater).
    std::vector<std::uint8_t> digipeaters;
    /// Sub-band of the remote modems that do not name one (--remote-band); 0: the local
    /// modem's.
    int remoteBand = 0;
    /// The byte the remote read command repeats (--remote-read-byte).
    std::uint8_t remoteReadByte = kDefaultRemoteReadCommandByte;
    /// Power levels and LBT threshold of the service functions (--power-levels, --lbt-raw).
    ServiceFunctions::Settings service;
    /// Characters sent while a client has the port open (--stream), and how often
    /// (--stream-interval).
    std::string streamText;
    int streamIntervalMs = CharacterStream::kDefaultIntervalMs;
};

} // namespace telim
