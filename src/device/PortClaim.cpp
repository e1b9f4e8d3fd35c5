#include "device/PortClaim.h"

#include "device/PortHolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace telim {

PortClaim::~PortClaim() {
    release();
}

bool PortClaim::take(const std::string& device, const Rules& rules, Refusal* refusal) {
    release();
    const auto refuse = [&](int error, std::optional<PortHolder> holder) {
        release();
        if (refusal) *refusal = Refusal{error, std::move(holder)};
        return false;
    };
    PortHolder holder;
    if (!nameLock_.acquire(device, &holder)) return refuse(EBUSY, holder);
    const std::string realName = PortLock::realNameOf(device);
    if (!realName.empty() && !realNameLock_.acquire(realName, &holder))
        return refuse(EBUSY, holder);
    // Read-only: the guard never talks to the modem, it only holds the device.
    guard_ = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (guard_ < 0) return refuse(errno, std::nullopt);
    // Not a terminal (/dev/null, a file): the line's open says so; what else has it open
    // does not matter.
    if (::isatty(guard_)) {
        if (::flock(guard_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            auto flocker = flockHolderOf(device);
            return refuse(EBUSY, flocker ? flocker : otherProcessWithOpen(device));
        }
        if (auto other = otherProcessWithOpen(device)) {
            if (!rules.allowOtherOpeners) return refuse(EBUSY, other);
            wentPast_ = other;
        }
    }
    device_ = device;
    rules_ = rules;
    return true;
}

void PortClaim::release() {
    if (guard_ >= 0) {
        if (exclusiveWhileClosed_) ::ioctl(guard_, TIOCNXCL);
        ::close(guard_);
    }
    guard_ = -1;
    exclusiveWhileClosed_ = false;
    closedKept_ = false;
    device_.clear();
    wentPast_.reset();
    nameLock_.release();
    realNameLock_.release();
}

bool PortClaim::lineOpening(const std::string& device, const Rules& rules, Refusal* refusal) {
    if (held() && device_ != device) release();
    if (!held() && !take(device, rules, refusal)) return false;
    if (exclusiveWhileClosed_) ::ioctl(guard_, TIOCNXCL);
    exclusiveWhileClosed_ = false;
    // A line opened afresh starts with empty buffers: so does one opened again here.
    if (closedKept_) ::tcflush(guard_, TCIOFLUSH);
    closedKept_ = false;
    if (rules_.lineTakesNameLock) nameLock_.release();
    return true;
}

void PortClaim::lineClosed(bool wasOpen) {
    if (!keep_) release();
    else if (wasOpen) lineClosedKept();
}

void PortClaim::keepBetweenOpens(bool keep, bool lineOpen) {
    keep_ = keep;
    if (!keep && !lineOpen) release();
}

void PortClaim::lineClosedKept() {
    if (guard_ < 0) return;
    // Speed 0 drops DTR and RTS, as the close of the last descriptor would.
    termios tio{};
    if (::tcgetattr(guard_, &tio) == 0) {
        ::cfsetospeed(&tio, B0);
        ::cfsetispeed(&tio, B0);
        ::tcsetattr(guard_, TCSANOW, &tio);
    }
    ::tcflush(guard_, TCIOFLUSH);
    exclusiveWhileClosed_ = ::ioctl(guard_, TIOCEXCL) == 0;
    closedKept_ = true;
    // The line's own lock file went with it: hold ours until it opens again.
    if (rules_.lineTakesNameLock) nameLock_.acquire(device_);
}

} // namespace telim
