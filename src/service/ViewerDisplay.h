#pragma once
// The three forms in which the calibration viewer shows each received character, and how
// the items of a loaded text are counted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace telim {

/// The viewer's display options: `AscVal`, `HexVal`, `DecVal`.
enum class ViewerDisplay { Ascii, Hex, Decimal };

/// The text shown for one received byte: Decimal a blank, the code and a blank (" 65 "); Hex
/// the code in upper-case hexadecimal without leading zero and two blanks ("41  ", "A  ");
/// Ascii the character itself (any byte, NUL included).
std::string displayPiece(ViewerDisplay display, std::uint8_t code);

/// The number of received items a loaded text stands for: Ascii its characters; Hex and
/// Decimal its values, that is its runs of characters other than blanks and tabs.
std::size_t loadedItemCount(ViewerDisplay display, std::string_view text);

} // namespace telim
