// The simulated modem driven frame by frame with explicit times: what it answers to each
// frame, what it stores, and what it reports about malformed frames.
#include "SimTestSupport.h"
#include "device/ConfigModeFrame.h"
#include "device/ReadAnswer.h"
#include "device/WriteAck.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace telim;
using namespace telim::testing;

namespace {

// Joins two byte strings so that two frames arrive in one feed.
Bytes cat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

/// The golden read answer's image (the golden file's spare byte replaced by the modem's 13).
Bytes goldenReadAnswer() {
    // The sample's last byte is replaced by 13, the final byte the modem puts on its read answer.
    Bytes a = goldenBytes("read_answer_sample.hex");
    a.back() = 13;
    return a;
}

/// True when a log line starts with `prefix` and holds `part`.
bool anyLine(const std::vector<std::string>& lines, const std::string& prefix,
             const std::string& part) {
    // rfind(prefix, 0) matches the prefix only at the start of the line.
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0 && l.find(part) != std::string::npos) return true;
    return false;
}

} // namespace

// ---- frames in, answers out --------------------------------------------------------------------

struct Step {
    // Bytes fed to the modem in one exchange. An empty `out` means no answer is expected.
    Bytes in;
    Bytes out;
};

// One scripted session: the modem's sub-band and family, the exchanges in order, and whether the
// modem must still be in configuration mode at the end.
struct ExchangeCase {
    const char* name;
    int subBand;
    bool secondFamily;
    std::vector<Step> steps;
    bool configModeAfter;
};

// The acknowledge's first byte carries the modem's sub-band in its high four bits and a code in
// the low four. The code is 6, or 7 for a second-family write: sub-band 9 gives 0x96, 14 gives
// 0xE6, 13 writing gives 0xD7. Read and write frames are ignored until configuration mode is
// entered. Frames sharing one burst are split and answered in order.
TEST(SimModem, AnswersFrameByFrame) {
    const Bytes cfg = goldenConfigFrame();
    const Bytes write = goldenWriteFrame();
    const Bytes read = goldenReadAnswer();
    const ExchangeCase cases[] = {
        {"config mode entry, sub-band 9", 9, false, {{cfg, {0x96, 13}}}, true},
        {"config mode entry, sub-band 1", 1, false, {{cfg, {0x16, 13}}}, true},
        {"config mode entry, second family keeps code 6", 14, true, {{cfg, {0xE6, 13}}}, true},
        {"read outside config mode is not answered", 9, false, {{kReadCmd, {}}}, false},
        {"write outside config mode is not answered", 9, false, {{write, {}}}, false},
        {"write then read gives the written image",
         9,
         false,
         {{cfg, {0x96, 13}}, {write, {0x96, 13}}, {kReadCmd, read}},
         true},
        {"second family acknowledges a write with 7",
         13,
         true,
         {{cfg, {0xD6, 13}}, {write, {0xD7, 13}}},
         true},
        {"the modem's own sub-band in the acknowledge, not the image's",
         5,
         false,
         {{cfg, {0x56, 13}}, {write, {0x56, 13}}},
         true},
        {"config frame repeated in one burst gets two acknowledges",
         9,
         false,
         {{cat(cfg, cfg), {0x96, 13, 0x96, 13}}},
         true},
        {"config frame and read command in one burst",
         9,
         false,
         {{cfg, {0x96, 13}}, {write, {0x96, 13}}, {cat(cfg, kReadCmd), cat({0x96, 13}, read)}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimModem modem = instantModem(c.subBand, c.secondFamily);
        // One clock runs through all steps of a case, so later exchanges happen after earlier
        // ones.
        std::int64_t t = 1000;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(exchange(modem, c.steps[i].in, t), c.steps[i].out) << "step " << i;
        EXPECT_EQ(modem.inConfigMode(), c.configModeAfter);
        // Sound frames must leave no malformed-frame reports.
        EXPECT_TRUE(modem.takeReports().empty());
    }
}

// For each sub-band the default image must pass the read judge. Sub-bands 12 to 14 are built as
// second family. The 145-byte answer must end in 13 and be judged with the same sub-band and
// family.
TEST(SimModem, DefaultImageIsAcceptedByTheReadJudge) {
    for (int band = 1; band <= 14; ++band) {
        SCOPED_TRACE(band);
        SimModem modem = instantModem(band, band >= 12);
        std::int64_t t = 0;
        exchange(modem, goldenConfigFrame(), t);
        const Bytes answer = exchange(modem, kReadCmd, t);
        ASSERT_EQ(answer.size(), 145u);
        EXPECT_EQ(answer[144], 13);
        const ReadAnswer judged = judgeReadAnswer(answer);
        ASSERT_TRUE(judged.accepted()) << judged.message;
        EXPECT_EQ(judged.image.subBand, band);
        EXPECT_EQ(judged.image.secondFamily, band >= 12);
    }
}

// A write frame is one leading byte and then 6 channel records of 24 bytes. Channel c (0..5), byte
// n (1..24) sits at frame index 24*c + n; channel 2, byte 1, for example, is frame[49]. Each of
// the 144 bytes must reach the stored table.
TEST(SimModem, WriteStoresAllBytesAndAcknowledgementPassesTheJudge) {
    SimModem modem = instantModem(9);
    std::int64_t t = 0;
    exchange(modem, goldenConfigFrame(), t);
    const Bytes ack = exchange(modem, goldenWriteFrame(), t);
    EXPECT_TRUE(judgeWriteAck(ack, 3, false).accepted());
    EXPECT_EQ(modem.writesStored(), 1);
    const Bytes frame = goldenWriteFrame();
    for (int c = 0; c < 6; ++c)
        for (int n = 1; n <= 24; ++n)
            EXPECT_EQ(modem.configuration().at(c, n), frame[static_cast<std::size_t>(24 * c + n)])
                << c << "/" << n;
}

// An image for a modem of another variant or family is not stored: the modem answers
// with its own band (the program shows the mismatch) and keeps its configuration.
TEST(SimModem, KeepsItsConfigurationWhenTheImageIsForAnotherModem) {
    struct Case {
        const char* name;
        int subBand;
        bool secondFamily;
        bool flagWritten; // the image's second-family flag
        bool stored;
    };
    // Only the sub-band 2 modem refuses the first-family image; the sub-band 4 modem stores it. A
    // second-family modem refuses a first-family image, yet a first-family modem stores a
    // second-family one.
    const Case cases[] = {
        {"same variant", 4, false, false, true},
        {"another variant", 2, false, false, false},
        {"a second-family modem, a first-family image", 9, true, false, false},
        {"a first-family modem, a second-family image", 9, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimModem modem = instantModem(c.subBand, c.secondFamily);
        const ChannelTable before = modem.configuration();
        std::int64_t t = 0;
        exchange(modem, goldenConfigFrame(), t);
        Bytes frame = goldenWriteFrame();
        // frame[1 + 2] is byte 3 of channel 1, the leading byte being frame[0]. Its top bit is the
        // image's second-family flag.
        ASSERT_EQ(frame[1 + 2] & 0x80, 0) << "the stored frame is of the first family";
        if (c.flagWritten) {
            // Byte 3 of channel 1 is in its record's checksum (bytes 23-24, low byte first).
            frame[1 + 2] |= 0x80;
            // Setting bit 0x80 raises the byte by 0x80, so the 16-bit checksum rises by the same
            // amount. For example 0x01F0 becomes 0x0270, stored as 0x70 and then 0x02.
            const int sum = frame[23] + frame[24] * 256 + 0x80;
            frame[23] = static_cast<std::uint8_t>(sum % 256);
            frame[24] = static_cast<std::uint8_t>(sum / 256);
        }
        const Bytes ack = exchange(modem, frame, t);
        ASSERT_EQ(ack.size(), 2u);
        // The high four bits of the acknowledge always show the modem's band, stored or not.
        EXPECT_EQ(ack[0] >> 4, c.subBand) << "the modem answers with its own band";
        EXPECT_EQ(modem.writesStored(), c.stored ? 1 : 0);
        // The table must change exactly when the image is stored.
        EXPECT_EQ(modem.configuration() == before, !c.stored);
    }
}

// With delays fixed at 30 ms, the acknowledge fed at 0 leaves at 30. The read fed at 100 would
// answer at 130, but closing the line first must drop it and clear every pending event.
TEST(SimModem, ClosingTheLineLeavesConfigModeAndDropsPendingAnswers) {
    SimTiming timing = instantTiming();
    timing.delayMinMs = timing.delayMaxMs = 30;
    SimModem modem(*StartConfiguration::forBand(9, false), timing);
    modem.feed(goldenConfigFrame(), 0);
    EXPECT_EQ(modem.poll(30), (Bytes{0x96, 13}));
    modem.feed(kReadCmd, 100);
    modem.lineClosed();
    EXPECT_FALSE(modem.inConfigMode());
    EXPECT_TRUE(modem.poll(1000).empty());
    EXPECT_FALSE(modem.nextEventMs().has_value());
    // After reopening, read is silent until the configuration mode is entered again.
    std::int64_t t = 2000;
    // After the close, a read gets nothing until configuration mode is entered again.
    EXPECT_TRUE(exchange(modem, kReadCmd, t).empty());
    EXPECT_EQ(exchange(modem, goldenConfigFrame(), t), (Bytes{0x96, 13}));
    EXPECT_EQ(exchange(modem, kReadCmd, t).size(), 145u);
}

// ---- malformed frames
// ----------------------------------------------------------------------------

struct MalformedCase {
    const char* name;
    Bytes in;
    // Reports are matched one to one and in order, each by a part of its text.
    std::vector<std::string> reports; // a part of each expected report, in order
};

// The 48-byte configuration frame is two equal 24-byte blocks. Flipping byte 22 and its twin byte
// 46 keeps the blocks equal, so only the checksum test fails: 0x39 becomes 0x38. Changing byte 29
// alone breaks the match with byte 5 of the first block, and 'x' is 0x78.
TEST(SimModem, MalformedFramesAreReportedAndNotAnswered) {
    const Bytes cfg = goldenConfigFrame();
    Bytes badSum = cfg;
    badSum[22] ^= 0x01;
    badSum[46] ^= 0x01;
    Bytes halves = cfg;
    halves[29] = 'x';
    // Another command of the same length with its own sound checksum.
    Bytes other = configModeFrame("JT571-O duony jmhh xhm");
    Bytes badWrite = goldenWriteFrame();
    // The leading byte, then channel 6 (index 5), byte 3. Flipping a data bit breaks that record's
    // checksum without touching the checksum bytes.
    badWrite[1 + 24 * 5 + 3] ^= 0x40; // a data byte of channel 6
    Bytes twoBad = goldenWriteFrame();
    twoBad[1 + 24 * 0 + 22] ^= 0x01; // checksum low byte of channel 1
    twoBad[1 + 24 * 2 + 23] ^= 0x01; // checksum high byte of channel 3
    // The write frame expected is 0x90 plus 144 image bytes, 145 in all, so 101 bytes is short. In
    // {3, 3, 3, 1} the three 3s are taken as the start of a read command, and the 1 both cuts that
    // command and starts an unknown frame: two reports.
    const MalformedCase cases[] = {
        {"read command cut short", {3, 3}, {"read command cut short: 2 of 4"}},
        {"read command broken by another byte",
         {3, 3, 3, 1},
         {"read command cut short: 3 of 4", "unknown frame of 1 byte: 01"}},
        {"write frame cut short",
         Bytes(1 + 100, 0x90),
         {"write frame of 101 bytes, expected 0x90 and 144 image bytes"}},
        {"config frame cut short",
         Bytes(cfg.begin(), cfg.begin() + 30),
         {"configuration-mode frame of 30 bytes, expected 48"}},
        {"config frame with a wrong checksum",
         badSum,
         {"configuration-mode frame: checksum bytes 0x38 0x07, expected 0x39 0x07"}},
        {"config frame whose halves differ",
         halves,
         {"second block differs from the first at byte 30 (0x78, expected 0x2D)"}},
        {"config frame of another command",
         other,
         {"configuration-mode frame: unknown command \"JT571-O duony jmhh xhm\""}},
        {"unknown bytes", {1, 2, 0xFF}, {"unknown frame of 3 bytes: 0102FF"}},
        {"write frame with a wrong record checksum",
         badWrite,
         {"write frame: channel 6 has checksum", "write frame refused"}},
        {"write frame with two wrong checksums",
         twoBad,
         {"write frame: channel 1 has checksum", "write frame: channel 3 has checksum",
          "write frame refused"}},
    };
    // For every malformed input the modem must stay silent, store nothing, and report in order.
    // The first report must also appear in the trace under "bad frame: ". A read afterwards must
    // still be answered, so a bad frame neither ends configuration mode nor jams the input.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimModem modem = instantModem(9);
        std::int64_t t = 0;
        exchange(modem, cfg, t);
        const ChannelTable before = modem.configuration();
        EXPECT_TRUE(exchange(modem, c.in, t).empty());
        const auto reports = modem.takeReports();
        ASSERT_EQ(reports.size(), c.reports.size());
        for (std::size_t i = 0; i < reports.size(); ++i)
            EXPECT_NE(reports[i].find(c.reports[i]), std::string::npos) << reports[i];
        EXPECT_EQ(modem.configuration(), before);
        EXPECT_EQ(modem.writesStored(), 0);
        // The reports also stand in the log, in their place.
        EXPECT_TRUE(anyLine(modem.takeTrace(), "bad frame: ", c.reports.front()));
        // A sound frame afterwards is answered as usual.
        EXPECT_EQ(exchange(modem, kReadCmd, t).size(), 145u);
    }
}

TEST(SimModem, ConfigFrameChecksumWithSumAbove255UsesRoundedHighByte) {
    // Found by hand from the command's character codes: they add up to 1849, 1849 mod 256 =
    // 57 (0x39) and 1849 / 256 = 7.22, rounded 7.
    const Bytes frame = goldenConfigFrame();
    // configFrameProblems is static and finds no problem in the sample frame. Its checksum sits in
    // bytes 22 (low) and 23 (high).
    EXPECT_TRUE(SimModem::configFrameProblems(frame).empty());
    EXPECT_EQ(frame[22], 0x39);
    EXPECT_EQ(frame[23], 0x07);
}

// Unknown bytes are reported in pieces of at most 4096. 10000 bytes give two full pieces at once.
// The remaining 10000 - 8192 = 1808 bytes are reported only when the idle gap runs out, which
// poll(100) goes past.
TEST(SimModem, EndlessUnknownInputIsCutIntoBoundedReports) {
    SimModem modem = instantModem(9);
    modem.feed(Bytes(10000, 0x55), 0);
    const auto reports = modem.takeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("unknown frame of 4096 bytes"), std::string::npos);
    modem.poll(100);
    EXPECT_NE(modem.takeReports().at(0).find("unknown frame of 1808 bytes"), std::string::npos);
}

// The fixed seed 77 makes the 200 random rounds repeat exactly. Each round mixes random faults,
// sub-bands, two remotes, two digipeaters and a stream. Cut frames, the read command, single
// letters 'a'..'f', random radio frames and random bytes are fed at random times, with the line
// closed and opened at random. The checks are that nothing fails on the way and that the queue
// drains.
TEST(SimModem, AnyBytesAtAnyTimeAreHandled) {
    std::mt19937 rng(77);
    const Bytes cfg = goldenConfigFrame();
    const Bytes write = goldenWriteFrame();
    const Bytes service = goldenBytes("service_frame_power.hex");
    const Bytes remoteRead = goldenBytes("remote_read_frame.hex");
    const Bytes remoteWrite = goldenBytes("remote_write_frame.hex");
    auto prefix = [&](const Bytes& b) {
        // Prefix lengths run from 0 to the full size, so both empty and whole frames occur.
        return Bytes(b.begin(), b.begin() + static_cast<long>(rng() % (b.size() + 1)));
    };
    for (int round = 0; round < 200; ++round) {
        FaultSet faults;
        // Two draws may pick the same fault; a repeated add counts once.
        faults.add(kAllFaults[rng() % std::size(kAllFaults)]);
        faults.add(kAllFaults[rng() % std::size(kAllFaults)]);
        SimModem modem(*StartConfiguration::forBand(1 + static_cast<int>(rng() % 14), false),
                       SimTiming{}, faults, static_cast<std::uint32_t>(rng()));
        RemoteModemSetup near;
        near.address = 7;
        near.systemCode = 5;
        near.noiseDb = 3;
        near.lossRate = 0.1;
        near.faults.add(kAllFaults[rng() % std::size(kAllFaults)]);
        RemoteModemSetup far;
        far.address = 254;
        far.systemCode = 0;
        far.pwSavOff = static_cast<int>(rng() % 256);
        ASSERT_TRUE(modem.addRemote(near, nullptr));
        ASSERT_TRUE(modem.addRemote(far, nullptr));
        modem.addDigipeater(1);
        modem.addDigipeater(22);
        modem.setStream({'a', 'b'}, 1 + static_cast<int>(rng() % 50));
        std::int64_t t = 0;
        for (int k = 0; k < 20; ++k) {
            Bytes chunk;
            switch (rng() % 8) {
            case 0: chunk = prefix(cfg); break;
            case 1: chunk = prefix(write); break;
            case 2: chunk = kReadCmd; break;
            case 3: chunk = prefix(service); break;
            case 4: chunk = {static_cast<std::uint8_t>('a' + rng() % 6)}; break;
            case 5: chunk = prefix(rng() % 2 ? remoteRead : remoteWrite); break;
            case 6: // a radio frame of random bytes
                chunk.resize(2 + rng() % 200);
                for (auto& b : chunk)
                    b = static_cast<std::uint8_t>(rng());
                chunk[1] = rng() % 2 ? 2 : 8;
                break;
            default:
                chunk.resize(rng() % 300);
                for (auto& b : chunk)
                    b = static_cast<std::uint8_t>(rng());
            }
            t += static_cast<std::int64_t>(rng() % 120);
            modem.feed(chunk, t);
            // The poll can be up to 99 ms ahead of the feed time, so partly due answers and
            // idle-gap endings are crossed too.
            modem.poll(t + static_cast<std::int64_t>(rng() % 100));
            if (rng() % 10 == 0) modem.lineClosed();
            if (rng() % 10 == 0) modem.lineOpened(t);
            modem.takeHangup();
        }
        modem.poll(t + 100000);
        // Everything has drained; only a running stream has more to send.
        if (modem.stream().running()) EXPECT_LE(modem.nextEventMs().value_or(0), t + 100000 + 50);
        else EXPECT_FALSE(modem.nextEventMs().has_value());
    }
}

// ---- timing
// ----------------------------------------------------------------------------------------

TEST(SimModem, DefaultDelayIsBetween20And60Ms) {
    // Under default timing the acknowledge fed at 1000 must be due between 1020 and 1060 for every
    // seed from 1 to 50. Nothing may come out before that moment and the whole 2-byte acknowledge
    // comes out at it.
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        SimModem modem(*StartConfiguration::forBand(9, false), SimTiming{}, FaultSet{}, seed);
        modem.feed(goldenConfigFrame(), 1000);
        ASSERT_TRUE(modem.nextEventMs().has_value());
        const std::int64_t due = *modem.nextEventMs();
        EXPECT_GE(due, 1020);
        EXPECT_LE(due, 1060);
        EXPECT_TRUE(modem.poll(due - 1).empty());
        EXPECT_EQ(modem.poll(due).size(), 2u);
    }
}

// At line rate each byte takes 10000/9600 ms, counted in whole milliseconds. The acknowledge's two
// bytes come at 61 and 62. The read fed at 1000 starts at 1060.
TEST(SimModem, LineRatePacesTheReadAnswerWithinTheReadWait) {
    SimTiming timing;
    timing.lineRate = true;
    timing.delayMinMs = timing.delayMaxMs = 60; // the slowest default answer
    SimModem modem(*StartConfiguration::forBand(9, false), timing);
    modem.feed(goldenConfigFrame(), 0);
    EXPECT_EQ(modem.poll(60).size(), 0u); // 60 ms, then 1.04 ms for the first byte
    EXPECT_EQ(modem.poll(61).size(), 1u);
    EXPECT_EQ(modem.poll(62).size(), 1u);
    modem.feed(kReadCmd, 1000);
    // Byte i is out (i + 1) * 10000 / 9600 ms after the start: 72 bytes after 75 ms.
    EXPECT_EQ(modem.poll(1060 + 75).size(), 72u);
    // Byte 143 is out at 144*10000/9600 = 150 ms, and the 145th byte at 145*10000/9600 = 151 ms.
    EXPECT_EQ(modem.poll(1060 + 150).size(), 72u);
    EXPECT_EQ(modem.poll(1060 + 151).size(), 1u);
    EXPECT_LE(1060 + 151, 1000 + 350); // the utility takes the answer after 350 ms
}

// With a 10 ms delay the first read answer runs from 210 to 361. The second begins only at 361,
// not at 220, so its 145 bytes end at 361 + 151 = 512, which is 200 + 10 + 302.
TEST(SimModem, AnswersFollowEachOtherOnTheLine) {
    SimTiming timing;
    timing.lineRate = true;
    timing.delayMinMs = timing.delayMaxMs = 10;
    SimModem modem(*StartConfiguration::forBand(9, false), timing);
    modem.feed(goldenConfigFrame(), 0);
    modem.poll(100);
    modem.feed(cat(kReadCmd, kReadCmd), 200);
    // The second answer starts when the first has left: 2 x 145 bytes after 302 ms.
    EXPECT_EQ(modem.poll(200 + 10 + 151).size(), 145u);
    EXPECT_EQ(modem.poll(200 + 10 + 151 + 150).size(), 144u);
    EXPECT_EQ(modem.poll(200 + 10 + 302).size(), 1u);
}

// Under instant timing the idle gap is 50 ms. A piece fed at 0 must be completed before 50. The
// rest, fed at 49, makes one frame, answered at 49.
TEST(SimModem, IdleGapEndsAnIncompleteFrame) {
    SimModem modem = instantModem(9);
    const Bytes cfg = goldenConfigFrame();
    // A frame in two pieces within the gap is one frame.
    modem.feed(Bytes(cfg.begin(), cfg.begin() + 20), 0);
    EXPECT_EQ(modem.nextEventMs(), std::optional<std::int64_t>(50));
    modem.feed(Bytes(cfg.begin() + 20, cfg.end()), 49);
    EXPECT_EQ(modem.poll(49), (Bytes{0x96, 13}));
    // Two pieces with a silence between them are two bad frames.
    modem.feed({3, 3}, 1000);
    EXPECT_TRUE(modem.poll(1049).empty());
    EXPECT_TRUE(modem.takeReports().empty());
    // At 1050 the 50 ms gap after 1000 has passed, so the first {3, 3} is reported as a cut read.
    // The second is reported once poll(1200) passes its own gap.
    modem.feed({3, 3}, 1050);
    EXPECT_EQ(modem.takeReports().size(), 1u);
    EXPECT_TRUE(modem.poll(1200).empty());
    EXPECT_EQ(modem.takeReports().size(), 1u);
}

// ---- faults
// --------------------------------------------------------------------------------------

struct FaultCase {
    const char* name;
    const char* faults;
    const char* scope;
    ExchangeKind exchange;
    // Checks the answer to the faulted exchange (sub-band 9, first family).
    void (*check)(const Bytes& answer);
};

// Defaults and limits: short cuts 1 byte (145 becomes 144, a 2-byte acknowledge becomes 1).
// short=3 leaves 142. A cut longer than the answer leaves nothing. Late waits 800 ms by default,
// past the 350 ms read wait but within the 1200 ms write wait. bad-checksum touches only read
// answers. garbage keeps the answer's length.
TEST(SimModem, EveryFaultShapesTheAnswer) {
    const FaultCase cases[] = {
        {"silent read", "silent", "read", ExchangeKind::Read,
         [](const Bytes& a) { EXPECT_TRUE(a.empty()); }},
        {"silent config", "silent", "config", ExchangeKind::Config,
         [](const Bytes& a) { EXPECT_TRUE(a.empty()); }},
        {"short read", "short", "read", ExchangeKind::Read,
         [](const Bytes& a) {
             EXPECT_EQ(judgeReadAnswer(a).message, "String lenght error: bytes are  144");
         }},
        {"short=3 read", "short=3", "all", ExchangeKind::Read,
         [](const Bytes& a) { EXPECT_EQ(a.size(), 142u); }},
        {"short write", "short", "write", ExchangeKind::Write,
         [](const Bytes& a) {
             EXPECT_EQ(judgeWriteAck(a, 3, false).message,
                       "The number of the answer byte are  1 Expected 2 byte");
         }},
        {"short answer longer than the answer", "short=5", "config", ExchangeKind::Config,
         [](const Bytes& a) { EXPECT_TRUE(a.empty()); }},
        {"bad checksum", "bad-checksum", "read", ExchangeKind::Read,
         [](const Bytes& a) {
             const ReadAnswer r = judgeReadAnswer(a);
             EXPECT_EQ(r.message, "Checksum Error: not programmed radiomodem");
             EXPECT_EQ(r.badRecord, 5);
         }},
        {"bad checksum leaves the write alone", "bad-checksum", "all", ExchangeKind::Write,
         [](const Bytes& a) {
             EXPECT_EQ(a, (Bytes{0x96, 13}));
         }},
        {"wrong band on read", "wrong-band", "read", ExchangeKind::Read,
         [](const Bytes& a) {
             EXPECT_EQ(judgeReadAnswer(a).message,
                       "Error: band is  15; not supported in this version");
         }},
        {"wrong band on write", "wrong-band", "write", ExchangeKind::Write,
         [](const Bytes& a) {
             const WriteAck w = judgeWriteAck(a, 3, false);
             EXPECT_TRUE(w.mismatch());
             EXPECT_EQ(w.answerSubBand, 1);
         }},
        {"garbage read", "garbage", "read", ExchangeKind::Read,
         [](const Bytes& a) {
             EXPECT_EQ(a.size(), 145u);
             EXPECT_EQ(judgeReadAnswer(a).outcome, ReadAnswer::Outcome::ChecksumError);
         }},
        {"garbage write", "garbage", "write", ExchangeKind::Write,
         [](const Bytes& a) {
             EXPECT_EQ(judgeWriteAck(a, 3, false).outcome, WriteAck::Outcome::WrongCode);
         }},
        {"garbage config", "garbage", "config", ExchangeKind::Config,
         [](const Bytes& a) {
             EXPECT_EQ(a.size(), 2u);
             EXPECT_FALSE(isConfigModeAck(a));
         }},
        {"drop everything", "drop=1", "read", ExchangeKind::Read,
         [](const Bytes& a) { EXPECT_TRUE(a.empty()); }},
        {"drop nothing", "drop=0%", "read", ExchangeKind::Read,
         [](const Bytes& a) { EXPECT_TRUE(judgeReadAnswer(a).accepted()); }},
        {"late read misses the 350 ms wait", "late", "read", ExchangeKind::Read,
         [](const Bytes& a) { EXPECT_TRUE(a.empty()); }},
        {"late write still meets the 1200 ms wait", "late", "write", ExchangeKind::Write,
         [](const Bytes& a) {
             EXPECT_EQ(a, (Bytes{0x96, 13}));
         }},
        {"a fault limited to write leaves read alone", "silent,garbage,short", "write",
         ExchangeKind::Read, [](const Bytes& a) { EXPECT_TRUE(judgeReadAnswer(a).accepted()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultSet faults;
        std::string why;
        ASSERT_TRUE(faults.addList(c.faults, &why)) << why;
        ASSERT_TRUE(faults.setScopeList(c.scope, &why)) << why;
        // Each case runs under 20 seeds, so whatever depends on the modem's seed is checked more
        // than once.
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            SimModem modem = instantModem(9, false, faults, seed);
            std::int64_t t = 0;
            // The configuration mode is entered even when its acknowledge is faulted.
            const Bytes ack = exchange(modem, goldenConfigFrame(), t);
            const Bytes frame = c.exchange == ExchangeKind::Read    ? kReadCmd
                                : c.exchange == ExchangeKind::Write ? goldenWriteFrame()
                                                                    : goldenConfigFrame();
            // The utility's waits: 350 ms for a read, 1200 ms for a write, 70 ms a poll.
            const std::int64_t wait = c.exchange == ExchangeKind::Read    ? 350
                                      : c.exchange == ExchangeKind::Write ? 1200
                                                                          : 70;
            // For Config the checked answer is the entry acknowledge itself. Otherwise the chosen
            // frame is exchanged with the wait the utility would use.
            c.check(c.exchange == ExchangeKind::Config ? ack : exchange(modem, frame, t, wait));
            // Faults shape only the answer: configuration mode is held afterwards, and no
            // malformed-frame report appears.
            EXPECT_TRUE(modem.inConfigMode());
            EXPECT_TRUE(modem.takeReports().empty());
        }
    }
}

// silent hides the write acknowledge, yet the write is stored. Once the faults are cleared, a read
// returns the sample image exactly.
TEST(SimModem, FaultsNeverChangeWhatIsStored) {
    FaultSet faults;
    ASSERT_TRUE(faults.addList("silent,garbage,wrong-band", nullptr));
    SimModem modem = instantModem(9, false, faults);
    std::int64_t t = 0;
    exchange(modem, goldenConfigFrame(), t);
    EXPECT_TRUE(exchange(modem, goldenWriteFrame(), t).empty());
    EXPECT_EQ(modem.writesStored(), 1);
    modem.setFaults({});
    EXPECT_EQ(exchange(modem, kReadCmd, t), goldenReadAnswer());
}

// Under instant timing, late=500 puts the acknowledge fed at 100 exactly at 600.
TEST(SimModem, LateAnswerArrivesAfterTheLateDelay) {
    FaultSet faults;
    ASSERT_TRUE(faults.addList("late=500", nullptr));
    SimModem modem = instantModem(9, false, faults);
    modem.feed(goldenConfigFrame(), 100);
    EXPECT_EQ(modem.nextEventMs(), std::optional<std::int64_t>(600));
    EXPECT_TRUE(modem.poll(599).empty());
    EXPECT_EQ(modem.poll(600).size(), 2u);
}

// Hangup sends half the answer, rounded down: 72 of a 145-byte read answer, 1 of a 2-byte
// acknowledge. It then leaves configuration mode. takeHangup reports the drop once and is false
// after that.
TEST(SimModem, HangupSendsHalfTheAnswerThenDropsTheLine) {
    struct Case {
        ExchangeKind kind;
        std::size_t sent;
    };
    const Case cases[] = {{ExchangeKind::Read, 72}, {ExchangeKind::Write, 1}};
    for (const auto& c : cases) {
        FaultSet faults;
        faults.add(Fault::Hangup);
        faults.limitTo(c.kind);
        SimModem modem = instantModem(9, false, faults);
        std::int64_t t = 0;
        exchange(modem, goldenConfigFrame(), t);
        EXPECT_FALSE(modem.takeHangup());
        const Bytes half =
            exchange(modem, c.kind == ExchangeKind::Read ? kReadCmd : goldenWriteFrame(), t);
        EXPECT_EQ(half.size(), c.sent);
        EXPECT_TRUE(modem.takeHangup());
        EXPECT_FALSE(modem.takeHangup());
        EXPECT_FALSE(modem.inConfigMode());
    }
}

// drop=0.25 should leave about 750 of 1000 acknowledges; 700..800 allows for chance. The same seed
// must give the same count again.
TEST(SimModem, DropLosesAboutItsShareRepeatably) {
    FaultSet faults;
    ASSERT_TRUE(faults.addList("drop=0.25", nullptr));
    auto answered = [&](std::uint32_t seed) {
        SimModem modem = instantModem(9, false, faults, seed);
        std::int64_t t = 0;
        int n = 0;
        for (int i = 0; i < 1000; ++i)
            if (!exchange(modem, goldenConfigFrame(), t).empty()) ++n;
        return n;
    };
    const int first = answered(5);
    EXPECT_GT(first, 700);
    EXPECT_LT(first, 800);
    EXPECT_EQ(answered(5), first);
}

// Sub-band 1 pairs with 2, and every other listed sub-band (2, 3, 9, 14) pairs with 1.
TEST(SimModem, OtherVariantSubBand) {
    struct Case {
        int subBand, other;
    };
    const Case cases[] = {{1, 2}, {2, 1}, {3, 1}, {9, 1}, {14, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(SimModem::otherVariantSubBand(c.subBand), c.other);
}
