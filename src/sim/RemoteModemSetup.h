#pragma once
// A remote modem as told on the simulator's command line:
//   ADDR[:key=value,...]   keys sys=N  band=N  second-family  rssi=DBM  local-rssi=DBM
//                          noise=DB  battery=V  loss=P  pwsavoff=N  fault=NAME[=VALUE]
//                          takes-identity  spacing25=BOOL  active=N  and a field of its
//                          configuration by its name (tarAdr=9, broad=false, rxFreq=...)
// Values left out are filled in when the modem is made: the system code and the sub-band
// from the local modem, the local-end RSSI from the remote-end one.
#include "model/ChannelSchema.h"
#include "sim/FaultSet.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telim {

struct RemoteModemSetup {
    static constexpr double kDefaultRssiDbm = -80.0;
    static constexpr double kDefaultBatteryVolts = 3.6;

    /// Its address, 1..254.
    int address = 0;
    /// The system code it listens to, 0..255; nullopt: the local modem's.
    std::optional<int> systemCode;
    /// The sub-band of its configuration, 1..14; nullopt: --remote-band or the local modem's.
    std::optional<int> subBand;
    /// A modem of the second model family.
    bool secondFamily = false;
    /// Signal strength of the local modem's frames at the remote end, in dBm.
    double rssiDbm = kDefaultRssiDbm;
    /// Signal strength of the remote's answers at the local end; nullopt: the same as rssiDbm.
    std::optional<double> localRssiDbm;
    /// Standard deviation of the Gaussian noise added to every RSSI measurement, in dB.
    double noiseDb = 0.0;
    /// Its battery voltage.
    double batteryVolts = kDefaultBatteryVolts;
    /// Share of the frames lost each way, 0..1.
    double lossRate = 0.0;
    /// Its power-save off time in 10 ms steps: every answer waits that long more.
    int pwSavOff = 0;
    /// Faults of this modem alone.
    FaultSet faults;
    /// After storing a configuration it answers to that configuration's own address and
    /// system code (of its main channel), as a real modem does; without, it keeps `address`
    /// and `systemCode`, so that a configuration written to it need not carry them.
    bool takesIdentity = false;
    /// Its configuration's spacing (nullopt: the sub-band's default).
    std::optional<bool> spacing25;
    /// Its active channel, 1..6 (0: none); nullopt: the default (none).
    std::optional<int> activeChannel;
    /// Fields of every channel of its configuration, set in this order: numbers, flags and
    /// frequencies by their names in `show --json` ("tarAdr", "broad", "rxFreq").
    std::vector<std::pair<FieldId, std::string>> fields;

    /// Reads the text form; on a bad text returns nullopt with the reason in `error`.
    static std::optional<RemoteModemSetup> parse(std::string_view text, std::string* error);
};

} // namespace telim
