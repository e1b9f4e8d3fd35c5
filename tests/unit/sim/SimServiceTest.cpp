// The simulated modem's service functions (power levels, LBT threshold, IR calibration flag)
// reached in configuration mode, and the characters it streams for the viewer.
#include "SimTestSupport.h"
#include "device/ServiceAnswer.h"
#include "device/ServiceFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace telim;
using namespace telim::testing;

namespace {

const Bytes kPowerFrame = goldenBytes("service_frame_power.hex");
const Bytes kLbtFrame = goldenBytes("service_frame_lbt.hex");
const Bytes kIrFrame = goldenBytes("service_frame_ir.hex");

Bytes key(char k) {
    return powerKeyCommand(static_cast<PowerKey>(k));
}

/// A modem in configuration mode with these service settings.
SimModem serviceModem(ServiceFunctions::Settings settings = {}, FaultSet faults = {}) {
    // The helper's clock is local and starts at 0, so the configuration exchange is fed at 0 and
    // polled at 100. The EXPECT reports a wrong acknowledge in whichever test called the helper.
    SimModem modem = instantModem(9, false, faults);
    // Settings go in before configuration mode is entered, so the service state the tests read is
    // the state the modem was given.
    modem.setService(settings);
    std::int64_t t = 0;
    EXPECT_EQ(exchange(modem, goldenConfigFrame(), t), (Bytes{0x96, 13}));
    return modem;
}

} // namespace

// Every later test feeds these three files, so this checks that each one parses to its own command
// and raises no problem.
TEST(SimService, GoldenFramesAreTheKnownCommands) {
    struct Case {
        Bytes frame;
        ServiceFunctions::Command command;
    };
    const Case cases[] = {{kPowerFrame, ServiceFunctions::Command::PowerLevel},
                          {kLbtFrame, ServiceFunctions::Command::Lbt},
                          {kIrFrame, ServiceFunctions::Command::Ir}};
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        // parseFrame returns the command and adds any complaints to the vector; an empty vector
        // means the frame is well formed.
        EXPECT_EQ(ServiceFunctions::parseFrame(c.frame, &problems), c.command);
        EXPECT_TRUE(problems.empty());
    }
}

TEST(SimService, PowerKeysChangeTheLevelsAndStoreSendsThem) {
    struct Case {
        const char* name;
        std::array<int, 3> start;
        const char* keys; // after the power-setting entry
        std::array<int, 3> stored;
    };
    // The cases show what each key does: a, b and c select Low, Mid and High; d lowers and e
    // raises the selected level by one; f stores. For example, "bdcedaef" from {10,20,30}: b then
    // d gives Mid 19, c then e then d leaves High at 30, a then e gives Low 11, and f stores
    // {11,19,30}.
    const Case cases[] = {
        {"store at once", {10, 20, 30}, "f", {10, 20, 30}},
        {"Low is selected on entry", {10, 20, 30}, "eef", {12, 20, 30}},
        {"each key on its level", {10, 20, 30}, "bdcedaef", {11, 19, 30}},
        {"levels stay within 0..255", {0, 1, 255}, "ddbdddceef", {0, 0, 255}},
        {"a selection key alone changes nothing", {7, 8, 9}, "abcf", {7, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceFunctions::Settings settings;
        settings.powerLevels = c.start;
        SimModem modem = serviceModem(settings);
        // Starts after the configuration exchange, which the helper fed at 0 and polled at 100.
        std::int64_t t = 1000;
        EXPECT_TRUE(judgePowerEntryAnswer(exchange(modem, kPowerFrame, t, 300)).accepted());
        EXPECT_TRUE(modem.service().inPowerSetting());
        Bytes last;
        // Each answer overwrites the last one, so only the answer to the final key, which is f in
        // every case, is judged.
        for (const char* k = c.keys; *k; ++k)
            last = exchange(modem, key(*k), t, 300);
        const ServiceAnswer stored = judgePowerStoreAnswer(last);
        ASSERT_TRUE(stored.accepted()) << hexUpper(last);
        EXPECT_EQ(stored.levels, c.stored);
        EXPECT_EQ(modem.service().storedLevels(), c.stored);
        EXPECT_FALSE(modem.service().inPowerSetting());
        // Well-formed key frames must not produce malformed-frame reports.
        EXPECT_TRUE(modem.takeReports().empty());
    }
}

// Without the power-setting entry frame, no key gets an answer, not even f, and the default levels
// {10,20,30} stay stored.
TEST(SimService, KeysOutsideThePowerSettingModeAreIgnored) {
    SimModem modem = serviceModem();
    std::int64_t t = 0;
    for (char k : std::string("abcdef"))
        EXPECT_TRUE(exchange(modem, key(k), t, 300).empty()) << k;
    EXPECT_EQ(modem.service().storedLevels(), (std::array<int, 3>{10, 20, 30}));
    EXPECT_TRUE(modem.takeReports().empty());
}

TEST(SimService, LbtAndIrAnswers) {
    struct Case {
        int lbtRaw;
        int dbm;
    };
    // 170 / 2 = 85 -> -45; 171 / 2 = 85.5 -> 86 -> -44; 173 / 2 = 86.5 -> 86 -> -44.
    for (const Case& c : {Case{170, -45}, Case{171, -44}, Case{173, -44}, Case{1, -130}}) {
        SCOPED_TRACE(c.lbtRaw);
        ServiceFunctions::Settings settings;
        settings.lbtRaw = c.lbtRaw;
        SimModem modem = serviceModem(settings);
        std::int64_t t = 0;
        const ServiceAnswer lbt = judgeLbtAnswer(exchange(modem, kLbtFrame, t, 300));
        ASSERT_TRUE(lbt.accepted());
        EXPECT_EQ(lbt.lbtRaw, c.lbtRaw);
        EXPECT_EQ(lbt.lbtDbm, c.dbm);
        // The flag starts set by default; only the IR frame clears it.
        EXPECT_TRUE(modem.service().irCalibrationFlag());
        EXPECT_TRUE(judgeIrAnswer(exchange(modem, kIrFrame, t, 300)).accepted());
        EXPECT_FALSE(modem.service().irCalibrationFlag());
        // Cleared again: the same answer.
        EXPECT_EQ(exchange(modem, kIrFrame, t, 300), (Bytes{255, 13}));
    }
}

// The configuration frame is never fed here, so service frames and keys are neither answered nor
// reported as malformed, and the service state stays at its defaults.
TEST(SimService, OutsideConfigurationModeServiceFramesGetNoAnswer) {
    SimModem modem = instantModem(9);
    std::int64_t t = 0;
    for (const Bytes& frame : {kPowerFrame, kLbtFrame, kIrFrame, key('f')})
        EXPECT_TRUE(exchange(modem, frame, t, 300).empty());
    EXPECT_FALSE(modem.service().inPowerSetting());
    EXPECT_TRUE(modem.service().irCalibrationFlag());
    EXPECT_TRUE(modem.takeReports().empty());
}

TEST(SimService, ClosingTheLineForgetsLevelsNotStored) {
    SimModem modem = serviceModem();
    std::int64_t t = 0;
    exchange(modem, kPowerFrame, t, 300);
    exchange(modem, key('e'), t, 300);
    // e raises the working Low level from 10 to 11; nothing is stored yet.
    EXPECT_EQ(modem.service().workingLevels()[0], 11);
    modem.lineClosed();
    EXPECT_FALSE(modem.service().inPowerSetting());
    // Closing the line also ends configuration mode, so the mode has to be entered again before
    // the next service frame.
    EXPECT_EQ(exchange(modem, goldenConfigFrame(), t), (Bytes{0x96, 13}));
    exchange(modem, kPowerFrame, t, 300);
    // f straight after the entry frame stores the working levels, which were reset to the stored
    // {10,20,30}.
    const ServiceAnswer stored = judgePowerStoreAnswer(exchange(modem, key('f'), t, 300));
    EXPECT_EQ(stored.levels, (std::array<int, 3>{10, 20, 30}));
}

TEST(SimService, MalformedServiceFramesAreReported) {
    Bytes badSum = kLbtFrame;
    // The same bit is flipped 24 bytes apart, so the two halves still match and only the checksum
    // check can fail.
    badSum[23] ^= 0x01;
    badSum[47] ^= 0x01;
    Bytes halves = kLbtFrame;
    // Index 30 is reported as byte 31, so positions in the report count from 1.
    halves[30] = 'x';
    Bytes unknown = serviceFrame("THR_THR__THR___THR___X");
    struct Case {
        const char* name;
        Bytes in;
        const char* report;
    };
    const Case cases[] = {
        {"checksum", badSum, "service frame: checksum bytes 0x6F 0x07, expected 0x6E 0x07"},
        {"halves differ", halves, "second block differs from the first at byte 31"},
        {"unknown command", unknown, "unknown command \"THR_THR__THR___THR___X\""},
        {"cut short", Bytes(kIrFrame.begin(), kIrFrame.begin() + 30), "service frame of 30 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimModem modem = serviceModem();
        std::int64_t t = 0;
        // A malformed frame gets no answer and one report, and it changes no service state (the IR
        // flag stays set).
        EXPECT_TRUE(exchange(modem, c.in, t, 300).empty());
        const auto reports = modem.takeReports();
        ASSERT_FALSE(reports.empty());
        // A substring match, because a report may carry more text around the part the case names.
        EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
        EXPECT_TRUE(modem.service().irCalibrationFlag());
    }
}

// Faults scoped to service spoil the LBT answer; the last case scopes its faults to everything but
// service, so the answer is accepted.
TEST(SimService, ServiceFaultsEndInTheWindowsMessages) {
    struct Case {
        const char* faults;
        const char* scope;
        ServiceAnswer::Outcome outcome;
    };
    const Case cases[] = {
        {"silent", "service", ServiceAnswer::Outcome::NoAnswer},
        {"short", "service", ServiceAnswer::Outcome::Incorrect},
        {"garbage", "service", ServiceAnswer::Outcome::Incorrect},
        {"late", "service", ServiceAnswer::Outcome::NoAnswer},
        {"silent,garbage", "read,write,config", ServiceAnswer::Outcome::Accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faults);
        FaultSet faults;
        ASSERT_TRUE(faults.addList(c.faults, nullptr));
        ASSERT_TRUE(faults.setScopeList(c.scope, nullptr));
        SimModem modem = instantModem(9, false, faults);
        std::int64_t t = 0;
        modem.feed(goldenConfigFrame(), t); // configuration mode whatever its answer
        // The clock moves well past the configuration frame, and the poll lets any answer to it go
        // out before the service exchange starts.
        t += 2000;
        modem.poll(t);
        EXPECT_EQ(judgeLbtAnswer(exchange(modem, kLbtFrame, t, 300)).outcome, c.outcome);
        // The function ran all the same.
        exchange(modem, kIrFrame, t, 300);
        // The IR flag is cleared even when the answer was lost or spoiled.
        EXPECT_FALSE(modem.service().irCalibrationFlag());
    }
}

// ---- the character stream ---------------------------------------------------------------------

TEST(SimStream, SendsTheTextOneCharacterAnIntervalOverAndOver) {
    SimModem modem = instantModem(9);
    modem.setStream(bytesFromText("AB"), 100);
    // Before lineOpened there is no client, so nothing is sent and no event is scheduled.
    EXPECT_TRUE(modem.poll(5000).empty()); // no client yet
    EXPECT_FALSE(modem.nextEventMs().has_value());
    modem.lineOpened(10000);
    struct Step {
        std::int64_t at;
        Bytes out;
    };
    // The first character is due one interval after the open (10100); a poll between two due times
    // sends nothing, and the text restarts after B.
    const Step steps[] = {{10099, {}},    {10100, {'A'}}, {10150, {}},
                          {10200, {'B'}}, {10300, {'A'}}, {10400, {'B'}}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        EXPECT_EQ(modem.poll(s.at), s.out);
    }
    // The character after the one sent at 10400 is due 100 ms later.
    EXPECT_EQ(modem.nextEventMs(), std::optional<std::int64_t>(10500));
    // A late poll sends one character, not the ones it missed.
    EXPECT_EQ(modem.poll(11000), (Bytes{'A'}));
    modem.lineClosed();
    EXPECT_TRUE(modem.poll(20000).empty());
    EXPECT_FALSE(modem.nextEventMs().has_value());
    // Opened again: from the first character.
    modem.lineOpened(30000);
    // After a reopen the stream starts over from A, one interval after the open.
    EXPECT_EQ(modem.poll(30100), (Bytes{'A'}));
}

TEST(SimStream, HoldsBackWhileTheClientTalksAndWhileAnAnswerIsOnItsWay) {
    SimTiming timing = instantTiming();
    timing.lineRate = true;
    FaultSet faults;
    // The late fault applies to read exchanges only, so the configuration frame is still answered
    // on time.
    ASSERT_TRUE(faults.addList("late=2000", nullptr));
    faults.limitTo(ExchangeKind::Read);
    SimModem modem(*StartConfiguration::forBand(9, false), timing, faults);
    modem.setStream(bytesFromText("x"), 10);
    modem.lineOpened(0);
    // The first character comes one interval (10 ms) after the open at 0.
    EXPECT_EQ(modem.poll(10), (Bytes{'x'}));
    // The configuration-mode frame at 100: its acknowledge, then quiet until 1600.
    modem.feed(goldenConfigFrame(), 100);
    EXPECT_EQ(modem.poll(110), (Bytes{0x96, 13}));
    // Client input holds the stream back for 1500 ms after the frame was fed.
    EXPECT_EQ(modem.nextEventMs(), std::optional<std::int64_t>(100 + 1500));
    EXPECT_TRUE(modem.poll(1599).empty());
    EXPECT_EQ(modem.poll(1600), (Bytes{'x'}));
    // A read at 2000 answered late, from 4000 (about 151 ms on the line): the quiet time
    // ends at 3500, but nothing goes out before the answer, and nothing cuts into it.
    modem.feed(kReadCmd, 2000);
    Bytes got;
    // Polls every millisecond, so any stream character that slipped in before or inside the late
    // answer would show up in got.
    for (std::int64_t at = 2000; at <= 4200; ++at) {
        const Bytes b = modem.poll(at);
        if (at < 4000) {
            EXPECT_TRUE(b.empty()) << at;
        }
        got.insert(got.end(), b.begin(), b.end());
    }
    // The read answer is 145 bytes ending in 13 at index 144; every byte after it must be a stream
    // character.
    ASSERT_GT(got.size(), 145u);
    EXPECT_EQ(got[144], 13);
    EXPECT_EQ(Bytes(got.begin() + 145, got.end()), Bytes(got.size() - 145, 'x'));
}

// Opening the line does not start a stream when no text was given, and no event is scheduled.
TEST(SimStream, WithoutATextNothingIsSent) {
    SimModem modem = instantModem(9);
    modem.lineOpened(0);
    EXPECT_TRUE(modem.lineOpen());
    EXPECT_FALSE(modem.stream().running());
    EXPECT_TRUE(modem.poll(100000).empty());
    EXPECT_FALSE(modem.nextEventMs().has_value());
}
