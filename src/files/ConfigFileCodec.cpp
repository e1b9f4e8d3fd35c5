/*
 * Converts ConfigFileData to and from the one-line text form. encodeLine writes the magic, the
 * sub-band, the port and the record bytes as hex. parseLine checks length and magic, then the
 * sub-band, then decodes into a scratch copy. canEncode is the shared gate: encodeLine enforces
 * it, and callers check it before writing.
 */
#include "files/ConfigFileCodec.h"

#include <stdexcept>

namespace telim {

namespace {

constexpr int kLowestSubBand = 1;
constexpr int kHighestSubBand = 14;

// A character of the sub-band or port number: its digit value, 0 for anything else.
int digitValue(char c) {
    // A non-digit maps to 0, so a sub-band written as "0x" reads as 0 and fails the band check
    // rather than the format check.
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

// Upper-case hexadecimal digit value, or -1 (lower case is not accepted).
int hexValue(char c) {
    // Lower-case a to f give -1, so a line written with lower-case hex is bad format.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool ConfigFileCodec::canEncode(const ConfigFileData& data) {
    return data.subBand >= 0 && data.subBand <= kMaxNumber && data.port >= 0 &&
           data.port <= kMaxNumber;
}

std::string ConfigFileCodec::encodeLine(const ConfigFileData& data) {
    if (!canEncode(data))
        throw std::out_of_range("sub-band or port number does not fit the configuration line");
    static const char digits[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(kLongLine);
    line.append(kMagic);
    // The sub-band always takes two digits: 5 gives "05" and 14 gives "14". canEncode keeps it
    // below 100, so the tens digit stays 0 to 9.
    line.push_back(static_cast<char>('0' + data.subBand / 10));
    line.push_back(static_cast<char>('0' + data.subBand % 10));
    // The port has no padding: 3 adds one character (276 in all) and 12 adds two (277). parseLine
    // tells the width from the length alone.
    line.append(std::to_string(data.port));
    for (const auto& record : data.records) {
        for (std::uint8_t b : record) {
            // High nibble first: byte 0x3A becomes "3A".
            line.push_back(digits[b >> 4]);
            line.push_back(digits[b & 0x0F]);
        }
    }
    return line;
}

ConfigFileResult ConfigFileCodec::parseLine(std::string_view line) {
    // Length is checked before any index, so line[9] to line[12] and the 264 hex characters after
    // them all lie inside the line: 12 + 264 = 276 and 13 + 264 = 277.
    if ((line.size() != kShortLine && line.size() != kLongLine) ||
        line.substr(0, kMagic.size()) != kMagic)
        return ConfigFileError::badFormat();

    const int subBand = digitValue(line[9]) * 10 + digitValue(line[10]);
    // Rejected before any hex is read, so a file naming sub-band 15 reports the band even when its
    // data is also malformed.
    if (subBand < kLowestSubBand || subBand > kHighestSubBand)
        return ConfigFileError::bandNotSupported(subBand);

    int port = digitValue(line[11]);
    std::size_t pos = 12;
    if (line.size() == kLongLine) {
        port = port * 10 + digitValue(line[12]);
        pos = 13;
    }

    // Decoded into a scratch copy: the caller's table is touched only on success.
    ConfigFileData data;
    data.subBand = subBand;
    data.port = port;
    for (auto& record : data.records) {
        for (std::uint8_t& b : record) {
            const int high = hexValue(line[pos]);
            const int low = hexValue(line[pos + 1]);
            if (high < 0 || low < 0) return ConfigFileError::badFormat();
            b = static_cast<std::uint8_t>(high * 16 + low);
            pos += 2;
        }
    }
    return data;
}

} // namespace telim
