/*
 * Judges a remote modem's answer to a remote write in a fixed order: sender and echo, then length,
 * then the echoed sub-band, then its variant. An answer that fails the first test becomes a
 * default RemoteWriteAnswer, a new attempt with no message. Every later branch builds a finished
 * answer through ending().
 */
#include "device/RemoteWriteAnswer.h"

#include "device/DeviceMessages.h"
#include "model/Variants.h"

#include <algorithm>
#include <utility>

namespace telim {

namespace {

// The answer needs at least seven bytes: the target address, then six bytes equal to the first six
// bytes of the table's record 0.
bool senderAndEchoMatch(const Bytes& answer, std::uint8_t target, const ChannelRecord& rec0) {
    if (answer.size() < 1 + kEchoedRecordBytes || answer[0] != target) return false;
    return std::equal(answer.begin() + 1, answer.begin() + 1 + kEchoedRecordBytes,
                      rec0.raw().begin());
}

RemoteWriteAnswer ending(RemoteWriteAnswer::Outcome outcome, std::string message) {
    RemoteWriteAnswer out;
    out.outcome = outcome;
    out.message = std::move(message);
    return out;
}

} // namespace

RemoteWriteAnswer judgeRemoteWriteAnswer(const Bytes& answer, std::uint8_t targetAddress,
                                         const ChannelRecord& tableRecord0, int currentVariant) {
    // Empty, short (the six echo bytes are not all there), wrong sender or wrong echo.
    if (!senderAndEchoMatch(answer, targetAddress, tableRecord0)) return RemoteWriteAnswer{};
    // Only an answer of exactly seven bytes gets past this test to the sub-band check.
    if (answer.size() > 7)
        return ending(RemoteWriteAnswer::Outcome::Mismatch, kRemoteWriteMismatchMessage);
    // The echo matched, so answer[1] equals the record's first byte, and the sub-band is its top
    // four bits: 0x35 gives 3.
    const int subBand = answer[1] >> 4;
    // Sub-bands outside 1..14 are refused wherever they come from a modem.
    if (subBand < 1 || subBand > 14) {
        RemoteWriteAnswer out =
            ending(RemoteWriteAnswer::Outcome::BandError, bandErrorMessage(subBand));
        out.subBand = subBand;
        return out;
    }
    RemoteWriteAnswer out =
        subBandToVariant(subBand) != currentVariant
            ? ending(RemoteWriteAnswer::Outcome::Mismatch, kRemoteWriteMismatchMessage)
            : ending(RemoteWriteAnswer::Outcome::Accepted, kRemoteWriteSuccessMessage);
    out.subBand = subBand;
    return out;
}

} // namespace telim
