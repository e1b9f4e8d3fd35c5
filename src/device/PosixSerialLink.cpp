/*
 * Drives one serial device through termios for the command line. open claims the port through
 * claim_, opens the device non-blocking and exclusive, and sets it raw at 9600 8N1; readAll and
 * send then work on fd_. When the claim is kept between opens, close hands the descriptor over
 * instead of closing it, and the next open of the same device takes it back. fd_ is closed only in
 * closeLine. Failures become LinkStatus values, some carrying advice about the vanished device.
 */
#include "device/PosixSerialLink.h"

#include "device/PortAdvice.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace telim {

namespace {

/// A failure on the open line: the device went away (`device` names it), or an I/O error.
LinkStatus fromErrno(int e, const std::string& device) {
    // These errors mean the device is gone or the descriptor no longer works, so they are reported
    // as an unavailable device with advice. Any other errno is a plain I/O failure.
    if (e == ENXIO || e == ENODEV || e == EIO || e == EBADF)
        return {LinkError::DeviceUnavailable, kDeviceGoneCode, std::strerror(e),
                vanishedDeviceAdvice(device)};
    return {LinkError::Io, kIoErrorCode, std::strerror(e)};
}

} // namespace

bool lineHungUp(int fd) {
    // A zero timeout only samples the current state. A poll that fails with EBADF counts as a
    // hang-up, because the descriptor is no longer valid.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) return errno == EBADF;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

PosixSerialLink::~PosixSerialLink() {
    closeLine(); // the claim goes with the link
}

LinkStatus PosixSerialLink::open(int port) {
    PortChoice choice{port, ports_.device(port), deviceGiven_, {}};
    const std::string& path = choice.device;
    // Reopening the device whose descriptor was handed over reuses that descriptor. handedOver_ is
    // cleared first, so if takeLineBack fails, closeLine below really closes the old descriptor
    // before a fresh open.
    if (handedOver_ && path == device_ && claim_.kept()) {
        handedOver_ = false;
        if (takeLineBack(fd_, handedOverSettings_)) return {};
    }
    closeLine();
    // Every failure releases the claim and adds the serial devices found now to the choice before
    // portOpenFailure builds the status.
    const auto failure = [&](int e, const std::optional<PortHolder>& holder = std::nullopt) {
        claim_.release();
        choice.found = foundSerialDevices();
        return portOpenFailure(choice, e, holder);
    };
    // A port with no mapped device fails with error 0.
    if (path.empty()) return failure(0);
    // The claim comes before the open, so a port held by another process is refused, with that
    // holder, and is never opened.
    if (PortClaim::Refusal refusal; !claim_.lineOpening(path, rules_, &refusal))
        return failure(refusal.error, refusal.holder);
    // O_NONBLOCK keeps this open and every later read and write from blocking. O_NOCTTY keeps the
    // device from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failure(errno);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int e = errno;
        ::close(fd);
        return failure(e);
    }
    // No second opener while we have it (the system still lets its administrator in: the
    // claim looked for those).
    if (::ioctl(fd, TIOCEXCL) != 0) {
        const int e = errno;
        ::close(fd);
        return failure(e);
    }
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    // Sets 8 data bits, one stop bit, no parity and no hardware flow control. CLOCAL ignores the
    // modem control lines and CREAD enables the receiver.
    tio.c_cflag &= static_cast<tcflag_t>(~(CSTOPB | PARENB | CRTSCTS | CSIZE));
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | IXANY));
    // With VMIN and VTIME at zero, a read returns at once with whatever is buffered, so readAll
    // drains the buffer without waiting.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    // If this fails, the exclusive mode set above is cleared before the descriptor is closed.
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int e = errno;
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return failure(e);
    }
    fd_ = fd;
    device_ = path;
    return {};
}

void PosixSerialLink::closeLine() {
    if (fd_ >= 0) {
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    fd_ = -1;
    handedOver_ = false;
}

// With the claim kept, the descriptor is not closed. Its settings are saved for takeLineBack, and
// isOpen reports false from then on. A further close while handed over does nothing, so the
// descriptor lives until open, keepPortBetweenOpens(false) or the destructor.
void PosixSerialLink::close() {
    if (isOpen() && claim_.kept()) {
        // Kept: the descriptor stays, exclusive, until the line opens again.
        handedOverSettings_ = handOverLine(fd_);
        handedOver_ = true;
        return;
    }
    if (handedOver_) return;
    closeLine();
    claim_.lineClosed();
}

void PosixSerialLink::keepPortBetweenOpens(bool keep) {
    // Dropping the keep closes a descriptor that was handed over, before the claim is told.
    if (!keep && handedOver_) closeLine();
    claim_.keepBetweenOpens(keep, isOpen());
}

Bytes PosixSerialLink::readAll(LinkStatus* status) {
    if (status) *status = {};
    Bytes out;
    if (!isOpen()) return out;
    std::uint8_t buf[512];
    // Reads until read returns 0 or fails. Bytes gathered before an error are still returned, with
    // the error in status.
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            out.insert(out.end(), buf, buf + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            // Nothing to read, or the line was hung up (an adapter pulled out): a raw
            // terminal gives end-of-file for both; only poll tells them apart.
            if (lineHungUp(fd_) && status)
                *status = {LinkError::DeviceUnavailable, kDeviceGoneCode, "hang-up",
                           vanishedDeviceAdvice(device_)};
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && status) {
            *status = fromErrno(errno, device_);
        }
        break;
    }
    return out;
}

LinkStatus PosixSerialLink::send(const Bytes& bytes) {
    if (!isOpen()) return {LinkError::DeviceUnavailable, kDeviceGoneCode, "port closed"};
    std::size_t done = 0;
    // The deadline covers the whole send, not each write. A device that stays full for more than
    // two seconds fails with a timeout; until then the write is retried every millisecond.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (std::chrono::steady_clock::now() > deadline)
                return {LinkError::Io, kIoErrorCode, "write timed out"};
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            return fromErrno(errno, device_);
        }
    }
    return {};
}

bool PosixSerialLink::vanished() const {
    return isOpen() && lineHungUp(fd_);
}

void PosixSerialLink::settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace telim
