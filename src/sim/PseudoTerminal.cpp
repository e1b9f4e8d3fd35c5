#include "sim/PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/inotify.h>
#endif

namespace telim {

namespace {

std::string reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Raw 8-bit bytes both ways at 9600 bit/s, no parity, one stop bit, no flow control.
bool makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    t.c_cflag &= static_cast<tcflag_t>(~(PARENB | CSTOPB | CSIZE));
#if defined(CRTSCTS)
    t.c_cflag &= static_cast<tcflag_t>(~CRTSCTS);
#endif
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

/// True when the client has set the line's speed to 0: a real line then drops DTR and RTS,
/// as at a close. (The master's terminal settings are the slave's.)
bool speedZero(int master) {
    termios t{};
    return tcgetattr(master, &t) == 0 && cfgetospeed(&t) == B0;
}

} // namespace

PseudoTerminal::~PseudoTerminal() {
    close();
}

bool PseudoTerminal::open(std::string* error) {
    close();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        close();
        return false;
    };
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return fail(reason("posix_openpt"));
    if (fcntl(master_, F_SETFD, FD_CLOEXEC) != 0) return fail(reason("fcntl"));
    if (grantpt(master_) != 0) return fail(reason("grantpt"));
    if (unlockpt(master_) != 0) return fail(reason("unlockpt"));
    const char* name = ptsname(master_);
    if (!name) return fail(reason("ptsname"));
    slavePath_ = name;
    const int flags = fcntl(master_, F_GETFL);
    if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) return fail(reason("fcntl"));

    const int slave = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return fail(reason(slavePath_.c_str()));
    const bool raw = makeRaw(slave);
    const std::string rawError = raw ? "" : reason("tcsetattr");
    ::close(slave);
    if (!raw) return fail(rawError);

#if defined(__linux__)
    // Watch from now on: the simulator's own open above is not a client.
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ >= 0 && inotify_add_watch(watch_, slavePath_.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        ::close(watch_);
        watch_ = -1;
    }
#endif
    linesDown_ = false;
    wasHungUp_ = hungUp();
    return true;
}

void PseudoTerminal::close() {
    if (watch_ >= 0) ::close(watch_);
    if (master_ >= 0) ::close(master_);
    watch_ = -1;
    master_ = -1;
    linesDown_ = false;
    wasHungUp_ = false;
    slavePath_.clear();
}

void PseudoTerminal::hangUp(int holdMs) {
    if (master_ < 0) return;
    // The bytes still waiting at the slave are seen from a descriptor of our own.
    const int slave = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave >= 0) {
        // The system hands bytes to the slave a moment after they were written: only a
        // count of 0 seen after that moment means the client has read them.
        constexpr int kStepMs = 5;
        constexpr int kSettleMs = 20;
        for (int waited = 0; waited < holdMs; waited += kStepMs) {
            int pending = 0;
            if (ioctl(slave, FIONREAD, &pending) != 0) break;
            if (pending <= 0 && waited >= kSettleMs) break;
            ::poll(nullptr, 0, kStepMs);
        }
        ::close(slave);
    }
    close();
}

bool PseudoTerminal::checkLineClosed() {
    if (master_ < 0) return false;
#if defined(__linux__)
    // The watcher's notes only wake the simulator up: they cannot be counted, since the
    // system merges notes of the same kind that follow each other (two opens at once read
    // as one) and writes a close's note before the close has taken effect.
    if (watch_ >= 0) {
        alignas(inotify_event) char buf[4096];
        while (::read(watch_, buf, sizeof buf) > 0) {
        }
    }
#endif
    // The master reports a hang-up exactly while no one has the slave open: the last
    // client's close is the line's close.
    const bool hup = hungUp();
    bool closed = hup && !wasHungUp_;
    wasHungUp_ = hup;
    // A client that keeps the device while its line is closed drops the lines instead
    // (speed 0); raising them again (any other speed) opens the line again.
    const bool down = !hup && speedZero(master_);
    if (down && !linesDown_) closed = true;
    linesDown_ = down;
    if (hup) {
        if (speedZero(master_)) makeRaw(master_); // ready for the next client
        drainHungUpInput();
    }
    return closed;
}

bool PseudoTerminal::clientPresent() const {
    return master_ >= 0 && !wasHungUp_ && !linesDown_;
}

bool PseudoTerminal::hungUp() const {
    if (master_ < 0) return false;
    pollfd p{master_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
}

Bytes PseudoTerminal::readAvailable() {
    Bytes out;
    if (master_ < 0) return out;
    std::uint8_t buf[1024];
    while (true) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            out.insert(out.end(), buf, buf + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; // EAGAIN: nothing more; EIO: no client
    }
    return out;
}

bool PseudoTerminal::write(const Bytes& bytes, int timeoutMs) {
    if (master_ < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{master_, POLLOUT, 0};
            if (::poll(&p, 1, timeoutMs) <= 0 || (p.revents & POLLOUT) == 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

void PseudoTerminal::drainHungUpInput() {
    // What the last client sent just before closing is not for the next one.
    std::uint8_t buf[1024];
    for (int i = 0; i < 64; ++i) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0 && !(n < 0 && errno == EINTR)) break;
    }
}

} // namespace telim
