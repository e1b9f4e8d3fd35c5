// The channel record's field declarations: each field keeps to its bits, runs of bytes are
// stored low byte first, and the schema's rows take every bit of bytes 1-24 exactly once.
#include "model/RecordFields.h"
#include "model/ChannelSchema.h"

#include <gtest/gtest.h>

#include <array>

namespace telim {
namespace {

TEST(RecordFields, TheSchemaTakesEveryBitOfTheRecordExactlyOnce) {
    std::array<int, ChannelRecord::kSize + 1> taken{}; // byte -> bits declared so far
    for (const SchemaField& f : channelSchema()) {
        SCOPED_TRACE(testing::Message() << "field " << static_cast<int>(f.id));
        ASSERT_GE(f.at.byte, 1);
        ASSERT_LE(f.at.byte + f.at.width - 1, ChannelRecord::kSize);
        ASSERT_NE(f.at.mask, 0);
        for (int b = f.at.byte; b < f.at.byte + f.at.width; ++b) {
            EXPECT_EQ(taken[static_cast<std::size_t>(b)] & f.at.mask, 0) << "byte " << b;
            taken[static_cast<std::size_t>(b)] |= f.at.mask;
        }
    }
    for (int b = 1; b <= ChannelRecord::kSize; ++b)
        EXPECT_EQ(taken[static_cast<std::size_t>(b)], 0xFF)
            << "byte " << b << " has bits no field takes";
}

TEST(RecordFields, SetWritesOnlyItsBitsAndGetReadsThemBack) {
    for (const SchemaField& s : channelSchema()) {
        const RecordField& f = s.at;
        SCOPED_TRACE(testing::Message() << "byte " << f.byte << " mask " << int(f.mask));
        for (const std::uint8_t before :
             {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0xA5}}) {
            ChannelRecord rec;
            rec.raw().fill(before);
            const int largest = f.width > 1 ? (1 << (8 * f.width)) - 1 : f.mask >> f.shift();
            f.set(rec, largest);
            EXPECT_EQ(f.get(rec), largest);
            EXPECT_EQ(f.getIn(rec.raw().data()), largest);
            EXPECT_TRUE(f.on(rec));
            f.setOn(rec, false);
            EXPECT_EQ(f.get(rec), 0);
            for (int b = 1; b <= ChannelRecord::kSize; ++b) {
                const bool mine = b >= f.byte && b < f.byte + f.width;
                EXPECT_EQ(rec.byte(b), mine ? (before & ~f.mask & 0xFF) : before) << "byte " << b;
            }
            f.set(rec, largest + 1); // too large: cut to the field's bits
            EXPECT_EQ(f.get(rec), (largest + 1) & largest);
        }
    }
}

TEST(RecordFields, KnownPositions) {
    ChannelRecord rec;
    rec.byte(14) = 0x26; // parity code 2, baud code 6
    EXPECT_EQ(field::kBaud.get(rec), 6);
    EXPECT_EQ(field::kParity.get(rec), 2);
    rec.byte(18) = 0x1B; // RS-485, RTC update, power 3
    EXPECT_EQ(field::kPower.get(rec), 3);
    EXPECT_FALSE(field::kLbt.on(rec));
    EXPECT_TRUE(field::kRtcUpd.on(rec));
    EXPECT_TRUE(field::kRt485.on(rec));
    rec.byte(3) = 0x85; // second family, channels 1 and 3 active
    EXPECT_TRUE(field::kSecondFamily.on(rec));
    EXPECT_TRUE(field::kActiveChannels.bitOf(rec, 0));
    EXPECT_FALSE(field::kActiveChannels.bitOf(rec, 1));
    EXPECT_TRUE(field::kActiveChannels.bitOf(rec, 2));
    // Runs of bytes are stored low byte first.
    field::kPwSavOffTicks.set(rec, 0x1234);
    EXPECT_EQ(rec.byte(15), 0x34);
    EXPECT_EQ(rec.byte(16), 0x12);
    field::kChecksum.set(rec, 0xBEEF);
    EXPECT_EQ(rec.byte(23), 0xEF);
    EXPECT_EQ(rec.byte(24), 0xBE);
    rec.byte(1) = 0x95;
    EXPECT_EQ(headerSubBand(rec), 9);
}

} // namespace
} // namespace telim
