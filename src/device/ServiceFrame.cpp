/*
 * Builds service frames: a '0' before the doubled mode-command block, whose checksum is computed
 * here, and the single-byte power keys.
 */
#include "device/ServiceFrame.h"

#include "device/ConfigModeFrame.h"

namespace telim {

std::array<std::uint8_t, 2> serviceChecksum(std::uint32_t sum) {
    if (sum <= 255) return {static_cast<std::uint8_t>(sum), 0};
    // A sum of 300 gives 44 and 1.
    return {static_cast<std::uint8_t>(sum % 256), static_cast<std::uint8_t>((sum / 256) & 0xFF)};
}

Bytes serviceFrame(std::string_view command) {
    Bytes frame{'0'};
    const Bytes doubled = doubledCommandBlock(command, serviceChecksum);
    frame.insert(frame.end(), doubled.begin(), doubled.end());
    return frame;
}

Bytes powerKeyCommand(PowerKey key) {
    return Bytes{static_cast<std::uint8_t>(key)};
}

} // namespace telim
