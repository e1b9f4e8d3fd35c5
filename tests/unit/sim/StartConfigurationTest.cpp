// The configuration a simulated modem starts with: the defaults of a sub-band, or a file.
#include "sim/StartConfiguration.h"
#include "TempFolder.h"
#include "device/ConfigurationImage.h"
#include "files/ConfigFile.h"
#include "model/Frequency.h"
#include "model/Variants.h"

#include <gtest/gtest.h>

using namespace telim;

// Each of the sub-bands 1..14 has a default table of six channel records; the test reads bytes by
// channel index (0..5) and byte number.
TEST(StartConfiguration, DefaultRecordOfEverySubBand) {
    for (int band = 1; band <= 14; ++band) {
        SCOPED_TRACE(band);
        const auto start = StartConfiguration::forBand(band, false);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(start->subBand, band);
        EXPECT_FALSE(start->secondFamily);
        const ChannelTable& t = start->table;
        for (int c = 0; c < 6; ++c) {
            // For example, sub-band 9, channel 2 gives 9 * 16 + 2 = 146, so the upper four bits
            // carry the sub-band.
            EXPECT_EQ(t.at(c, 1), band * 16 + c);
            EXPECT_EQ(t.at(c, 2), band == 1 ? 0x00 : 0x80); // 12.5 kHz only on sub-band 1
            EXPECT_EQ(t.at(c, 3), 0);
            EXPECT_EQ(t.at(c, 10), 1);
            EXPECT_EQ(t.at(c, 11), 1);
            EXPECT_EQ(t.at(c, 12), 2);
            EXPECT_EQ(t.at(c, 14), 6);
            EXPECT_EQ(t.at(c, 17), 1);
            // The level of a sub-band whose power cannot be chosen is its fixed one.
            EXPECT_EQ(t.at(c, 18), fixedPowerCode(band).value_or(band == 14 ? 2 : 3));
            EXPECT_EQ(t.at(c, 19), 10);
            // No packet acknowledge in the default record (byte 17 bit 1): no repetitions.
            EXPECT_EQ(t.at(c, 20), 0);
            // Bytes 23 (low) and 24 (high) hold the record checksum, so any change to bytes 1..22
            // needs them recomputed.
            EXPECT_EQ(recordChecksum(t.channel(c)), t.at(c, 23) + 256 * t.at(c, 24));
        }
    }
    // Sub-bands outside 1..14 give no configuration at all.
    EXPECT_FALSE(StartConfiguration::forBand(0, false).has_value());
    EXPECT_FALSE(StartConfiguration::forBand(15, false).has_value());
}

TEST(StartConfiguration, DefaultFrequenciesFollowTheChannelPlan) {
    struct Case {
        int band;
        float kHz[6];
    };
    // The plan's lists: the fixed list of sub-band 9 at 25 kHz, 12.5 kHz steps on sub-band 1,
    // and sub-band 7 stopping at its threshold.
    const Case cases[] = {
        {9, {869412.5f, 869462.5f, 869512.5f, 869537.5f, 869587.5f, 869637.5f}},
        {1, {169406.25f, 169418.75f, 169431.25f, 169443.75f, 169456.25f, 169468.75f}},
        {7, {869262.5f, 869287.5f, 869287.5f, 869287.5f, 869287.5f, 869287.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        const ChannelTable t = StartConfiguration::forBand(c.band, false)->table;
        for (int ch = 0; ch < 6; ++ch) {
            // Transmit and receive are both checked against the same list, so the two stored words
            // must decode to the same frequency.
            EXPECT_FLOAT_EQ(storedFrequency(t.channel(ch), true, c.band, c.band != 1).value,
                            c.kHz[ch])
                << ch;
            EXPECT_FLOAT_EQ(storedFrequency(t.channel(ch), false, c.band, c.band != 1).value,
                            c.kHz[ch])
                << ch;
        }
    }
    // 869.412.50 in sub-band 9: transmit word 78, 165, 78; receive word 78, 125, 77.
    const ChannelTable t9 = StartConfiguration::forBand(9, false)->table;
    EXPECT_EQ(t9.at(0, 4), 78);
    EXPECT_EQ(t9.at(0, 5), 125);
    EXPECT_EQ(t9.at(0, 6), 77);
    EXPECT_EQ(t9.at(0, 7), 78);
    EXPECT_EQ(t9.at(0, 8), 165);
    EXPECT_EQ(t9.at(0, 9), 78);
}

// Only channel 0 carries the second-family bit (0x80 in byte 3), and its checksum is still right,
// so the checksum covers the flag.
TEST(StartConfiguration, SecondFamilySetsTheFlagOfChannelOne) {
    const auto start = StartConfiguration::forBand(14, true);
    EXPECT_TRUE(start->secondFamily);
    EXPECT_EQ(start->table.at(0, 3), 0x80);
    for (int c = 1; c < 6; ++c)
        EXPECT_EQ(start->table.at(c, 3), 0);
    EXPECT_EQ(recordChecksum(start->table.channel(0)),
              start->table.at(0, 23) + 256 * start->table.at(0, 24));
}

TEST(StartConfiguration, FromAStoredFile) {
    std::string why;
    const auto start = StartConfiguration::fromFile(test::goldenPath("sb05-port3.qcf"), &why);
    ASSERT_TRUE(start.has_value()) << why;
    EXPECT_EQ(start->subBand, 5);
    EXPECT_EQ(start->port, 3);
    EXPECT_EQ(start->table.at(0, 1), 0x50);
    const ConfigFileData data = ConfigFile::read(test::goldenPath("sb05-port3.qcf")).data();
    // Bytes 1..22 of each record come straight from the file; the checksum check below confirms
    // that bytes 23 and 24 match them.
    for (int c = 0; c < 6; ++c)
        for (int n = 1; n <= 22; ++n)
            EXPECT_EQ(start->table.at(c, n), data.byte(c, n));
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(recordChecksum(start->table.channel(c)),
                  start->table.at(c, 23) + 256 * start->table.at(c, 24));
}

TEST(StartConfiguration, FileErrorsAreExplained) {
    struct Case {
        std::string path;
        const char* reason;
    };
    // The reasons are compared exactly, including the double space in the band message.
    const Case cases[] = {
        {test::goldenPath("no-such-file.qcf"), "File not found"},
        {test::goldenPath("binary.qcf"), "Bad data file format"},
        {test::goldenPath("band-15.qcf"), "Error: band is  15; not supported in this version"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(StartConfiguration::fromFile(c.path, &why).has_value());
        EXPECT_EQ(why, c.reason) << c.path;
    }
}

// Writing with fileData and loading again gives the same table and port.
TEST(StartConfiguration, SavedFileCarriesTheImageSubBand) {
    test::TempFolder folder;
    ChannelTable t = StartConfiguration::forBand(9, false)->table;
    const std::string path = folder.file("saved.qcf");
    ASSERT_TRUE(ConfigFile::write(path, StartConfiguration::fileData(t, 9, 4)).ok);
    std::string why;
    const auto back = StartConfiguration::fromFile(path, &why);
    ASSERT_TRUE(back.has_value()) << why;
    EXPECT_EQ(back->table, t);
    EXPECT_EQ(back->port, 4);
    // A table written with another sub-band's header saves that sub-band; a header the file
    // cannot carry falls back to the modem's own.
    t.at(0, 1) = 0x50;
    // The saved sub-band comes from the upper four bits of byte 1 of channel 0: 0x50 gives 5,
    // while 0xF0 (15) and 0x00 (0) cannot be carried, so the modem's own 9 is used.
    EXPECT_EQ(StartConfiguration::fileData(t, 9, 1).subBand, 5);
    t.at(0, 1) = 0xF0;
    EXPECT_EQ(StartConfiguration::fileData(t, 9, 1).subBand, 9);
    t.at(0, 1) = 0x00;
    EXPECT_EQ(StartConfiguration::fileData(t, 9, 1).subBand, 9);
}
