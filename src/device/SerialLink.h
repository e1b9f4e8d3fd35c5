#pragma once
// The serial line to the local modem, as every exchange uses it: open on a port number
// with "9600,n,8,1", read the whole input buffer (emptying it), send raw bytes, close.
// Bytes are raw 8-bit values both ways.
#include "model/Bytes.h"

#include <string>
#include <utility>

namespace telim {

/// Why a port operation failed; each maps to the text the user sees.
enum class LinkError {
    None,
    DeviceUnavailable, // the port does not exist, is busy, or the device vanished
    Io,                // an I/O error on an open port
};

/// The numbers the user sees in "I/O Error, code: N" and that the lines report.
inline constexpr int kIoErrorCode = 57;    // an I/O error on an open port
inline constexpr int kDeviceGoneCode = 68; // the device went away while open
inline constexpr int kNoPortCode = 8002;   // the port cannot be opened (or there is no line)

inline constexpr const char* kDeviceUnavailableMessage = "Device unavailable, change serial port";

struct LinkStatus {
    LinkStatus() = default;
    LinkStatus(LinkError e, int c, std::string d, std::string a = {})
        : error(e), code(c), detail(std::move(d)), advice(std::move(a)) {}
    LinkError error = LinkError::None;
    int code = 0;       // the numeric code shown to the user ("I/O Error, code: 57")
    std::string detail; // the system's description, for logs and tooltips
    /// The cause and the cure, naming the device ("Permission denied on /dev/ttyUSB0: ...");
    /// shown beside the message, never instead of it. Empty when there is nothing to add.
    std::string advice;
    bool ok() const { return error == LinkError::None; }
};

/// What the status line says of a failed port operation: "Device unavailable, change
/// serial port", or "I/O Error, code:" and the code with a leading blank (57 when the line
/// gave none). Empty when the operation did not fail.
std::string linkErrorMessage(const LinkStatus& status);

class SerialLink {
public:
    virtual ~SerialLink() = default;
    /// Opens port number `port` (1..16) with 9600 bit/s, no parity, 8 data bits, 1 stop bit.
    virtual LinkStatus open(int port) = 0;
    /// Closes the port when it is open.
    virtual void close() = 0;
    /// True while the port is open.
    virtual bool isOpen() const = 0;
    /// Everything received so far; empties the input buffer.
    virtual Bytes readAll(LinkStatus* status = nullptr) = 0;
    /// Sends all bytes.
    virtual LinkStatus send(const Bytes& bytes) = 0;
    /// Gives a port just opened time to settle before the first byte (a short pause of
    /// tens of milliseconds on a real line; nothing on a simulated one).
    virtual void settle() {}
    /// True once the device has gone away while open (a hang-up: an adapter pulled out),
    /// before a read says so; looked at while waiting, so that a wait ends at once.
    virtual bool vanished() const { return false; }
    /// While set, closing the line keeps the port's locks, so that no other program takes
    /// the port before this one opens it again (a procedure that closes and reopens its
    /// line, as the link test does); the close still drops the modem lines as a close does.
    /// Cleared, a closed line gives the port up at once; an open line keeps it until closed.
    virtual void keepPortBetweenOpens(bool keep) { (void)keep; }
};

} // namespace telim
