#pragma once
// The local modem's answer to the read command: 145 bytes, the 144-byte configuration image
// and one byte nobody uses. A modem that was never configured holds no valid checksums.
#include "device/DeviceMessages.h"
#include "device/ReceivedImage.h"
#include "model/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace telim {

struct ReadAnswer {
    enum class Outcome { Accepted, NoAnswer, WrongLength, ChecksumError, BandError };

    Outcome outcome = Outcome::NoAnswer;
    /// The status text, success included.
    std::string message;
    /// Filled when accepted; the sub-band is also set on a band error.
    ReceivedImage image;
    /// Channel index of the first record with a wrong checksum, -1 otherwise.
    int badRecord = -1;

    /// True when the image may be copied into the table.
    bool accepted() const { return outcome == Outcome::Accepted; }
};

inline constexpr std::size_t kReadAnswerSize = 145;

/// The last step of judging a read answer whose records are sound (local or remote, `Answer`
/// being ReadAnswer or RemoteReadAnswer): accepted, or the band error when the image's
/// sub-band is outside 1..14.
template <class Answer> Answer judgeSoundImage(const std::uint8_t* image) {
    Answer out;
    const ReceivedImage received = ReceivedImage::fromImage(image);
    if (received.subBand < 1 || received.subBand > 14) {
        out.outcome = Answer::Outcome::BandError;
        out.message = bandErrorMessage(received.subBand);
        out.image.subBand = received.subBand;
        return out;
    }
    out.outcome = Answer::Outcome::Accepted;
    out.message = kReadSuccessMessage;
    out.image = received;
    return out;
}

/// Judges a local read answer of any length: length 145, then the checksums of records
/// 0..5, then the sub-band 1..14.
ReadAnswer judgeReadAnswer(const Bytes& answer);

} // namespace telim
