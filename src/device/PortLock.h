#pragma once
// One owner per serial port: the lock file every serial program on the machine honours
// (the UUCP convention, as the window's serial port takes it too). The file is
// "LCK..NAME" in the first usable lock folder (/var/lock, ... /run/lock, /tmp), NAME being
// the device path without "/dev/" and with '/' turned into '_' ("/dev/pts/3" gives
// "LCK..pts_3"). It holds the owner's process number, program name, host name, machine
// id and boot id, one a line, and stays locked (flock and fcntl) while the owner lives, so a lock
// left by a process that ended is told from a live one and taken over.
#include <optional>
#include <string>

namespace telim {

/// Who holds a port.
struct PortHolder {
    long pid = 0;        // its process number (0 when unknown)
    std::string program; // its program name ("" when unknown)
    /// The refusal came from a lock file whose owner has ended but which this user may
    /// not remove (pid then names the ended process, lockPath the file).
    bool staleLock = false;
    std::string lockPath; // the lock file that refused ("" when no lock file did)
    /// "telimctl (process 1234)", "process 1234", or "another program".
    std::string describe() const;
};

class PortLock {
public:
    PortLock() = default;
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;
    PortLock(PortLock&& other) noexcept;
    PortLock& operator=(PortLock&& other) noexcept;

    /// Takes the lock of `device` (releasing any lock held before). When another live
    /// process holds it, returns false and tells who in `holder`; a lock whose owner has
    /// ended is taken over. A lock folder that cannot be written is no failure: the port's
    /// exclusive open still guards it.
    bool acquire(const std::string& device, PortHolder* holder = nullptr);
    /// Removes the lock file, when held.
    void release();
    bool held() const { return fd_ >= 0; }

    /// The device a link (a stable by-id name) points to, whose lock other programs take;
    /// "" when `device` is no link or cannot be resolved.
    static std::string realNameOf(const std::string& device);
    /// The lock file's path for `device` ("" when no lock folder can be used).
    static std::string lockFilePath(const std::string& device);
    /// Who holds `device` now: the owner named by a live lock file, else a process of
    /// this user that has the device open. Empty when no one is seen.
    static std::optional<PortHolder> holderOf(const std::string& device);

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace telim
