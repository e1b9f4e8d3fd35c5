/*
 * Hands out the six channel records by 0-based index; the range is only asserted, and asserts
 * vanish under NDEBUG.
 */
#include "model/ChannelTable.h"

#include <cassert>

namespace telim {

ChannelRecord& ChannelTable::channel(int c) {
    assert(c >= 0 && c < kChannels);
    return records_[static_cast<std::size_t>(c)];
}

const ChannelRecord& ChannelTable::channel(int c) const {
    assert(c >= 0 && c < kChannels);
    return records_[static_cast<std::size_t>(c)];
}

} // namespace telim
