#pragma once
// Reading the values typed after the simulator's options: whole numbers in a range, decimal
// numbers with a sign, shares ("0.25" or "25%"), and comma lists.
#include <string_view>
#include <vector>

namespace telim {

/// The text without blanks and tabs at either end.
std::string_view trimBlanks(std::string_view text);

/// The items of a list separated by `separator`, each trimmed; an empty text gives one empty
/// item.
std::vector<std::string_view> splitItems(std::string_view list, char separator = ',');

/// A whole decimal number (digits only) in [low, high]; false for anything else.
bool parseWholeNumber(std::string_view text, long low, long high, long& out);

/// A decimal number with an optional sign and decimal point ("-85.5", "3.6") in [low, high];
/// false for anything else.
bool parseDecimalNumber(std::string_view text, double low, double high, double& out);

/// A share 0..1 ("0.25") or a percentage 0..100 ("25%"), as a share; false for anything else.
bool parseShare(std::string_view text, double& out);

} // namespace telim
