/*
 * Copies the stored bytes 1 to 22 of each channel between a ChannelTable and ConfigFileData. Byte
 * numbers start at 1 and array indexes at 0.
 */
#include "files/ConfigFileData.h"

#include <cassert>

namespace telim {

ConfigFileData ConfigFileData::fromTable(int subBand, int port, const ChannelTable& table) {
    ConfigFileData data;
    data.subBand = subBand;
    data.port = port;
    for (int c = 0; c < ChannelTable::kChannels; ++c)
        for (int n = 1; n <= kStoredBytes; ++n)
            data.records[static_cast<std::size_t>(c)][static_cast<std::size_t>(n - 1)] =
                table.at(c, n);
    return data;
}

// Bytes 23 and 24 of each record are never written, so the table keeps the checksums it already
// held.
void ConfigFileData::applyTo(ChannelTable& table) const {
    for (int c = 0; c < ChannelTable::kChannels; ++c)
        for (int n = 1; n <= kStoredBytes; ++n)
            table.at(c, n) = byte(c, n);
}

std::uint8_t ConfigFileData::byte(int c, int n) const {
    assert(c >= 0 && c < ChannelTable::kChannels && n >= 1 && n <= kStoredBytes);
    // n - 1 turns the byte number into the array index: byte 1 is records[c][0].
    return records[static_cast<std::size_t>(c)][static_cast<std::size_t>(n - 1)];
}

} // namespace telim
