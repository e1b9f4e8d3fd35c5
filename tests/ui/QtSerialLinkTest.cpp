// The window's serial line on a real pseudo-terminal: the line settings, raw bytes both
// ways, the whole input buffer in one read, and every failure ending in its code.
#include "qt/QtSerialLink.h"
#include "device/PortLock.h"
#include "device/PosixSerialLink.h"

#include "OtherProcess.h"
#include "ReadWithin.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace telim;

namespace {

/// A pseudo-terminal pair: the test holds the far end (the "modem"), the link opens `path`.
class PtyPair {
public:
    PtyPair() {
        fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0 || ::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0) return;
        if (const char* name = ::ptsname(fd_)) path_ = name;
    }
    ~PtyPair() { hangUp(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return fd_ >= 0 && !path_.empty(); }
    const std::string& path() const { return path_; }
    int fd() const { return fd_; }

    /// The far end goes away, as a pulled cable or an ended simulator.
    void hangUp() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    bool send(const Bytes& bytes) {
        return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    /// Collects `count` bytes, waiting up to `ms`.
    Bytes receive(std::size_t count, int ms) { return readWithin(fd_, count, ms); }

private:
    int fd_ = -1;
    std::string path_;
};

Bytes everyByteValue() {
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return all;
}

QtSerialLink::PortSource onlyPort(int port, const std::string& path) {
    return [port, path] { return PortMap(std::to_string(port) + "=" + path, {}); };
}

/// Reads until `count` bytes have come, pumping the event loop, at most `ms`.
Bytes readUntil(QtSerialLink& link, std::size_t count, int ms, LinkStatus* last = nullptr) {
    Bytes got;
    const bool done = QTest::qWaitFor(
        [&] {
            LinkStatus status;
            const Bytes part = link.readAll(&status);
            got.insert(got.end(), part.begin(), part.end());
            if (last) *last = status;
            return got.size() >= count || !status.ok();
        },
        ms);
    static_cast<void>(done); // the caller judges what came
    return got;
}

class QtSerialLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access("/dev/ptmx", R_OK | W_OK) != 0) GTEST_SKIP() << "no pseudo-terminals here";
        ASSERT_TRUE(pty.ok());
    }
    PtyPair pty;
};

} // namespace

TEST_F(QtSerialLinkTest, OpensThePortsDeviceAt9600N81RawAndCarriesEveryByteBothWays) {
    QtSerialLink link(onlyPort(3, pty.path()));
    EXPECT_EQ(link.device(3), pty.path());
    EXPECT_EQ(link.device(4), "");
    const LinkStatus opened = link.open(3);
    ASSERT_TRUE(opened.ok()) << opened.detail;
    EXPECT_TRUE(link.isOpen());

    // The far end sees the line as the port set it (a terminal's settings are shared).
    termios tio{};
    ASSERT_EQ(::tcgetattr(pty.fd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);

    // Towards the modem: every byte value, unchanged (CR stays CR, 0x11 is no XON).
    const Bytes all = everyByteValue();
    const LinkStatus sent = link.send(all);
    ASSERT_TRUE(sent.ok()) << sent.detail;
    EXPECT_EQ(pty.receive(all.size(), 3000), all);

    // From the modem: one read takes the whole input buffer and empties it.
    ASSERT_TRUE(pty.send(all));
    EXPECT_EQ(readUntil(link, all.size(), 3000), all);
    LinkStatus status;
    EXPECT_TRUE(link.readAll(&status).empty());
    EXPECT_TRUE(status.ok());

    link.close();
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(link.readAll(&status).empty());
    EXPECT_TRUE(status.ok());
}

TEST_F(QtSerialLinkTest, APortThatCannotBeOpenedIsDeviceUnavailable8002) {
    QtSerialLink holder(onlyPort(1, pty.path()));
    ASSERT_TRUE(holder.open(1).ok());
    const struct {
        const char* what;
        std::string map;
        int port;
        std::string advice; // the start of the cause and the cure
    } cases[] = {
        {"no device for the number", "", 2, "Port 2 has no device."},
        {"missing device", "2=/dev/telim-no-such-device", 2,
         "There is no device /dev/telim-no-such-device."},
        {"not a serial device", "2=/dev/null", 2, "/dev/null is not a serial line."},
        {"busy: another program holds it", "2=" + pty.path(), 2, pty.path() + " is in use by "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QtSerialLink link([map = c.map] { return PortMap(map, {}); });
        const LinkStatus s = link.open(c.port);
        EXPECT_EQ(s.error, LinkError::DeviceUnavailable);
        EXPECT_EQ(s.code, 8002);
        EXPECT_EQ(s.advice.rfind(c.advice, 0), 0u) << s.advice;
        EXPECT_FALSE(link.isOpen());
        EXPECT_EQ(link.send({0x03}).error, LinkError::DeviceUnavailable);
    }
    // Once the holder lets go, the port opens.
    holder.close();
    QtSerialLink link(onlyPort(2, pty.path()));
    EXPECT_TRUE(link.open(2).ok());
}

// The window's port and the command line's line take the same lock: each is refused while
// the other has the port, and told which process holds it.
TEST_F(QtSerialLinkTest, TheWindowAndTheCommandLineShareOneLockPerPort) {
    const std::string self = "(process " + std::to_string(::getpid()) + ")";
    {
        QtSerialLink window(onlyPort(1, pty.path()));
        ASSERT_TRUE(window.open(1).ok());
        const auto holder = PortLock::holderOf(pty.path());
        ASSERT_TRUE(holder.has_value());
        EXPECT_EQ(holder->pid, ::getpid());
        PosixSerialLink commandLine(PortMap("1=" + pty.path(), {}));
        const LinkStatus refused = commandLine.open(1);
        EXPECT_EQ(refused.error, LinkError::DeviceUnavailable);
        EXPECT_NE(refused.advice.find(self), std::string::npos) << refused.advice;
    }
    PosixSerialLink commandLine(PortMap("1=" + pty.path(), {}));
    ASSERT_TRUE(commandLine.open(1).ok());
    QtSerialLink window(onlyPort(1, pty.path()));
    const LinkStatus refused = window.open(1);
    EXPECT_EQ(refused.error, LinkError::DeviceUnavailable);
    EXPECT_NE(refused.advice.find(self), std::string::npos) << refused.advice;
    commandLine.close();
    EXPECT_TRUE(window.open(1).ok());
}

// The window's link test closes its port and opens it again between steps: meanwhile the
// port stays the window's (the flock on the device and the lock file), the modem lines drop
// as at a close (speed 0), and another program is refused.
TEST_F(QtSerialLinkTest, AKeptCloseHoldsThePortUntilItIsOpenedAgain) {
    QtSerialLink window(onlyPort(1, pty.path()));
    ASSERT_TRUE(window.open(1).ok());
    EXPECT_FALSE(test::anotherProcessCanLock(pty.path()));
    window.keepPortBetweenOpens(true);
    window.close();
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(test::anotherProcessCanLock(pty.path())) << "closed and kept";
    EXPECT_TRUE(test::exclusiveOpenSet(pty.path()))
        << "closed and kept: a program without locks is refused too";
    const auto holder = PortLock::holderOf(pty.path());
    ASSERT_TRUE(holder.has_value()) << "the lock file is kept too";
    EXPECT_EQ(holder->pid, ::getpid());
    termios tio{};
    ASSERT_EQ(::tcgetattr(pty.fd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B0));
    // Bytes that come while the line is closed are not the reopened line's to read, even
    // once the event loop has run.
    ASSERT_TRUE(pty.send({0x96, 0x0D}));
    QTest::qWait(50);
    ASSERT_TRUE(window.open(1).ok()) << "the window's own reopen gets in";
    EXPECT_TRUE(window.readAll().empty());
    ASSERT_EQ(::tcgetattr(pty.fd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_TRUE(test::exclusiveOpenSet(pty.path())) << "reopened";
    window.keepPortBetweenOpens(false);
    window.close();
    EXPECT_TRUE(test::anotherProcessCanLock(pty.path()));
    EXPECT_FALSE(test::exclusiveOpenSet(pty.path())) << "given up";
}

TEST_F(QtSerialLinkTest, AVanishedDeviceIsDeviceUnavailable68AndThePortCloses) {
    // Noticed by the next exchange, or first by the event loop while the window idles.
    for (const bool idleFirst : {false, true}) {
        SCOPED_TRACE(idleFirst ? "noticed while idle" : "noticed by a read");
        PtyPair far;
        ASSERT_TRUE(far.ok());
        QtSerialLink link(onlyPort(1, far.path()));
        int told = 0;
        link.setVanishedHandler([&told] { ++told; });
        ASSERT_TRUE(link.open(1).ok());
        ASSERT_TRUE(far.send({0x06, 0x00}));
        EXPECT_EQ(readUntil(link, 2, 3000), (Bytes{0x06, 0x00}));
        far.hangUp();
        if (idleFirst) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !link.isOpen(); }, 3000));
            EXPECT_EQ(told, 1) << "the window is told at once";
            EXPECT_TRUE(link.vanished());
        }
        LinkStatus status;
        readUntil(link, 1, 3000, &status);
        EXPECT_EQ(status.error, LinkError::DeviceUnavailable);
        EXPECT_EQ(status.code, 68) << status.detail;
        EXPECT_FALSE(link.isOpen());
        // Said once; then the port is just closed.
        EXPECT_TRUE(link.readAll(&status).empty());
        EXPECT_TRUE(status.ok());
        EXPECT_FALSE(link.send({0x03}).ok());
    }
}

TEST_F(QtSerialLinkTest, ASendIntoAVanishedDeviceFailsAndClosesThePort) {
    QtSerialLink link(onlyPort(1, pty.path()));
    ASSERT_TRUE(link.open(1).ok());
    pty.hangUp();
    const LinkStatus s = link.send(Bytes(148, 0x55));
    EXPECT_EQ(s.error, LinkError::DeviceUnavailable);
    EXPECT_EQ(s.code, 68) << s.detail;
    EXPECT_FALSE(link.isOpen());
}
