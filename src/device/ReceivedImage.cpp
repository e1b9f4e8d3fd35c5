/*
 * Lifts the summed bytes of each record out of a raw image, with record c starting at c times the
 * record size, and reads the sub-band and second-family flag from header fields. copyInto writes
 * those bytes back as table bytes 1..22.
 */
#include "device/ReceivedImage.h"

#include "model/RecordFields.h"

namespace telim {

ReceivedImage ReceivedImage::fromImage(const std::uint8_t* image) {
    ReceivedImage out;
    for (std::size_t c = 0; c < out.records.size(); ++c)
        for (std::size_t b = 0; b < static_cast<std::size_t>(field::kSummedBytes); ++b)
            out.records[c][b] = image[static_cast<std::size_t>(ChannelRecord::kSize) * c + b];
    // Division by 16 keeps bits 4-7: a header value of 0x53 gives sub-band 5.
    out.subBand = field::kHeader.getIn(image) / 16;
    out.secondFamily = field::kSecondFamily.getIn(image) != 0;
    return out;
}

void ReceivedImage::copyInto(ChannelTable& table) const {
    for (int c = 0; c < ChannelTable::kChannels; ++c)
        for (int b = 1; b <= field::kSummedBytes; ++b)
            table.at(c, b) = records[static_cast<std::size_t>(c)][static_cast<std::size_t>(b - 1)];
}

} // namespace telim
