/*
 * Turns a failed port status into status-line text; an I/O error with code 0 shows 57, and a
 * status without an error gives empty text.
 */
#include "device/SerialLink.h"

#include "model/Numbers.h"

namespace telim {

std::string linkErrorMessage(const LinkStatus& status) {
    switch (status.error) {
    case LinkError::DeviceUnavailable: return kDeviceUnavailableMessage;
    case LinkError::Io:
        return "I/O Error, code:" + withLeadingBlank(status.code ? status.code : kIoErrorCode);
    case LinkError::None: break;
    }
    return {};
}

} // namespace telim
