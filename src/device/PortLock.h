#pragma once
// One owner per serial port: the lock file every serial program on the machine honours
// (the UUCP convention, as the window's serial port takes it too). The file is
// "LCK..NAME" in the first usable lock folder (/var/lock, ... /run/lock, /tmp), NAME being
// the device path without "/dev/" and with '/' turned into '_' ("/dev/pts/3" gives
// "LCK..pts_3"). It holds the owner's process number, program name, host name, machine
// id and boot id, one a line, and stays locked (flock and fcntl) while the owner lives, so a lock
// left by a process that ended is told from a live one and taken over. The other programs'
// forms are read as well (see parseLockFile).
//
// A lock is taken over only when its owner has ended: its process is gone, or it was made
// before this boot on this machine, or its file is still empty a moment after it was made.
// A live process keeps its lock whatever it runs now; a lock from another host, or one whose
// text cannot be read, is never removed.
//
// TELIM_LOCK_DIR, when set and not empty, is the only lock folder (for tests, which must not
// touch the machine's own); unset, the folders above are looked in as every serial program
// does.
#include <optional>
#include <string>
#include <utility>

namespace telim {

/// Who holds a port.
struct PortHolder {
    PortHolder() = default;
    PortHolder(long p, std::string name) : pid(p), program(std::move(name)) {}
    long pid = 0;        // its process number (0 when unknown)
    std::string program; // its program name ("" when unknown)
    /// The refusal came from a lock file whose owner has ended but which this user may
    /// not remove (pid then names the ended process, lockPath the file).
    bool staleLock = false;
    std::string lockPath; // the lock file that refused ("" when no lock file did)
    /// True for a lock file whose text cannot be read (no process number, lockPath set).
    bool unreadableLock() const { return !staleLock && pid <= 0 && !lockPath.empty(); }
    /// "telimctl (process 1234)", "process 1234", "the lock file of ended process 1234",
    /// "an unreadable lock file", or "another program".
    std::string describe() const;
};

/// What a lock file says, in any of the forms the serial programs write.
struct LockFileContent {
    enum class Form {
        Empty,          // no bytes at all (its writer has not filled it, or never will)
        Unreadable,     // bytes that name no process
        Pid,            // the process number alone, padded with blanks or not ("%10d\n")
        PidProgramUser, // one line "PID PROGRAM USER"
        BinaryPid,      // four bytes: the process number as a native 32-bit integer
        Lines,          // process number, program, host, machine id, boot id, one a line
    };
    Form form = Form::Empty;
    long pid = 0;        // the owner's process number (> 0 unless Empty or Unreadable)
    std::string program; // "" when the form does not name it
    std::string user;    // the PidProgramUser form's user
    std::string host;    // the Lines form's host, machine id and boot id ("" when missing)
    std::string machine;
    std::string boot;
    /// True when the content names a process.
    bool readable() const { return form != Form::Empty && form != Form::Unreadable; }
};

/// Reads the bytes of a lock file in any of its forms.
LockFileContent parseLockFile(const std::string& bytes);

class PortLock {
public:
    PortLock() = default;
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;
    PortLock(PortLock&& other) noexcept;
    PortLock& operator=(PortLock&& other) noexcept;

    /// Takes the lock of `device` (releasing any lock held before). When another live
    /// process holds it, returns false and tells who in `holder` (with the lock file's
    /// path); a lock whose owner has ended is taken over. Refused as well, with `holder`
    /// saying so: a lock file that cannot be read (pid 0), and the lock of an ended owner
    /// that this user may not remove (staleLock). A lock folder that cannot be written is
    /// no failure: the port's exclusive open still guards it.
    bool acquire(const std::string& device, PortHolder* holder = nullptr);
    /// Removes the lock file, when held.
    void release();
    bool held() const { return fd_ >= 0; }

    /// The device a link (a stable by-id name) points to, whose lock other programs take;
    /// "" when `device` is no link or cannot be resolved.
    static std::string realNameOf(const std::string& device);
    /// The lock file's path for `device` ("" when no lock folder can be used); in
    /// TELIM_LOCK_DIR alone when that is set.
    static std::string lockFilePath(const std::string& device);
    /// Who holds `device` now: the owner named by a live lock file (or an unreadable lock
    /// file, or the lock of an ended owner that this user may not remove, as acquire tells
    /// them), else the process holding a flock on the device, else another process that
    /// has it open (of this user's, or any for the administrator). Empty when no one is
    /// seen.
    static std::optional<PortHolder> holderOf(const std::string& device);

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace telim
