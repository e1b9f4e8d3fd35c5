#pragma once
// The modem's whole configuration as one block: the six 24-byte channel records one after
// another, channel index 0 first (byte b of channel c at offset 24 * c + b - 1). Bytes 23-24
// of every record hold the sum of its bytes 1-22, low byte first.
#include "model/Bytes.h"
#include "model/ChannelRecord.h"
#include "model/ChannelTable.h"

#include <cstddef>
#include <cstdint>

namespace telim {

inline constexpr std::size_t kImageSize = 144;
/// The byte that announces a configuration image to the local modem.
inline constexpr std::uint8_t kWriteCommandByte = 0x90;
/// The local read command: four bytes of this value.
inline constexpr std::uint8_t kReadCommandByte = 0x03;

/// The record checksum: the sum of bytes 1-22 (at most 22 * 255 = 5610, no wrap).
std::uint16_t recordChecksum(const ChannelRecord& record);

/// The record checksum of 24 raw record bytes starting at `record` (bytes 1-22 summed).
std::uint16_t recordChecksum(const std::uint8_t* record);

/// The first of the six records of a 144-byte image whose stored checksum (bytes 23-24)
/// is not its sum, -1 when all agree. `unprogrammedFirst`, when given, is checked on each
/// record before its sum and stops the search where it holds (the record index is returned
/// and `*stoppedByRule` set).
int firstBadRecord(const std::uint8_t* image,
                   bool (*unprogrammedFirst)(const std::uint8_t*) = nullptr,
                   bool* stoppedByRule = nullptr);

/// Stores each record's checksum in its bytes 23 (sum mod 256) and 24 (sum / 256).
void storeChecksums(ChannelTable& table);

/// The 144 bytes of the table exactly as it holds them.
Bytes imageBytes(const ChannelTable& table);

/// The 144 bytes with freshly computed checksums, leaving the table untouched (remote write).
Bytes imageWithChecksums(const ChannelTable& table);

/// The local write frame: stores the checksums in the table, then 0x90 followed by the image.
Bytes writeFrame(ChannelTable& table);

/// The local read command: four bytes of value 3.
Bytes readCommand();

} // namespace telim
