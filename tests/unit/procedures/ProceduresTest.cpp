// The exchanges with the modem as state machines, on a fake line: what goes on the line,
// when each ends, and the outcome it reports.
#include "FakeSerialLink.h"
#include "device/ConfigModeFrame.h"
#include "device/RemoteFrame.h"
#include "procedures/ConfigModeSwitch.h"
#include "procedures/LocalExchange.h"
#include "procedures/RemoteExchange.h"
#include "procedures/ServiceExchange.h"

#include <gtest/gtest.h>

namespace telim {
namespace {

// The two bytes the fake line feeds as the modem's acknowledgement; any poll that reads them ends
// the switch as Acknowledged.
const Bytes kConfigModeAck{0x96, 0x0D};

// ---- the configuration-mode switch ----

TEST(ConfigModeSwitch, RepeatsTheCommandUntilTheModemAcknowledgesOrThePollsRunOut) {
    struct Case {
        const char* name;
        // The poll number before which the acknowledgement is fed.
        int ackOnPoll; // 0: the modem never answers
        bool lineOpen;
        ConfigModeSwitch::Poll last;
        int polls;
        // For an acknowledgement on poll 5 the start sends one frame and polls 1 to 4 send one
        // each: 5 frames, as many as polls.
        std::size_t frames; // the start's command and one more per waiting poll
    };
    const Case cases[] = {
        {"acknowledged at once", 1, true, ConfigModeSwitch::Poll::Acknowledged, 1, 1},
        {"acknowledged on the fifth poll", 5, true, ConfigModeSwitch::Poll::Acknowledged, 5, 5},
        {"a silent modem", 0, true, ConfigModeSwitch::Poll::GaveUp, 60, 60},
        {"a closed line sends nothing", 0, false, ConfigModeSwitch::Poll::GaveUp, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSerialLink link;
        // A closed line still counts its 60 polls, but no frame reaches it.
        if (c.lineOpen) link.open(1);
        ConfigModeSwitch sw;
        sw.start(&link);
        EXPECT_EQ(sw.state(), ConfigModeSwitch::State::Polling);
        ConfigModeSwitch::Poll poll = ConfigModeSwitch::Poll::Waiting;
        // The bound of 100 lies above the 60-poll limit, so a switch that failed to give up would
        // show up as a wrong poll count instead of an endless loop.
        for (int n = 1; poll == ConfigModeSwitch::Poll::Waiting && n <= 100; ++n) {
            // The acknowledgement is fed before poll n runs, so that poll already finds it
            // waiting.
            if (n == c.ackOnPoll) link.feed(kConfigModeAck);
            poll = sw.poll(&link);
        }
        EXPECT_EQ(poll, c.last);
        EXPECT_EQ(sw.polls(), c.polls);
        EXPECT_EQ(sw.state(), ConfigModeSwitch::State::Idle);
        // ASSERT rather than EXPECT, so the check of each frame below only runs over the expected
        // count.
        ASSERT_EQ(link.sent().size(), c.frames);
        for (const Bytes& f : link.sent())
            EXPECT_EQ(f, configModeFrame());
    }
}

// Both kinds of failure are tried on the second poll. The first poll passes and sends its command,
// and the failure then ends the switch at once with that line's code.
TEST(ConfigModeSwitch, AFailingLineEndsTheSwitchAtOnce) {
    for (const bool failSend : {false, true}) {
        SCOPED_TRACE(failSend ? "the send fails" : "the read fails");
        FakeSerialLink link;
        link.open(1);
        ConfigModeSwitch sw;
        sw.start(&link);
        EXPECT_EQ(sw.poll(&link), ConfigModeSwitch::Poll::Waiting);
        if (failSend) link.failNextSend(LinkError::Io, kIoErrorCode);
        else link.failNextRead(LinkError::DeviceUnavailable, kDeviceGoneCode);
        EXPECT_EQ(sw.poll(&link), ConfigModeSwitch::Poll::LineFailed);
        EXPECT_EQ(sw.state(), ConfigModeSwitch::State::Idle);
        EXPECT_EQ(sw.failure().code, failSend ? kIoErrorCode : kDeviceGoneCode);
        EXPECT_EQ(link.sent().size(), 2u); // the start's command and the first poll's
        sw.start(&link);                   // a new switch forgets the failure
        // The start clears the failure the last switch kept, so a later caller does not see a
        // stale code.
        EXPECT_TRUE(sw.failure().ok());
    }
}

// blinkDue turns true after polls 3, 6 and 9 of one switch and not after the others.
TEST(ConfigModeSwitch, BlinksEveryThirdPollWhileWaiting) {
    FakeSerialLink link;
    link.open(1);
    ConfigModeSwitch sw;
    sw.start(&link);
    std::vector<int> blinks;
    for (int n = 1; n <= 9; ++n) {
        sw.poll(&link);
        if (sw.blinkDue()) blinks.push_back(n);
    }
    EXPECT_EQ(blinks, (std::vector<int>{3, 6, 9}));
    sw.start(&link); // a new switch counts afresh
    sw.poll(&link);
    // Right after a restart, the first poll is not a blink, so the poll count began again at zero.
    EXPECT_FALSE(sw.blinkDue());
}

// ---- local read and write ----

TEST(LocalExchange, EmptiesTheInputSendsAndWaitsByKind) {
    FakeSerialLink link;
    link.open(1);
    // Three stale bytes already wait on the line before the read starts.
    link.feed({1, 2, 3}); // stale bytes from before
    LocalExchange exchange;
    ASSERT_TRUE(exchange.startRead(link).ok());
    EXPECT_EQ(exchange.state(), LocalExchange::State::AwaitingAnswer);
    EXPECT_EQ(exchange.answerWaitMs(), LocalExchange::kReadAnswerWaitMs);
    ASSERT_EQ(link.sent().size(), 1u);
    // A read sends one four-byte command, each byte 3, and waits kReadAnswerWaitMs for the answer.
    EXPECT_EQ(link.sent()[0], (Bytes{3, 3, 3, 3}));
    // The stale bytes were emptied: the answer is what came after the command.
    const LocalReadOutcome read = exchange.finishRead(&link);
    // Nothing came after the command, so the modem gave no answer and the read is Refused. The
    // exchange goes back to Idle.
    EXPECT_EQ(read.kind, LocalReadOutcome::Kind::Refused);
    EXPECT_EQ(read.answer.outcome, ReadAnswer::Outcome::NoAnswer);
    EXPECT_EQ(exchange.state(), LocalExchange::State::Idle);

    // A write of a 145-byte frame waits kWriteAnswerWaitMs instead of the read's wait.
    ASSERT_TRUE(exchange.startWrite(link, Bytes(145, 0x90)).ok());
    EXPECT_EQ(exchange.answerWaitMs(), LocalExchange::kWriteAnswerWaitMs);
}

// When startRead's send fails, it returns a status that is not ok and never enters AwaitingAnswer.
TEST(LocalExchange, AFailedSendLeavesItIdle) {
    FakeSerialLink link;
    link.open(1);
    link.failNextSend(LinkError::Io, kIoErrorCode);
    LocalExchange exchange;
    EXPECT_FALSE(exchange.startRead(link).ok());
    EXPECT_EQ(exchange.state(), LocalExchange::State::Idle);
}

// Only 0x16 0x00 counts as accepted here. 0x17 and 0x56 are band mismatches, and silence or a
// single byte is refused.
TEST(LocalExchange, OutcomeKindsOfTheWriteAcknowledge) {
    struct Case {
        const char* name;
        Bytes answer;
        LocalWriteOutcome::Kind kind;
    };
    const Case cases[] = {
        {"sub-band 1, first family", {0x16, 0x00}, LocalWriteOutcome::Kind::Accepted},
        {"a modem of the second family", {0x17, 0x00}, LocalWriteOutcome::Kind::BandMismatch},
        {"a modem of another variant", {0x56, 0x00}, LocalWriteOutcome::Kind::BandMismatch},
        {"silence", {}, LocalWriteOutcome::Kind::Refused},
        {"one byte", {0x16}, LocalWriteOutcome::Kind::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSerialLink link;
        link.open(1);
        LocalExchange exchange;
        exchange.startWrite(link, Bytes(145, 0x90));
        link.feed(c.answer);
        const LocalWriteOutcome out = exchange.finishWrite(&link, 1, false);
        EXPECT_EQ(out.kind, c.kind);
        // Whatever the kind, the outcome passes on the acknowledgement's own message, and that
        // message is never empty.
        EXPECT_EQ(out.message, out.ack.message);
        EXPECT_FALSE(out.message.empty());
    }
}

TEST(LocalExchange, AFailedLineEndsWithThePortMessage) {
    LocalExchange exchange;
    // A null line counts as a failed line with the device-unavailable message, even though no read
    // was started.
    const LocalReadOutcome noLine = exchange.finishRead(nullptr);
    EXPECT_EQ(noLine.kind, LocalReadOutcome::Kind::LineFailed);
    EXPECT_EQ(noLine.message, kDeviceUnavailableMessage);

    FakeSerialLink link;
    link.open(1);
    link.failNextRead(LinkError::Io, kIoErrorCode);
    const LocalWriteOutcome broken = exchange.finishWrite(&link, 1, false);
    EXPECT_EQ(broken.kind, LocalWriteOutcome::Kind::LineFailed);
    // A failed read reports LineFailed, and its message is the line's error text with the code
    // given to the fake.
    EXPECT_EQ(broken.message, "I/O Error, code: 57");
}

// ---- remote read and write ----

TEST(RemoteExchange, SendsAtMostFiveAttemptsPerTarget) {
    // One target allows at most kAttemptLimit sends, which is five. The sixth call sends nothing,
    // answers AttemptsExhausted and leaves the exchange Idle.
    FakeSerialLink link;
    link.open(1);
    RemoteExchange exchange;
    exchange.setTarget({7, {12}, 33, 0});
    exchange.begin(RemoteExchange::Kind::Read);
    const Bytes frame = exchange.frame(kDefaultRemoteReadCommandByte, ChannelTable{});
    // The frame carries the target's first three fields. The fourth field is not part of
    // remoteReadFrame's arguments.
    EXPECT_EQ(frame, remoteReadFrame(7, {12}, 33));
    LinkStatus failure;
    for (int n = 1; n <= RemoteExchange::kAttemptLimit; ++n)
        EXPECT_EQ(exchange.sendAttempt(link, frame, failure), RemoteExchange::Send::Sent) << n;
    EXPECT_EQ(exchange.sendAttempt(link, frame, failure), RemoteExchange::Send::AttemptsExhausted);
    EXPECT_EQ(link.sent().size(), 5u);
    EXPECT_EQ(exchange.state(), RemoteExchange::State::Idle);
    exchange.setTarget({7, {}, 33, 0}); // a new target counts afresh
    // setTarget resets the attempt count to zero, even when the new target differs only in its
    // list.
    EXPECT_EQ(exchange.attempts(), 0);
}

// The wait is remoteTimeout called with whether the exchange is a read, the size of the target's
// list (2 here) and its last field (20).
TEST(RemoteExchange, WaitGrowsWithDigipeatersAndPowerSave) {
    RemoteExchange exchange;
    exchange.setTarget({0, {5, 6}, 1, 20});
    exchange.begin(RemoteExchange::Kind::Write);
    EXPECT_EQ(exchange.answerWaitMs(), remoteTimeout(false, 2, 20));
    exchange.begin(RemoteExchange::Kind::Read);
    EXPECT_EQ(exchange.answerWaitMs(), remoteTimeout(true, 2, 20));
    // Two list entries and 20 make a read wait longer than one with an empty list and 0.
    EXPECT_LT(remoteTimeout(true, 0, 0), exchange.answerWaitMs());
}

// A failed send answers LineFailed, copies the line's status into failure and ends the exchange at
// once.
TEST(RemoteExchange, AFailedSendEndsTheExchangeWithTheLineStatus) {
    FakeSerialLink link;
    link.open(1);
    link.failNextSend(LinkError::DeviceUnavailable, kDeviceGoneCode);
    RemoteExchange exchange;
    exchange.begin(RemoteExchange::Kind::Write);
    LinkStatus failure;
    EXPECT_EQ(exchange.sendAttempt(link, Bytes{1}, failure), RemoteExchange::Send::LineFailed);
    EXPECT_EQ(failure.code, kDeviceGoneCode);
    EXPECT_EQ(exchange.state(), RemoteExchange::State::Idle);
}

// ---- the service window's line ----

TEST(ServiceExchange, WalksOpenConfigurationModeThenCommands) {
    // The exchange starts at OpenPort. Before any command, takeAnswer reports NotAwaited and reads
    // nothing.
    FakeSerialLink link;
    ServiceExchange exchange;
    EXPECT_EQ(exchange.step(), ServiceStep::OpenPort);
    EXPECT_EQ(exchange.takeAnswer(&link).kind, ServiceResult::Kind::NotAwaited);

    // A failed open stays at OpenPort, so the next openLine call retries it.
    link.failNextOpen(LinkError::DeviceUnavailable, kNoPortCode);
    EXPECT_FALSE(exchange.openLine(link, 3).ok());
    EXPECT_EQ(exchange.step(), ServiceStep::OpenPort); // a failed open stays here

    // The second open succeeds on the port number it was given and moves on to ConfigMode.
    ASSERT_TRUE(exchange.openLine(link, 3).ok());
    EXPECT_EQ(link.openedPort, 3);
    EXPECT_EQ(exchange.step(), ServiceStep::ConfigMode);
    EXPECT_EQ(exchange.takeAnswer(&link).kind, ServiceResult::Kind::NotAwaited);

    // enterConfigMode sends the configuration-mode command once and moves to Lbt.
    ASSERT_TRUE(exchange.enterConfigMode(&link).ok());
    ASSERT_EQ(link.sent().size(), 1u);
    EXPECT_EQ(link.sent()[0], configModeFrame());
    EXPECT_EQ(exchange.step(), ServiceStep::Lbt);

    // A command's step is its own, Ir here. Silence on the line makes the answer Refused for that
    // command.
    exchange.startCommand(link, ServiceCommand::Ir, Bytes{0x49});
    EXPECT_EQ(exchange.step(), ServiceStep::Ir);
    const ServiceResult silent = exchange.takeAnswer(&link);
    EXPECT_EQ(silent.kind, ServiceResult::Kind::Refused);
    EXPECT_EQ(silent.command, ServiceCommand::Ir);
    EXPECT_EQ(exchange.step(), ServiceStep::Ir); // taking the answer leaves the step

    // After the line is closed, the answer becomes LineFailed with the fake's no-port code.
    link.close();
    const ServiceResult closed = exchange.takeAnswer(&link);
    EXPECT_EQ(closed.kind, ServiceResult::Kind::LineFailed);
    EXPECT_EQ(closed.line.code, kNoPortCode);
}

} // namespace
} // namespace telim
