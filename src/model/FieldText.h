#pragma once
// How the numeric fields of a channel row turn into record bytes and back: a byte shows
// as its decimal text; a text stores as its leading number, rounded halves to even.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace telim {

/// Decimal text of a byte without blanks ("0" for 0).
std::string textFromByte(std::uint8_t value);

/// The byte a field text stores: its leading number (empty or non-numeric text is 0),
/// rounded halves to even; nullopt when the result does not fit 0..255.
std::optional<std::uint8_t> byteFromText(std::string_view text);

/// Bits 0-6 of byte 2 from the digital-input repeat field: the leading number rounded
/// halves to even, reduced to its low seven bits (130 -> 2, -1 -> 127).
std::uint8_t digRepeatBitsFromText(std::string_view text);

} // namespace telim
