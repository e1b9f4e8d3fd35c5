// The simulated modem out of configuration mode: link-test and remote frames go on the air to
// the remote modems, and their answers come back within the waits the utility computes.
#include "SimTestSupport.h"
#include "device/ConfigurationImage.h"
#include "device/LinkTestAnswer.h"
#include "device/LinkTestFrame.h"
#include "device/RemoteFrame.h"
#include "device/RemoteReadAnswer.h"
#include "device/RemoteWriteAnswer.h"
#include "model/Variants.h"
#include "sim/RemoteModem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace telim;
using namespace telim::testing;

namespace {

// Tests that a simulated local modem, once out of configuration mode, carries link-test,
// remote-read and remote-write frames over a simulated air link to remote modems and returns their
// answers. Each test builds its own SimModem through radioModem from remote setup texts,
// digipeater addresses, fault lists and a seed. It then pushes a frame through exchange or
// answerDelay. The answer bytes are checked with the utility's judge functions, and their timing
// against ltTimeoutText, ltTimeoutRssi or remoteTimeout. takeReports shows what the simulator
// flagged. No test shares a modem with another, and fixed seeds make random loss and noise repeat
// from run to run.
RemoteModemSetup remoteSetup(const std::string& text) {
    std::string why;
    const auto setup = RemoteModemSetup::parse(text, &why);
    // A parse failure fails the test with the text and its reason, but the helper still returns a
    // default setup so the calling test can run on and report more.
    EXPECT_TRUE(setup.has_value()) << text << ": " << why;
    return setup.value_or(RemoteModemSetup{});
}

/// A local modem of `subBand` (not in configuration mode) with remote modems and digipeaters.
SimModem radioModem(const std::vector<std::string>& remotes,
                    const std::vector<std::uint8_t>& digipeaters = {}, int subBand = 9,
                    FaultSet faults = {}, std::uint32_t seed = 1,
                    SimTiming timing = instantTiming()) {
    // The modem starts from the chosen band's start configuration with the given timing, faults
    // and seed; every call in this file passes false as the second argument.
    SimModem modem(*StartConfiguration::forBand(subBand, false), timing, faults, seed);
    for (const auto& r : remotes) {
        std::string why;
        // A refused remote, such as a second one with an address already taken, fails the test
        // here while the loop keeps adding the others.
        EXPECT_TRUE(modem.addRemote(remoteSetup(r), &why)) << why;
    }
    // Frames routed through an address not added here get no answer, which the "unknown
    // digipeater" cases rely on.
    for (std::uint8_t d : digipeaters)
        modem.addDigipeater(d);
    return modem;
}

FaultSet faultList(const char* list, const char* scope = "all") {
    FaultSet f;
    std::string why;
    // An empty list skips addList entirely, so "" gives a fault set with only a scope; the scope
    // is set in both cases.
    if (*list) {
        EXPECT_TRUE(f.addList(list, &why)) << why;
    }
    EXPECT_TRUE(f.setScopeList(scope, &why)) << why;
    return f;
}

// `a` is taken by value, so the caller's bytes stay untouched; it builds expected echoes such as
// {7} followed by "KT169".
Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// When the answer to a frame fed at `at` is due, counted from `at`; -1 when none comes.
std::int64_t answerDelay(SimModem& modem, const Bytes& frame, std::int64_t at) {
    // The frame is fed at `at`, and a poll one idle gap later must return nothing yet. nextEventMs
    // then gives the absolute due time of the answer. For example, a due time of 1350 with `at` =
    // 1000 yields 350. With no pending event the result is -1.
    modem.feed(frame, at);
    EXPECT_TRUE(modem.poll(at + SimTiming::kDefaultIdleGapMs).empty());
    const auto next = modem.nextEventMs();
    return next ? *next - at : -1;
}

} // namespace

// ---- link test -----------------------------------------------------------------------------

struct LinkCase {
    // Label shown in SCOPED_TRACE.
    const char* name;
    // Byte 0 is the system code, byte 1 the frame type (8 for a signal request), byte 2 the hop
    // count (digipeaters plus one), and then the digipeaters, the target and the payload.
    Bytes frame;
    Bytes answer; // empty: none
};

// A text answer is the target address followed by the echoed text. A signal answer is the address,
// the remote RSSI code, the battery code and the local RSSI code, so 150, 76, 60 in that order.
TEST(SimRadio, LinkTestFramesAreAnsweredWithinTheCycleTime) {
    // Remote 7 listens to system code 1 (the local modem's); digipeaters 3 and 4 exist.
    // RSSI -55 dBm at the remote, -100 dBm here, 3.6 V: codes 150, 60 and 76.
    const Bytes text = bytesFromText("KT169");
    const LinkCase cases[] = {
        {"text, no digipeater", linkTestTextFrame(1, {}, 7, text), cat({7}, text)},
        {"text through two digipeaters", linkTestTextFrame(1, {3, 4}, 7, text), cat({7}, text)},
        {"text through an unknown digipeater", linkTestTextFrame(1, {3, 5}, 7, text), {}},
        {"text to an address no modem has", linkTestTextFrame(1, {}, 8, text), {}},
        {"text with another system code", linkTestTextFrame(2, {}, 7, text), {}},
        {"a longer text", linkTestTextFrame(1, {4}, 7, Bytes(60, 'x')), cat({7}, Bytes(60, 'x'))},
        {"signal request, no digipeater", linkTestSignalFrame(1, {}, 7), {7, 150, 76, 60}},
        {"signal request through two digipeaters",
         linkTestSignalFrame(1, {4, 3}, 7),
         {7, 150, 76, 60}},
        {"signal request through an unknown digipeater", linkTestSignalFrame(1, {9}, 7), {}},
        {"signal request with another system code", linkTestSignalFrame(0, {}, 7), {}},
    };
    for (int band : {9, 1}) { // 25 kHz and 12.5 kHz spacing
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", sub-band " + std::to_string(band));
            // A fresh modem per case and band keeps any queued answer or event of one case from
            // showing up in the next.
            SimModem modem = radioModem({"7:rssi=-55,local-rssi=-100,battery=3.6"}, {3, 4}, band);
            // Hop count minus one: a frame through digipeaters 3 and 4 has 3 in byte 2, giving
            // digis = 2.
            const int digis = c.frame[2] - 1;
            const bool spacing25 = band != 1;
            // The type byte picks the timeout: 8 means a signal request, anything else a text
            // whose cycle grows with the frame size. The last argument 0 is the local power-save
            // off time.
            const int cycle = c.frame[1] == 8 ? ltTimeoutRssi(digis, spacing25, 0)
                                              : ltTimeoutText(static_cast<int>(c.frame.size()),
                                                              digis, spacing25, 0);
            const std::int64_t t = 1000;
            const std::int64_t delay = answerDelay(modem, c.frame, t);
            // Polling at the end of the cycle must return exactly the expected answer, or nothing
            // for the refused cases.
            EXPECT_EQ(modem.poll(t + cycle), c.answer);
            if (c.answer.empty()) {
                EXPECT_EQ(delay, -1);
            } else {
                // An answer must be due between 40% and 70% of the cycle; floor and ceil keep the
                // integer delay from failing on rounding.
                EXPECT_GE(delay, std::floor(0.4 * cycle));
                EXPECT_LE(delay, std::ceil(0.7 * cycle));
            }
            // Refused frames are dropped quietly: a wrong system code, an unknown target or an
            // unknown digipeater makes no report.
            EXPECT_TRUE(modem.takeReports().empty());
            EXPECT_FALSE(modem.inConfigMode());
        }
    }
}

TEST(SimRadio, SignalReportReadsBackAsTheGivenLevels) {
    struct Case {
        const char* remote;
        const char* remoteText;
        const char* batteryText;
        const char* localText;
    };
    const Case cases[] = {
        {"7:rssi=-55,local-rssi=-100", "-55", "3.60", "-100"},
        {"7:rssi=-85.5,battery=0.47", "-85.5", ".47", "-85.5"},
        {"7:rssi=-140,local-rssi=10,battery=12", "-130", "11.99", "-2.5"}, // held in 0..255
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        SimModem modem = radioModem({c.remote});
        std::int64_t t = 0;
        // decodeSignalReport turns the four-byte answer back into the texts the utility displays;
        // `received` is false when no answer came within 1000 ms.
        const SignalReport report =
            decodeSignalReport(exchange(modem, linkTestSignalFrame(1, {}, 7), t, 1000));
        ASSERT_TRUE(report.received);
        EXPECT_EQ(report.remoteRssiText, c.remoteText);
        EXPECT_EQ(report.batteryText, c.batteryText);
        EXPECT_EQ(report.localRssiText, c.localText);
    }
}

TEST(SimRadio, GoldenSignalRequestThroughItsDigipeaters) {
    // System 3, digipeaters 10 and 200, target 9.
    SimModem modem = radioModem({"9:sys=3,rssi=-80"}, {10, 200});
    std::int64_t t = 0;
    const Bytes frame = goldenBytes("link_test_signal_frame.hex");
    // -80 dBm is code 100, the default battery is code 76, and the local level defaults to the
    // remote's, so 100 again.
    EXPECT_EQ(exchange(modem, frame, t, ltTimeoutRssi(2, true, 0)), (Bytes{9, 100, 76, 100}));
}

TEST(SimRadio, RssiNoiseSpreadsTheCodesAroundTheLevel) {
    // noise is a standard deviation in dB. With two codes per dB (from -55 -> 150 and -100 -> 60),
    // 3 dB spreads the codes by about 6.
    SimModem modem = radioModem({"7:rssi=-80,noise=3"});
    std::int64_t t = 0;
    double sum = 0;
    int lowest = 255, highest = 0;
    const int n = 300;
    for (int i = 0; i < n; ++i) {
        const Bytes a = exchange(modem, linkTestSignalFrame(1, {}, 7), t, 1000);
        ASSERT_EQ(a.size(), 4u);
        sum += a[1];
        lowest = std::min<int>(lowest, a[1]);
        highest = std::max<int>(highest, a[1]);
    }
    // -80 dBm is code 100; 3 dB is 6 codes of standard deviation.
    EXPECT_NEAR(sum / n, 100.0, 2.0);
    // 300 draws with a spread of 6 codes should pass beyond 5 codes on each side, yet stay within
    // six standard deviations.
    EXPECT_LT(lowest, 95);
    EXPECT_GT(highest, 105);
    EXPECT_GE(lowest, 100 - 6 * 6);
    EXPECT_LE(highest, 100 + 6 * 6);
}

TEST(SimRadio, LossEachWayIsRepeatableWithASeed) {
    // Counts how many of 400 one-byte text exchanges are answered, on a fresh modem seeded with
    // `seed`.
    auto answered = [](const char* remote, std::uint32_t seed) {
        SimModem modem = radioModem({remote}, {}, 9, {}, seed);
        std::int64_t t = 0;
        int n = 0;
        for (int i = 0; i < 400; ++i)
            if (!exchange(modem, linkTestTextFrame(1, {}, 7, {'A'}), t, 1000).empty()) ++n;
        return n;
    };
    // Half lost on the way there, half of the rest on the way back: a quarter answered.
    const int first = answered("7:loss=50%", 11);
    // About 100 of 400 are expected; 70 and 130 leave room for the random spread.
    EXPECT_GT(first, 70);
    EXPECT_LT(first, 130);
    // The same seed and setup must give the very same count.
    EXPECT_EQ(answered("7:loss=50%", 11), first);
    EXPECT_EQ(answered("7:loss=0", 11), 400);
    // A loss of 1 is the whole fraction, so nothing gets through either way.
    EXPECT_EQ(answered("7:loss=1", 11), 0);
}

TEST(SimRadio, ARemoteThatSleepsLongerThanTheLocalConfigurationSaysAnswersLate) {
    // The cycle time counts on the local power-save off time (0 here); a remote sleeping
    // 500 ms cannot answer inside it, and the text test counts a loss.
    SimModem modem = radioModem({"7:pwsavoff=50"});
    const Bytes frame = linkTestTextFrame(1, {}, 7, bytesFromText("KT169"));
    const int cycle = ltTimeoutText(static_cast<int>(frame.size()), 0, true, 0);
    const std::int64_t delay = answerDelay(modem, frame, 0);
    EXPECT_GT(delay, cycle);
    EXPECT_GE(delay, 500);
}

TEST(SimRadio, InConfigurationModeNothingGoesOnTheAir) {
    SimModem modem = radioModem({"7"});
    std::int64_t t = 0;
    // The golden configuration frame puts the modem into configuration mode.
    exchange(modem, goldenConfigFrame(), t);
    EXPECT_TRUE(exchange(modem, linkTestTextFrame(1, {}, 7, {'A'}), t, 1000).empty());
    const auto reports = modem.takeReports();
    ASSERT_EQ(reports.size(), 1u);
    // In configuration mode the five-byte link-test frame (system, type, hop count, target, 'A')
    // is not taken as a radio frame but reported as unknown.
    EXPECT_NE(reports[0].find("unknown frame of 5 bytes"), std::string::npos) << reports[0];
    // Closing the port leaves configuration mode: the frame goes out again.
    modem.lineClosed();
    EXPECT_EQ(exchange(modem, linkTestTextFrame(1, {}, 7, {'A'}), t, 1000), (Bytes{7, 'A'}));
}

TEST(SimRadio, MalformedRadioFramesAreReported) {
    struct Case {
        const char* name;
        Bytes in;
        const char* report;
    };
    const Case cases[] = {
        {"no target", {1, 2, 1}, "too short"},
        {"hop count 0", {1, 2, 0, 7, 'A'}, "hop count of 0"},
        {"nine digipeaters", {1, 2, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 7}, "at most 8 digipeaters"},
        {"ends before its target", {1, 2, 4, 3, 4}, "ends before its target"},
        {"signal request with another payload", {1, 8, 1, 7, 'V'}, "payload is not \"U\""},
        {"signal request with two bytes", {1, 8, 1, 7, 'U', 'U'}, "payload is not \"U\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Digipeaters 1 to 9 all exist, so every case fails only on its own shape and not on an
        // unknown route.
        SimModem modem = radioModem({"7"}, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        std::int64_t t = 0;
        // Each malformed frame gets no answer, even after 5000 ms, and exactly one report naming
        // the fault.
        EXPECT_TRUE(exchange(modem, c.in, t, 5000).empty());
        const auto reports = modem.takeReports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
    }
}

// ---- remote read and write ---------------------------------------------------------------------

TEST(SimRadio, RemoteReadGivesTheRemotesImage) {
    // pwSavOff is in 10 ms steps, and subBand is the band the answered image must state.
    struct Case {
        const char* name;
        const char* remote;
        Bytes frame;
        int digis;
        int pwSavOff; // as typed in the dialog
        int subBand;  // of the image
    };
    const Case cases[] = {
        {"no digipeater", "7", remoteReadFrame(1, {}, 7), 0, 0, 9},
        {"golden frame through 1 and 22", "7:sys=5,band=1", goldenBytes("remote_read_frame.hex"), 2,
         0, 1},
        {"power save 100 ms", "7:pwsavoff=10,band=14,second-family", remoteReadFrame(1, {3}, 7), 1,
         10, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Digipeaters 1, 3 and 22 cover the routes of all three cases; the golden frame goes
        // through 1 and 22.
        SimModem modem = radioModem({c.remote}, {1, 3, 22});
        std::int64_t t = 0;
        // The first argument true selects the read timeout, which grows with the digipeater count
        // and the power-save off time.
        const Bytes answer = exchange(modem, c.frame, t, remoteTimeout(true, c.digis, c.pwSavOff));
        const RemoteReadAnswer judged = judgeRemoteReadAnswer(answer, 7);
        ASSERT_TRUE(judged.accepted()) << judged.message << " " << answer.size();
        EXPECT_EQ(judged.image.subBand, c.subBand);
        const RemoteModem& remote = *modem.airLink().remote(7);
        // The answer is the remote's address followed by its image bytes, 145 bytes in all.
        EXPECT_EQ(Bytes(answer.begin() + 1, answer.end()), imageBytes(remote.configuration()));
        // Its configuration carries its system code, address and power-save off time.
        EXPECT_EQ(remote.configuration().at(0, 10), remote.systemCode());
        EXPECT_EQ(remote.configuration().at(3, 11), 7);
        EXPECT_EQ(remote.configuration().at(5, 21), c.pwSavOff);
        EXPECT_EQ(remote.configuration().at(0, 15) != 0, c.pwSavOff != 0);
    }
}

TEST(SimRadio, RemoteWriteStoresTheImageOrAnswersAMismatch) {
    // A sub-band 9 table with edits, as the utility writes it.
    ChannelTable table = StartConfiguration::forBand(9, false)->table;
    // Two cells are edited so a stored image can be told apart from the remote's default
    // configuration.
    table.at(2, 12) = 33;
    table.at(0, 20) = 2;
    struct Case {
        const char* name;
        const char* remote;
        RemoteWriteAnswer::Outcome outcome;
        bool stored;
    };
    // A write is accepted when the remote's sub-band is of the same variant as sub-band 9: band 4
    // is accepted, bands 1 and 3 get a mismatch.
    const Case cases[] = {
        {"same sub-band", "7", RemoteWriteAnswer::Outcome::Accepted, true},
        {"another sub-band of the same variant", "7:band=4", RemoteWriteAnswer::Outcome::Accepted,
         true},
        {"a 169 MHz remote", "7:band=1", RemoteWriteAnswer::Outcome::Mismatch, false},
        {"a second-variant remote", "7:band=3", RemoteWriteAnswer::Outcome::Mismatch, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimModem modem = radioModem({c.remote});
        const ChannelTable before = modem.airLink().remote(7)->configuration();
        std::int64_t t = 0;
        const Bytes answer =
            exchange(modem, remoteWriteFrame(1, {}, 7, table), t, remoteTimeout(false, 0, 0));
        const RemoteWriteAnswer judged =
            judgeRemoteWriteAnswer(answer, 7, table.channel(0), subBandToVariant(9));
        EXPECT_EQ(judged.outcome, c.outcome) << hexUpper(answer);
        const RemoteModem& remote = *modem.airLink().remote(7);
        EXPECT_EQ(remote.writesStored(), c.stored ? 1 : 0);
        ChannelTable expected = table;
        // A stored image carries checksums filled in by the remote, so the expectation adds them
        // before comparing. A mismatch must leave the configuration as it was.
        storeChecksums(expected);
        EXPECT_EQ(remote.configuration(), c.stored ? expected : before);
    }
}

TEST(SimRadio, GoldenRemoteWriteToAddress254) {
    // System 0, target 254, the sample table of sub-band 9.
    SimModem modem = radioModem({"254:sys=0"});
    std::int64_t t = 0;
    // The image starts at offset 4, after the system code, type, hop count and target of a direct
    // frame.
    const Bytes frame = goldenBytes("remote_write_frame.hex");
    const Bytes answer = exchange(modem, frame, t, remoteTimeout(false, 0, 0));
    // The answer is the address followed by the first six image bytes of the frame.
    EXPECT_EQ(answer, (Bytes{254, frame[4], frame[5], frame[6], frame[7], frame[8], frame[9]}));
    EXPECT_EQ(imageBytes(modem.airLink().remote(254)->configuration()),
              Bytes(frame.begin() + 4, frame.end()));
}

TEST(SimRadio, ImageWithABadChecksumIsNotStoredNorAnswered) {
    SimModem modem = radioModem({"7"});
    Bytes frame = remoteWriteFrame(1, {}, 7, StartConfiguration::forBand(9, false)->table);
    // With records of 24 bytes, offset 4 + 48 is the start of the third record, reported as
    // channel 3 since channels count from 1. Its byte 5 gets one bit flipped.
    frame[4 + 24 * 2 + 5] ^= 0x10; // a data byte of channel 3
    std::int64_t t = 0;
    // A bad checksum gets neither an answer nor a store within 2000 ms, only one report.
    EXPECT_TRUE(exchange(modem, frame, t, 2000).empty());
    EXPECT_EQ(modem.airLink().remote(7)->writesStored(), 0);
    const auto reports = modem.takeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("wrong checksum in channel 3"), std::string::npos) << reports[0];
}

TEST(SimRadio, ReadCommandOfAnotherByteIsEchoedAndExplained) {
    SimModem modem = radioModem({"7"});
    // The remote now expects 0x05 as its read byte, and the frame below asks with 0x03.
    modem.setRemoteReadByte(0x05);
    std::int64_t t = 0;
    const Bytes answer = exchange(modem, remoteReadFrame(1, {}, 7, 3), t, 1000);
    // A mismatched read byte draws a 49-byte answer, which the utility judges worth a new attempt,
    // instead of the 145-byte image.
    EXPECT_EQ(answer.size(), 49u);
    EXPECT_EQ(judgeRemoteReadAnswer(answer, 7).outcome, RemoteReadAnswer::Outcome::NewAttempt);
    const auto reports = modem.takeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("byte 0x03, but the remote read byte is 0x05"), std::string::npos);
    // With the same byte on both sides the read works.
    EXPECT_EQ(exchange(modem, remoteReadFrame(1, {}, 7, 5), t, 1000).size(), 145u);
}

TEST(SimRadio, RemoteAnswersStayInsideRemoteTimeout) {
    // The slowest case of each: 12.5 kHz, answers paced at the line rate, the longest jitter.
    SimTiming timing;
    // Default timing with answers paced at the line rate, unlike the instant timing of the other
    // tests.
    timing.lineRate = true;
    for (int band : {1, 9}) {
        for (int digis : {0, 1, 8}) {
            // p = 240 is 2400 ms of power-save off time, the longest sleep tried.
            for (int p : {0, 10, 240}) {
                SCOPED_TRACE("sub-band " + std::to_string(band) + ", " + std::to_string(digis) +
                             " digipeaters, PwSavOff " + std::to_string(p));
                const std::vector<std::uint8_t> route = {11, 12, 13, 14, 15, 16, 17, 18};
                // The first `digis` of the eight route addresses; all eight are added as
                // digipeaters, so any prefix is a valid route.
                const std::vector<std::uint8_t> digiList(route.begin(), route.begin() + digis);
                SimModem modem = radioModem(
                    {"7:pwsavoff=" + std::to_string(p) + ",band=" + std::to_string(band)}, route,
                    band, {}, 1, timing);
                std::int64_t t = 0;
                // The read and then the write run on one modem, each within its own timeout for
                // this band, route and sleep.
                const Bytes read = exchange(modem, remoteReadFrame(1, digiList, 7), t,
                                            remoteTimeout(true, digis, p));
                EXPECT_TRUE(judgeRemoteReadAnswer(read, 7).accepted());
                const ChannelTable table = StartConfiguration::forBand(band, false)->table;
                const Bytes ack = exchange(modem, remoteWriteFrame(1, digiList, 7, table), t,
                                           remoteTimeout(false, digis, p));
                EXPECT_TRUE(judgeRemoteWriteAnswer(ack, 7, table.channel(0), subBandToVariant(band))
                                .accepted())
                    << hexUpper(ack);
            }
        }
    }
}

// ---- faults on the air -------------------------------------------------------------------------

TEST(SimRadio, AirFaultsEndInWhatTheUtilityMakesOfThem) {
    const ChannelTable table = StartConfiguration::forBand(9, false)->table;
    const Bytes text = bytesFromText("KT169");
    using Check = std::function<void(const Bytes& read, const Bytes& write, const Bytes& echo)>;
    // Each helper reduces an answer to the outcome the utility draws from it for remote 7.
    auto readOutcome = [](const Bytes& a) { return judgeRemoteReadAnswer(a, 7).outcome; };
    auto writeOutcome = [&](const Bytes& a) {
        return judgeRemoteWriteAnswer(a, 7, table.channel(0), 3).outcome;
    };
    auto echoOutcome = [&](const Bytes& a) { return judgeLinkTestEcho(a, 7, text).outcome; };
    using RR = RemoteReadAnswer::Outcome;
    using RW = RemoteWriteAnswer::Outcome;
    using LE = LinkTestEcho::Outcome;
    struct Case {
        const char* name;
        // Applied with the scope "remote" by the loop below.
        const char* globalFaults; // acting on "remote"
        const char* remote;       // the remote's own keys
        // Called with the read, write and echo answers of one run of the case.
        Check check;
    };
    const Case cases[] = {
        {"no fault", "", "7",
         [&](const Bytes& r, const Bytes& w, const Bytes& e) {
             EXPECT_EQ(readOutcome(r), RR::Accepted);
             EXPECT_EQ(writeOutcome(w), RW::Accepted);
             EXPECT_EQ(echoOutcome(e), LE::Echo);
         }},
        {"silent", "silent", "7",
         [&](const Bytes& r, const Bytes& w, const Bytes& e) {
             EXPECT_TRUE(r.empty());
             EXPECT_TRUE(w.empty());
             EXPECT_EQ(echoOutcome(e), LE::NoData);
         }},
        {"wrong sender", "wrong-sender", "7",
         [&](const Bytes& r, const Bytes& w, const Bytes& e) {
             EXPECT_EQ(r.size(), 145u);
             // 8 is the address next to 7, as AirLink::otherAddress(7) gives, so the answer looks
             // like it comes from another modem.
             EXPECT_EQ(r.at(0), 8);
             EXPECT_EQ(readOutcome(r), RR::NewAttempt);
             EXPECT_EQ(writeOutcome(w), RW::NewAttempt);
             EXPECT_EQ(echoOutcome(e), LE::Wrong);
         }},
        {"wrong echo", "", "7:fault=wrong-echo",
         [&](const Bytes& r, const Bytes& w, const Bytes& e) {
             EXPECT_EQ(readOutcome(r), RR::Accepted); // a read has no echo
             // A write answer is 7 bytes, the address and six image bytes, so the wrong echo keeps
             // the length but not the content.
             EXPECT_EQ(w.size(), 7u);
             EXPECT_EQ(writeOutcome(w), RW::NewAttempt);
             EXPECT_EQ(e.size(), 6u);
             EXPECT_EQ(echoOutcome(e), LE::Wrong);
         }},
        {"bad checksum", "bad-checksum", "7",
         [&](const Bytes& r, const Bytes& w, const Bytes& e) {
             const RemoteReadAnswer judged = judgeRemoteReadAnswer(r, 7);
             EXPECT_EQ(judged.outcome, RR::NewAttempt);
             // badRecord 5 names the record whose checksum the judge rejected.
             EXPECT_EQ(judged.message, "Checksum Error: not programmed radiomodem");
             EXPECT_EQ(judged.badRecord, 5);
             EXPECT_EQ(writeOutcome(w), RW::Accepted);
             EXPECT_EQ(echoOutcome(e), LE::Echo);
         }},
        {"other band", "", "7:fault=wrong-band",
         [&](const Bytes& r, const Bytes& w, const Bytes&) {
             const RemoteReadAnswer judged = judgeRemoteReadAnswer(r, 7);
             EXPECT_EQ(judged.outcome, RR::BandError);
             EXPECT_EQ(judged.message, "Error: band is  15; not supported in this version");
             // With the wrong band the write answer is 8 bytes, one longer than an accepted one,
             // and is judged a mismatch.
             EXPECT_EQ(w.size(), 8u);
             EXPECT_EQ(writeOutcome(w), RW::Mismatch);
         }},
        {"loss", "drop=1", "7",
         [&](const Bytes& r, const Bytes& w, const Bytes& e) {
             EXPECT_TRUE(r.empty());
             EXPECT_TRUE(w.empty());
             EXPECT_TRUE(e.empty());
         }},
        {"garbage", "garbage", "7",
         [&](const Bytes& r, const Bytes& w, const Bytes& e) {
             EXPECT_EQ(r.size(), 145u);
             // Garbage keeps the read answer at its normal 145 bytes, so only the content makes
             // the judges refuse it.
             EXPECT_FALSE(judgeRemoteReadAnswer(r, 7).accepted());
             EXPECT_FALSE(judgeRemoteWriteAnswer(w, 7, table.channel(0), 3).accepted());
             EXPECT_EQ(e.size(), 6u);
         }},
        {"short by one", "short", "7",
         [&](const Bytes& r, const Bytes& w, const Bytes& e) {
             EXPECT_EQ(readOutcome(r), RR::NewAttempt);
             EXPECT_EQ(writeOutcome(w), RW::NewAttempt);
             EXPECT_EQ(echoOutcome(e), LE::Wrong);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Five seeds per case keep an outcome from depending on one draw of a random fault.
        for (std::uint32_t seed = 1; seed <= 5; ++seed) {
            SimModem modem =
                radioModem({c.remote}, {}, 9, faultList(c.globalFaults, "remote"), seed);
            std::int64_t t = 0;
            const Bytes r = exchange(modem, remoteReadFrame(1, {}, 7), t, 1000);
            const Bytes w = exchange(modem, remoteWriteFrame(1, {}, 7, table), t, 1700);
            const Bytes e =
                exchange(modem, linkTestTextFrame(1, {}, 7, text), t, ltTimeoutText(9, 0, true, 0));
            c.check(r, w, e);
            // Faults change what comes back, never what the remote stores.
            EXPECT_EQ(modem.airLink().remote(7)->writesStored(), 1);
            // Faults on the air make no report.
            EXPECT_TRUE(modem.takeReports().empty());
        }
    }
}

TEST(SimRadio, FaultsOfOtherExchangesLeaveTheAirAlone) {
    SimModem modem = radioModem({"7", "9:fault=silent"}, {}, 9,
                                faultList("silent,garbage,wrong-sender", "read,write,config"));
    std::int64_t t = 0;
    EXPECT_TRUE(
        judgeRemoteReadAnswer(exchange(modem, remoteReadFrame(1, {}, 7), t, 1000), 7).accepted());
    // A remote's own fault is its alone.
    EXPECT_TRUE(exchange(modem, remoteReadFrame(1, {}, 9), t, 1000).empty());
}

TEST(SimRadio, AddingTwoRemotesWithOneAddressIsRefused) {
    SimModem modem = radioModem({"7"});
    std::string why;
    // The second setup differs in its system code but is still refused for its address, and the
    // first remote stays the only one.
    EXPECT_FALSE(modem.addRemote(remoteSetup("7:sys=4"), &why));
    EXPECT_NE(why.find("two remote modems with the address 7"), std::string::npos);
    EXPECT_EQ(modem.airLink().remotes().size(), 1u);
}

TEST(SimRadio, RemoteDefaultsFollowTheLocalModem) {
    StartConfiguration start = *StartConfiguration::forBand(4, false);
    // Remotes given no sys take this value; those given no band take the local sub-band, 4 here.
    start.table.at(0, 10) = 42; // the local system code
    SimModem modem(start, instantTiming());
    ASSERT_TRUE(modem.addRemote(remoteSetup("7"), nullptr));
    ASSERT_TRUE(modem.addRemote(remoteSetup("8:sys=3,band=14"), nullptr));
    EXPECT_EQ(modem.airLink().remote(7)->systemCode(), 42);
    EXPECT_EQ(modem.airLink().remote(7)->subBand(), 4);
    EXPECT_EQ(modem.airLink().remote(8)->systemCode(), 3);
    EXPECT_EQ(modem.airLink().remote(8)->subBand(), 14);
}

TEST(SimRadio, AirTimeAndCodes) {
    // floor(2.09 * (L + 15)) + 15 and floor(1.05 * (L + 15)) + 15.
    EXPECT_EQ(AirLink::airTimeMs(10, false), 67);
    EXPECT_EQ(AirLink::airTimeMs(145, false), 349);
    EXPECT_EQ(AirLink::airTimeMs(6, true), 37);
    struct Code {
        double dbm;
        int code;
    };
    // The code is twice (dBm + 130), clamped to 0..255: -55 gives 150, -85.5 gives 89, and -85.25
    // gives 89.5, which rounds to 90.
    for (const Code& c : {Code{-55, 150}, Code{-100, 60}, Code{-85.5, 89}, Code{-130, 0},
                          Code{-131, 0}, Code{-2.5, 255}, Code{0, 255}, Code{-85.25, 90}})
        EXPECT_EQ(RemoteModem::rssiCode(c.dbm), c.code) << c.dbm;
    // 3.6 V * 21.1 = 75.96 -> 76; 10 / 21.1 shows .47.
    EXPECT_EQ(RemoteModem::batteryCode(3.6), 76);
    // 0.47 * 21.1 = 9.917 rounds to 10; 13 * 21.1 = 274.3 is clamped to 255.
    EXPECT_EQ(RemoteModem::batteryCode(0.47), 10);
    EXPECT_EQ(RemoteModem::batteryCode(13), 255);
    EXPECT_EQ(AirLink::otherAddress(7), 8);
    // The address after 254 wraps round to 1.
    EXPECT_EQ(AirLink::otherAddress(254), 1);
}
