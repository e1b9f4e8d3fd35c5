#pragma once
// The link-test frames: source system code, type, hop count, the digipeaters in order, the
// target and the payload, one byte each, with no delimiter and no checksum. Each cycle of a
// measurement waits LTTimeout milliseconds for the answer.
#include "model/Bytes.h"

#include <cstdint>
#include <vector>

namespace telim {

enum class LinkTestFrameType : std::uint8_t { Text = 2, SignalRequest = 8 };

/// The payload of a signal-strength request.
inline constexpr std::uint8_t kSignalRequestPayload = 'U';

/// A link-test frame; the hop count is the number of digipeaters + 1.
Bytes linkTestFrame(std::uint8_t sysCode, LinkTestFrameType type,
                    const std::vector<std::uint8_t>& digipeaters, std::uint8_t target,
                    const Bytes& payload);

/// A text frame (type 2) carrying the text.
Bytes linkTestTextFrame(std::uint8_t sysCode, const std::vector<std::uint8_t>& digipeaters,
                        std::uint8_t target, const Bytes& text);

/// A signal-strength request (type 8) carrying "U".
Bytes linkTestSignalFrame(std::uint8_t sysCode, const std::vector<std::uint8_t>& digipeaters,
                          std::uint8_t target);

/// Cycle time of the text test in ms for a frame of `frameLength` bytes; computed exactly in
/// decimal (tb = 2.09 or 1.05), so floor(2.09 * 25) is 52. Clamped to the range of int.
int ltTimeoutText(int frameLength, int digis, bool spacing25, int ltPowerSaveOff);

/// Cycle time of the signal-strength measurement in ms (the frame length is not used).
int ltTimeoutRssi(int digis, bool spacing25, int ltPowerSaveOff);

} // namespace telim
