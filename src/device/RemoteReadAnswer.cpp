#include "device/RemoteReadAnswer.h"

#include "device/ConfigurationImage.h"
#include "device/DeviceMessages.h"
#include "device/ReadAnswer.h"

namespace telim {

RemoteReadAnswer judgeRemoteReadAnswer(const Bytes& answer, std::uint8_t targetAddress) {
    RemoteReadAnswer out;
    if (answer.size() != kReadAnswerSize || answer[0] != targetAddress) {
        out.outcome = RemoteReadAnswer::Outcome::NewAttempt;
        return out;
    }
    const std::uint8_t* image = answer.data() + 1;
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        const std::uint8_t* record = image + 24 * c;
        // A high checksum byte of 128 or more cannot come from a sum of 22 bytes: the remote
        // modem was never programmed for this band.
        if (record[23] >= 128) {
            out.outcome = RemoteReadAnswer::Outcome::NotProgrammed;
            out.message = kRemoteNotProgrammedMessage;
            out.badRecord = c;
            return out;
        }
        const unsigned stored = record[22] + 256u * record[23];
        if (recordChecksum(record) != stored) {
            out.outcome = RemoteReadAnswer::Outcome::NewAttempt;
            out.message = kChecksumErrorMessage;
            out.badRecord = c;
            return out;
        }
    }
    const ReceivedImage received = ReceivedImage::fromImage(image);
    if (received.subBand < 1 || received.subBand > 14) {
        out.outcome = RemoteReadAnswer::Outcome::BandError;
        out.message = bandErrorMessage(received.subBand);
        out.image.subBand = received.subBand;
        return out;
    }
    out.outcome = RemoteReadAnswer::Outcome::Accepted;
    out.message = kReadSuccessMessage;
    out.image = received;
    return out;
}

} // namespace telim
