// A remote modem's answers as the remote exchange judges them: the read answer
// (judgeRemoteReadAnswer: the sender's address, then the image) and the write answer
// (judgeRemoteWriteAnswer: the sender's address, then bytes 1-6 of its record of channel 0).
// Each is judged for the sender the input names and for another one, and the write answer
// against the table's record that matches its echo, one that does not, and every variant.
// Properties: a wrong length or sender is a silent new attempt; a record whose byte 24 is 128
// or more ends the read, a wrong sum asks again; an accepted image built again gives the same
// bytes; the input turned into a sound image is never taken as unprogrammed.
#include "DeviceChecks.h"
#include "FuzzSupport.h"
#include "device/ConfigurationImage.h"
#include "device/ReadAnswer.h"
#include "device/RemoteReadAnswer.h"
#include "device/RemoteWriteAnswer.h"
#include "model/Variants.h"

#include <algorithm>

using namespace telim;
using namespace telim::fuzz;

namespace {

void checkSilentNewAttempt(const RemoteReadAnswer& read) {
    FUZZ_CHECK(read.outcome == RemoteReadAnswer::Outcome::NewAttempt);
    FUZZ_CHECK(!read.ends() && !read.accepted());
    FUZZ_CHECK(read.message.empty());
    FUZZ_CHECK(read.badRecord == -1);
}

void checkRemoteRead(const Bytes& answer, std::uint8_t target) {
    const RemoteReadAnswer read = judgeRemoteReadAnswer(answer, target);
    if (answer.size() != kReadAnswerSize || answer[0] != target) {
        checkSilentNewAttempt(read);
        return;
    }
    const std::uint8_t* image = answer.data() + 1;
    for (std::size_t c = 0; c < kRecords; ++c) {
        const std::uint8_t* record = image + kRecordSize * c;
        if (record[23] >= 128) {
            FUZZ_CHECK(read.outcome == RemoteReadAnswer::Outcome::NotProgrammed);
            FUZZ_CHECK(read.ends() && !read.message.empty());
            FUZZ_CHECK(read.badRecord == static_cast<int>(c));
            return;
        }
        if (!sumHolds(record)) {
            FUZZ_CHECK(read.outcome == RemoteReadAnswer::Outcome::NewAttempt);
            FUZZ_CHECK(!read.message.empty());
            FUZZ_CHECK(read.badRecord == static_cast<int>(c));
            return;
        }
    }
    const int subBand = image[0] >> 4;
    FUZZ_CHECK(read.image.subBand == subBand);
    FUZZ_CHECK(!read.message.empty() && read.ends());
    if (subBand < 1 || subBand > 14) {
        FUZZ_CHECK(read.outcome == RemoteReadAnswer::Outcome::BandError);
        return;
    }
    FUZZ_CHECK(read.accepted());
    ChannelTable table;
    read.image.copyInto(table);
    const Bytes rebuilt = imageWithChecksums(table);
    FUZZ_CHECK(std::equal(rebuilt.begin(), rebuilt.end(), answer.begin() + 1));
    FUZZ_CHECK(read.image.secondFamily == ((image[2] & 0x80) != 0));
}

void checkRemoteWrite(const Bytes& answer, std::uint8_t target, const ChannelRecord& record0,
                      int variant) {
    const RemoteWriteAnswer write = judgeRemoteWriteAnswer(answer, target, record0, variant);
    bool echoed = answer.size() >= 7 && answer[0] == target;
    for (int b = 1; echoed && b <= 6; ++b)
        echoed = answer[static_cast<std::size_t>(b)] == record0.byte(b);
    if (!echoed) {
        FUZZ_CHECK(write.outcome == RemoteWriteAnswer::Outcome::NewAttempt);
        FUZZ_CHECK(!write.ends() && write.message.empty());
        return;
    }
    FUZZ_CHECK(write.ends() && !write.message.empty());
    if (answer.size() > 7) {
        FUZZ_CHECK(write.outcome == RemoteWriteAnswer::Outcome::Mismatch);
        return;
    }
    const int subBand = answer[1] >> 4;
    FUZZ_CHECK(write.subBand == subBand);
    if (subBand < 1 || subBand > 14) {
        FUZZ_CHECK(write.outcome == RemoteWriteAnswer::Outcome::BandError);
        return;
    }
    FUZZ_CHECK(write.accepted() == (subBandToVariant(subBand) == variant));
    if (!write.accepted()) FUZZ_CHECK(write.outcome == RemoteWriteAnswer::Outcome::Mismatch);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes answer = bytesOf(data, size);
    const std::uint8_t sender = size > 0 ? data[0] : 7;
    const auto other = static_cast<std::uint8_t>(sender + 1);

    checkRemoteRead(answer, sender);
    checkRemoteRead(answer, other);

    // The input as a sound answer of the sender: never unprogrammed, accepted when its
    // sub-band is 1..14.
    Bytes sound = filledFrom(data, size, kReadAnswerSize);
    storeSums(sound.data() + 1);
    const RemoteReadAnswer soundRead = judgeRemoteReadAnswer(sound, sound[0]);
    const int subBand = sound[1] >> 4;
    FUZZ_CHECK(soundRead.accepted() == (subBand >= 1 && subBand <= 14));
    checkRemoteRead(sound, sound[0]);

    // The table's record 0 as the answer echoes it, and with one echoed byte changed.
    ChannelRecord echoedRecord;
    for (int b = 1; b <= ChannelRecord::kSize; ++b)
        echoedRecord.byte(b) = size > 0 ? data[static_cast<std::size_t>(b) % size] : 0;
    ChannelRecord otherRecord = echoedRecord;
    const int changed = size > 0 ? 1 + data[size - 1] % 6 : 1;
    otherRecord.byte(changed) = static_cast<std::uint8_t>(otherRecord.byte(changed) ^ 0x01);
    for (int variant = 1; variant <= 4; ++variant) {
        checkRemoteWrite(answer, sender, echoedRecord, variant);
        checkRemoteWrite(answer, sender, otherRecord, variant);
        checkRemoteWrite(answer, other, echoedRecord, variant);
    }
    return 0;
}
