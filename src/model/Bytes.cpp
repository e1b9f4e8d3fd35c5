/*
 * Converts between text and byte strings one character per byte, with no character-set mapping,
 * and renders bytes as upper-case hex.
 */
#include "model/Bytes.h"

namespace telim {

Bytes bytesFromText(std::string_view text) {
    Bytes out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

std::string textFromBytes(const Bytes& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::uint8_t b : bytes)
        out.push_back(static_cast<char>(b));
    return out;
}

std::string hexUpper(const Bytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // The high nibble goes first, so 0x0A gives "0A".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

} // namespace telim
