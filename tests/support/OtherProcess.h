#pragma once
// Other processes, as a test needs them for ports and lock files: one that has ended, and
// one that tries to take a device as picocom does, and the exclusive open a program without
// locks runs into.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace telim::test {

/// A process number that ran a moment ago and has ended.
inline long endedPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

/// True when another process can take `device` as picocom does: open it, then flock it.
/// (An ordinary user is already stopped by an exclusive open; the administrator only by
/// the flock.)
inline bool anotherProcessCanLock(const std::string& device) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// True when the terminal `device` refuses an ordinary user's open (TIOCEXCL is set): what
/// keeps out programs that take no lock, such as pyserial without exclusive=True. Asked
/// of a descriptor of the caller's own, which the administrator may open all the same.
inline bool exclusiveOpenSet(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno == EBUSY;
    int exclusive = 0;
    const bool asked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    return asked && exclusive != 0;
}

} // namespace telim::test
