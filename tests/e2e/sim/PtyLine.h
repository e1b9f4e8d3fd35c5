#pragma once
// The client end of the simulator's pseudo-terminal, opened as a serial port is: raw,
// 9600 bit/s, 8N1. Reads wait against a deadline for a number of bytes.
#include "ReadWithin.h"
#include "model/Bytes.h"

#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace telim::e2e {

class PtyLine {
public:
    /// Opens the device; ok() tells whether it worked.
    explicit PtyLine(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return;
        termios t{};
        if (tcgetattr(fd_, &t) == 0) {
            cfmakeraw(&t);
            t.c_cflag &= static_cast<tcflag_t>(~(PARENB | CSTOPB | CSIZE));
            t.c_cflag |= CS8 | CLOCAL | CREAD;
            cfsetispeed(&t, B9600);
            cfsetospeed(&t, B9600);
            tcsetattr(fd_, TCSANOW, &t);
        }
    }
    ~PtyLine() { close(); }
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    bool ok() const { return fd_ >= 0; }
    /// The open descriptor, for the line's settings.
    int fd() const { return fd_; }

    /// Closes the port.
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    /// Sends all bytes; false on an error.
    bool send(const Bytes& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    /// Collects bytes until `count` have come or `ms` have passed, whichever is first; also
    /// stops when the line goes dead (then hungUp() is true).
    Bytes receive(std::size_t count, int ms) { return readWithin(fd_, count, ms, &hungUp_); }

    /// True once a read found the line dead.
    bool hungUp() const { return hungUp_; }

private:
    int fd_ = -1;
    bool hungUp_ = false;
};

} // namespace telim::e2e
