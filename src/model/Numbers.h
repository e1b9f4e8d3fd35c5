#pragma once
// Number rules used everywhere in the program: rounding halves to even, the leading
// blank of non-negative numbers in messages, fixed decimals, and reading a text by its
// leading number.
#include <cstdint>
#include <string>
#include <string_view>

namespace telim {

/// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
/// Values beyond the range of int64 saturate; NaN gives 0.
std::int64_t roundHalfEven(double value);

/// Decimal text of a number with one leading blank when it is not negative
/// (15 -> " 15", 0 -> " 0", -3 -> "-3"), as numbers appear inside messages.
std::string withLeadingBlank(std::int64_t value);

/// `value` with `decimals` digits after the point, rounded as printf rounds ("-94.8", "3.41").
std::string fixedDecimals(double value, int decimals);

/// The number written at the start of a text: blanks, tabs and line feeds are ignored
/// anywhere, an optional sign, digits, an optional decimal point with digits and an
/// optional exponent; reading stops at the first character that cannot continue the
/// number. An empty or non-numeric text gives 0. Never throws; huge values saturate
/// at +-1e300.
double leadingNumber(std::string_view text);

/// True when the text is not empty and holds only the digits 0-9.
bool isAllDigits(std::string_view text);

} // namespace telim
