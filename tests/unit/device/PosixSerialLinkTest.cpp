// The termios serial line of the command line, on a pseudo-terminal: bytes both ways, and
// the ways a line goes away (the other end closes, the line is hung up) end as a vanished
// device, never as silence.
#include "device/PosixSerialLink.h"
#include "PtyLine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace telim {
namespace {

TEST_F(PtyLine, CarriesBytesBothWays) {
    PosixSerialLink link(ports());
    ASSERT_TRUE(link.open(1).ok());
    ASSERT_TRUE(link.send({3, 3, 3, 3}).ok());
    EXPECT_EQ(readMaster(), (Bytes{3, 3, 3, 3}));
    const Bytes answer{0x96, 0x0D};
    ASSERT_EQ(::write(master, answer.data(), answer.size()), 2);
    ::usleep(20000);
    LinkStatus status;
    EXPECT_EQ(link.readAll(&status), answer);
    EXPECT_TRUE(status.ok());
    EXPECT_TRUE(link.readAll(&status).empty()); // nothing more: silence, not an error
    EXPECT_TRUE(status.ok());
}

TEST_F(PtyLine, TheOtherEndClosingIsAVanishedDevice) {
    PosixSerialLink link(ports());
    ASSERT_TRUE(link.open(1).ok());
    ::close(master);
    master = -1;
    LinkStatus status;
    link.readAll(&status);
    EXPECT_EQ(status.error, LinkError::DeviceUnavailable);
    EXPECT_EQ(status.code, kDeviceGoneCode);
    EXPECT_EQ(linkErrorMessage(status), kDeviceUnavailableMessage);
}

// A USB adapter pulled out hangs the line up: reads then give end-of-file.
TEST_F(PtyLine, AHangUpIsAVanishedDevice) {
    PosixSerialLink link(ports());
    ASSERT_TRUE(link.open(1).ok());
    const int other = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    const int hung = ::ioctl(other, TIOCVHANGUP);
    const int why = errno;
    ::close(other);
    if (hung != 0) GTEST_SKIP() << "hanging up a line needs CAP_SYS_ADMIN: " << why;
    LinkStatus status;
    link.readAll(&status);
    EXPECT_EQ(status.error, LinkError::DeviceUnavailable);
    EXPECT_EQ(status.code, kDeviceGoneCode);
}

} // namespace
} // namespace telim
