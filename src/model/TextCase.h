#pragma once
// Letter case of plain ASCII text (file extensions, command words, filters): other bytes
// are kept as they are.
#include <string>
#include <string_view>

namespace telim {

/// The text with A-Z as a-z.
std::string asciiLower(std::string_view text);

/// True when `text` ends with `suffix`, A-Z and a-z counting as the same ("X.QCF", ".qcf").
bool endsWithIgnoringCase(std::string_view text, std::string_view suffix);

} // namespace telim
