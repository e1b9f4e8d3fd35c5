/*
 * Parses box text made only of digits, and stops at the first value above 99999 so that no length
 * of text can overflow an int.
 */
#include "device/DecimalField.h"

#include "model/Numbers.h"

namespace telim {

std::optional<int> decimalFieldValue(std::string_view text) {
    if (!isAllDigits(text)) return std::nullopt;
    int value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        if (value > 99999) return 99999;
    }
    return value;
}

} // namespace telim
