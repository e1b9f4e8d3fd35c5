#pragma once
// Byte strings exchanged with the modem. Every frame and answer is a string of raw
// 8-bit values; nothing converts character sets.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telim {

using Bytes = std::vector<std::uint8_t>;

/// The bytes of a text, one byte per character (character code = byte value).
Bytes bytesFromText(std::string_view text);

/// The text of a byte string, one character per byte.
std::string textFromBytes(const Bytes& bytes);

/// Upper-case hexadecimal, two digits per byte, no separators ("0A90FF").
std::string hexUpper(const Bytes& bytes);

} // namespace telim
