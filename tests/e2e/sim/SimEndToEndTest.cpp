// telim-modem-sim as a client meets it: started as a program, its device read from the first
// line of its output, opened as a serial port at 9600,n,8,1. Every wait polls against a
// deadline; the waits for "no answer" are the utility's own (350 ms for a read).
#include "PtyLine.h"
#include "StartedSim.h"
#include "TempFolder.h"
#include "device/ConfigModeFrame.h"
#include "device/ConfigurationImage.h"
#include "device/ReadAnswer.h"
#include "device/WriteAck.h"
#include "files/ConfigFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdlib.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace telim;
using namespace telim::e2e;

namespace {

constexpr int kReadWaitMs = 350;        // the utility's wait for a read answer
constexpr int kAnswerDeadlineMs = 3000; // generous: the machine may be busy

/// Switches the modem into configuration mode; the acknowledge must be sound.
void enterConfigMode(PtyLine& line) {
    ASSERT_TRUE(line.send(configModeFrame()));
    const Bytes ack = line.receive(2, kAnswerDeadlineMs);
    ASSERT_TRUE(isConfigModeAck(ack)) << hexUpper(ack);
}

/// Reads the configuration: the whole 145-byte answer, judged as the utility judges it.
Bytes readImage(PtyLine& line) {
    EXPECT_TRUE(line.send(readCommand()));
    const Bytes answer = line.receive(kReadAnswerSize, kAnswerDeadlineMs);
    const ReadAnswer judged = judgeReadAnswer(answer);
    EXPECT_TRUE(judged.accepted()) << judged.message;
    return Bytes(answer.begin(), answer.begin() + std::min<std::size_t>(answer.size(), 144));
}

/// The table of an image.
ChannelTable tableOf(const Bytes& image) {
    ChannelTable t;
    for (int c = 0; c < 6 && image.size() >= 144; ++c)
        for (int n = 1; n <= 24; ++n)
            t.at(c, n) = image[static_cast<std::size_t>(24 * c + n - 1)];
    return t;
}

/// Some edits a technician might make: system codes, addresses, repetitions.
void edit(ChannelTable& t) {
    for (int c = 0; c < 6; ++c) {
        t.at(c, 10) = static_cast<std::uint8_t>(40 + c);
        t.at(c, 11) = static_cast<std::uint8_t>(7 + c);
        t.at(c, 20) = 3;
    }
}

} // namespace

TEST(SimEndToEnd, ConfigModeReadWriteAndReadBack) {
    START_SIM_OR_SKIP(s, {"--band", "9"});
    PtyLine line(s.path);
    ASSERT_TRUE(line.ok()) << s.path;

    // Not in configuration mode yet: the read goes unanswered.
    ASSERT_TRUE(line.send(readCommand()));
    EXPECT_TRUE(line.receive(1, kReadWaitMs).empty());

    enterConfigMode(line);
    ChannelTable table = tableOf(readImage(line));
    EXPECT_EQ(table.at(0, 1) >> 4, 9);

    edit(table);
    const Bytes frame = writeFrame(table);
    ASSERT_TRUE(line.send(frame));
    const Bytes ack = line.receive(2, kAnswerDeadlineMs);
    const WriteAck judged = judgeWriteAck(ack, 3, false);
    EXPECT_TRUE(judged.accepted()) << judged.message;

    const Bytes back = readImage(line);
    EXPECT_EQ(back, Bytes(frame.begin() + 1, frame.end()));
}

// (A close and a reopen quicker than the simulator looks, well under a millisecond, is no
// close: a real modem would not see so short a drop of DTR either. The test waits for the
// close to be seen.)
TEST(SimEndToEnd, ClosingThePortLeavesConfigMode) {
    START_SIM_OR_SKIP(s, {"--verbose", "--delay", "1-5"});
    {
        PtyLine line(s.path);
        ASSERT_TRUE(line.ok());
        enterConfigMode(line);
        EXPECT_EQ(readImage(line).size(), 144u);
    }
    ASSERT_TRUE(s.sim->errorOutputHas("line closed: configuration mode left"))
        << s.sim->errorOutput();
    PtyLine again(s.path);
    ASSERT_TRUE(again.ok());
    ASSERT_TRUE(again.send(readCommand()));
    EXPECT_TRUE(again.receive(1, kReadWaitMs).empty());
    enterConfigMode(again);
    EXPECT_EQ(readImage(again).size(), 144u);
}

TEST(SimEndToEnd, SavesOnStopAndStartsFromTheSavedFile) {
    const test::TempFolder folder;
    const std::string file = folder.file("saved.qcf");
    Bytes written;
    {
        START_SIM_OR_SKIP(s, {"--band", "14", "--second-family", "--save", file});
        PtyLine line(s.path);
        ASSERT_TRUE(line.ok());
        enterConfigMode(line);
        ChannelTable table = tableOf(readImage(line));
        edit(table);
        const Bytes frame = writeFrame(table);
        ASSERT_TRUE(line.send(frame));
        const Bytes ack = line.receive(2, kAnswerDeadlineMs);
        EXPECT_TRUE(judgeWriteAck(ack, 4, true).accepted()) << hexUpper(ack);
        written.assign(frame.begin() + 1, frame.end());
        s.sim->signal(SIGTERM);
        EXPECT_EQ(s.sim->waitExit(5000), 0) << s.sim->errorOutput();
    }
    const ConfigFileResult saved = ConfigFile::read(file);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.data().subBand, 14);
    for (int c = 0; c < 6; ++c)
        for (int n = 1; n <= 22; ++n)
            EXPECT_EQ(saved.data().byte(c, n), written[static_cast<std::size_t>(24 * c + n - 1)]);

    START_SIM_OR_SKIP(s2, {"--file", file, "--delay", "1-5"});
    PtyLine line(s2.path);
    ASSERT_TRUE(line.ok());
    enterConfigMode(line);
    EXPECT_EQ(readImage(line), written);
}

TEST(SimEndToEnd, HangupSendsHalfAnAnswerThenTheLineComesBackElsewhere) {
    START_SIM_OR_SKIP(s, {"--fault", "hangup", "--fault-on", "read", "--delay", "1-5"});
    PtyLine line(s.path);
    ASSERT_TRUE(line.ok());
    enterConfigMode(line);
    ASSERT_TRUE(line.send(readCommand()));
    const Bytes half = line.receive(kReadAnswerSize, kAnswerDeadlineMs);
    EXPECT_EQ(half.size(), 72u);
    EXPECT_TRUE(line.hungUp());
    // The new device is announced on a new line of the output.
    const std::string next = s.sim->nextLine();
    ASSERT_EQ(next.rfind("/dev/", 0), 0u) << next;
    line.close();
    PtyLine again(next);
    ASSERT_TRUE(again.ok()) << next;
    enterConfigMode(again);
}

// The line closes for the modem when its last client closes it, or when a client that keeps
// the device sets the speed to 0 (the modem lines drop, as our programs do between a close
// and a reopen they keep the port for). Other processes that open and close the device
// meanwhile, several at once (as the administrator's refused programs do), close nothing.
TEST(SimEndToEnd, OnlyTheLastCloseOrDroppedLinesCloseTheLine) {
    START_SIM_OR_SKIP(s, {"--verbose", "--delay", "1-5"});
    PtyLine line(s.path);
    ASSERT_TRUE(line.ok());
    enterConfigMode(line);
    // A second descriptor, as our programs hold one to keep the port.
    const int guard = ::open(s.path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(guard, 0);
    {
        std::vector<std::thread> intruders;
        // For a second: the notes of concurrent opens and closes interleave in every way.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (int t = 0; t < 8; ++t)
            intruders.emplace_back([&] {
                while (std::chrono::steady_clock::now() < until) {
                    const int fd = ::open(s.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
                    std::this_thread::yield(); // so that the opens overlap
                    if (fd >= 0) ::close(fd);
                }
            });
        for (auto& t : intruders)
            t.join();
    }
    EXPECT_EQ(readImage(line).size(), 144u) << "still in configuration mode";
    ::close(guard);
    EXPECT_EQ(s.sim->errorOutput().find("line closed"), std::string::npos) << s.sim->errorOutput();

    termios t{};
    ASSERT_EQ(::tcgetattr(line.fd(), &t), 0);
    const termios up = t;
    ::cfsetospeed(&t, B0);
    ::cfsetispeed(&t, B0);
    ASSERT_EQ(::tcsetattr(line.fd(), TCSANOW, &t), 0);
    EXPECT_TRUE(s.sim->errorOutputHas("line closed: configuration mode left"))
        << s.sim->errorOutput();
    ASSERT_EQ(::tcsetattr(line.fd(), TCSANOW, &up), 0);
    ASSERT_TRUE(line.send(readCommand()));
    EXPECT_TRUE(line.receive(1, kReadWaitMs).empty())
        << "a read is silent out of configuration mode";
    enterConfigMode(line);
    EXPECT_EQ(readImage(line).size(), 144u);
}

TEST(SimEndToEnd, MalformedFramesAreReportedOnTheErrorOutput) {
    START_SIM_OR_SKIP(s, {"--delay", "1-5"});
    PtyLine line(s.path);
    ASSERT_TRUE(line.ok());
    Bytes frame = configModeFrame();
    frame[23] ^= 0x01;
    frame[47] ^= 0x01;
    ASSERT_TRUE(line.send(frame));
    EXPECT_TRUE(line.receive(1, kReadWaitMs).empty());
    EXPECT_TRUE(
        s.sim->errorOutputHas("bad frame: configuration-mode frame: checksum bytes 0x39 0x06"))
        << s.sim->errorOutput();
}

TEST(SimEndToEnd, ProgramRunsForItsTimeAndExplainsItself) {
    const std::string whyNoPty = ptyUnavailable();
    if (!whyNoPty.empty()) GTEST_SKIP() << "pseudo-terminals are not available: " << whyNoPty;
    {
        SimProcess sim({"--exit-after", "0.2"});
        ASSERT_TRUE(sim.started());
        EXPECT_EQ(sim.nextLine().rfind("/dev/", 0), 0u);
        EXPECT_EQ(sim.waitExit(5000), 0);
        EXPECT_NE(sim.errorOutput().find("sub-band 9, variant 3, first family"), std::string::npos)
            << sim.errorOutput();
    }
    {
        SimProcess help({"--help"});
        EXPECT_EQ(help.nextLine(), "usage: telim-modem-sim [options]");
        EXPECT_EQ(help.waitExit(5000), 0);
    }
    {
        SimProcess wrong({"--band", "15"});
        EXPECT_EQ(wrong.waitExit(5000), 2);
        EXPECT_NE(wrong.errorOutput().find("--band needs a sub-band 1..14"), std::string::npos);
    }
    {
        SimProcess missing({"--file", "/nonexistent/telim.qcf"});
        EXPECT_EQ(missing.waitExit(5000), 1);
        EXPECT_NE(missing.errorOutput().find("File not found"), std::string::npos)
            << missing.errorOutput();
    }
}
