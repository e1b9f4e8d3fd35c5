#include "device/ServiceFrame.h"

namespace telim {

std::array<std::uint8_t, 2> serviceChecksum(std::uint32_t sum) {
    if (sum <= 255) return {static_cast<std::uint8_t>(sum), 0};
    return {static_cast<std::uint8_t>(sum % 256), static_cast<std::uint8_t>((sum / 256) & 0xFF)};
}

Bytes serviceFrame(std::string_view command) {
    Bytes block;
    block.reserve(command.size() + 2);
    std::uint32_t sum = 0;
    for (char ch : command) {
        const auto b = static_cast<std::uint8_t>(ch);
        block.push_back(b);
        sum += b;
    }
    const auto check = serviceChecksum(sum);
    block.insert(block.end(), check.begin(), check.end());
    Bytes frame;
    frame.reserve(1 + block.size() * 2);
    frame.push_back('0');
    frame.insert(frame.end(), block.begin(), block.end());
    frame.insert(frame.end(), block.begin(), block.end());
    return frame;
}

Bytes powerKeyCommand(PowerKey key) {
    return Bytes{static_cast<std::uint8_t>(key)};
}

} // namespace telim
