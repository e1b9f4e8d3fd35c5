/*
 * Builds the modem error texts by putting each number into fixed wording; the counts go through
 * withLeadingBlank.
 */
#include "device/DeviceMessages.h"

#include "model/Numbers.h"

namespace telim {

std::string bandErrorMessage(std::int64_t subBand) {
    return "Error: band is " + withLeadingBlank(subBand) + "; not supported in this version";
}

std::string readLengthErrorMessage(std::int64_t length) {
    return "String lenght error: bytes are " + withLeadingBlank(length);
}

std::string writeAckLengthErrorMessage(std::int64_t length) {
    return "The number of the answer byte are " + withLeadingBlank(length) + " Expected 2 byte";
}

std::string writeAckCodeErrorMessage(std::uint8_t code) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Hexadecimal is built by hand with no leading zero: code 6 gives "6", 0x15 gives "15" and 0
    // gives "0".
    if (code >= 16) hex.push_back(digits[code >> 4]);
    hex.push_back(digits[code & 0x0F]);
    return "Answer: " + hex + " Expected 6 (ACK)";
}

} // namespace telim
