/*
 * Exercises judgeReadAnswer and judgeRemoteReadAnswer on answers built from the sample table by
 * imageWithChecksums, then damaged one byte at a time. A local answer is the image plus one spare
 * trailing byte, and a remote one is the sender's address followed by the image. The tests pin the
 * order of judgement: emptiness and length, then the records' checksums, then the sub-band in the
 * high nibble of channel 0's byte 1. On the remote side, answers that cannot be used become silent
 * new attempts instead of refusals.
 */
#include "device/ReadAnswer.h"
#include "DeviceTestSupport.h"
#include "device/ConfigurationImage.h"
#include "device/RemoteReadAnswer.h"

#include <gtest/gtest.h>

using namespace telim;
using telim::testing::goldenBytes;
using telim::testing::sampleTable;

namespace {

/// A sound read answer for a table: its image with correct checksums and one spare byte.
Bytes answerFor(const ChannelTable& t, std::uint8_t spare = 0) {
    // Putting the spare byte after the checksummed image lets a test change it without disturbing
    // any checksum.
    Bytes a = imageWithChecksums(t);
    a.push_back(spare);
    return a;
}

/// Offset of byte b of channel c inside a read answer.
std::size_t at(int c, int b) {
    // Records are 24 bytes long and bytes are numbered from 1, so channel 2 byte 9 is at 24*2 + 9
    // - 1 = 56. Remote answers need 1 added for the sender byte.
    return static_cast<std::size_t>(24 * c + b - 1);
}

} // namespace

TEST(ReadAnswer, GoldenAnswerIsAcceptedWithItsRecords) {
    const ReadAnswer r = judgeReadAnswer(goldenBytes("read_answer_sample.hex"));
    ASSERT_TRUE(r.accepted()) << r.message;
    EXPECT_EQ(r.message, "All Channels are succesfully read");
    EXPECT_EQ(r.image.subBand, 9);
    EXPECT_FALSE(r.image.secondFamily);
    const ChannelTable expected = sampleTable();
    for (int c = 0; c < 6; ++c)
        for (int b = 1; b <= 22; ++b)
            EXPECT_EQ(r.image.records[c][b - 1], expected.at(c, b)) << c << "/" << b;
}

TEST(ReadAnswer, LengthAndEmptyAnswers) {
    struct Case {
        std::size_t n;
        const char* message;
    };
    // An empty answer has its own outcome and message. Any other wrong size, whether one short,
    // one long or double, yields WrongLength with the byte count in the text.
    const Case cases[] = {{0, "No answer from MODEM unit"},
                          {1, "String lenght error: bytes are  1"},
                          {144, "String lenght error: bytes are  144"},
                          {146, "String lenght error: bytes are  146"},
                          {290, "String lenght error: bytes are  290"}};
    for (const auto& c : cases) {
        Bytes a = answerFor(sampleTable());
        a.resize(c.n, 0);
        const ReadAnswer r = judgeReadAnswer(a);
        EXPECT_FALSE(r.accepted());
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.outcome,
                  c.n == 0 ? ReadAnswer::Outcome::NoAnswer : ReadAnswer::Outcome::WrongLength);
    }
}

TEST(ReadAnswer, LastByteIsIgnored) {
    // The spare byte lies outside every checksum, so 0, 0x90 and 255 are all accepted.
    for (std::uint8_t spare : std::initializer_list<std::uint8_t>{0, 0x90, 255})
        EXPECT_TRUE(judgeReadAnswer(answerFor(sampleTable(), spare)).accepted());
}

TEST(ReadAnswer, AnyBadChecksumRefusesTheWholeImage) {
    for (int c = 0; c < 6; ++c) {
        // Bytes 1 and 22 are a record's first and last data bytes, and 23 and 24 hold its stored
        // checksum. One flipped bit in any of them, in any record, refuses the whole answer and
        // names that record in badRecord.
        for (int byte : {1, 22, 23, 24}) {
            Bytes a = answerFor(sampleTable());
            a[at(c, byte)] ^= 0x01;
            const ReadAnswer r = judgeReadAnswer(a);
            EXPECT_EQ(r.outcome, ReadAnswer::Outcome::ChecksumError) << c << "/" << byte;
            EXPECT_EQ(r.message, "Checksum Error: not programmed radiomodem");
            EXPECT_EQ(r.badRecord, c);
        }
    }
}

TEST(ReadAnswer, SubBandOutsideRangeIsRefusedAfterChecksums) {
    struct Case {
        std::uint8_t header;
        const char* message;
    };
    // 0xF0 reads as sub-band 15 and 0x05 as sub-band 0, both outside the accepted range of 1 to
    // 14.
    const Case cases[] = {{0xF0, "Error: band is  15; not supported in this version"},
                          {0x05, "Error: band is  0; not supported in this version"}};
    for (const auto& c : cases) {
        ChannelTable t = sampleTable();
        t.at(0, 1) = c.header;
        const ReadAnswer r = judgeReadAnswer(answerFor(t));
        EXPECT_EQ(r.outcome, ReadAnswer::Outcome::BandError);
        EXPECT_EQ(r.message, c.message);

        Bytes broken = answerFor(t);
        broken[at(3, 5)] ^= 0x40; // the checksum is judged first
        EXPECT_EQ(judgeReadAnswer(broken).outcome, ReadAnswer::Outcome::ChecksumError);
    }
    for (int band : {1, 14}) {
        ChannelTable t = sampleTable();
        // band * 16 + 3 puts the band in the high nibble and leaves a low nibble that must not
        // matter. For example, 14 gives 0xE3, which is read as sub-band 14.
        t.at(0, 1) = static_cast<std::uint8_t>(band * 16 + 3);
        t.at(1, 1) = 0xF1; // only channel index 0 carries the sub-band
        const ReadAnswer r = judgeReadAnswer(answerFor(t));
        EXPECT_TRUE(r.accepted());
        EXPECT_EQ(r.image.subBand, band);
    }
}

TEST(ReadAnswer, SecondFamilyBitComesFromChannel0Byte3) {
    ChannelTable t = sampleTable();
    // Bit 7 of channel 0's byte 3 sets secondFamily, while the same bit on channel 1 is ignored.
    t.at(0, 3) |= 0x80;
    EXPECT_TRUE(judgeReadAnswer(answerFor(t)).image.secondFamily);
    t = sampleTable();
    t.at(1, 3) |= 0x80;
    EXPECT_FALSE(judgeReadAnswer(answerFor(t)).image.secondFamily);
}

TEST(ReadAnswer, CopyIntoKeepsTheTablesChecksumBytes) {
    const ReadAnswer r = judgeReadAnswer(goldenBytes("read_answer_sample.hex"));
    ASSERT_TRUE(r.accepted());
    ChannelTable table;
    // Marker values in bytes 23 and 24 show that copyInto writes bytes 1 to 22 and leaves these
    // two alone.
    for (int c = 0; c < 6; ++c) {
        table.at(c, 23) = static_cast<std::uint8_t>(c + 1);
        table.at(c, 24) = 0x42;
    }
    r.image.copyInto(table);
    const ChannelTable expected = sampleTable();
    for (int c = 0; c < 6; ++c) {
        for (int b = 1; b <= 22; ++b)
            EXPECT_EQ(table.at(c, b), expected.at(c, b));
        EXPECT_EQ(table.at(c, 23), c + 1);
        EXPECT_EQ(table.at(c, 24), 0x42);
    }
}

namespace {

Bytes remoteAnswerFor(const ChannelTable& t, std::uint8_t sender) {
    // The sender's address comes first, then the checksummed image, with no spare byte after it.
    Bytes a{sender};
    const Bytes image = imageWithChecksums(t);
    a.insert(a.end(), image.begin(), image.end());
    return a;
}

} // namespace

TEST(RemoteReadAnswer, GoodAnswerFromTheTargetIsAccepted) {
    const RemoteReadAnswer r = judgeRemoteReadAnswer(remoteAnswerFor(sampleTable(), 7), 7);
    ASSERT_TRUE(r.accepted());
    EXPECT_TRUE(r.ends());
    EXPECT_EQ(r.message, "All Channels are succesfully read");
    EXPECT_EQ(r.image.subBand, 9);
    EXPECT_EQ(r.image.records[5][21], sampleTable().at(5, 22));
}

TEST(RemoteReadAnswer, UnusableAnswersAreSilentNewAttempts) {
    const Bytes good = remoteAnswerFor(sampleTable(), 7);
    Bytes shortA(good.begin(), good.end() - 1);
    Bytes longA = good;
    longA.push_back(0);
    // The five cases are empty, sender only, one byte short, one byte long, and a sound image from
    // sender 8 when 7 was addressed. None of them carries a message or ends the operation.
    const Bytes cases[] = {{}, {7}, shortA, longA, remoteAnswerFor(sampleTable(), 8)};
    for (const auto& a : cases) {
        const RemoteReadAnswer r = judgeRemoteReadAnswer(a, 7);
        EXPECT_EQ(r.outcome, RemoteReadAnswer::Outcome::NewAttempt) << a.size();
        EXPECT_TRUE(r.message.empty());
        EXPECT_FALSE(r.ends());
    }
}

TEST(RemoteReadAnswer, ChecksumDifferenceShowsMessageAndTriesAgain) {
    Bytes a = remoteAnswerFor(sampleTable(), 7);
    // Channel 2 byte 9 lands at index 1 + 56 = 57. A plain checksum difference shows its message
    // but still asks for another attempt.
    a[1 + at(2, 9)] ^= 0x10;
    const RemoteReadAnswer r = judgeRemoteReadAnswer(a, 7);
    EXPECT_EQ(r.outcome, RemoteReadAnswer::Outcome::NewAttempt);
    EXPECT_EQ(r.message, "Checksum Error: not programmed radiomodem");
    EXPECT_EQ(r.badRecord, 2);
}

TEST(RemoteReadAnswer, HighChecksumByteOf128OrMoreEndsTheOperation) {
    Bytes a = remoteAnswerFor(sampleTable(), 7);
    // Index 1 + 47 is channel 1's byte 24. A value of 128 or more there ends the operation as
    // NotProgrammed instead of retrying.
    a[1 + at(1, 24)] = 128;
    const RemoteReadAnswer r = judgeRemoteReadAnswer(a, 7);
    EXPECT_EQ(r.outcome, RemoteReadAnswer::Outcome::NotProgrammed);
    EXPECT_EQ(r.message,
              "Checksum error: not programmed radio modem. Select the right Band and Write data");
    EXPECT_TRUE(r.ends());
    EXPECT_EQ(r.badRecord, 1);

    // Records are judged in order: a plain difference in an earlier record comes first.
    a[1 + at(0, 4)] ^= 0x01;
    EXPECT_EQ(judgeRemoteReadAnswer(a, 7).outcome, RemoteReadAnswer::Outcome::NewAttempt);

    // 127 is still a possible (if wrong) stored sum: a new attempt.
    Bytes b = remoteAnswerFor(sampleTable(), 7);
    b[1 + at(4, 24)] = 127;
    EXPECT_EQ(judgeRemoteReadAnswer(b, 7).outcome, RemoteReadAnswer::Outcome::NewAttempt);
}

TEST(RemoteReadAnswer, SubBandOutsideRangeEndsTheOperation) {
    ChannelTable t = sampleTable();
    t.at(0, 1) = 0xF0;
    // Unlike a plain checksum difference, a sub-band outside 1 to 14 ends the remote read.
    const RemoteReadAnswer r = judgeRemoteReadAnswer(remoteAnswerFor(t, 200), 200);
    EXPECT_EQ(r.outcome, RemoteReadAnswer::Outcome::BandError);
    EXPECT_EQ(r.message, "Error: band is  15; not supported in this version");
    EXPECT_TRUE(r.ends());
}
