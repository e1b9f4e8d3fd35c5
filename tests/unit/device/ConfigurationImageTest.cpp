/*
 * Tests the 144-byte configuration image: six 24-byte channel records, numbered from byte 1, each
 * with the low and high byte of the sum of its bytes 1 to 22 in bytes 23 and 24. It also checks
 * the 145-byte write frame, which puts one byte before the image and matches a golden file, the
 * four-byte read command, and the conversion of power-save off times into ticks that are stored in
 * bytes 15 and 16 of each record.
 */
#include "device/ConfigurationImage.h"
#include "DeviceTestSupport.h"
#include "device/PwSavOffTicks.h"

#include <gtest/gtest.h>

using namespace telim;
using telim::testing::goldenBytes;
using telim::testing::sampleTable;

TEST(ConfigurationImage, ChecksumSumsBytes1To22Only) {
    ChannelRecord r;
    for (int b = 1; b <= 24; ++b)
        r.byte(b) = 255;
    EXPECT_EQ(recordChecksum(r), 5610); // 22 * 255: bytes 23-24 are not part of the sum
    ChannelRecord z;
    z.byte(23) = 9;
    z.byte(24) = 9;
    // Bytes 23 and 24 alone sum to 0.
    EXPECT_EQ(recordChecksum(z), 0);
}

TEST(ConfigurationImage, StoredChecksumIsLowThenHighByte) {
    ChannelTable t;
    for (int b = 1; b <= 22; ++b)
        t.at(2, b) = 255; // 5610 = 21 * 256 + 234
    t.at(4, 1) = 200;     // no carry into the high byte
    storeChecksums(t);
    EXPECT_EQ(t.at(2, 23), 234);
    EXPECT_EQ(t.at(2, 24), 21);
    // A sum of 200 fits in the low byte, and a table left at zero gets zero sums.
    EXPECT_EQ(t.at(4, 23), 200);
    EXPECT_EQ(t.at(4, 24), 0);
    EXPECT_EQ(t.at(0, 23), 0);
    EXPECT_EQ(t.at(0, 24), 0);
}

TEST(ConfigurationImage, WriteFrameMatchesGoldenAndStoresChecksums) {
    ChannelTable t = sampleTable();
    const Bytes frame = writeFrame(t);
    EXPECT_EQ(frame, goldenBytes("write_frame_sample.hex"));
    ASSERT_EQ(frame.size(), 145u);
    // The table now carries the checksums that went out.
    EXPECT_EQ(Bytes(frame.begin() + 1, frame.end()), imageBytes(t));
    EXPECT_NE(t.at(0, 23), 0xEE);
}

TEST(ConfigurationImage, ImageWithChecksumsLeavesTableAlone) {
    const ChannelTable t = sampleTable();
    ChannelTable copy = t;
    const Bytes image = imageWithChecksums(copy);
    // imageWithChecksums leaves the table it is given unchanged, unlike writeFrame.
    EXPECT_EQ(copy, t);
    const Bytes golden = goldenBytes("write_frame_sample.hex");
    EXPECT_EQ(image, Bytes(golden.begin() + 1, golden.end()));
}

TEST(ConfigurationImage, ImageLayoutPutsChannelRecordsInOrder) {
    ChannelTable t;
    t.at(0, 1) = 0x11;
    t.at(3, 7) = 0x37;
    t.at(5, 24) = 0x5F;
    const Bytes image = imageBytes(t);
    ASSERT_EQ(image.size(), kImageSize);
    EXPECT_EQ(image[0], 0x11);
    // Byte 7 of channel 3 is image index 24*3 + 6 = 78, because bytes are numbered from 1.
    EXPECT_EQ(image[24 * 3 + 6], 0x37);
    // Byte 24 of channel 5 is index 24*5 + 23 = 143, the last byte of the image.
    EXPECT_EQ(image[143], 0x5F);
}

TEST(ConfigurationImage, ReadCommandIsFourThrees) {
    EXPECT_EQ(readCommand(), (Bytes{3, 3, 3, 3}));
}

TEST(PwSavOffTicks, FormulaCases) {
    struct Case {
        double v;
        bool spacing25;
        int active;
        int ticks;
    };
    // In these cases the middle term is the value times 6 at 12.5 kHz and times 12 at 25 kHz: 240
    // gives 1440 and 2880.
    const Case cases[] = {
        {1, false, 1, 19}, // 4 + 6 + 9
        {1, false, 0, 19}, // none active counts as one
        {0, false, 1, 0},
        {0, true, 6, 0},
        {240, true, 6, 2970},  // 72 + 2880 + 18
        {240, false, 1, 1453}, // 4 + 1440 + 9
        {1, true, 1, 36},      // 6 + 12 + 18
        {10, false, 2, 83},    // 14 + 60 + 9
        {10, true, 3, 174},    // 36 + 120 + 18
        {255, true, 6, 3150},  // 72 + 3060 + 18
        // The bit periods are single-precision values slightly above 1666.66 and 833.33:
        // an exact multiple of the decimal period floors one lower.
        {1666.66, false, 1, 10012},
        {833.33, true, 1, 10023},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pwSavOffTicks(c.v, c.spacing25, c.active), c.ticks)
            << c.v << (c.spacing25 ? " 25k " : " 12.5k ") << c.active;
}

TEST(PwSavOffTicks, OutOfRangeValuesStayInSixteenBits) {
    // Results are clamped to 0 to 65535, even for huge or negative values.
    EXPECT_EQ(pwSavOffTicks(1e300, true, 6), 65535);
    EXPECT_EQ(pwSavOffTicks(-1e300, true, 6), 0);
    EXPECT_EQ(pwSavOffTicks(-1000, false, 1), 0);
    EXPECT_EQ(pwSavOffTicks(100000, true, 1), 65535);
}

TEST(PwSavOffTicks, TableBytesFollowSpacingOfChannel0) {
    ChannelTable t;
    t.at(0, 2) = 0x80; // 25 kHz on channel 0 decides for all
    t.at(1, 2) = 0x00;
    t.at(3, 15) = 0x77; // off time 0 clears stale ticks
    t.at(3, 16) = 0x77;
    computePwSavOffTicks(t, {240, 1, 0, 0, 10, 0}, 6);
    // 2970 for 240 at 25 kHz with six channels active is 11*256 + 154, stored low byte first.
    EXPECT_EQ(t.at(0, 15), 154);
    EXPECT_EQ(t.at(0, 16), 11);
    // Channel 1 has 0x00 in byte 2 but is still reckoned at 25 kHz, which is 72 + 12 + 18 = 102
    // for the value 1.
    EXPECT_EQ(t.at(1, 15), 72 + 12 + 18);
    EXPECT_EQ(t.at(1, 16), 0);
    EXPECT_EQ(t.at(3, 15), 0);
    EXPECT_EQ(t.at(3, 16), 0);
    EXPECT_EQ(t.at(4, 15), 72 + 120 + 18);

    // 0x7F means 12.5 kHz and 0x80 means 25 kHz, so here the 0x80 bit decides the spacing.
    t.at(0, 2) = 0x7F; // 12.5 kHz
    computePwSavOffTicks(t, {1, 0, 0, 0, 0, 0}, 1);
    // With one channel active, 1 gives 19, which fits in the low byte.
    EXPECT_EQ(t.at(0, 15), 19);
    EXPECT_EQ(t.at(0, 16), 0);
}
