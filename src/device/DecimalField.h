#pragma once
// Reading the address and code boxes of the link test and remote dialogs: digits only, no
// sign, no blanks; values of any length compare safely.
#include <optional>
#include <string_view>

namespace telim {

/// The value of a text made of the digits 0-9 only; nullopt for an empty text or any other
/// character. Values above 99999 are reported as 99999 (every box allows far less).
std::optional<int> decimalFieldValue(std::string_view text);

} // namespace telim
