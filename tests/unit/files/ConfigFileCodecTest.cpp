/*
 * Tests ConfigFileCodec's one-line file format. A line is the magic "qCfFoRmAt", then a two-digit
 * sub-band, then a port of one or two digits, then 264 upper-case hex digits: six channels of 22
 * bytes each, channel by channel. encodeLine and parseLine are checked against a stored file and
 * against each other, canEncode against numbers the line cannot carry, and parseLine against
 * malformed lines and random bytes, with the error kind and texts each must give. Last,
 * ConfigFileData's applyTo and fromTable are shown to move only bytes 1 to 22 of each channel.
 */
#include "files/ConfigFileCodec.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <random>

using namespace telim;
using telim::test::goldenPath;
using telim::test::slurp;

namespace {

using Kind = ConfigFileError::Kind;

// The stored sub-band 5, port 3 file without its CR LF.
std::string sb5Line() {
    std::string text = slurp(goldenPath("sb05-port3.qcf"));
    // Drops the last two characters, the CR LF, leaving the 276 characters that parseLine takes.
    return text.substr(0, text.size() - 2);
}

// Position (0-based) of the first hex digit of byte n of channel c in a 276-char line.
std::size_t hexPos(int c, int n) {
    // Assumes a one-digit port, so the head is 12 characters long. Each byte takes two hex digits,
    // and bytes are numbered from 1. Example: channel 1 byte 1 gives 12 + 22 * 2 = 56, and channel
    // 5 byte 22 gives 12 + 131 * 2 = 274.
    return 12 + static_cast<std::size_t>(c * 22 + n - 1) * 2;
}

} // namespace

TEST(ConfigFileCodec, WritesMagicSubBandPortAndUpperCaseHex) {
    struct Case {
        int subBand, port;
        std::size_t length;
        const char* head;
    };
    const Case cases[] = {{5, 3, 276, "qCfFoRmAt053"},
                          {5, 12, 277, "qCfFoRmAt0512"},
                          {14, 1, 276, "qCfFoRmAt141"},
                          {1, 99, 277, "qCfFoRmAt0199"},
                          {9, 0, 276, "qCfFoRmAt090"}};
    for (const auto& c : cases) {
        ConfigFileData data;
        data.subBand = c.subBand;
        data.port = c.port;
        data.records[0][0] = 10;
        data.records[0][1] = 255;
        data.records[5][21] = 0xA5;
        const std::string line = ConfigFileCodec::encodeLine(data);
        SCOPED_TRACE(c.head);
        EXPECT_EQ(line.size(), c.length);
        EXPECT_EQ(line.substr(0, std::string(c.head).size()), c.head);
        // The hex part is taken from the end, so the same checks hold whatever the length of the
        // head.
        const std::string hex = line.substr(c.length - ConfigFileCodec::kHexChars);
        EXPECT_EQ(hex.substr(0, 6), "0AFF00");       // channel 0 bytes 1, 2, 3
        EXPECT_EQ(hex.substr(hex.size() - 2), "A5"); // channel 5 byte 22
        // Only digits of the values set here and zero digits appear, so no other byte was written
        // as non-zero.
        EXPECT_EQ(hex.find_first_not_of("0AF5", 0), std::string::npos);
    }
}

TEST(ConfigFileCodec, ChannelIsTheOuterLoopAndByteTheInner) {
    ConfigFileData data;
    data.subBand = 5;
    data.port = 3;
    // Each byte holds its own position, c * 22 + n - 1, from 0 to 131, so the order in the line
    // can be read off its values.
    for (int c = 0; c < 6; ++c)
        for (int n = 1; n <= 22; ++n)
            data.records[c][n - 1] = static_cast<std::uint8_t>(c * 22 + n - 1);
    const std::string line = ConfigFileCodec::encodeLine(data);
    EXPECT_EQ(line.substr(hexPos(0, 1), 4), "0001");
    // Positions 21 and 22 are 0x15 and 0x16. Byte 22 of channel 0 is followed directly by byte 1
    // of channel 1, with nothing in between.
    EXPECT_EQ(line.substr(hexPos(0, 22), 4), "1516"); // channel 0 byte 22, channel 1 byte 1
    EXPECT_EQ(line.substr(hexPos(5, 22), 2), "83");   // 131
}

TEST(ConfigFileCodec, RefusesNumbersTheLineCannotCarry) {
    struct Case {
        int subBand, port;
    };
    // Sub-band or port 100 would need three digits, and negative numbers have no digits to write.
    // encodeLine throws std::out_of_range for exactly what canEncode refuses.
    const Case cases[] = {{5, 100}, {5, -1}, {100, 3}, {-1, 3}};
    for (const auto& c : cases) {
        ConfigFileData data;
        data.subBand = c.subBand;
        data.port = c.port;
        EXPECT_FALSE(ConfigFileCodec::canEncode(data)) << c.subBand << "/" << c.port;
        EXPECT_THROW(ConfigFileCodec::encodeLine(data), std::out_of_range);
    }
}

TEST(ConfigFileCodec, ReadsTheStoredFiles) {
    const auto sb5 = ConfigFileCodec::parseLine(sb5Line());
    ASSERT_TRUE(sb5.ok());
    EXPECT_EQ(sb5.data().subBand, 5);
    EXPECT_EQ(sb5.data().port, 3);
    struct Byte {
        int c, n;
        std::uint8_t value;
    };
    // Each entry is a channel from 0, a byte number from 1, and the byte's value; byte() takes the
    // same numbering as hexPos.
    const Byte sb5Bytes[] = {{0, 1, 0x50},  {0, 3, 0x0F},  {0, 12, 10},  {0, 14, 0x06},
                             {1, 15, 0x12}, {1, 16, 0x34}, {2, 12, 255}, {3, 2, 127},
                             {4, 18, 0xE1}, {5, 1, 0x55},  {5, 22, 255}};
    for (const auto& b : sb5Bytes)
        EXPECT_EQ(sb5.data().byte(b.c, b.n), b.value) << "channel " << b.c << " byte " << b.n;

    std::string text = slurp(goldenPath("sb09-port12.qcf"));
    const auto sb9 = ConfigFileCodec::parseLine(text.substr(0, text.size() - 2));
    ASSERT_TRUE(sb9.ok());
    EXPECT_EQ(sb9.data().subBand, 9);
    EXPECT_EQ(sb9.data().port, 12);
    // Receive and transmit 869.412.50 in sub-band 9.
    const std::uint8_t words[] = {78, 125, 77, 78, 165, 78};
    for (int n = 4; n <= 9; ++n)
        EXPECT_EQ(sb9.data().byte(0, n), words[n - 4]) << n;
    // These values are read from the stored sub-band 9 file. The existing comments state what the
    // bytes mean; the test only compares numbers.
    EXPECT_EQ(sb9.data().byte(0, 2), 0x85); // 25 kHz spacing
    EXPECT_EQ(sb9.data().byte(0, 3), 0xBF); // second family, six active channels
}

TEST(ConfigFileCodec, WriterReproducesTheStoredLine) {
    const std::string line = sb5Line();
    const auto parsed = ConfigFileCodec::parseLine(line);
    ASSERT_TRUE(parsed.ok());
    // The stored line is parsed and encoded again, and it must come back identical, character for
    // character.
    EXPECT_EQ(ConfigFileCodec::encodeLine(parsed.data()), line);
}

TEST(ConfigFileCodec, JudgesLines) {
    const std::string good = sb5Line();
    // The lambda overwrites with.size() characters in place, so the line keeps its length and only
    // the characters named change.
    auto replaced = [&](std::size_t pos, const std::string& with) {
        std::string s = good;
        s.replace(pos, with.size(), with);
        return s;
    };
    std::string lower = good;
    lower[hexPos(0, 3) + 1] = 'f'; // "0F" -> "0f"
    // A band of 00 followed by 'Z', which is not a hex digit. A band refusal must therefore come
    // before any look at the data.
    std::string zeroBand = "qCfFoRmAt003" + std::string(264, 'Z');

    struct Case {
        const char* name;
        std::string line;
        bool ok;
        Kind kind;
        const char* status;
        int subBand, port;
    };
    const Case cases[] = {
        {"valid", good, true, Kind::BadFormat, "", 5, 3},
        {"two-digit port", "qCfFoRmAt0512" + good.substr(12), true, Kind::BadFormat, "", 5, 12},
        {"port non-digit counts 0", replaced(11, "X"), true, Kind::BadFormat, "", 5, 0},
        {"port digit and letter", "qCfFoRmAt057X" + good.substr(12), true, Kind::BadFormat, "", 5,
         70},
        {"band tens non-digit", replaced(9, "X5"), true, Kind::BadFormat, "", 5, 3},
        {"band units non-digit", replaced(9, "1X"), true, Kind::BadFormat, "", 10, 3},
        {"band 14", replaced(9, "14"), true, Kind::BadFormat, "", 14, 3},
        {"band 01", replaced(9, "01"), true, Kind::BadFormat, "", 1, 3},
        {"magic case", replaced(0, "QCfFoRmAt"), false, Kind::BadFormat, "", 0, 0},
        {"magic typo", replaced(8, "T"), false, Kind::BadFormat, "", 0, 0},
        {"empty", "", false, Kind::BadFormat, "", 0, 0},
        {"magic only", "qCfFoRmAt", false, Kind::BadFormat, "", 0, 0},
        {"275 chars", good.substr(0, 275), false, Kind::BadFormat, "", 0, 0},
        {"278 chars", good + "00", false, Kind::BadFormat, "", 0, 0},
        {"port 100", "qCfFoRmAt05100" + good.substr(12), false, Kind::BadFormat, "", 0, 0},
        {"lower-case hex", lower, false, Kind::BadFormat, "", 0, 0},
        {"letter G", replaced(hexPos(5, 22), "G"), false, Kind::BadFormat, "", 0, 0},
        {"last char blank", replaced(275, " "), false, Kind::BadFormat, "", 0, 0},
        {"NUL in data", replaced(hexPos(2, 7), std::string(1, '\0')), false, Kind::BadFormat, "", 0,
         0},
        {"high byte in data", replaced(hexPos(1, 1), "\xFF"), false, Kind::BadFormat, "", 0, 0},
        {"band 15, data not looked at", "qCfFoRmAt153" + std::string(264, 'Z'), false,
         Kind::BandNotSupported, "Error: band is  15; not supported in this version", 0, 0},
        {"band 00", zeroBand, false, Kind::BandNotSupported,
         "Error: band is  0; not supported in this version", 0, 0},
        {"band 99, long line", "qCfFoRmAt9912" + std::string(264, '0'), false,
         Kind::BandNotSupported, "Error: band is  99; not supported in this version", 0, 0},
        {"band blanks", replaced(9, "  "), false, Kind::BandNotSupported,
         "Error: band is  0; not supported in this version", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ConfigFileCodec::parseLine(c.line);
        ASSERT_EQ(result.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(result.data().subBand, c.subBand);
            EXPECT_EQ(result.data().port, c.port);
            continue;
        }
        const auto& e = result.error();
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.statusText, c.status);
        // The message box text and title depend only on the kind of error. Each status text has
        // two spaces after "is".
        if (c.kind == Kind::BadFormat) {
            EXPECT_EQ(e.messageBoxText, "Bad data file format");
            EXPECT_EQ(e.title, "Data File Error");
        } else {
            EXPECT_EQ(e.messageBoxText, "Band not supported");
            EXPECT_EQ(e.title, "Band not supported");
        }
    }
}

TEST(ConfigFileCodec, AnyBytesGiveAResultWithoutFault) {
    std::mt19937 rng(42);
    const std::string good = sb5Line();
    for (int i = 0; i < 3000; ++i) {
        // One line in three has any length from 0 to 599; the others have 276 or 277 characters,
        // the lengths a good line can have.
        const std::size_t length = i % 3 == 0 ? rng() % 600 : 276 + rng() % 2;
        std::string line(length, '\0');
        for (auto& ch : line)
            ch = static_cast<char>(rng() % 256);
        // Most lines keep the magic and a valid band so the deeper checks are reached.
        if (i % 4 != 0 && length >= 12) line.replace(0, 12, good.substr(0, 12));
        // One line in eight with a length of 276 is rebuilt from the good line with one data
        // character changed, probing single-character faults deep in the hex part.
        if (i % 8 == 1 && length == 276) {
            line = good;
            line[12 + rng() % 264] = static_cast<char>(rng() % 256);
        }
        const auto result = ConfigFileCodec::parseLine(line);
        if (!result.ok()) {
            // Every refusal must carry a message box text. Accepted lines are not checked further;
            // the loop only needs parseLine to return.
            EXPECT_FALSE(result.error().messageBoxText.empty());
        }
    }
}

TEST(ConfigFileData, LoadLeavesTheChecksumBytesAlone) {
    ChannelTable table;
    // Every byte of each channel, including 23 and 24, is filled with 200 + c, so any byte that
    // applyTo leaves alone can still be recognized.
    for (int c = 0; c < 6; ++c)
        for (int n = 1; n <= 24; ++n)
            table.at(c, n) = static_cast<std::uint8_t>(200 + c);
    const auto parsed = ConfigFileCodec::parseLine(sb5Line());
    ASSERT_TRUE(parsed.ok());
    parsed.data().applyTo(table);
    for (int c = 0; c < 6; ++c) {
        for (int n = 1; n <= 22; ++n)
            EXPECT_EQ(table.at(c, n), parsed.data().byte(c, n));
        // Bytes 23 and 24, the checksum bytes by the test's name, keep their earlier values,
        // because the file carries only bytes 1 to 22.
        EXPECT_EQ(table.at(c, 23), 200 + c);
        EXPECT_EQ(table.at(c, 24), 200 + c);
    }
    // fromTable reads back only bytes 1 to 22, so it matches the parsed data even though bytes 23
    // and 24 differ.
    EXPECT_EQ(ConfigFileData::fromTable(5, 3, table), parsed.data());
}
