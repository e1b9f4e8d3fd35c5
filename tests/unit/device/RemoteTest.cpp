/*
 * Covers a remote session piece by piece. checkRemoteDialog turns four dialog strings into numbers
 * and a digipeater list, and those values build the read command and the read and write frames.
 * remoteTimeout sets how long to wait for an answer. judgeRemoteWriteAnswer decides from the
 * echoed start of channel 0 whether a write took effect. Only the first failing dialog field is
 * reported.
 */
#include "DeviceTestSupport.h"
#include "device/RemoteDialogCheck.h"
#include "device/RemoteFrame.h"
#include "device/RemoteWriteAnswer.h"

#include <gtest/gtest.h>

#include <climits>

using namespace telim;
using telim::testing::goldenBytes;
using telim::testing::sampleTable;

TEST(RemoteDialogCheck, FieldsInOrderWithTheirMessages) {
    const char* sys = "Incorrect parameter, allowed value: number from 0 to 255";
    const char* adr = "Incorrect parameter, allowed value: number from 1 to 254";
    const char* pws = "Incorrect parameter, allowed value: number from 0 to 240";
    struct Case {
        RemoteDialogFields f; // system, digi, target, pwSavOff
        bool ok;
        RemoteField field;
        const char* message;
    };
    const auto S = RemoteField::System, T = RemoteField::Target, P = RemoteField::PwSavOff,
               D = RemoteField::Digi;
    // The cases accept system 0 to 255, target 1 to 254 and pwSavOff 0 to 240. The digipeater list
    // may be empty or hold up to eight comma-separated numbers from 1 to 255, each at most three
    // digits, with no blanks or empty entries. Overlong digit strings fail instead of overflowing.
    const Case cases[] = {
        {{"100", "", "254", "0"}, true, S, ""},
        {{"0", "1,2,3,4,5,6,7,8", "1", "240"}, true, S, ""},
        {{"255", "255", "7", "10"}, true, S, ""},
        {{"256", "", "7", "0"}, false, S, sys},
        {{"", "", "7", "0"}, false, S, sys},
        {{"1a", "", "7", "0"}, false, S, sys},
        {{"99999999999999999999", "", "7", "0"}, false, S, sys},
        {{"256", "0", "255", "241"}, false, S, sys}, // the first failing field wins
        {{"1", "", "255", "0"}, false, T, adr},
        {{"1", "", "0", "0"}, false, T, adr},
        {{"1", "", "", "0"}, false, T, adr},
        {{"1", "0", "255", "0"}, false, T, adr},
        {{"1", "", "7", "241"}, false, P, pws},
        {{"1", "", "7", ""}, false, P, pws},
        {{"1", "", "7", "-1"}, false, P, pws},
        {{"1", "1,2,3,4,5,6,7,8,9", "7", "0"}, false, D, adr},
        {{"1", "0", "7", "0"}, false, D, adr},
        {{"1", "256", "7", "0"}, false, D, adr},
        {{"1", ",,", "7", "0"}, false, D, adr},
        {{"1", "1,,2", "7", "0"}, false, D, adr},
        {{"1", "1,", "7", "0"}, false, D, adr},
        {{"1", ",1", "7", "0"}, false, D, adr},
        {{"1", "1000", "7", "0"}, false, D, adr},
        {{"1", "0001", "7", "0"}, false, D, adr},
        {{"1", "1, 2", "7", "0"}, false, D, adr},
        {{"1", "1;2", "7", "0"}, false, D, adr},
        {{"1", "99999999999999999999999", "7", "0"}, false, D, adr},
    };
    // System is checked before target, and target before the digipeater list, as the case with
    // digi "0" and target 255 shows.
    for (const auto& c : cases) {
        const RemoteDialogCheck r = checkRemoteDialog(c.f);
        const std::string where =
            c.f.system + "|" + c.f.digi + "|" + c.f.target + "|" + c.f.pwSavOff;
        EXPECT_EQ(r.ok, c.ok) << where;
        EXPECT_EQ(r.message, c.message) << where;
        if (!c.ok) {
            EXPECT_EQ(r.failingField, c.field) << where;
        }
    }
}

TEST(RemoteDialogCheck, DigipeaterListIsThreeDigitsEach) {
    const RemoteDialogCheck r = checkRemoteDialog({"5", "1,22,255", "7", "10"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.system, 5);
    EXPECT_EQ(r.target, 7);
    EXPECT_EQ(r.pwSavOff, 10);
    // Each digipeater becomes three zero-padded digits, so 1, 22 and 255 give "001022255", and
    // digipeatersFromList reverses this.
    EXPECT_EQ(r.digiList, "001022255");
    EXPECT_EQ(r.digipeaters, (std::vector<std::uint8_t>{1, 22, 255}));
    EXPECT_EQ(digipeatersFromList(r.digiList), r.digipeaters);
    EXPECT_EQ(checkRemoteDialog({"5", "007", "7", "0"}).digiList, "007");
    EXPECT_EQ(checkRemoteDialog({"5", "", "7", "0"}).digiList, "");
    // Parsing goes by whole groups of three. The trailing "0" of "0010" is dropped, and groups
    // that are not a number in range, such as "999" and "x1 ", become 0.
    EXPECT_EQ(digipeatersFromList("0010"), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(digipeatersFromList("999x1 "), (std::vector<std::uint8_t>{0, 0}));
}

TEST(RemoteFrame, ReadCommandIsTwoBlocksOf22BytesAndTheirSum) {
    // The command is two identical 24-byte blocks, each made of 22 copies of the command byte
    // followed by their sum, low byte first. The default gives 66 then 0, and 0xFF gives 22 * 255
    // = 5610, stored as 0xEA then 0x15.
    const Bytes cmd = remoteReadCommand();
    ASSERT_EQ(cmd.size(), 48u);
    EXPECT_EQ(cmd[0], kDefaultRemoteReadCommandByte);
    EXPECT_EQ(cmd[22], 66); // 22 * 3
    EXPECT_EQ(cmd[23], 0);
    EXPECT_TRUE(std::equal(cmd.begin(), cmd.begin() + 24, cmd.begin() + 24));
    const Bytes ff = remoteReadCommand(0xFF); // 5610 = 0x15EA
    EXPECT_EQ(ff[22], 0xEA);
    EXPECT_EQ(ff[23], 0x15);
    EXPECT_EQ(ff[47], 0x15);
}

TEST(RemoteFrame, GoldenFrames) {
    EXPECT_EQ(remoteReadFrame(5, {1, 22}, 7), goldenBytes("remote_read_frame.hex"));
    const ChannelTable t = sampleTable();
    EXPECT_EQ(remoteWriteFrame(0, {}, 254, t), goldenBytes("remote_write_frame.hex"));
    EXPECT_EQ(t, sampleTable()); // the checksums are not stored back
}

TEST(RemoteFrame, LayoutAndLengths) {
    const Bytes read = remoteReadFrame(9, {}, 3);
    // A read frame holds the system code, then the value 2, then the digipeater count plus one,
    // then the digipeaters, then the target, then the 48-byte read command led by the optional
    // last argument. With no digipeaters that makes 4 + 48 = 52 bytes, and with eight it makes 60.
    // A write frame carries 144 image bytes instead, for 148.
    ASSERT_EQ(read.size(), 52u);
    EXPECT_EQ(Bytes(read.begin(), read.begin() + 4), (Bytes{9, 2, 1, 3}));
    EXPECT_EQ(remoteWriteFrame(9, {}, 3, sampleTable()).size(), 148u);
    const Bytes eight = remoteReadFrame(1, {1, 2, 3, 4, 5, 6, 7, 8}, 200, 0x41);
    ASSERT_EQ(eight.size(), 60u);
    EXPECT_EQ(eight[2], 9);
    EXPECT_EQ(eight[11], 200);
    EXPECT_EQ(eight[12], 0x41);
}

TEST(RemoteFrame, Timeouts) {
    struct Case {
        bool read;
        int digis;
        double p;
        int ms;
    };
    // The expected values fit (digis + 1) × (1000 + 200 + 10p) for a positive p, and (digis + 1) ×
    // 1000 otherwise, plus 700 for a write. For example, three digipeaters with p = 10 give 4 ×
    // 1300 = 5200 for a read and 5900 for a write, and p = -5 counts as zero.
    const Case cases[] = {
        {true, 0, 0, 1000},     {false, 0, 0, 1700},   {true, 3, 10, 5200},
        {false, 3, 10, 5900},   {true, 0, 240, 3600},  {true, 8, 240, 32400},
        {false, 8, 240, 33100}, {true, 0, 0.05, 1200}, // 1200.5: halves to even
        {true, 0, 0.25, 1202},  {true, 1, -5, 2000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(remoteTimeout(c.read, c.digis, c.p), c.ms)
            << c.read << " " << c.digis << " " << c.p;
    // A result beyond int range is clamped to INT_MAX.
    EXPECT_EQ(remoteTimeout(true, 8, 1e300), INT_MAX);
}

namespace {

struct WriteCase {
    Bytes answer;
    int variant;
    RemoteWriteAnswer::Outcome outcome;
    const char* message;
};

Bytes echoOf(const ChannelTable& t, std::uint8_t sender, std::size_t extra = 0) {
    // The echo is the sender byte followed by channel 0's bytes 1 to 6, and extra adds 0x33 filler
    // after it.
    Bytes a{sender};
    for (int b = 1; b <= 6; ++b)
        a.push_back(t.at(0, b));
    a.resize(a.size() + extra, 0x33);
    return a;
}

} // namespace

TEST(RemoteWriteAnswer, Cases) {
    using O = RemoteWriteAnswer::Outcome;
    const ChannelTable t = sampleTable(); // sub-band 9: variant 3
    const char* ok = "All Channels are succesfully Write";
    const char* bad = "Bands do not match, please read data before write";
    Bytes wrongEcho = echoOf(t, 7);
    wrongEcho[6] ^= 1;
    Bytes wrongEchoLong = echoOf(t, 7, 3);
    wrongEchoLong[2] ^= 1;
    const Bytes good = echoOf(t, 7);
    // A missing, short or altered echo, or the wrong sender, asks silently for a new attempt
    // whatever the length. A correct echo that is longer or in the wrong variant is a mismatch.
    // Only the exact seven bytes in variant 3 are accepted.
    std::vector<WriteCase> cases = {
        {good, 3, O::Accepted, ok},
        {good, 4, O::Mismatch, bad},
        {echoOf(t, 7, 1), 3, O::Mismatch, bad}, // longer answer with the right echo
        {echoOf(t, 7, 100), 3, O::Mismatch, bad},
        {wrongEchoLong, 3, O::NewAttempt, ""},
        {echoOf(t, 8), 3, O::NewAttempt, ""},
        {echoOf(t, 8, 2), 3, O::NewAttempt, ""},
        {wrongEcho, 3, O::NewAttempt, ""},
        {{}, 3, O::NewAttempt, ""},
    };
    for (std::size_t n = 1; n <= 6; ++n) // the echo is not all there
        cases.push_back(
            {Bytes(good.begin(), good.begin() + static_cast<long>(n)), 3, O::NewAttempt, ""});
    for (const auto& c : cases) {
        const RemoteWriteAnswer r = judgeRemoteWriteAnswer(c.answer, 7, t.channel(0), c.variant);
        EXPECT_EQ(r.outcome, c.outcome) << hexUpper(c.answer);
        EXPECT_EQ(r.message, c.message) << hexUpper(c.answer);
        EXPECT_EQ(r.ends(), c.outcome != O::NewAttempt);
    }
    EXPECT_EQ(judgeRemoteWriteAnswer(good, 7, t.channel(0), 3).subBand, 9);
}

TEST(RemoteWriteAnswer, EchoedSubBandOutsideRangeIsRefused) {
    ChannelTable t = sampleTable();
    // 0xF2 puts 15 in the echoed sub-band, which is refused as a band error even though a variant
    // is given.
    t.at(0, 1) = 0xF2;
    const RemoteWriteAnswer r = judgeRemoteWriteAnswer(echoOf(t, 7), 7, t.channel(0), 4);
    EXPECT_EQ(r.outcome, RemoteWriteAnswer::Outcome::BandError);
    EXPECT_EQ(r.message, "Error: band is  15; not supported in this version");
}
