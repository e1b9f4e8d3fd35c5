// telim-modem-sim over a real pseudo-terminal: a link test and a remote read and write through
// the simulated air, the service commands, and the character stream for the viewer. Each wait
// is the utility's own (the link test's cycle time, RemoteTimeout, 300 ms for a service
// answer), measured from the frame; the clock is only used to stop waiting.
#include "PtyLine.h"
#include "StartedSim.h"
#include "device/ConfigModeFrame.h"
#include "device/ConfigurationImage.h"
#include "device/LinkTestAnswer.h"
#include "device/LinkTestFrame.h"
#include "device/RemoteFrame.h"
#include "device/RemoteReadAnswer.h"
#include "device/RemoteWriteAnswer.h"
#include "device/ServiceAnswer.h"
#include "device/ServiceFrame.h"
#include "sim/StartConfiguration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdlib.h>

using namespace telim;
using namespace telim::e2e;

namespace {

constexpr int kServiceWaitMs = 300;
// A loaded machine may be slower than the modem's answer time; this is only a ceiling.
constexpr int kSlack = 1000;

/// Sends a frame and collects `count` bytes within `waitMs` (plus the slack).
Bytes ask(PtyLine& line, const Bytes& frame, std::size_t count, int waitMs) {
    EXPECT_TRUE(line.send(frame));
    return line.receive(count, waitMs + kSlack);
}

} // namespace

TEST(SimAirEndToEnd, LinkTestThroughADigipeater) {
    START_SIM_OR_SKIP(s, {"--remote", "7:rssi=-55,local-rssi=-100,battery=3.6", "--digipeater", "3",
                          "--delay", "1-5"});
    // The port opened as the link test's Step 2 opens it: no configuration-mode command.
    PtyLine line(s.path);
    ASSERT_TRUE(line.ok()) << s.path;
    const Bytes text = bytesFromText("KT169");
    const Bytes frame = linkTestTextFrame(1, {3}, 7, text);
    const Bytes echo =
        ask(line, frame, 6, ltTimeoutText(static_cast<int>(frame.size()), 1, true, 0));
    EXPECT_TRUE(judgeLinkTestEcho(echo, 7, text).received()) << hexUpper(echo);

    const Bytes report = ask(line, linkTestSignalFrame(1, {3}, 7), 4, ltTimeoutRssi(1, true, 0));
    const SignalReport decoded = decodeSignalReport(report);
    ASSERT_TRUE(decoded.received) << hexUpper(report);
    EXPECT_EQ(decoded.remoteRssiText, "-55");
    EXPECT_EQ(decoded.batteryText, "3.60");
    EXPECT_EQ(decoded.localRssiText, "-100");

    // A target no modem has: nothing within the cycle time.
    const Bytes lost = linkTestTextFrame(1, {}, 8, text);
    ASSERT_TRUE(line.send(lost));
    EXPECT_TRUE(line.receive(1, ltTimeoutText(static_cast<int>(lost.size()), 0, true, 0)).empty());
}

TEST(SimAirEndToEnd, RemoteReadThenWriteThenReadBack) {
    START_SIM_OR_SKIP(s, {"--remote", "9:sys=4,band=9", "--delay", "1-5"});
    PtyLine line(s.path);
    ASSERT_TRUE(line.ok());
    const Bytes answer = ask(line, remoteReadFrame(4, {}, 9), 145, remoteTimeout(true, 0, 0));
    const RemoteReadAnswer read = judgeRemoteReadAnswer(answer, 9);
    ASSERT_TRUE(read.accepted()) << read.message << " (" << answer.size() << " bytes)";
    EXPECT_EQ(read.image.subBand, 9);

    ChannelTable table = StartConfiguration::forBand(9, false)->table;
    for (int c = 0; c < 6; ++c)
        table.at(c, 12) = static_cast<std::uint8_t>(20 + c); // new target addresses
    const Bytes ack = ask(line, remoteWriteFrame(4, {}, 9, table), 7, remoteTimeout(false, 0, 0));
    EXPECT_TRUE(judgeRemoteWriteAnswer(ack, 9, table.channel(0), 3).accepted()) << hexUpper(ack);

    const Bytes back = ask(line, remoteReadFrame(4, {}, 9), 145, remoteTimeout(true, 0, 0));
    ASSERT_EQ(back.size(), 145u);
    EXPECT_EQ(Bytes(back.begin() + 1, back.end()), imageWithChecksums(table));
}

TEST(SimAirEndToEnd, ServiceCommandsInConfigurationMode) {
    START_SIM_OR_SKIP(s, {"--power-levels", "10,20,30", "--lbt-raw", "171", "--delay", "1-5"});
    PtyLine line(s.path);
    ASSERT_TRUE(line.ok());
    // The service window sends the configuration-mode frame and never reads its answer.
    ASSERT_TRUE(line.send(configModeFrame()));
    ASSERT_EQ(line.receive(2, 3000).size(), 2u);

    EXPECT_TRUE(
        judgePowerEntryAnswer(ask(line, serviceFrame(kPowerLevelCommand), 3, kServiceWaitMs))
            .accepted());
    for (PowerKey k : {PowerKey::Up, PowerKey::High, PowerKey::Down, PowerKey::Down})
        ASSERT_TRUE(line.send(powerKeyCommand(k)));
    const ServiceAnswer stored =
        judgePowerStoreAnswer(ask(line, powerKeyCommand(PowerKey::Store), 4, kServiceWaitMs));
    ASSERT_TRUE(stored.accepted());
    EXPECT_EQ(stored.levelsText, " 11,  20,  28");

    const ServiceAnswer lbt =
        judgeLbtAnswer(ask(line, serviceFrame(kLbtCommand), 2, kServiceWaitMs));
    ASSERT_TRUE(lbt.accepted());
    EXPECT_EQ(lbt.lbtDbm, -44);
    EXPECT_TRUE(judgeIrAnswer(ask(line, serviceFrame(kIrCommand), 2, kServiceWaitMs)).accepted());
}

TEST(SimAirEndToEnd, StreamStartsWhenThePortIsOpened) {
    START_SIM_OR_SKIP(s, {"--stream", "AB", "--stream-interval", "5"});
    PtyLine line(s.path);
    ASSERT_TRUE(line.ok());
    const Bytes got = line.receive(6, 3000);
    ASSERT_EQ(got.size(), 6u);
    // One character at a time, over and over, whichever came first.
    for (std::size_t i = 1; i < got.size(); ++i)
        EXPECT_NE(got[i], got[i - 1]) << hexUpper(got);
    for (std::uint8_t c : got)
        EXPECT_TRUE(c == 'A' || c == 'B') << hexUpper(got);
}
