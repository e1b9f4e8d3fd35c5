#pragma once
// The code tables of a channel record: the baud-rate and parity codes of byte 14 and the
// transmit power code of byte 18, with the texts the channel rows show for them. A code
// without a text (for example baud code 3, parity 3, power 0) has no entry: showing it
// leaves the control as it was, and no text stores it.
#include <optional>
#include <string_view>

namespace telim {

/// Baud rate of a DTE baud code (byte 14 bits 0-3): 1->1200 2->2400 4->4800 6->9600
/// 7->19200 8->38400; any other code has none.
std::optional<int> baudFromCode(int code);

/// Baud code of a field text that is exactly "1200", "2400", "4800", "9600", "19200" or
/// "38400"; any other text (leading zeros and blanks included) has none.
std::optional<int> baudCodeFromText(std::string_view text);

/// Baud code of a baud rate (1200 -> 1, ..., 38400 -> 8); other rates have none.
std::optional<int> baudCodeFromRate(int rate);

/// Parity caption of a parity code (byte 14 bits 4-7): 0 'N', 1 'E', 2 'O'.
std::optional<char> parityFromCode(int code);

/// Parity code of a caption that is exactly "N", "E" or "O".
std::optional<int> parityCodeFromText(std::string_view text);

/// Power caption of a power code (byte 18 bits 0-1): 1 'L', 2 'M', 3 'H'.
std::optional<char> powerFromCode(int code);

/// Power code of a caption that is exactly "L", "M" or "H".
std::optional<int> powerCodeFromText(std::string_view text);

/// The parity label after a click: "N" -> "E" -> "O" -> "N"; any other caption stays.
std::string_view nextParityCaption(std::string_view caption);

/// The power label after a click: "L" -> "M" -> "H" -> "L"; any other caption (the empty
/// caption of a locked selector) stays.
std::string_view nextPowerCaption(std::string_view caption);

} // namespace telim
