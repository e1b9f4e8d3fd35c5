/*
 * Judges the local modem's write acknowledge through successive checks: empty, length, low-nibble
 * code, sub-band, then variant and family. It stops at the first check that fails. It also repairs
 * channel 1's record after a mismatch.
 */
#include "device/WriteAck.h"

#include "device/DeviceMessages.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

namespace telim {

WriteAck judgeWriteAck(const Bytes& answer, int currentVariant, bool secondFamilyFlag) {
    WriteAck out;
    if (answer.empty()) {
        out.outcome = WriteAck::Outcome::NoAnswer;
        out.message = kNoAnswerMessage;
        return out;
    }
    if (answer.size() != 2) {
        out.outcome = WriteAck::Outcome::WrongLength;
        out.message = writeAckLengthErrorMessage(static_cast<std::int64_t>(answer.size()));
        return out;
    }
    const std::uint8_t b = answer[0];
    // A first byte of 0x37 gives code 7, second family, sub-band 3.
    const int code = b & 0x0F;
    if (code != 6 && code != 7) {
        out.outcome = WriteAck::Outcome::WrongCode;
        out.message = writeAckCodeErrorMessage(b);
        return out;
    }
    out.secondFamily = code == 7;
    out.answerSubBand = b >> 4;
    // The code is already 6 or 7 here, so secondFamily and answerSubBand stay set even on a band
    // error.
    if (out.answerSubBand < 1 || out.answerSubBand > 14) {
        out.outcome = WriteAck::Outcome::BandError;
        out.message = bandErrorMessage(out.answerSubBand);
        return out;
    }
    // A first-family answer to a table marked second family is no mismatch; the reverse is.
    const bool mismatched = subBandToVariant(out.answerSubBand) != currentVariant ||
                            (out.secondFamily && !secondFamilyFlag);
    if (mismatched) {
        out.outcome = WriteAck::Outcome::Mismatch;
        out.message = kWriteMismatchMessage;
        return out;
    }
    out.outcome = WriteAck::Outcome::Accepted;
    out.message = kWriteSuccessMessage;
    return out;
}

void applyFamilyAfterMismatch(ChannelRecord& first, bool secondFamily) {
    // Masking with 0x3F keeps bits 0-5 and clears every bit above them; the family flag then
    // follows the modem's answer.
    field::kActiveChannels.set(first, field::kActiveChannels.get(first) & 0x3F);
    field::kSecondFamily.setOn(first, secondFamily);
}

} // namespace telim
