#include "qt/QtSerialLink.h"

#include "device/PortAdvice.h"
#include "device/PosixSerialLink.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <cerrno>
#include <chrono>
#include <thread>

namespace telim {

namespace {

// A send waits this long for the system to take the bytes: with the settle pause before it,
// a click never holds the window for more than 50 ms.
constexpr int kSendWaitMs = 25;
// Reads of what has arrived, at most, in one readAll (a modem at 9600 bit/s cannot keep up).
constexpr int kReadRounds = 64;

/// True when the port's line has hung up (see lineHungUp): the port reports it only as a
/// plain read error with a stale system message.
bool hungUp(qintptr handle) {
#ifdef Q_OS_UNIX
    const int fd = static_cast<int>(handle);
    return fd < 0 || lineHungUp(fd);
#else
    (void)handle;
    return false;
#endif
}

} // namespace

QtSerialLink::QtSerialLink(PortSource ports) : ports_(std::move(ports)) {
    port_.setReadBufferSize(0); // unlimited: the whole input buffer is the answer
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                     [this](QSerialPort::SerialPortError e) { noteError(e); });
}

QtSerialLink::~QtSerialLink() {
    QObject::disconnect(&port_, nullptr, nullptr, nullptr);
    if (port_.isOpen()) port_.close();
    claim_.release();
}

std::string QtSerialLink::device(int port) const {
    return ports_ ? ports_().device(port) : std::string();
}

LinkStatus QtSerialLink::open(int port) {
    PortChoice choice{port, device(port), false, {}};
    const std::string& path = choice.device;
    if (handedOver_ && port_.isOpen() && path == device_ && claim_.kept()) {
        handedOver_ = false;
        if (takeLineBack(static_cast<int>(port_.handle()), handedOverSettings_)) {
            port_.readAll(); // what the port library took in while the line was closed
            port_.clearError();
            pending_ = {};
            ++generation_;
            return {};
        }
    }
    handedOver_ = false;
    if (port_.isOpen()) port_.close();
    port_.clearError();
    pending_ = {};
    const auto failure = [&](int e, const std::optional<PortHolder>& holder = std::nullopt) {
        claim_.release();
        choice.found = foundSerialDevices();
        return portOpenFailure(choice, e, holder);
    };
    if (path.empty()) return failure(0);
    // The port library takes the lock file of the name it is given itself; the claim looks
    // at it first (a lock of another program's form is read, never taken over while its
    // owner lives) and takes the rest.
    PortClaim::Rules rules;
    rules.lineTakesNameLock = true;
    if (PortClaim::Refusal refusal; !claim_.lineOpening(path, rules, &refusal))
        return failure(refusal.error, refusal.holder);
    port_.setPortName(QString::fromStdString(path));
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    pending_ = {};
    if (!port_.open(QIODevice::ReadWrite)) {
        // Missing, busy (locked by another program) or not a serial device at all: the
        // port's error says which only roughly; the device itself tells the rest.
        const QSerialPort::SerialPortError error = port_.error();
        port_.clearError();
        pending_ = {};
        return failure(error == QSerialPort::DeviceNotFoundError ? ENOENT : 0);
    }
    port_.clearError();
    pending_ = {};
    device_ = path;
    ++generation_;
    return {};
}

void QtSerialLink::close() {
    if (isOpen() && claim_.kept()) {
        // Kept: the port stays open and exclusive until the line opens again.
        handedOverSettings_ = handOverLine(static_cast<int>(port_.handle()));
        handedOver_ = true;
    } else if (!handedOver_) {
        if (port_.isOpen()) port_.close();
        claim_.lineClosed();
    }
    port_.clearError();
    pending_ = {};
}

void QtSerialLink::keepPortBetweenOpens(bool keep) {
    if (!keep && handedOver_) {
        handedOver_ = false;
        port_.close();
    }
    claim_.keepBetweenOpens(keep, isOpen());
}

bool QtSerialLink::isOpen() const {
    return port_.isOpen() && !handedOver_;
}

void QtSerialLink::noteError(QSerialPort::SerialPortError error) {
    // A wait that ran out is how "nothing has arrived" is told; it is no failure.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError) return;
    // Closed, or closed but kept: the next open finds out what is left of the device.
    if (!isOpen() || !pending_.ok()) return;
    const bool vanished = error == QSerialPort::ResourceError ||
                          error == QSerialPort::DeviceNotFoundError || hungUp(port_.handle());
    if (vanished) {
        pending_ = {LinkError::DeviceUnavailable, kDeviceGoneCode, "the device has gone away",
                    vanishedDeviceAdvice(device_)};
        // Reported here from inside the port's own reading: close it once that is done.
        // The next exchange reports the failure; a port opened again meanwhile stays.
        const unsigned generation = generation_;
        QMetaObject::invokeMethod(
            &port_,
            [this, generation] {
                if (generation != generation_ || !isOpen()) return;
                port_.close();
                claim_.release(); // the device is gone: nothing is left to hold
                if (onVanished_) onVanished_();
            },
            Qt::QueuedConnection);
    } else {
        pending_ = {LinkError::Io, kIoErrorCode, port_.errorString().toStdString()};
    }
}

LinkStatus QtSerialLink::takeFailure() {
    const LinkStatus failure = pending_;
    pending_ = {};
    port_.clearError();
    if (failure.error == LinkError::DeviceUnavailable) {
        if (port_.isOpen()) port_.close();
        claim_.release(); // the device is gone: nothing is left to hold
    }
    return failure;
}

Bytes QtSerialLink::readAll(LinkStatus* status) {
    if (status) *status = {};
    Bytes out;
    if (!isOpen()) {
        // Closed after the device went away: say so once.
        if (status && !pending_.ok()) *status = takeFailure();
        return out;
    }
    // Take what the system holds now; a wait of 0 ms returns at once when nothing is there.
    for (int round = 0; round < kReadRounds && isOpen(); ++round)
        if (!port_.waitForReadyRead(0)) break;
    const QByteArray data = port_.readAll();
    out.assign(reinterpret_cast<const std::uint8_t*>(data.constData()),
               reinterpret_cast<const std::uint8_t*>(data.constData()) + data.size());
    const LinkStatus failure = takeFailure();
    if (status) *status = failure;
    return out;
}

LinkStatus QtSerialLink::send(const Bytes& bytes) {
    if (!isOpen()) {
        if (!pending_.ok()) return takeFailure();
        return {LinkError::DeviceUnavailable, kDeviceGoneCode, "port closed"};
    }
    if (!pending_.ok()) return takeFailure();
    if (bytes.empty()) return {};
    const auto size = static_cast<qint64>(bytes.size());
    const qint64 queued = port_.write(reinterpret_cast<const char*>(bytes.data()), size);
    if (queued != size) {
        const LinkStatus failure = takeFailure();
        return failure.ok() ? LinkStatus{LinkError::Io, kIoErrorCode, "write refused"} : failure;
    }
    QElapsedTimer clock;
    clock.start();
    while (isOpen() && port_.bytesToWrite() > 0 && clock.elapsed() < kSendWaitMs) {
        const int left = kSendWaitMs - static_cast<int>(clock.elapsed());
        if (!port_.waitForBytesWritten(left > 0 ? left : 0)) break;
    }
    return takeFailure();
}

void QtSerialLink::settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace telim
