// One owner per serial port, and what the user is told when a port cannot be used: the
// machine's lock file (named as every serial program names it, taken over from an owner
// that has ended), the exclusive open of the line, and the cause and the cure in words.
#include "OtherProcess.h"
#include "PtyLine.h"
#include "device/PortAdvice.h"
#include "device/PortLock.h"
#include "device/PosixSerialLink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace telim {
namespace {

// Reads the whole file at path into a string.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A pseudo-terminal's slave: a serial line of its own, with its own lock name.
class PortOwnership : public PtyLine {
protected:
    std::string device;

    void SetUp() override {
        PtyLine::SetUp();
        // A fatal failure in the pseudo-terminal setup stops here, so slavePath is never used
        // unset.
        if (HasFatalFailure()) return;
        device = slavePath;
        // An empty lock path means this machine has no lock folder, and nothing here could be
        // checked.
        if (PortLock::lockFilePath(device).empty()) GTEST_SKIP() << "no lock folder";
    }
};

// Every slash after /dev/ becomes an underscore. A path outside /dev keeps its leading slash, as
// _tmp_sim_line.
TEST(PortLockName, IsTheDevicePathWithoutDevAndWithUnderscores) {
    const struct {
        const char* device;
        const char* file;
    } cases[] = {
        {"/dev/ttyUSB0", "LCK..ttyUSB0"},
        {"/dev/pts/3", "LCK..pts_3"},
        {"/dev/serial/by-id/usb-X_Y-if00", "LCK..serial_by-id_usb-X_Y-if00"},
        {"/tmp/sim/line", "LCK.._tmp_sim_line"},
    };
    for (const auto& c : cases) {
        const std::string path = PortLock::lockFilePath(c.device);
        if (path.empty()) GTEST_SKIP() << "no lock folder";
        EXPECT_EQ(std::filesystem::path(path).filename(), c.file) << c.device;
    }
}

TEST_F(PortOwnership, TheSecondOwnerIsToldWhoHoldsThePort) {
    PortLock first;
    ASSERT_TRUE(first.acquire(device));
    const std::string file = PortLock::lockFilePath(device);
    // The lock's first line is the owner's pid and its second the program's name.
    std::istringstream lines(slurp(file));
    std::string pid, program;
    std::getline(lines, pid);
    std::getline(lines, program);
    EXPECT_EQ(pid, std::to_string(::getpid()));
    EXPECT_FALSE(program.empty());

    PortLock second;
    PortHolder holder;
    // A second PortLock in this same process is refused as well, and names this process as the
    // holder.
    EXPECT_FALSE(second.acquire(device, &holder));
    EXPECT_EQ(holder.pid, ::getpid());
    // describe joins the program and pid exactly as the file gives them.
    EXPECT_EQ(holder.describe(), program + " (process " + pid + ")");
    ASSERT_TRUE(PortLock::holderOf(device).has_value());
    EXPECT_EQ(PortLock::holderOf(device)->pid, ::getpid());

    // Release removes the file, after which the second lock may take it.
    first.release();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(second.acquire(device));
}

TEST_F(PortOwnership, ALockLeftByAnEndedOwnerIsTakenOver) {
    const std::string file = PortLock::lockFilePath(device);
    const long gone = test::endedPid();
    const std::string left[] = {
        std::to_string(gone) + "\ntelimctl\n\n",
        "      " + std::to_string(gone) + "\n", // the classic padded form
        "", // its writer ended between creating the file and filling it
    };
    for (const std::string& content : left) {
        SCOPED_TRACE(content);
        std::ofstream(file) << content;
        EXPECT_FALSE(PortLock::holderOf(device).has_value());
        PortLock lock;
        ASSERT_TRUE(lock.acquire(device));
        // rfind with position 0 tests for a prefix: the file must start with this pid and a
        // newline.
        EXPECT_EQ(slurp(file).rfind(std::to_string(::getpid()) + "\n", 0), 0u);
    }
}

TEST_F(PortOwnership, ThePosixLineTakesTheLockAndSaysWhoHasIt) {
    PortLock other;
    // Another PortLock holds the port, so the line's own open must be refused on the lock.
    ASSERT_TRUE(other.acquire(device));
    PosixSerialLink line(PortMap("1=" + device, {}));
    // With the device given, the advice ends "choose another port or device" instead of "choose
    // another port", as the portAdvice rows below show.
    line.setDeviceGiven(true);
    const LinkStatus refused = line.open(1);
    EXPECT_EQ(refused.error, LinkError::DeviceUnavailable);
    EXPECT_EQ(linkErrorMessage(refused), "Device unavailable, change serial port");
    EXPECT_NE(refused.advice.find(device + " is in use by "), std::string::npos) << refused.advice;
    EXPECT_NE(refused.advice.find("(process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << refused.advice;
    EXPECT_NE(refused.advice.find("choose another port or device"), std::string::npos);
    other.release();

    // Opening takes the lock file, and closing removes it.
    ASSERT_TRUE(line.open(1).ok());
    EXPECT_TRUE(std::filesystem::exists(PortLock::lockFilePath(device)));
    line.close();
    EXPECT_FALSE(std::filesystem::exists(PortLock::lockFilePath(device)));
}

TEST_F(PortOwnership, TheDeviceItselfTellsWhatIsWrong) {
    const std::string regular = ::testing::TempDir() + "/not-a-line";
    std::ofstream(regular) << "x";
    const struct {
        std::string device;
        int error;
        PortProblem problem;
    } cases[] = {
        {"/no/such/device", ENOENT, PortProblem::NoDevice},
        {"/dev/null", ENOTTY, PortProblem::NotSerial},
        {"/dev/null", 0, PortProblem::NotSerial},
        {regular, 0, PortProblem::NotSerial},
        {device, EACCES, PortProblem::PermissionDenied},
        {device, ENXIO, PortProblem::NoDevice},
        {"", 0, PortProblem::NoDevice},
    };
    // A nonzero error picks the cause, so ENXIO means NoDevice even for the existing
    // pseudo-terminal. With error 0 the path itself is examined: /dev/null and a regular file are
    // NotSerial, and an empty path is NoDevice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device + " " + std::to_string(c.error));
        const PortFacts facts = inspectPort(c.device, c.error);
        EXPECT_EQ(facts.problem, c.problem);
        if (c.problem == PortProblem::PermissionDenied) {
            // The group must be named so that the advice can say which group to join.
            EXPECT_FALSE(facts.group.empty());
        }
    }
    EXPECT_TRUE(isSerialLineDevice(device));
    EXPECT_FALSE(isSerialLineDevice("/dev/null"));
}

TEST(PortAdvice, SaysTheCauseAndTheCureNamingTheDevice) {
    const std::vector<std::pair<int, std::string>> found = {{1, "/dev/ttyUSB0"}, {2, "/dev/ttyS0"}};
    auto facts = [](PortProblem p) {
        PortFacts f;
        f.problem = p;
        f.user = "ana";
        return f;
    };
    PortFacts dialout = facts(PortProblem::PermissionDenied);
    dialout.group = "dialout";
    PortFacts relogin = dialout;
    relogin.groupInAccountOnly = true;
    PortFacts held = facts(PortProblem::InUse);
    held.holder = PortHolder{4242, "telimctl"};
    PortFacts other = facts(PortProblem::Other);
    other.systemText = "Input/output error";
    // The third field of a choice changes the ending: true rows end with "choose another port or
    // device", false rows with "Choose another port". Permission denied with no group falls back
    // to asking the administrator, and an empty found list says to plug the adapter in.
    const struct {
        PortChoice choice;
        PortFacts facts;
        const char* advice;
    } cases[] = {
        {{3, "/dev/ttyUSB3", false, found},
         facts(PortProblem::NoDevice),
         "There is no device /dev/ttyUSB3. Serial devices found: port 1 /dev/ttyUSB0, port 2 "
         "/dev/ttyS0. Choose another port."},
        {{5, "", false, {}},
         facts(PortProblem::NoDevice),
         "Port 5 has no device. No serial devices were found: plug the adapter in, or check "
         "that its driver is loaded. Choose another port."},
        {{1, "/dev/ttyUSB0", false, found},
         dialout,
         "Permission denied on /dev/ttyUSB0: only members of the group dialout may use it. "
         "Join the group with: sudo usermod -aG dialout ana, then log out and in again."},
        {{1, "/dev/ttyUSB0", false, found},
         relogin,
         "Permission denied on /dev/ttyUSB0: user ana was added to the group dialout, but "
         "this session started before that. Log out and in again."},
        {{1, "/dev/ttyUSB0", true, found},
         facts(PortProblem::PermissionDenied),
         "Permission denied on /dev/ttyUSB0: user ana may not use it. Ask the administrator "
         "for access to it, or choose another port or device."},
        {{1, "/dev/ttyUSB0", false, found},
         held,
         "/dev/ttyUSB0 is in use by telimctl (process 4242). End that program, or choose "
         "another port."},
        {{1, "/dev/ttyUSB0", true, found},
         facts(PortProblem::InUse),
         "/dev/ttyUSB0 is in use by another program. End that program, or choose another port "
         "or device."},
        {{1, "/dev/null", true, found},
         facts(PortProblem::NotSerial),
         "/dev/null is not a serial line. Choose another port or device."},
        {{1, "/dev/ttyS0", false, found},
         other,
         "/dev/ttyS0 cannot be opened (Input/output error). Choose another port."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(portAdvice(c.choice, c.facts), c.advice);
}

} // namespace
} // namespace telim
