#pragma once
// What a verified configuration image brings into the channel table: bytes 1-22 of the six
// records, the sub-band of the first header byte and the second-family bit.
#include "model/ChannelTable.h"

#include <array>
#include <cstdint>

namespace telim {

struct ReceivedImage {
    /// Bytes 1-22 of channel index 0..5.
    std::array<std::array<std::uint8_t, 22>, ChannelTable::kChannels> records{};
    /// Bits 4-7 of byte 1 of channel index 0.
    int subBand = 0;
    /// Bit 7 of byte 3 of channel index 0.
    bool secondFamily = false;

    /// Takes the records from 144 image bytes starting at `image` (no checks).
    static ReceivedImage fromImage(const std::uint8_t* image);

    /// Copies bytes 1-22 of every record into the table; the table keeps its bytes 23-24.
    void copyInto(ChannelTable& table) const;
};

} // namespace telim
