#pragma once
// Reading from a serial line or a pseudo-terminal in a test: as many bytes as are wanted,
// within a deadline.
#include "model/Bytes.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <unistd.h>

namespace telim {

/// Collects bytes from `fd` until `count` have come or `ms` have passed, whichever is first;
/// also stops when the line goes dead (end of file or EIO: the other side is gone), then
/// sets `*dead` when given.
inline Bytes readWithin(int fd, std::size_t count, int ms, bool* dead = nullptr) {
    Bytes out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (out.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
        std::uint8_t buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.insert(out.end(), buf, buf + n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        } else {
            if (dead) *dead = true;
            break;
        }
    }
    return out;
}

} // namespace telim
