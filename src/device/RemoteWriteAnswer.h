#pragma once
// A remote modem's answer to a remote write: its address, then bytes 1-6 of its record of
// channel index 0 as it now stands. A longer answer with the right sender and echo comes from
// a modem of another band.
#include "model/Bytes.h"
#include "model/ChannelRecord.h"

#include <cstdint>
#include <string>

namespace telim {

/// The bytes of channel 1's record a remote modem echoes after its address.
inline constexpr int kEchoedRecordBytes = 6;

struct RemoteWriteAnswer {
    enum class Outcome {
        Accepted,   ///< written; the caller takes `subBand` as the current sub-band
        NewAttempt, ///< resend the frame
        Mismatch,   ///< the remote modem is of another variant: the operation ends
        BandError   ///< the echoed sub-band is outside 1..14: the operation ends
    };

    Outcome outcome = Outcome::NewAttempt;
    /// The status text; empty for a new attempt.
    std::string message;
    /// Bits 4-7 of the echoed header byte, when the echo matched.
    int subBand = 0;

    /// True when the write is done.
    bool accepted() const { return outcome == Outcome::Accepted; }
    /// True when the operation ends here (success or a final failure).
    bool ends() const { return outcome != Outcome::NewAttempt; }
};

/// Judges a remote write answer of any length against the target address, the table's record
/// of channel index 0 and the current variant (1..4). Answers of 1 to 6 bytes are new
/// attempts, even when they start with the target address.
RemoteWriteAnswer judgeRemoteWriteAnswer(const Bytes& answer, std::uint8_t targetAddress,
                                         const ChannelRecord& tableRecord0, int currentVariant);

} // namespace telim
