/*
 * Shared number helpers: rounding halves to even with saturation, message formatting, and a
 * lenient reader that takes the leading number of a text. leadingNumber never fails: bad input
 * gives 0, and huge input is held at ±1e300.
 */
#include "model/Numbers.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace telim {

std::int64_t roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    // Slightly below the int64 limit of about 9.22e18, so the cast at the end never sees a value
    // it cannot hold.
    constexpr double lim = 9.2e18;
    if (value >= lim) return std::numeric_limits<std::int64_t>::max();
    if (value <= -lim) return std::numeric_limits<std::int64_t>::min();
    double fl = std::floor(value);
    double diff = value - fl;
    double r;
    if (diff > 0.5) {
        r = fl + 1.0;
    } else if (diff < 0.5) {
        r = fl;
    } else {
        // Tie: the even floor is kept. For -2.5 the floor is -3 and fmod(-3, 2) is -1, so the
        // result is -2.
        r = (std::fmod(fl, 2.0) == 0.0) ? fl : fl + 1.0;
    }
    return static_cast<std::int64_t>(r);
}

std::string withLeadingBlank(std::int64_t value) {
    std::string s = std::to_string(value);
    if (value >= 0) s.insert(s.begin(), ' ');
    return s;
}

double leadingNumber(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        // Whitespace is dropped anywhere, not only at the ends, so "1 2" reads as 12.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        clean.push_back(c);
    }
    std::size_t i = 0;
    const std::size_t n = clean.size();
    bool negative = false;
    if (i < n && (clean[i] == '+' || clean[i] == '-')) {
        negative = clean[i] == '-';
        ++i;
    }
    double mantissa = 0.0;
    bool anyDigit = false;
    while (i < n && clean[i] >= '0' && clean[i] <= '9') {
        mantissa = mantissa * 10.0 + (clean[i] - '0');
        // The cap keeps a long run of digits from growing to infinity.
        if (mantissa > 1e300) mantissa = 1e300;
        anyDigit = true;
        ++i;
    }
    if (i < n && clean[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < n && clean[i] >= '0' && clean[i] <= '9') {
            mantissa += (clean[i] - '0') * scale;
            scale /= 10.0;
            anyDigit = true;
            ++i;
        }
    }
    // With no digit the text is worth 0, even if an exponent follows: "-", "." and "e5" all give
    // 0.
    if (!anyDigit) return 0.0;
    // 'd' and 'D' are taken as exponent markers as well as 'e' and 'E'.
    if (i < n && (clean[i] == 'e' || clean[i] == 'E' || clean[i] == 'd' || clean[i] == 'D')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (clean[j] == '+' || clean[j] == '-')) {
            expNegative = clean[j] == '-';
            ++j;
        }
        int exponent = 0;
        bool expDigit = false;
        while (j < n && clean[j] >= '0' && clean[j] <= '9') {
            // Past 1000 the exponent stops growing, but its digits are still read. pow then
            // overflows to infinity, which the next test holds at 1e300, or underflows to 0.
            if (exponent < 1000) exponent = exponent * 10 + (clean[j] - '0');
            expDigit = true;
            ++j;
        }
        if (expDigit) mantissa *= std::pow(10.0, expNegative ? -exponent : exponent);
    }
    if (!std::isfinite(mantissa) || mantissa > 1e300) mantissa = 1e300;
    return negative ? -mantissa : mantissa;
}

bool isAllDigits(std::string_view text) {
    // Unlike the digit test in FieldRules.cpp, the empty text gives false here.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string fixedDecimals(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

} // namespace telim
