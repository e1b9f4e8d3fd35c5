#pragma once
// What a configuration file holds: the sub-band selected when it was written, the serial
// port number in use, and bytes 1..22 of the six channel records. Bytes 23-24 (the
// record checksum) are never stored; the write sequence computes them again.
#include "model/ChannelTable.h"

#include <array>
#include <cstdint>

namespace telim {

struct ConfigFileData {
    static constexpr int kStoredBytes = 22;
    using StoredRecord = std::array<std::uint8_t, kStoredBytes>;

    int subBand = 0;
    int port = 0;
    /// records[c][n - 1] is byte n (1..22) of channel index c (0..5).
    std::array<StoredRecord, ChannelTable::kChannels> records{};

    /// The stored part of a channel table, tagged with a sub-band and a port number.
    static ConfigFileData fromTable(int subBand, int port, const ChannelTable& table);

    /// Copies bytes 1..22 of every record into the table; bytes 23-24 keep their values.
    void applyTo(ChannelTable& table) const;

    /// Byte number n (1..22) of channel index c (0..5).
    std::uint8_t byte(int c, int n) const;

    bool operator==(const ConfigFileData& o) const {
        return subBand == o.subBand && port == o.port && records == o.records;
    }
    bool operator!=(const ConfigFileData& o) const { return !(*this == o); }
};

} // namespace telim
