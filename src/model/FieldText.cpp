/*
 * Converts record bytes to field texts and back, reading each text by its leading number rounded
 * halves to even.
 */
#include "model/FieldText.h"

#include "model/Numbers.h"

namespace telim {

std::string textFromByte(std::uint8_t value) {
    return std::to_string(value);
}

std::optional<std::uint8_t> byteFromText(std::string_view text) {
    const std::int64_t v = roundHalfEven(leadingNumber(text));
    if (v < 0 || v > 255) return std::nullopt;
    return static_cast<std::uint8_t>(v);
}

std::uint8_t digRepeatBitsFromText(std::string_view text) {
    const std::int64_t v = roundHalfEven(leadingNumber(text));
    // C++ % keeps the sign of v, so 128 is added before a second %: -1 gives 127 and 130 gives 2.
    return static_cast<std::uint8_t>(((v % 128) + 128) % 128);
}

} // namespace telim
