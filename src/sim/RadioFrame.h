#pragma once
// A frame the local modem puts on the air when it is not in configuration mode, as the utility
// writes it: [system code][type][hops = digipeaters + 1][digipeaters...][target][payload].
// Type 2 carries data (a link-test text, the remote read command or a configuration image),
// type 8 a signal-strength request ("U"). No length byte and no checksum: the frame is what
// came on the serial line before a pause.
#include "model/Bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace telim {

struct RadioFrame {
    static constexpr std::uint8_t kDataType = 2;
    static constexpr std::uint8_t kSignalType = 8;
    /// At most eight digipeaters on the way to the target.
    static constexpr int kMaxHops = 9;

    std::uint8_t system = 0;
    std::uint8_t type = 0;
    std::vector<std::uint8_t> digipeaters;
    std::uint8_t target = 0;
    Bytes payload;

    /// True for a byte that names a radio frame type (the second byte of a frame).
    static bool isRadioType(std::uint8_t byte) { return byte == kDataType || byte == kSignalType; }

    /// The frame of any bytes; nullopt with the reason in `problem` when the bytes are not a
    /// radio frame (too short, no hops, more than eight digipeaters, a signal request that is
    /// not "U").
    static std::optional<RadioFrame> parse(const Bytes& bytes, std::string* problem);

    /// The way to the target as text: "7", or "5 > 6 > 7" through digipeaters 5 and 6.
    std::string route() const;
};

} // namespace telim
