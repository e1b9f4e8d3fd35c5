#pragma once
// The in-memory copy of a modem's channel configuration: six records, channel index
// 0..5 ("Channel 1".."Channel 6").
#include "model/ChannelRecord.h"

#include <array>

namespace telim {

class ChannelTable {
public:
    static constexpr int kChannels = 6;

    /// Record of channel index c (0..5). Out-of-range indexes are asserted.
    ChannelRecord& channel(int c);
    const ChannelRecord& channel(int c) const;

    /// Byte number n (1..24) of channel index c (0..5).
    std::uint8_t& at(int c, int n) { return channel(c).byte(n); }
    std::uint8_t at(int c, int n) const { return channel(c).byte(n); }

    bool operator==(const ChannelTable& o) const { return records_ == o.records_; }
    bool operator!=(const ChannelTable& o) const { return !(*this == o); }

private:
    std::array<ChannelRecord, kChannels> records_{};
};

} // namespace telim
