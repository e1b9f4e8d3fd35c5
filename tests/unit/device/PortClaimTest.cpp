// A port is ours before the first byte and stays ours while a procedure closes and reopens
// its line: another process that holds a flock on the device, or merely has it open, is
// refused by name; while we hold it (open, or closed and kept) no one else can lock it.
#include "OtherProcess.h"
#include "PtyLine.h"
#include "device/PortHolders.h"
#include "device/PosixSerialLink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace telim {
namespace {

using test::anotherProcessCanLock;

// Lines follow the /proc/locks layout: the pid, then major:minor:inode, with major and minor in
// hex (fd:01 gives 0xfd and 0x01) and the inode in decimal. Only a granted FLOCK entry on the same
// device and inode yields a pid. POSIX locks, "->" waiters, other devices or inodes and unreadable
// pids yield none.
TEST(ProcLocks, AFlockOnTheDeviceNamesItsProcess) {
    const struct {
        const char* line;
        unsigned major, minor;
        unsigned long inode;
        long pid; // 0: not this device's flock
    } cases[] = {
        {"1: FLOCK  ADVISORY  WRITE 6684 00:1a:3 0 EOF", 0x00, 0x1a, 3, 6684},
        {"12: FLOCK  ADVISORY  WRITE 77 fd:01:123456 0 EOF", 0xfd, 0x01, 123456, 77},
        {"1: FLOCK  ADVISORY  WRITE 6684 00:1a:4 0 EOF", 0x00, 0x1a, 3, 0},  // another inode
        {"1: FLOCK  ADVISORY  WRITE 6684 00:1b:3 0 EOF", 0x00, 0x1a, 3, 0},  // another device
        {"2: POSIX  ADVISORY  WRITE 6684 00:1a:3 0 EOF", 0x00, 0x1a, 3, 0},  // fcntl, not flock
        {"1: -> FLOCK  ADVISORY  WRITE 99 00:1a:3 0 EOF", 0x00, 0x1a, 3, 0}, // a waiter
        {"1: FLOCK  ADVISORY  WRITE x 00:1a:3 0 EOF", 0x00, 0x1a, 3, 0},
        {"", 0x00, 0x1a, 3, 0},
    };
    for (const auto& c : cases) {
        const auto pid = flockPidFromLocksLine(c.line, c.major, c.minor, c.inode);
        EXPECT_EQ(pid.value_or(0), c.pid) << c.line;
    }
}

/// A process of its own that opens the device (and locks it, when asked) and holds it
/// until the test lets it go.
class Holder {
public:
    // The child opens the device, locks it if asked, reports 'y' or 'n' on the ready pipe and then
    // blocks on the go pipe. The parent waits for that report, so holding() is true only once the
    // child really holds the device.
    Holder(const std::string& device, bool lock) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            // LOCK_NB makes a device someone else has locked give 'n' at once instead of blocking.
            char ok = fd >= 0 && (!lock || ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
            // _exit skips the atexit handlers and stdio buffers the child shares with the test
            // process after fork.
            if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
            char wait = 0;
            // The read returns only when the parent closes its end of the go pipe. Until then the
            // child keeps the device open and locked.
            if (::read(go[0], &wait, 1) < 0) ::_exit(1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        release_ = go[1];
        char ok = 0;
        holding_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
    }
    ~Holder() {
        // The write end must close before waitpid: the child exits only after its read sees end of
        // file, so waiting first would hang.
        if (release_ >= 0) ::close(release_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool holding() const { return holding_; }
    long pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

/// What has reached the master side so far, without waiting.
Bytes arrivedAtMaster(int master) {
    // Makes one non-blocking read of at most 512 bytes; an empty result means nothing had arrived
    // when polled.
    Bytes out(512);
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) return {};
    const ssize_t n = ::read(master, out.data(), out.size());
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

speed_t lineSpeed(int master) {
    termios t{};
    // Reads the line speed through the master side; B9600 is also returned when the settings can't
    // be read.
    return ::tcgetattr(master, &t) == 0 ? ::cfgetospeed(&t) : B9600;
}

using PortClaimLine = PtyLine;

TEST_F(PortClaimLine, AnotherProcessThatHoldsTheDeviceIsRefusedByNameBeforeAnyByte) {
    const struct {
        const char* what;
        bool lock; // a flock as picocom takes it, or the device merely open
    } cases[] = {{"flocked", true}, {"open without a lock", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The holder lives only for this iteration, so its process has let go of the device before
        // the next case begins.
        const Holder holder(slavePath, c.lock);
        ASSERT_TRUE(holder.holding());
        PosixSerialLink link(ports());
        const LinkStatus s = link.open(1);
        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(link.isOpen());
        const std::string who =
            programOfProcess(holder.pid()) + " (process " + std::to_string(holder.pid()) + ")";
        EXPECT_NE(s.advice.find(slavePath + " is in use by " + who), std::string::npos) << s.advice;
        // The refusal must come before any byte reaches the line.
        EXPECT_TRUE(arrivedAtMaster(master).empty());
    }
}

TEST_F(PortClaimLine, TheUserMayGoOnPastAnOpenerWithoutALockButNeverPastALock) {
    {
        const Holder opener(slavePath, false);
        ASSERT_TRUE(opener.holding());
        PosixSerialLink link(ports());
        // This lets open succeed past a process that merely has the device open, and records that
        // process in wentPast. A flock still refuses.
        link.setAllowOtherOpeners(true);
        ASSERT_TRUE(link.open(1).ok());
        ASSERT_TRUE(link.wentPast().has_value());
        EXPECT_EQ(link.wentPast()->pid, opener.pid());
    }
    const Holder locker(slavePath, true);
    ASSERT_TRUE(locker.holding());
    PosixSerialLink link(ports());
    link.setAllowOtherOpeners(true);
    EXPECT_FALSE(link.open(1).ok());
}

TEST_F(PortClaimLine, NoOneElseLocksThePortWhileItIsOpenOrClosedAndKept) {
    PosixSerialLink link(ports());
    ASSERT_TRUE(link.open(1).ok());
    EXPECT_FALSE(anotherProcessCanLock(slavePath)) << "while open";
    EXPECT_EQ(lineSpeed(master), B9600);

    EXPECT_TRUE(test::exclusiveOpenSet(slavePath)) << "while open";

    // With the keep on, close drops the line but keeps the claim, so no other process can lock the
    // device or open it exclusively.
    link.keepPortBetweenOpens(true);
    link.close();
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(anotherProcessCanLock(slavePath)) << "closed and kept";
    EXPECT_TRUE(test::exclusiveOpenSet(slavePath))
        << "closed and kept: a program without locks is refused too";
    EXPECT_EQ(lineSpeed(master), B0) << "a kept close drops the modem lines";
    // A kept port is not an open line, so sending fails as unavailable.
    EXPECT_EQ(link.send({0x96}).error, LinkError::DeviceUnavailable) << "closed is closed";

    ASSERT_TRUE(link.open(1).ok());
    EXPECT_EQ(lineSpeed(master), B9600) << "reopened, the lines are up again";
    EXPECT_FALSE(anotherProcessCanLock(slavePath)) << "reopened";
    EXPECT_TRUE(test::exclusiveOpenSet(slavePath)) << "reopened";
    // The keep ends while the line is open, so only the next close gives the port up.
    link.keepPortBetweenOpens(false);

    link.close();
    EXPECT_TRUE(anotherProcessCanLock(slavePath)) << "given up";
    EXPECT_FALSE(test::exclusiveOpenSet(slavePath)) << "given up";
}

TEST_F(PortClaimLine, EndingTheKeepWithTheLineClosedGivesThePortUp) {
    PosixSerialLink link(ports());
    ASSERT_TRUE(link.open(1).ok());
    link.keepPortBetweenOpens(true);
    link.close();
    ASSERT_FALSE(anotherProcessCanLock(slavePath));
    // Ending the keep while the line is already closed gives the port up at once, with no further
    // close.
    link.keepPortBetweenOpens(false);
    EXPECT_TRUE(anotherProcessCanLock(slavePath));
    EXPECT_FALSE(test::exclusiveOpenSet(slavePath));
}

TEST_F(PortClaimLine, WhatArrivedWhileTheLineWasClosedIsNotReadAfterTheReopen) {
    PosixSerialLink link(ports());
    ASSERT_TRUE(link.open(1).ok());
    link.keepPortBetweenOpens(true);
    link.close();
    const unsigned char late[] = {0x96, 0x0D};
    // The bytes arrive while the port is kept but the line is closed; tcdrain waits until they are
    // written before the reopen.
    ASSERT_EQ(::write(master, late, sizeof late), static_cast<ssize_t>(sizeof late));
    ::tcdrain(master);
    ASSERT_TRUE(link.open(1).ok());
    // The reopen discards input that arrived while the line was closed.
    EXPECT_TRUE(link.readAll(nullptr).empty());
}

} // namespace
} // namespace telim
