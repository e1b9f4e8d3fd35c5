#pragma once
// Answers read one cycle after a link-test frame: the echo of a text frame (the target's
// address, then the text) and the four-byte signal-strength report.
#include "model/Bytes.h"

#include <cstdint>
#include <string>

namespace telim {

inline constexpr const char* kNoDataReceivedMessage = "No data received";

struct LinkTestEcho {
    enum class Outcome {
        NoData, ///< nothing arrived: the help line says so
        Echo,   ///< the target echoed the text: count it and show the text
        Wrong   ///< anything else: ignored silently
    };

    Outcome outcome = Outcome::NoData;
    /// The help line text: "No data received" for no data, empty otherwise.
    std::string info;
    /// The echoed text (the answer without its first byte) when it is an echo.
    Bytes text;

    /// True when the answer counts as received.
    bool received() const { return outcome == Outcome::Echo; }
};

/// Judges a text-test answer of any length: first byte the target address, the rest the text.
LinkTestEcho judgeLinkTestEcho(const Bytes& answer, std::uint8_t target, const Bytes& text);

struct SignalReport {
    /// True for an answer of exactly four bytes; otherwise the shown values stay as they were.
    bool received = false;
    /// The help line text: empty when received, "No data received" otherwise.
    std::string info;
    /// dBm values (raw / 2 - 130) and battery volts (raw / 21.1).
    double remoteRssi = 0.0;
    double battery = 0.0;
    double localRssi = 0.0;
    /// The label texts: "-85.5", "-55" (no leading blank) and "3.60", ".47".
    std::string remoteRssiText;
    std::string batteryText;
    std::string localRssiText;
};

/// Decodes a signal-strength answer of any length: byte 2 remote RSSI, byte 3 remote battery,
/// byte 4 local RSSI; byte 1 is not used.
SignalReport decodeSignalReport(const Bytes& answer);

/// An RSSI byte as shown: raw / 2 - 130 without leading blank ("-55", "-85.5").
std::string rssiText(std::uint8_t raw);

/// A battery byte as shown: raw / 21.1 with two decimals and no zero before the point
/// (76 -> "3.60", 10 -> ".47", 0 -> ".00").
std::string batteryText(std::uint8_t raw);

} // namespace telim
