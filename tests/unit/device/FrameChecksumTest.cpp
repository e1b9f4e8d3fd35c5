/*
 * Checks the config-mode and service frame builders against golden hex files and against commands
 * built to hit chosen character sums. It also checks the acknowledgement rule and the power-key
 * letters. The two builders differ in how they round the high checksum byte, and each repeats its
 * checksummed block.
 */
#include "DeviceTestSupport.h"
#include "device/ConfigModeFrame.h"
#include "device/ServiceFrame.h"

#include <gtest/gtest.h>

using namespace telim;
using telim::testing::goldenBytes;

namespace {

/// A 22-character command whose character codes add up to `sum` (sum 22..5610).
std::string commandWithSum(unsigned sum) {
    // Every character starts at 1, so the lowest sum is 22. The rest is added at up to 254 per
    // character, so no character passes 255. For example, 300 leaves 278, which gives 255, 25 and
    // twenty 1s.
    std::string s(22, '\x01');
    unsigned left = sum - 22;
    for (auto& ch : s) {
        const unsigned add = std::min(left, 254u);
        ch = static_cast<char>(1 + add);
        left -= add;
    }
    return s;
}

} // namespace

TEST(ConfigModeFrame, GoldenFrameOfTheModemCommand) {
    EXPECT_EQ(configModeFrame(), goldenBytes("config_mode_frame.hex"));
    EXPECT_EQ(configModeFrame(kConfigModeCommand), configModeFrame());
    EXPECT_EQ(kConfigModeCommand.size(), 22u);
}

TEST(ConfigModeFrame, HighChecksumByteIsRoundedHalvesToEven) {
    struct Case {
        unsigned sum;
        std::uint8_t low, high;
    };
    // In every case the low byte is sum % 256. The high byte is half of the truncated sum/128,
    // rounded half to even: 255 gives 1/2 → 0, 384 gives 3/2 → 2, 640 gives 5/2 → 2 and 896 gives
    // 7/2 → 4.
    const Case cases[] = {{300, 44, 1},  {200, 200, 0},   {400, 144, 2}, {255, 255, 0},
                          {256, 0, 1},   {383, 127, 1},   {384, 128, 2}, {640, 128, 2},
                          {896, 128, 4}, {5610, 234, 22}, {129, 129, 0}};
    for (const auto& c : cases) {
        const Bytes frame = configModeFrame(commandWithSum(c.sum));
        ASSERT_EQ(frame.size(), 48u);
        EXPECT_EQ(frame[22], c.low) << c.sum;
        EXPECT_EQ(frame[23], c.high) << c.sum;
        // The 22 command bytes and 2 checksum bytes are sent twice.
        EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + 24, frame.begin() + 24));
    }
}

TEST(ConfigModeFrame, AcknowledgeIsTwoBytesWithSixInTheLowNibble) {
    struct Case {
        Bytes answer;
        bool ack;
    };
    // An answer is an acknowledgement only if it has length two and 6 in the first byte's low
    // nibble; the second byte may be anything.
    const Case cases[] = {{{6, 0}, true},    {{22, 0xFF}, true}, {{38, 6}, true},
                          {{0xF6, 1}, true}, {{6}, false},       {{6, 0, 0}, false},
                          {{7, 0}, false},   {{0x60, 6}, false}, {{}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(isConfigModeAck(c.answer), c.ack) << hexUpper(c.answer);
}

TEST(ServiceFrame, GoldenFramesOfTheModeCommands) {
    EXPECT_EQ(serviceFrame(kPowerLevelCommand), goldenBytes("service_frame_power.hex"));
    EXPECT_EQ(serviceFrame(kLbtCommand), goldenBytes("service_frame_lbt.hex"));
    EXPECT_EQ(serviceFrame(kIrCommand), goldenBytes("service_frame_ir.hex"));
}

TEST(ServiceFrame, HighChecksumByteIsRoundedDown) {
    struct Case {
        unsigned sum;
        std::uint8_t low, high;
    };
    // Here the high byte is sum/256 truncated, so 384 gives 1 where the config-mode frame gives 2.
    const Case cases[] = {{2000, 208, 7}, {383, 127, 1}, {384, 128, 1},
                          {200, 200, 0},  {256, 0, 1},   {5610, 234, 21}};
    for (const auto& c : cases) {
        const Bytes frame = serviceFrame(commandWithSum(c.sum));
        ASSERT_EQ(frame.size(), 49u);
        EXPECT_EQ(frame[0], '0');
        EXPECT_EQ(frame[23], c.low) << c.sum;
        EXPECT_EQ(frame[24], c.high) << c.sum;
        // After the leading '0', bytes 1..24 repeat at 25..48.
        EXPECT_TRUE(std::equal(frame.begin() + 1, frame.begin() + 25, frame.begin() + 25));
    }
}

TEST(ServiceFrame, PowerKeysAreSingleLetters) {
    EXPECT_EQ(powerKeyCommand(PowerKey::Low), (Bytes{'a'}));
    EXPECT_EQ(powerKeyCommand(PowerKey::Mid), (Bytes{'b'}));
    EXPECT_EQ(powerKeyCommand(PowerKey::High), (Bytes{'c'}));
    EXPECT_EQ(powerKeyCommand(PowerKey::Down), (Bytes{'d'}));
    EXPECT_EQ(powerKeyCommand(PowerKey::Up), (Bytes{'e'}));
    EXPECT_EQ(powerKeyCommand(PowerKey::Store), (Bytes{'f'}));
}
