#pragma once
// The local modem's two-byte acknowledge of a write frame. The first byte carries the modem's
// sub-band in bits 4-7 and the code 6 (first family) or 7 (second family) in bits 0-3; the
// second byte carries nothing.
#include "model/Bytes.h"
#include "model/ChannelRecord.h"

#include <cstdint>
#include <string>

namespace telim {

struct WriteAck {
    enum class Outcome {
        Accepted,    ///< the write is done
        Mismatch,    ///< the modem is of another variant or family: defaults must be reloaded
        NoAnswer,    ///< nothing arrived
        WrongLength, ///< not exactly two bytes
        WrongCode,   ///< bits 0-3 neither 6 nor 7
        BandError    ///< the reported sub-band is outside 1..14
    };

    Outcome outcome = Outcome::NoAnswer;
    /// The status text, success included.
    std::string message;
    /// Bits 4-7 of the first byte; set once the code was 6 or 7.
    int answerSubBand = 0;
    /// The acknowledge bit x: true for code 7 (second family), false for code 6.
    bool secondFamily = false;

    /// True when the write was taken by a modem of the same variant and family.
    bool accepted() const { return outcome == Outcome::Accepted; }
    /// True for the band mismatch, the one failure that changes the table and selections.
    bool mismatch() const { return outcome == Outcome::Mismatch; }
};

/// Judges a write acknowledge of any length against the current variant (1..4) and the
/// second-family flag of channel index 0 in the table.
WriteAck judgeWriteAck(const Bytes& answer, int currentVariant, bool secondFamilyFlag);

/// Channel 1's record after a mismatch: the active flags of the six channels kept, the
/// seventh bit of the active mask cleared, the second-family flag as the modem answered.
void applyFamilyAfterMismatch(ChannelRecord& first, bool secondFamily);

} // namespace telim
