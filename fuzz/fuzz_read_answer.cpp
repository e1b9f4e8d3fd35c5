// The local modem's answer to the read command, as the read judges it (judgeReadAnswer), and
// the image it brings (ReceivedImage, the image builders of ConfigurationImage). Properties:
// the outcome follows from the length, the record sums and the sub-band alone; an accepted
// image copied into a table gives the same 144 bytes back when built again, and the write
// frame carries them; the input turned into a sound image is accepted exactly when its
// sub-band is 1..14.
#include "DeviceChecks.h"
#include "FuzzSupport.h"
#include "device/ConfigurationImage.h"
#include "device/ReadAnswer.h"
#include "device/ReceivedImage.h"

#include <algorithm>

using namespace telim;
using namespace telim::fuzz;

namespace {

void checkAcceptedImage(const ReadAnswer& read, const Bytes& answer) {
    const ReceivedImage& image = read.image;
    for (std::size_t c = 0; c < kRecords; ++c)
        FUZZ_CHECK(std::equal(image.records[c].begin(), image.records[c].end(),
                              answer.begin() + static_cast<std::ptrdiff_t>(kRecordSize * c)));
    FUZZ_CHECK(image.secondFamily == ((answer[2] & 0x80) != 0));

    ChannelTable table;
    image.copyInto(table);
    const Bytes rebuilt = imageWithChecksums(table);
    FUZZ_CHECK(rebuilt.size() == kImageBytes);
    FUZZ_CHECK(std::equal(rebuilt.begin(), rebuilt.end(), answer.begin()));
    const Bytes frame = writeFrame(table);
    FUZZ_CHECK(frame.size() == kImageBytes + 1 && frame[0] == kWriteCommandByte);
    FUZZ_CHECK(std::equal(rebuilt.begin(), rebuilt.end(), frame.begin() + 1));
    FUZZ_CHECK(imageBytes(table) == rebuilt);
}

void checkRead(const Bytes& answer) {
    const ReadAnswer read = judgeReadAnswer(answer);
    FUZZ_CHECK(!read.message.empty());
    if (answer.empty()) {
        FUZZ_CHECK(read.outcome == ReadAnswer::Outcome::NoAnswer);
        return;
    }
    if (answer.size() != kReadAnswerSize) {
        FUZZ_CHECK(read.outcome == ReadAnswer::Outcome::WrongLength);
        FUZZ_CHECK(!read.accepted());
        return;
    }
    int firstBad = -1;
    for (std::size_t c = 0; c < kRecords && firstBad < 0; ++c)
        if (!sumHolds(answer.data() + kRecordSize * c)) firstBad = static_cast<int>(c);
    if (firstBad >= 0) {
        FUZZ_CHECK(read.outcome == ReadAnswer::Outcome::ChecksumError);
        FUZZ_CHECK(read.badRecord == firstBad);
        return;
    }
    FUZZ_CHECK(read.badRecord == -1);
    const int subBand = answer[0] >> 4;
    FUZZ_CHECK(read.image.subBand == subBand);
    if (subBand < 1 || subBand > 14) {
        FUZZ_CHECK(read.outcome == ReadAnswer::Outcome::BandError);
        return;
    }
    FUZZ_CHECK(read.accepted());
    checkAcceptedImage(read, answer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes answer = bytesOf(data, size);
    checkRead(answer);

    // The image finder on any 144 bytes or more.
    if (size >= kImageBytes) {
        int firstBad = -1;
        for (std::size_t c = 0; c < kRecords && firstBad < 0; ++c)
            if (!sumHolds(data + kRecordSize * c)) firstBad = static_cast<int>(c);
        FUZZ_CHECK(firstBadRecord(data) == firstBad);
    }

    // The input as a sound answer: 145 bytes with the record sums in place.
    Bytes sound = filledFrom(data, size, kReadAnswerSize);
    storeSums(sound.data());
    const ReadAnswer read = judgeReadAnswer(sound);
    const int subBand = sound[0] >> 4;
    FUZZ_CHECK(read.accepted() == (subBand >= 1 && subBand <= 14));
    checkRead(sound);
    return 0;
}
