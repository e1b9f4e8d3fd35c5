/*
 * Turns a six-record ChannelTable into the flat configuration image and checks images that were
 * read back. recordChecksum sums a record's leading bytes, storeChecksums writes that sum into
 * every record, and imageBytes joins the records in channel order. writeFrame stores the sums in
 * the caller's table and then puts the write command byte in front. imageWithChecksums does the
 * same on a copy, and firstBadRecord scans a received image one record at a time.
 */
#include "device/ConfigurationImage.h"

#include "model/RecordFields.h"

namespace telim {

std::uint16_t recordChecksum(const std::uint8_t* record) {
    unsigned sum = 0;
    for (int i = 0; i < field::kSummedBytes; ++i)
        sum += record[i];
    return static_cast<std::uint16_t>(sum);
}

int firstBadRecord(const std::uint8_t* image, bool (*unprogrammedFirst)(const std::uint8_t*),
                   bool* stoppedByRule) {
    // Cleared first, so the caller sees false whenever the search ends on a checksum mismatch or
    // finds no bad record.
    if (stoppedByRule) *stoppedByRule = false;
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        const std::uint8_t* record = image + ChannelRecord::kSize * c;
        // The rule is tried before the sum, so an unprogrammed record is reported that way even
        // when its checksum also fails.
        if (unprogrammedFirst && unprogrammedFirst(record)) {
            if (stoppedByRule) *stoppedByRule = true;
            return c;
        }
        if (recordChecksum(record) != field::kChecksum.getIn(record)) return c;
    }
    return -1;
}

std::uint16_t recordChecksum(const ChannelRecord& record) {
    return recordChecksum(record.raw().data());
}

void storeChecksums(ChannelTable& table) {
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        field::kChecksum.set(table.channel(c), recordChecksum(table.channel(c)));
    }
}

Bytes imageBytes(const ChannelTable& table) {
    Bytes out;
    out.reserve(kImageSize);
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        const auto& raw = table.channel(c).raw();
        out.insert(out.end(), raw.begin(), raw.end());
    }
    return out;
}

Bytes imageWithChecksums(const ChannelTable& table) {
    ChannelTable copy = table;
    storeChecksums(copy);
    return imageBytes(copy);
}

Bytes writeFrame(ChannelTable& table) {
    // The sums go into the caller's table first, so afterwards the table matches the bytes sent;
    // the frame is kImageSize + 1 bytes long.
    storeChecksums(table);
    Bytes out;
    out.reserve(kImageSize + 1);
    out.push_back(kWriteCommandByte);
    const Bytes image = imageBytes(table);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

Bytes readCommand() {
    return Bytes(4, kReadCommandByte);
}

} // namespace telim
