/*
 * Lowers ASCII letters and compares a suffix case-blind by lowering both sides before comparing.
 */
#include "model/TextCase.h"

#include <algorithm>
#include <cctype>

namespace telim {

std::string asciiLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        // Bytes 0x80 and above pass through unchanged, so only A-Z can change.
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return out;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           asciiLower(text.substr(text.size() - suffix.size())) == asciiLower(suffix);
}

} // namespace telim
