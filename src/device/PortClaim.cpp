/*
 * Claims a serial device for this process before any line opens it: the lock files under the given
 * and real names, then a read-only guard descriptor that holds a flock and is checked for other
 * openers. lineOpening, lineClosed and keepBetweenOpens decide when the claim ends. take calls
 * release first, so a claim holds one device at most. handOverLine and takeLineBack keep a line's
 * descriptor open across a kept close.
 */
#include "device/PortClaim.h"

#include "device/PortHolders.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace telim {

PortClaim::~PortClaim() {
    release();
}

bool PortClaim::take(const std::string& device, const Rules& rules, Refusal* refusal) {
    release();
    // refuse releases whatever was taken so far, so a refusal partway leaves no lock file behind;
    // it returns false so each failing step can return it directly.
    const auto refuse = [&](int error, std::optional<PortHolder> holder) {
        release();
        if (refusal) *refusal = Refusal{error, std::move(holder)};
        return false;
    };
    PortHolder holder;
    if (!nameLock_.acquire(device, &holder)) return refuse(EBUSY, holder);
    const std::string realName = PortLock::realNameOf(device);
    // realNameOf gives "" when the name leads nowhere else, so a plain node takes one lock file
    // only.
    if (!realName.empty() && !realNameLock_.acquire(realName, &holder))
        return refuse(EBUSY, holder);
    // Read-only: the guard never talks to the modem, it only holds the device.
    guard_ = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (guard_ < 0) return refuse(errno, std::nullopt);
    // Not a terminal (/dev/null, a file): the line's open says so; what else has it open
    // does not matter.
    if (::isatty(guard_)) {
        // Only EWOULDBLOCK counts as another holder; any other flock failure lets the claim go on.
        if (::flock(guard_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            auto flocker = flockHolderOf(device);
            // When /proc/locks names no holder, the refusal names a process with the device open
            // instead, which may also be none.
            return refuse(EBUSY, flocker ? flocker : otherProcessWithOpen(device));
        }
        if (auto other = otherProcessWithOpen(device)) {
            if (!rules.allowOtherOpeners) return refuse(EBUSY, other);
            wentPast_ = other;
        }
    }
    // These are set only on success; on failure, refuse's release has already reset the claim.
    device_ = device;
    rules_ = rules;
    return true;
}

void PortClaim::release() {
    if (guard_ >= 0) ::close(guard_);
    guard_ = -1;
    device_.clear();
    wentPast_.reset();
    nameLock_.release();
    realNameLock_.release();
}

bool PortClaim::lineOpening(const std::string& device, const Rules& rules, Refusal* refusal) {
    // The same device keeps its claim and the rules it was taken with.
    if (held() && device_ != device) release();
    if (!held() && !take(device, rules, refusal)) return false;
    // The line takes that lock file itself from here; the claim keeps the real-name lock and the
    // guard's flock.
    if (rules_.lineTakesNameLock) nameLock_.release();
    return true;
}

void PortClaim::lineClosed() {
    if (!keep_) release();
}

void PortClaim::keepBetweenOpens(bool keep, bool lineOpen) {
    keep_ = keep;
    // Ending the keep while the line is open leaves the release to lineClosed.
    if (!keep && !lineOpen) release();
}

termios handOverLine(int fd) {
    termios before{};
    ::tcgetattr(fd, &before);
    // Speed B0 goes into the copy only; the settings as they were are returned for takeLineBack.
    termios dropped = before;
    ::cfsetospeed(&dropped, B0);
    ::cfsetispeed(&dropped, B0);
    ::tcsetattr(fd, TCSANOW, &dropped);
    ::tcflush(fd, TCIOFLUSH);
    return before;
}

bool takeLineBack(int fd, const termios& settings) {
    pollfd p{fd, POLLIN, 0};
    // The zero timeout makes poll only report state: a hang-up, an error or an invalid descriptor
    // means the line is gone.
    if (::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
    if (::tcsetattr(fd, TCSANOW, &settings) != 0) return false;
    ::tcflush(fd, TCIOFLUSH);
    return true;
}

} // namespace telim
