#pragma once
// Facts about configuration images that the device harnesses check answers against, worked
// out here from the record layout rather than taken from the code under test.
#include "model/Bytes.h"

#include <cstddef>
#include <cstdint>

namespace telim::fuzz {

inline constexpr std::size_t kRecordSize = 24;
inline constexpr std::size_t kRecords = 6;
inline constexpr std::size_t kImageBytes = kRecordSize * kRecords; // 144

/// The sum of bytes 1-22 of the record at `record`.
inline unsigned sumOf(const std::uint8_t* record) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < 22; ++i)
        sum += record[i];
    return sum;
}

/// True when bytes 23-24 of the record hold the sum of bytes 1-22, low byte first.
inline bool sumHolds(const std::uint8_t* record) {
    return sumOf(record) == record[22] + 256u * record[23];
}

/// Stores each record's sum into its bytes 23-24 (144 bytes at `image`).
inline void storeSums(std::uint8_t* image) {
    for (std::size_t c = 0; c < kRecords; ++c) {
        std::uint8_t* record = image + kRecordSize * c;
        const unsigned sum = sumOf(record);
        record[22] = static_cast<std::uint8_t>(sum % 256);
        record[23] = static_cast<std::uint8_t>(sum / 256);
    }
}

/// `size` bytes: the input repeated (zeros for an empty input).
inline Bytes filledFrom(const std::uint8_t* data, std::size_t size, std::size_t length) {
    Bytes out(length, 0);
    if (size == 0) return out;
    for (std::size_t i = 0; i < length; ++i)
        out[i] = data[i % size];
    return out;
}

} // namespace telim::fuzz
