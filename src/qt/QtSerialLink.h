#pragma once
// The serial line of the window, over QSerialPort: raw bytes, 9600 bit/s, 8 data bits, no
// parity, 1 stop bit, no flow control. Nothing here blocks the window's thread for long:
// reading takes only what has already arrived, a send waits at most a few tens of
// milliseconds for the bytes to reach the system (the rest goes out from the event loop).
//
// Port numbers name devices through a PortMap asked afresh on every open, so an adapter
// plugged in while the program runs is found by the next open.
//
// One owner per port: the port is claimed as the command line claims it (PortClaim: the
// lock files, a flock on the device, no other process with it open); the serial port
// library then takes the lock file under the device's name and opens it exclusively. A
// close while the port is kept leaves the port library's port open (handed over, see
// PortClaim), so neither its lock file nor its exclusive open lapse.
//
// Failures: a port with no device, a missing or busy device → DeviceUnavailable 8002, with
// the cause and the cure as the status's advice; a
// device that goes away while open (cable pulled, simulator ended) → DeviceUnavailable 68,
// and the port is closed; any other error → Io 57.
#include "device/PortClaim.h"
#include "device/PortMap.h"
#include "device/SerialLink.h"

#include <QSerialPort>

#include <functional>

namespace telim {

class QtSerialLink : public SerialLink {
public:
    /// Where the port numbers' devices come from (called on every open).
    using PortSource = std::function<PortMap()>;

    explicit QtSerialLink(PortSource ports);
    ~QtSerialLink() override;
    QtSerialLink(const QtSerialLink&) = delete;
    QtSerialLink& operator=(const QtSerialLink&) = delete;

    /// Opens the device port number `port` stands for, closing any port open before.
    LinkStatus open(int port) override;
    /// Closes the port when it is open.
    void close() override;
    /// True while the port is open.
    bool isOpen() const override;
    /// Everything received so far (without waiting); empties the input buffer.
    Bytes readAll(LinkStatus* status = nullptr) override;
    /// Queues all bytes and pushes them to the system for at most 25 ms.
    LinkStatus send(const Bytes& bytes) override;
    /// A 20 ms pause after opening, before the first byte.
    void settle() override;
    /// True once the device went away while open (the port is then closed).
    bool vanished() const override { return pending_.error == LinkError::DeviceUnavailable; }
    void keepPortBetweenOpens(bool keep) override;
    /// Called from the event loop once the device has gone away while open, after the port
    /// was closed: the window ends what it waits for at once.
    void setVanishedHandler(std::function<void()> handler) { onVanished_ = std::move(handler); }

    /// The device path port number `port` stands for now ("" when none).
    std::string device(int port) const;

private:
    void noteError(QSerialPort::SerialPortError error);
    LinkStatus takeFailure();

    PortSource ports_;
    QSerialPort port_;
    LinkStatus pending_;      // the first error the port reported since the last look
    unsigned generation_ = 0; // counts opens, so a late close never hits a newer port
    bool handedOver_ = false; // closed but kept: the port stays open (see PortClaim)
    termios handedOverSettings_{};
    PortClaim claim_;
    std::function<void()> onVanished_;
    std::string device_; // the device open now
};

} // namespace telim
