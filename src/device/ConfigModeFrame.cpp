/*
 * Builds the doubled command frames and checks the modem's two-byte acknowledge. Both checksum
 * rules feed doubledCommandBlock.
 */
#include "device/ConfigModeFrame.h"

#include "model/Numbers.h"

namespace telim {

std::array<std::uint8_t, 2> configModeChecksum(std::uint32_t sum) {
    if (sum <= 255) return {static_cast<std::uint8_t>(sum), 0};
    // Unlike the service frame, the high byte is rounded, not truncated: 400 gives 144, 2.
    const std::int64_t high = roundHalfEven(static_cast<double>(sum) / 256.0);
    return {static_cast<std::uint8_t>(sum % 256), static_cast<std::uint8_t>(high & 0xFF)};
}

Bytes doubledCommandBlock(std::string_view command,
                          std::array<std::uint8_t, 2> (*checksum)(std::uint32_t sum)) {
    Bytes block;
    // The capacity covers the text plus its two checksum bytes.
    block.reserve(command.size() + 2);
    std::uint32_t sum = 0;
    for (char ch : command) {
        const auto b = static_cast<std::uint8_t>(ch);
        block.push_back(b);
        sum += b;
    }
    // For example, "AB" sums 65 + 66 = 131, which gives {131, 0}. The frame is then 65 66 131 0 65
    // 66 131 0.
    const auto check = checksum(sum);
    block.insert(block.end(), check.begin(), check.end());
    Bytes frame;
    frame.reserve(block.size() * 2);
    frame.insert(frame.end(), block.begin(), block.end());
    frame.insert(frame.end(), block.begin(), block.end());
    return frame;
}

Bytes configModeFrame(std::string_view command) {
    return doubledCommandBlock(command, configModeChecksum);
}

bool isConfigModeAck(const Bytes& answer) {
    // For example, 0x16 or 0x26 as the first byte passes; a one-byte or three-byte answer never
    // does.
    return answer.size() == 2 && (answer[0] & 0x0F) == 6;
}

} // namespace telim
