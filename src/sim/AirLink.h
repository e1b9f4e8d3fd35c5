#pragma once
// The simulated air between the local modem and the remote ones. A radio frame reaches its
// target when every digipeater it names exists, a remote modem has the target address and
// listens to the frame's system code, and the frame is not lost on the way (the remote's loss
// share, each way). The target then answers:
//   type 8 "U"                       -> address, remote RSSI, battery, local RSSI (4 bytes)
//   type 2, the remote read command  -> address and its image (145 bytes)
//   type 2, 144 bytes                -> an image: stored when every record checksum is sound
//                                       and its sub-band is of the remote's variant; address
//                                       and bytes 1-6 of record 0 (7 bytes); another variant:
//                                       one byte more, nothing stored; a bad checksum: silence
//   type 2, anything else            -> address and the text (the link-test echo)
// Timing. Over one hop a frame of L bytes is on the air floor(tb * (L + 15)) + 15 ms, tb = 2.09
// at 12.5 kHz and 1.05 at 25 kHz (the local modem's spacing). A remote read or write is
// answered after hops * (frame air + answer air) + 10 ms * its power-save off time + jitter:
// 504 ms for a read at 12.5 kHz, well inside the utility's (D + 1) * 1000 ms. A link-test
// frame is answered at 40-70 % of the cycle time the utility computes from the local modem's
// configuration (spacing, power-save off time of channel 1), or later when the air itself
// takes longer (a remote that sleeps longer than the local configuration says).
#include "device/RemoteFrame.h"
#include "model/Bytes.h"
#include "sim/FaultSet.h"
#include "sim/RadioFrame.h"
#include "sim/RemoteModem.h"
#include "sim/SimLog.h"

#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace telim {

class AirLink {
public:
    /// What the local modem's configuration says about the air.
    struct Conditions {
        /// 25 kHz channel spacing (bit 7 of byte 2 of channel 1).
        bool spacing25 = true;
        /// Power-save off time of channel 1 (byte 21), the one the link test uses.
        int powerSaveOff = 0;
    };

    /// An answer coming back over the air.
    struct Answer {
        Bytes bytes;
        /// When it is due, counted from the frame's last byte.
        int delayMs = 0;
        /// What it is, for the log ("remote 7's answer to the remote read").
        std::string what;
        /// The faults acting on it: those of the air link and those of the remote.
        FaultSet faults;
        /// Faults already applied while it was made (" wrong-echo").
        std::string notes;
    };

    /// Makes a remote modem reachable; false (with the reason) when its address is taken.
    bool addRemote(const RemoteModem& remote, std::string* error);
    /// Makes a digipeater address exist.
    void addDigipeater(std::uint8_t address) { digipeaters_.insert(address); }
    /// Sets the byte the remote read command repeats (3 unless told).
    void setReadCommandByte(std::uint8_t byte) { readByte_ = byte; }
    /// The byte the remote read command repeats.
    std::uint8_t readCommandByte() const { return readByte_; }

    /// The remote modems, in the order they were added.
    const std::vector<RemoteModem>& remotes() const { return remotes_; }
    /// The remote modem of an address, or nullptr.
    const RemoteModem* remote(std::uint8_t address) const;
    /// The digipeater addresses.
    const std::set<std::uint8_t>& digipeaters() const { return digipeaters_; }

    /// Carries a frame of `frameSize` bytes to its target and returns the target's answer,
    /// or nullopt when there is none. `faults` are the simulator's (those acting on "remote"
    /// are taken); `jitterMs` is added to the air time of remote reads and writes.
    std::optional<Answer> relay(const RadioFrame& frame, std::size_t frameSize,
                                const Conditions& conditions, const FaultSet& faults, int jitterMs,
                                std::mt19937& rng, SimLog& log);

    /// Air time of a frame of `length` bytes over one hop, in ms.
    static int airTimeMs(std::size_t length, bool spacing25);

    /// An address other than `address` (the next one, 254 wrapping to 1), for wrong-sender.
    static std::uint8_t otherAddress(std::uint8_t address);

private:
    RemoteModem* find(std::uint8_t address);

    std::vector<RemoteModem> remotes_;
    std::set<std::uint8_t> digipeaters_;
    std::uint8_t readByte_ = kDefaultRemoteReadCommandByte;
};

} // namespace telim
