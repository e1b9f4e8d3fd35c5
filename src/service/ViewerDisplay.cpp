/*
 * Formats received bytes for the viewer and counts the items of a loaded text the same way those
 * formats separate them.
 */
#include "service/ViewerDisplay.h"

namespace telim {

std::string displayPiece(ViewerDisplay display, std::uint8_t code) {
    switch (display) {
    case ViewerDisplay::Decimal: return " " + std::to_string(code) + " ";
    case ViewerDisplay::Hex: {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string piece;
        // No leading zero: 10 gives "A" and 65 gives "41".
        if (code >= 16) piece.push_back(kDigits[code / 16]);
        piece.push_back(kDigits[code % 16]);
        return piece + "  ";
    }
    case ViewerDisplay::Ascii: break;
    }
    // Ascii leaves the switch and returns the raw byte, NUL included.
    return std::string(1, static_cast<char>(code));
}

std::size_t loadedItemCount(ViewerDisplay display, std::string_view text) {
    if (display == ViewerDisplay::Ascii) return text.size();
    std::size_t values = 0;
    bool inValue = false;
    for (char c : text) {
        const bool separator = c == ' ' || c == '\t';
        // A value is counted where a non-separator follows a separator or the start: " 12  7 "
        // gives 2.
        if (!separator && !inValue) ++values;
        inValue = !separator;
    }
    return values;
}

} // namespace telim
