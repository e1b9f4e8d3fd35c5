#include "device/RemoteReadAnswer.h"

#include "device/ConfigurationImage.h"
#include "device/DeviceMessages.h"
#include "device/ReadAnswer.h"
#include "model/RecordFields.h"

namespace telim {

RemoteReadAnswer judgeRemoteReadAnswer(const Bytes& answer, std::uint8_t targetAddress) {
    RemoteReadAnswer out;
    if (answer.size() != kReadAnswerSize || answer[0] != targetAddress) {
        out.outcome = RemoteReadAnswer::Outcome::NewAttempt;
        return out;
    }
    const std::uint8_t* image = answer.data() + 1;
    // A high checksum byte of 128 or more cannot come from a sum of 22 bytes: the remote
    // modem was never programmed for this band.
    bool notProgrammed = false;
    const int bad = firstBadRecord(
        image, [](const std::uint8_t* record) { return field::kChecksum.getIn(record) >= 0x8000; },
        &notProgrammed);
    if (bad >= 0) {
        out.outcome = notProgrammed ? RemoteReadAnswer::Outcome::NotProgrammed
                                    : RemoteReadAnswer::Outcome::NewAttempt;
        out.message = notProgrammed ? kRemoteNotProgrammedMessage : kChecksumErrorMessage;
        out.badRecord = bad;
        return out;
    }
    return judgeSoundImage<RemoteReadAnswer>(image);
}

} // namespace telim
