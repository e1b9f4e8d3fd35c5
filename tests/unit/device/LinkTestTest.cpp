/*
 * Covers the link-test path: checking the target and digipeater boxes, building text and signal
 * frames, computing cycle timeouts, judging the echo, decoding the signal report and rewriting a
 * channel table. Each test runs a table of cases in a loop, so a failure message names the case's
 * input.
 */
#include "DeviceTestSupport.h"
#include "device/LinkTestAnswer.h"
#include "device/LinkTestConfiguration.h"
#include "device/LinkTestFrame.h"
#include "device/LinkTestInput.h"

#include <gtest/gtest.h>

#include <climits>

using namespace telim;
using telim::testing::goldenBytes;

TEST(LinkTestInput, FirstFailingBoxIsReported) {
    using Boxes = std::array<std::string, 7>;
    struct Case {
        std::string target;
        Boxes digis;
        int failingBox; // -1: passes
    };
    // The target is box 0 and the digipeaters are boxes 1..7. Only plain decimal digits from 1 to
    // 255 pass, so leading zeros pass while a blank, a sign, a fraction or a number past 64 bits
    // fails. The lowest failing box is reported: "300" in box 2 wins over "x" in box 3.
    const Case cases[] = {
        {"7", Boxes{}, -1},
        {"255", Boxes{"1", "", "", "", "", "", "255"}, -1},
        {"007", Boxes{}, -1},
        {"", Boxes{}, 0},
        {"0", Boxes{}, 0},
        {"256", Boxes{}, 0},
        {"12a", Boxes{}, 0},
        {" 7", Boxes{}, 0},
        {"-1", Boxes{}, 0},
        {"99999999999999999999", Boxes{}, 0},
        {"0", Boxes{"0"}, 0}, // the target is checked first
        {"7", Boxes{"", "", "0"}, 3},
        {"7", Boxes{"5", "300", "x"}, 2},
        {"7", Boxes{"", "", "", "", "", "", "1.5"}, 7},
        {"7", Boxes{"18446744073709551617"}, 1},
    };
    for (const auto& c : cases) {
        const LinkTestInput r = checkLinkTestInput(c.target, c.digis);
        EXPECT_EQ(r.ok, c.failingBox < 0) << c.target;
        EXPECT_EQ(r.failingBox, c.failingBox) << c.target;
        EXPECT_EQ(r.message, c.failingBox < 0
                                 ? ""
                                 : "Incorrect parameter, allowed value: number from 1 to 255");
    }
}

TEST(LinkTestInput, DigipeatersComeInBoxOrderSkippingEmptyBoxes) {
    // Empty digipeater boxes are dropped rather than reported, and the rest keep their box order.
    const LinkTestInput r = checkLinkTestInput("9", {"", "12", "", "", "200", "", ""});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.target, 9);
    EXPECT_EQ(r.digipeaters, (std::vector<std::uint8_t>{12, 200}));
}

TEST(LinkTestFrame, TextAndSignalFrames) {
    // Byte 0 is the first argument. Byte 1 is 2 for text and 8 for signal, and byte 2 is the
    // digipeater count plus one. Then come the digipeaters, the target and the payload.
    EXPECT_EQ(linkTestTextFrame(3, {}, 7, bytesFromText("AB")), (Bytes{3, 2, 1, 7, 'A', 'B'}));
    EXPECT_EQ(linkTestTextFrame(63, {12, 200}, 9, bytesFromText("KT169")),
              (Bytes{63, 2, 3, 12, 200, 9, 'K', 'T', '1', '6', '9'}));
    EXPECT_EQ(linkTestSignalFrame(3, {10, 200}, 9), goldenBytes("link_test_signal_frame.hex"));
    EXPECT_EQ(linkTestSignalFrame(0, {}, 255), (Bytes{0, 8, 1, 255, 'U'}));
}

TEST(LinkTestFrame, CycleTimes) {
    struct Case {
        bool rssi;
        int length; // text frames only
        int digis;
        bool spacing25;
        int powerSaveOff;
        int ms;
    };
    // Per the case notes, each total is serial time + 335 + (digipeaters + 1) × hop. The hop is
    // twice the air time without power save, and air + 10 × powerSaveOff + 190 with it. Results of
    // 659.6 and 851.6 come out as 660 and 852.
    const Case cases[] = {
        // air 2 * (floor(2.09 * 25) + 15) = 134, serial 11: 22 + 335 + 268
        {false, 10, 0, false, 0, 625},
        // air 2 * (floor(21.3) + 15) = 72, hop 72 + 50 + 190: 12.6 + 335 + 312 = 659.6
        {true, 0, 0, true, 5, 660},
        // air 2 * (27 + 15) = 84, hop 168: 12.6 + 335 + 168 = 515.6
        {true, 0, 0, false, 0, 516},
        {true, 0, 2, false, 0, 852},     // 12.6 + 335 + 3 * 168 = 851.6
        {false, 10, 0, true, 0, 521},    // air 2 * (26 + 15) = 82, serial 11
        {false, 10, 2, true, 0, 849},    // 22 + 335 + 3 * 164
        {false, 6, 0, false, 0, 581},    // air 2 * (floor(43.89) + 15) = 116, serial 7
        {false, 6, 0, false, 240, 3055}, // hop 116 + 2400 + 190 = 2706; 14 + 335 + 2706
        {false, 85, 0, false, 0, 1411},  // air 2 * (209 + 15) = 448, serial 90: 180 + 335 + 896
        {false, 20, 7, true, 255,
         23115}, // air 2 * (36 + 15) = 102, hop 2842, serial 22: 44 + 335 + 8 * 2842
    };
    for (const auto& c : cases) {
        const int ms = c.rssi ? ltTimeoutRssi(c.digis, c.spacing25, c.powerSaveOff)
                              : ltTimeoutText(c.length, c.digis, c.spacing25, c.powerSaveOff);
        EXPECT_EQ(ms, c.ms) << c.rssi << " L" << c.length << " n" << c.digis << " ps"
                            << c.powerSaveOff;
    }
}

TEST(LinkTestFrame, VeryLongTextsDoNotOverflow) {
    // A huge length, eight hops and the longest power-save wait saturate at INT_MAX instead of
    // wrapping.
    const int ms = ltTimeoutText(2000000000, 7, false, 255);
    EXPECT_EQ(ms, INT_MAX);
    // The result must not be cut to 16 bits.
    EXPECT_GT(ltTimeoutText(40000, 0, false, 0), 32767); // beyond 16 bits, still exact
}

TEST(LinkTestAnswer, EchoOfTheText) {
    const Bytes text = bytesFromText("AB");
    struct Case {
        Bytes answer;
        LinkTestEcho::Outcome outcome;
    };
    using O = LinkTestEcho::Outcome;
    // An echo is the given first byte (7 here) followed by exactly the text sent. Extra, missing
    // or differently cased bytes count as Wrong, and only an empty answer counts as NoData.
    const Case cases[] = {{{7, 'A', 'B'}, O::Echo},
                          {{}, O::NoData},
                          {{8, 'A', 'B'}, O::Wrong},
                          {{7, 'A'}, O::Wrong},
                          {{7, 'A', 'B', 'C'}, O::Wrong},
                          {{7, 'a', 'B'}, O::Wrong},
                          {{7}, O::Wrong}};
    for (const auto& c : cases) {
        const LinkTestEcho r = judgeLinkTestEcho(c.answer, 7, text);
        EXPECT_EQ(r.outcome, c.outcome) << hexUpper(c.answer);
        EXPECT_EQ(r.info, c.outcome == O::NoData ? "No data received" : "");
        EXPECT_EQ(r.text, c.outcome == O::Echo ? text : Bytes{});
    }
}

TEST(LinkTestAnswer, SignalReportValuesAndTexts) {
    // Byte 1 is the remote RSSI, byte 2 the battery and byte 3 the local RSSI: 150/2 − 130 = −55,
    // 76/21.1 ≈ 3.60 and 60/2 − 130 = −100.
    const SignalReport r = decodeSignalReport({0, 150, 76, 60});
    ASSERT_TRUE(r.received);
    EXPECT_EQ(r.info, "");
    EXPECT_EQ(r.remoteRssiText, "-55");
    EXPECT_EQ(r.batteryText, "3.60");
    EXPECT_EQ(r.localRssiText, "-100");
    EXPECT_DOUBLE_EQ(r.remoteRssi, -55.0);
    EXPECT_DOUBLE_EQ(r.battery, 76 / 21.1);
    EXPECT_DOUBLE_EQ(r.localRssi, -100.0);

    // Any answer length other than four counts as no data.
    for (const Bytes& wrong : {Bytes{}, Bytes{0, 150, 76}, Bytes{0, 150, 76, 60, 0}}) {
        const SignalReport w = decodeSignalReport(wrong);
        EXPECT_FALSE(w.received);
        EXPECT_EQ(w.info, "No data received");
    }
}

TEST(LinkTestAnswer, RssiAndBatteryFormatting) {
    struct Rssi {
        std::uint8_t raw;
        const char* text;
    };
    // RSSI text is raw/2 − 130, with a whole number shown without decimals: 89 gives −85.5 and 254
    // gives −3.
    const Rssi rssi[] = {{89, "-85.5"}, {150, "-55"},  {171, "-44.5"}, {0, "-130"},
                         {1, "-129.5"}, {255, "-2.5"}, {254, "-3"}};
    for (const auto& c : rssi)
        EXPECT_EQ(rssiText(c.raw), c.text) << int(c.raw);
    struct Battery {
        std::uint8_t raw;
        const char* text;
    };
    // Battery text is raw/21.1 rounded to two decimals, with no leading zero below 1: 10 gives
    // 0.474 → ".47" and 255 gives 12.085 → "12.09".
    const Battery battery[] = {{76, "3.60"}, {10, ".47"},    {0, ".00"}, {21, "1.00"},
                               {20, ".95"},  {255, "12.09"}, {1, ".05"}, {211, "10.00"}};
    for (const auto& c : battery)
        EXPECT_EQ(batteryText(c.raw), c.text) << int(c.raw);
}

TEST(LinkTestConfiguration, ChangesEveryRecordAndKeepsChannel0Values) {
    // Every byte of channel c starts as 0x5C + c. So byte 21 is nonzero on channels 1..5, and
    // their byte 22 must become 0xFF.
    ChannelTable t;
    for (int c = 0; c < 6; ++c)
        for (int b = 1; b <= 24; ++b)
            t.at(c, b) = static_cast<std::uint8_t>(0x5C + c);
    // Only the top bit of byte 2 survives: 0xFF becomes 0x80 and 0x7F becomes 0x00.
    t.at(0, 2) = 0xFF; // spacing bit set
    t.at(1, 2) = 0x7F; // spacing bit clear
    t.at(0, 10) = 42;
    t.at(0, 21) = 0; // no power save: byte 22 stays
    t.at(2, 18) = 0xF0;
    t.at(2, 21) = 1;
    const ChannelTable before = t;
    const LinkTestConfiguration cfg = applyLinkTestConfiguration(t);
    // sysCode and powerSaveOff come from bytes 10 and 21 of channel 0.
    EXPECT_EQ(cfg.sysCode, 42);
    EXPECT_EQ(cfg.powerSaveOff, 0);
    EXPECT_EQ(t.at(0, 2), 0x80);
    EXPECT_EQ(t.at(1, 2), 0x00);
    // The two low bits of byte 18 are set and the rest kept, so 0xF0 becomes 0xF3.
    EXPECT_EQ(t.at(2, 18), 0xF3);
    EXPECT_EQ(t.at(0, 22), before.at(0, 22));
    EXPECT_EQ(t.at(2, 22), 0xFF);
    for (int c = 0; c < 6; ++c) {
        // Bytes 14, 17, 19 and 20 are forced to fixed values on every channel.
        EXPECT_EQ(t.at(c, 14), 6);
        EXPECT_EQ(t.at(c, 17), 0x50);
        EXPECT_EQ(t.at(c, 18) & 0x03, 0x03);
        EXPECT_EQ(t.at(c, 19), 0xFF);
        EXPECT_EQ(t.at(c, 20), 0);
        EXPECT_EQ(t.at(c, 22), before.at(c, 21) > 0 ? 0xFF : before.at(c, 22)) << c;
        // Every byte not forced above must come through unchanged.
        for (int b : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 21, 23, 24})
            EXPECT_EQ(t.at(c, b), before.at(c, b)) << c << "/" << b;
    }
}
