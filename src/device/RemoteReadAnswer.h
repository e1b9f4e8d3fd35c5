#pragma once
// A remote modem's answer to the remote read, relayed by the local one: 145 bytes, the
// answering modem's address and then its configuration image.
#include "device/ReceivedImage.h"
#include "model/Bytes.h"

#include <cstdint>
#include <string>

namespace telim {

struct RemoteReadAnswer {
    enum class Outcome {
        Accepted,      ///< the image may be copied into the table
        NewAttempt,    ///< resend the frame; `message` is shown meanwhile when not empty
        NotProgrammed, ///< a stored checksum cannot be a sum: the operation ends
        BandError      ///< sub-band outside 1..14: the operation ends
    };

    Outcome outcome = Outcome::NewAttempt;
    /// The status text; empty for a silent new attempt.
    std::string message;
    /// Filled when accepted; the sub-band is also set on a band error.
    ReceivedImage image;
    /// Channel index of the record that failed its check, -1 otherwise.
    int badRecord = -1;

    /// True when the image may be copied into the table.
    bool accepted() const { return outcome == Outcome::Accepted; }
    /// True when the operation ends here (success or a final failure).
    bool ends() const { return outcome != Outcome::NewAttempt; }
};

/// Judges a remote read answer of any length for the target address: wrong length or sender
/// means a silent new attempt; then record by record a byte 24 of 128 or more ends the
/// operation and a checksum difference is a new attempt; then the sub-band 1..14.
RemoteReadAnswer judgeRemoteReadAnswer(const Bytes& answer, std::uint8_t targetAddress);

} // namespace telim
