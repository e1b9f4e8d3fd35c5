#pragma once
// A port made ours before the first byte, with every lock the programs of the machine
// look at:
//
//   - the lock file LCK..NAME (see PortLock), under the name given and, for a link such as
//     a /dev/serial/by-id name, under the device's real name: the convention of minicom,
//     of the window's serial port library and of our own programs;
//   - flock(LOCK_EX) on the device itself, as picocom and pyserial (exclusive=True) take
//     and honour it; held by a descriptor of the claim's own (the guard), so that it stays
//     while the line is closed and opened again within one procedure;
//   - no other process with the device open: the exclusive open (TIOCEXCL) keeps out the
//     ordinary users, but not the administrator, so the claim also looks for any other
//     process that has the device open (all of them are visible to the administrator) and
//     refuses, unless told to go on past it.
//
// A line opened on a claimed port sets the exclusive open itself. When a procedure closes
// its line but keeps the claim (the link test's hand-overs), the line hands its descriptor
// over instead of closing it (handOverLine: speed 0 drops DTR and RTS on a real line, and
// the simulated modem reads it as the line closed; the buffers are emptied) and takes the
// same descriptor back at the next open (takeLineBack). The exclusive open is never lifted
// in between, so there is no moment at which another program's open gets in.
#include "device/PortLock.h"

#include <optional>
#include <string>
#include <termios.h>

namespace telim {

class PortClaim {
public:
    struct Rules {
        /// The line takes the lock file under the device's given name itself (the window's
        /// serial port library does): the claim then holds that file only while the line
        /// is closed.
        bool lineTakesNameLock = false;
        /// Go on although another process has the device open (told by the user).
        bool allowOtherOpeners = false;
    };
    /// Why a claim was refused: the system's error (EBUSY when a holder refused) and the
    /// holder, when one was seen.
    struct Refusal {
        int error = 0;
        std::optional<PortHolder> holder;
    };

    PortClaim() = default;
    ~PortClaim();
    PortClaim(const PortClaim&) = delete;
    PortClaim& operator=(const PortClaim&) = delete;

    /// Claims `device` (giving up any port claimed before). False, with the reason in
    /// `refusal`, when another program holds it or it cannot be opened.
    bool take(const std::string& device, const Rules& rules, Refusal* refusal);
    /// Gives the port up: the guard is closed and the lock files removed.
    void release();
    /// True while a port is claimed.
    bool held() const { return guard_ >= 0; }
    /// The device claimed ("" when none).
    const std::string& device() const { return device_; }
    /// The other process that had the device open when it was claimed all the same.
    const std::optional<PortHolder>& wentPast() const { return wentPast_; }

    /// Before a line opens `device`: a claim of another device is given up and the port is
    /// claimed unless it is already. False, with the reason in `refusal`, when the port
    /// cannot be claimed.
    bool lineOpening(const std::string& device, const Rules& rules, Refusal* refusal);
    /// After the line closed for good: the port is given up unless the claim is kept.
    void lineClosed();
    /// Keeps the claim over the line's closes, or not; ending the keep while the line is
    /// closed (`lineOpen` false) gives the port up at once.
    void keepBetweenOpens(bool keep, bool lineOpen);
    /// True while the claim is kept over the line's closes: a close then hands the line's
    /// descriptor over (handOverLine) instead of closing it.
    bool kept() const { return keep_ && held(); }

private:
    int guard_ = -1;
    bool keep_ = false;
    std::string device_;
    Rules rules_;
    PortLock nameLock_;
    PortLock realNameLock_;
    std::optional<PortHolder> wentPast_;
};

/// A line closed but kept (see PortClaim): its descriptor stays open and exclusive, speed 0
/// drops the modem lines as the close of the last descriptor would, and the buffers are
/// emptied. Returns the line's settings before, for takeLineBack.
termios handOverLine(int fd);
/// The line handed over opens again: its settings back (the modem lines rise) and the
/// buffers emptied of whatever arrived while it was closed. False when the line is gone.
bool takeLineBack(int fd, const termios& settings);

} // namespace telim
