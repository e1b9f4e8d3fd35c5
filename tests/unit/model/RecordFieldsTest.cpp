// The channel record's field declarations: each field keeps to its bits, and no two
// fields of one byte share a bit.
#include "model/RecordFields.h"

#include <gtest/gtest.h>

#include <map>

namespace telim {
namespace {

const RecordField kAll[] = {
    field::kHeader,       field::kDigRepeat,  field::kSpacing25, field::kActiveChannels,
    field::kSecondFamily, field::kSysCode,    field::kItsAdr,    field::kTarAdr,
    field::kDigAdr,       field::kBaud,       field::kParity,    field::kBroad,
    field::kAck,          field::kEcho,       field::kNak2Dte,   field::kAdd2Dte,
    field::kRxAddForTx,   field::kAddFromDte, field::kCts485,    field::kPower,
    field::kLbt,          field::kRtcUpd,     field::kRt485,     field::kTimeDtx,
    field::kRepeat,       field::kPwSavOff,   field::kPwSava};

TEST(RecordFields, FieldsOfOneByteShareNoBit) {
    std::map<int, int> taken; // byte -> bits declared so far
    for (const RecordField& f : kAll) {
        ASSERT_GE(f.byte, 1);
        ASSERT_LE(f.byte, ChannelRecord::kSize);
        ASSERT_NE(f.mask, 0);
        EXPECT_EQ(taken[f.byte] & f.mask, 0) << "byte " << f.byte << " mask " << int(f.mask);
        taken[f.byte] |= f.mask;
    }
}

TEST(RecordFields, SetWritesOnlyItsBitsAndGetReadsThemBack) {
    for (const RecordField& f : kAll) {
        SCOPED_TRACE(testing::Message() << "byte " << f.byte << " mask " << int(f.mask));
        for (const std::uint8_t before :
             {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0xA5}}) {
            ChannelRecord rec;
            rec.byte(f.byte) = before;
            const int largest = f.mask >> f.shift();
            f.set(rec, largest);
            EXPECT_EQ(f.get(rec), largest);
            EXPECT_TRUE(f.on(rec));
            EXPECT_EQ(rec.byte(f.byte) & ~f.mask & 0xFF, before & ~f.mask & 0xFF);
            f.setOn(rec, false);
            EXPECT_EQ(f.get(rec), 0);
            EXPECT_EQ(rec.byte(f.byte), before & ~f.mask & 0xFF);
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
}

} // namespace
} // namespace telim
