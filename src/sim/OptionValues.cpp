/*
 * Turns option text into checked values. trimBlanks and splitItems cut a list into trimmed items.
 * Each number reader refuses any text that is not wholly a number in its range, and leaves `out`
 * untouched on failure. parseShare strips a trailing percent sign and passes the rest to
 * parseDecimalNumber with a 0..1 or 0..100 range.
 */
#include "sim/OptionValues.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace telim {

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Empty or all-blank text gives an empty view; past this point a non-blank exists, so last >=
    // first.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> splitItems(std::string_view list, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = list.find(separator, start);
        // The last item runs to the end of the list, so "a,,b," gives four items: "a", "", "b" and
        // "".
        parts.push_back(trimBlanks(list.substr(
            start, at == std::string_view::npos ? std::string_view::npos : at - start)));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

bool parseWholeNumber(std::string_view text, long low, long high, long& out) {
    const std::string s(text);
    // Only digits pass, so a sign or blank is refused before strtol; a number too large for long
    // sets errno to ERANGE and fails below.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

bool parseDecimalNumber(std::string_view text, double low, double high, double& out) {
    std::string s(text);
    // The sign is checked apart, so "-85.5" leaves the body "85.5"; "+" or "." alone has no digit
    // and is refused.
    std::size_t digitsFrom = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    const std::string body = s.substr(digitsFrom);
    // Digits with at most one point, and at least one digit.
    if (body.empty() || body.find_first_not_of("0123456789.") != std::string::npos ||
        body.find('.') != body.rfind('.') || body.find_first_of("0123456789") == std::string::npos)
        return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // A long run of digits can overflow to infinity, which isfinite refuses.
    if (*end != '\0' || !std::isfinite(v) || v < low || v > high) return false;
    out = v;
    return true;
}

bool parseShare(std::string_view text, double& out) {
    std::string s(text);
    bool percent = false;
    if (!s.empty() && s.back() == '%') {
        percent = true;
        s.pop_back();
    }
    // A sign is refused, so "-0" is not a share; "25%" reads 25 within 0..100 and gives 0.25,
    // while "25" is over 1 and fails.
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    double v = 0;
    if (!parseDecimalNumber(s, 0.0, percent ? 100.0 : 1.0, v)) return false;
    out = percent ? v / 100.0 : v;
    return true;
}

} // namespace telim
