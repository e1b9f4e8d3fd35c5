#include "device/PosixSerialLink.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace telim {

namespace {

LinkStatus fromErrno(int e, bool opening) {
    if (opening || e == ENXIO || e == ENODEV || e == EIO || e == EBADF)
        return {LinkError::DeviceUnavailable, opening ? kNoPortCode : kDeviceGoneCode,
                std::strerror(e)};
    return {LinkError::Io, kIoErrorCode, std::strerror(e)};
}

bool hungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) return errno == EBADF;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace

PosixSerialLink::~PosixSerialLink() {
    close();
}

LinkStatus PosixSerialLink::open(int port) {
    close();
    const std::string path = ports_.device(port);
    if (path.empty()) return {LinkError::DeviceUnavailable, kNoPortCode, "no device for this port"};
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fromErrno(errno, true);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int e = errno;
        ::close(fd);
        return fromErrno(e, true);
    }
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    tio.c_cflag &= static_cast<tcflag_t>(~(CSTOPB | PARENB | CRTSCTS | CSIZE));
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | IXANY));
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int e = errno;
        ::close(fd);
        return fromErrno(e, true);
    }
    fd_ = fd;
    return {};
}

void PosixSerialLink::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Bytes PosixSerialLink::readAll(LinkStatus* status) {
    if (status) *status = {};
    Bytes out;
    if (fd_ < 0) return out;
    std::uint8_t buf[512];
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
            if (hungUp(fd_) && status)
                *status = {LinkError::DeviceUnavailable, kDeviceGoneCode, "hang-up"};
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && status) {
            *status = fromErrno(errno, false);
        }
        break;
    }
    return out;
}

LinkStatus PosixSerialLink::send(const Bytes& bytes) {
    if (fd_ < 0) return {LinkError::DeviceUnavailable, kDeviceGoneCode, "port closed"};
    std::size_t done = 0;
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
            return fromErrno(errno, false);
        }
    }
    return {};
}

void PosixSerialLink::settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace telim
