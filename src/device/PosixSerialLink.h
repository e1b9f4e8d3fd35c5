#pragma once
// The serial line through the operating system's terminal interface (termios): raw
// bytes, 9600 bit/s, 8 data bits, no parity, 1 stop bit, no flow control. Used by the
// command line; the window uses its Qt twin.
#include "device/PortMap.h"
#include "device/SerialLink.h"

namespace telim {

class PosixSerialLink : public SerialLink {
public:
    explicit PosixSerialLink(PortMap ports) : ports_(std::move(ports)) {}
    ~PosixSerialLink() override;
    PosixSerialLink(const PosixSerialLink&) = delete;
    PosixSerialLink& operator=(const PosixSerialLink&) = delete;

    LinkStatus open(int port) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    Bytes readAll(LinkStatus* status) override;
    LinkStatus send(const Bytes& bytes) override;
    void settle() override;

private:
    PortMap ports_;
    int fd_ = -1;
};

} // namespace telim
