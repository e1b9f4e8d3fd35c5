/*
 * Translates the byte codes for baud, parity and power into rates and one-letter captions, and
 * back again, by lookups in small constant tables. The caption cyclers step through the same
 * tables. A code or text missing from a table yields nullopt, or leaves a caption as it was.
 */
#include "model/CodeTables.h"

#include <array>

namespace telim {

namespace {

struct BaudEntry {
    int code;
    int rate;
    std::string_view text;
};

// Baud codes are not consecutive: 3 and 5 have no entry, so baudFromCode(3) finds nothing.
constexpr std::array<BaudEntry, 6> kBauds{{{1, 1200, "1200"},
                                           {2, 2400, "2400"},
                                           {4, 4800, "4800"},
                                           {6, 9600, "9600"},
                                           {7, 19200, "19200"},
                                           {8, 38400, "38400"}}};

constexpr std::string_view kParity = "NEO";
constexpr std::string_view kPower = "LMH"; // codes 1, 2, 3

// Index of a one-character caption within a set of captions, or npos.
std::size_t captionIndex(std::string_view set, std::string_view caption) {
    if (caption.size() != 1) return std::string_view::npos;
    return set.find(caption[0]);
}

} // namespace

std::optional<int> baudFromCode(int code) {
    for (const auto& b : kBauds)
        if (b.code == code) return b.rate;
    return std::nullopt;
}

std::optional<int> baudCodeFromText(std::string_view text) {
    for (const auto& b : kBauds)
        if (b.text == text) return b.code;
    return std::nullopt;
}

std::optional<int> baudCodeFromRate(int rate) {
    for (const auto& b : kBauds)
        if (b.rate == rate) return b.code;
    return std::nullopt;
}

std::optional<char> parityFromCode(int code) {
    // A parity code is its position in "NEO", so code 1 gives 'E' and code 3 gives none.
    if (code < 0 || code >= static_cast<int>(kParity.size())) return std::nullopt;
    return kParity[static_cast<std::size_t>(code)];
}

std::optional<int> parityCodeFromText(std::string_view text) {
    const std::size_t i = captionIndex(kParity, text);
    if (i == std::string_view::npos) return std::nullopt;
    return static_cast<int>(i);
}

std::optional<char> powerFromCode(int code) {
    // Power code 1 is index 0 of "LMH", so code 3 gives 'H' and code 0 gives none.
    if (code < 1 || code > static_cast<int>(kPower.size())) return std::nullopt;
    return kPower[static_cast<std::size_t>(code - 1)];
}

std::optional<int> powerCodeFromText(std::string_view text) {
    const std::size_t i = captionIndex(kPower, text);
    if (i == std::string_view::npos) return std::nullopt;
    // Adding one restores the 1-based code: "M" is index 1, which is code 2.
    return static_cast<int>(i) + 1;
}

std::string_view nextParityCaption(std::string_view caption) {
    const std::size_t i = captionIndex(kParity, caption);
    if (i == std::string_view::npos) return caption;
    // Wraps past the last caption: "O" is index 2, and (2+1)%3 = 0 gives "N".
    return kParity.substr((i + 1) % kParity.size(), 1);
}

std::string_view nextPowerCaption(std::string_view caption) {
    const std::size_t i = captionIndex(kPower, caption);
    if (i == std::string_view::npos) return caption;
    return kPower.substr((i + 1) % kPower.size(), 1);
}

} // namespace telim
