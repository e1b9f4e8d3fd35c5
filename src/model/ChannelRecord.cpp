/*
 * Maps the record's 1-based byte numbers onto its 0-based array, so byte 1 is element 0 and byte
 * 24 is element 23.
 */
#include "model/ChannelRecord.h"

#include <cassert>

namespace telim {

std::uint8_t& ChannelRecord::byte(int n) {
    assert(n >= 1 && n <= kSize);
    return bytes_[static_cast<std::size_t>(n - 1)];
}

std::uint8_t ChannelRecord::byte(int n) const {
    assert(n >= 1 && n <= kSize);
    return bytes_[static_cast<std::size_t>(n - 1)];
}

} // namespace telim
