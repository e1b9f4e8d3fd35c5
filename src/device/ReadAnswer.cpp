/*
 * Judges a local read answer through checks in a fixed order. An empty answer is no answer, any
 * size other than 145 is a length error, and a failed record checksum is a checksum error. Only
 * then is the sub-band judged, by judgeSoundImage.
 */
#include "device/ReadAnswer.h"

#include "device/ConfigurationImage.h"
#include "device/DeviceMessages.h"

namespace telim {

ReadAnswer judgeReadAnswer(const Bytes& answer) {
    ReadAnswer out;
    if (answer.empty()) {
        out.outcome = ReadAnswer::Outcome::NoAnswer;
        out.message = kNoAnswerMessage;
        return out;
    }
    if (answer.size() != kReadAnswerSize) {
        out.outcome = ReadAnswer::Outcome::WrongLength;
        out.message = readLengthErrorMessage(static_cast<std::int64_t>(answer.size()));
        return out;
    }
    const std::uint8_t* image = answer.data();
    // A negative result means every record passed, so the sub-band is looked at only for an image
    // whose checksums all match.
    if (const int bad = firstBadRecord(image); bad >= 0) {
        out.outcome = ReadAnswer::Outcome::ChecksumError;
        out.message = kChecksumErrorMessage;
        out.badRecord = bad;
        return out;
    }
    return judgeSoundImage<ReadAnswer>(image);
}

} // namespace telim
