#pragma once
// The serial line through the operating system's terminal interface (termios): raw
// bytes, 9600 bit/s, 8 data bits, no parity, 1 stop bit, no flow control. Used by the
// command line; the window uses its Qt twin.
//
// One owner per port: the line claims the port (PortClaim: the lock files, a flock on the
// device, no other process with it open) and opens the device exclusively; a port that
// cannot be opened is reported with the cause and the cure (LinkStatus::advice).
#include "device/PortClaim.h"
#include "device/PortMap.h"
#include "device/SerialLink.h"

namespace telim {

/// True when the line behind an open descriptor has hung up: the device went away (a USB
/// adapter pulled, the far end of a pseudo-terminal closed). Such a line reads as end of
/// file, as an idle one does; only poll tells them apart.
bool lineHungUp(int fd);

class PosixSerialLink : public SerialLink {
public:
    explicit PosixSerialLink(PortMap ports) : ports_(std::move(ports)) {}
    ~PosixSerialLink() override;
    PosixSerialLink(const PosixSerialLink&) = delete;
    PosixSerialLink& operator=(const PosixSerialLink&) = delete;

    LinkStatus open(int port) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0 && !handedOver_; }
    Bytes readAll(LinkStatus* status) override;
    LinkStatus send(const Bytes& bytes) override;
    void settle() override;
    bool vanished() const override;
    void keepPortBetweenOpens(bool keep) override;
    /// Go on although another process has the device open (the user said so).
    void setAllowOtherOpeners(bool allow) { rules_.allowOtherOpeners = allow; }
    /// The other process that had the device open when the port was opened all the same.
    const std::optional<PortHolder>& wentPast() const { return claim_.wentPast(); }
    /// The user named the device itself (--device): the advice says "choose another port
    /// or device".
    void setDeviceGiven(bool given) { deviceGiven_ = given; }

private:
    void closeLine();

    PortMap ports_;
    int fd_ = -1;             // the line's descriptor, open or handed over
    bool handedOver_ = false; // closed but kept (see PortClaim)
    termios handedOverSettings_{};
    bool deviceGiven_ = false;
    std::string device_; // the device open now
    PortClaim::Rules rules_;
    PortClaim claim_;
};

} // namespace telim
