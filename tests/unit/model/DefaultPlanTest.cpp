/*
 * Tests the default channel plan and the default records. plannedFrequencies gives up to six
 * frequencies for a sub-band, a spacing and a width. runChannelPlan walks the same plan through a
 * caller's check and steps on from each value the check returns. writeDefaultRecords and
 * writeStartupRecords fill a six-channel table with fixed record bytes while keeping some of the
 * old bits.
 */
#include "model/DefaultPlan.h"
#include "model/Frequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace telim;

namespace {

using Plan = std::array<std::optional<float>, 6>;

// Fills slots from the front and leaves the rest empty, so all({a, b, c}) equals Plan{a, b, c,
// none, none, none}.
Plan all(std::initializer_list<float> values) {
    Plan p{};
    std::size_t i = 0;
    for (float v : values)
        p[i++] = v;
    return p;
}

} // namespace

TEST(ChannelPlan, FrequenciesOfEachSubBand) {
    struct Case {
        int subBand;
        bool spacing25;
        bool wide;
        Plan expected;
    };
    const std::optional<float> none;
    // With 25 kHz spacing, sub-band 1 plans only three channels. Sub-bands 7 and 10 reach their
    // top early, and every later channel repeats that last value. Sub-bands 0 and 16 have no plan
    // at all.
    const Case cases[] = {
        {1, false, false,
         all({169406.25f, 169418.75f, 169431.25f, 169443.75f, 169456.25f, 169468.75f})},
        {1, true, false, Plan{169412.5f, 169437.5f, 169462.5f, none, none, none}},
        {9, false, false, all({869412.5f, 869462.5f, 869500.0f, 869550.0f, 869587.5f, 869637.5f})},
        {14, true, false, all({869412.5f, 869462.5f, 869512.5f, 869537.5f, 869587.5f, 869637.5f})},
        {2, true, false, all({433087.5f, 433112.5f, 433137.5f, 433162.5f, 433187.5f, 433212.5f})},
        // The first value lies below the limits: the check clamps and snaps it, and the
        // plan steps on from what the check left.
        {7, false, false, all({869262.5f, 869275.0f, 869287.5f, 869287.5f, 869287.5f, 869287.5f})},
        {7, true, false, all({869262.5f, 869287.5f, 869287.5f, 869287.5f, 869287.5f, 869287.5f})},
        {7, false, true,
         all({869256.25f, 869268.75f, 869281.25f, 869293.75f, 869293.75f, 869293.75f})},
        {10, true, false, all({869662.5f, 869687.5f, 869687.5f, 869687.5f, 869687.5f, 869687.5f})},
        {5, false, false, all({868612.5f, 868625.0f, 868637.5f, 868650.0f, 868662.5f, 868675.0f})},
        {4, true, false, all({868012.5f, 868037.5f, 868062.5f, 868087.5f, 868112.5f, 868137.5f})},
        {15, true, false, all({869712.5f, 869737.5f, 869762.5f, 869787.5f, 869812.5f, 869837.5f})},
        {0, false, false, Plan{}},
        {16, true, false, Plan{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plannedFrequencies(c.subBand, c.spacing25, c.wide), c.expected)
            << "sub-band " << c.subBand << " spacing25 " << c.spacing25 << " wide " << c.wide;
}

// Uses the limits for wide = false together with the two-argument plannedFrequencies, and skips
// empty slots.
TEST(ChannelPlan, EveryPlannedFrequencyIsInsideTheLimitsAndOnTheRaster) {
    for (int subBand = 1; subBand <= 15; ++subBand)
        for (bool spacing25 : {false, true}) {
            const FrequencyLimits l = frequencyLimits(subBand, spacing25, false, {});
            for (const auto& f : plannedFrequencies(subBand, spacing25)) {
                if (!f) continue;
                EXPECT_GE(*f, static_cast<float>(l.lower)) << subBand;
                EXPECT_LE(*f, static_cast<float>(l.upper)) << subBand;
                // Uses the same 6250 Hz raster test as elsewhere; for example, 433087.5 kHz is
                // 69294 steps.
                EXPECT_EQ(std::fmod(static_cast<double>(*f) * 1000.0, 6250.0), 0.0) << subBand;
            }
        }
}

TEST(ChannelPlan, StepsOnFromTheValueTheCheckReturns) {
    // A check that moves every value: the plan adds the step to what it got back, and
    // stops stepping once that is at the threshold.
    std::vector<std::pair<int, float>> calls;
    // The check records each channel and value and always answers 500000, so every later value is
    // 500000 plus the 25 kHz step.
    runChannelPlan(2, true, [&](int c, float v) {
        calls.emplace_back(c, v);
        return 500000.0f;
    });
    const std::vector<std::pair<int, float>> open = {{0, 433087.5f}, {1, 500025.0f},
                                                     {2, 500025.0f}, {3, 500025.0f},
                                                     {4, 500025.0f}, {5, 500025.0f}};
    EXPECT_EQ(calls, open);

    calls.clear();
    // Sub-band 8 with 12.5 kHz spacing starts at 869306.25. The check answers 869387.5 for channel
    // 0 and passes later values through. From that value the plan adds no step, so every later
    // channel asks about 869387.5.
    runChannelPlan(8, false, [&](int c, float v) {
        calls.emplace_back(c, v);
        return c == 0 ? 869387.5f : v; // at the stop threshold: no further step
    });
    const std::vector<std::pair<int, float>> stopped = {{0, 869306.25f}, {1, 869387.5f},
                                                        {2, 869387.5f},  {3, 869387.5f},
                                                        {4, 869387.5f},  {5, 869387.5f}};
    EXPECT_EQ(calls, stopped);
}

TEST(ChannelPlan, SubBandsWithoutPlanCallNothing) {
    // For sub-bands outside 1 to 15, negative ones included, runChannelPlan calls the check zero
    // times.
    for (int subBand : {0, -1, 16, 255}) {
        int calls = 0;
        runChannelPlan(subBand, false, [&](int, float v) {
            ++calls;
            return v;
        });
        EXPECT_EQ(calls, 0) << subBand;
    }
}

TEST(DefaultRecords, DefaultRecordKeepsSpacingFamilyAndFrequencies) {
    for (int subBand : {1, 9, 14}) {
        // A 0x00 fill and a 0xFF fill together show which old bits survive and which are replaced.
        for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
            ChannelTable t;
            for (int c = 0; c < 6; ++c)
                t.channel(c).raw().fill(fill);
            writeDefaultRecords(t, subBand);
            for (int c = 0; c < 6; ++c) {
                // Bytes 1 and 2 keep only their top bit, and bytes 3 to 8 keep the old value. Byte
                // 0 is the sub-band times 16 plus the channel, so sub-band 9, channel 2 gives 146.
                const std::uint8_t kept = fill & 0x80;
                // Byte 17 holds 2 on sub-band 14 and 3 on other sub-bands; the other trailing
                // bytes are fixed.
                const std::uint8_t power = subBand == 14 ? 2 : 3;
                const std::array<std::uint8_t, 24> expected{
                    static_cast<std::uint8_t>(subBand * 16 + c),
                    kept,
                    kept,
                    fill,
                    fill,
                    fill,
                    fill,
                    fill,
                    fill,
                    1,
                    1,
                    2,
                    0,
                    6,
                    0,
                    0,
                    1,
                    power,
                    10,
                    5,
                    0,
                    0,
                    0,
                    0};
                EXPECT_EQ(t.channel(c).raw(), expected) << "sub-band " << subBand << " ch " << c;
            }
        }
    }
}

TEST(DefaultRecords, StartupRecordClearsSpacingAndFamily) {
    ChannelTable t;
    for (int c = 0; c < 6; ++c)
        t.channel(c).raw().fill(0xFF);
    // Unlike the default record, bytes 1 and 2 end at zero even over a 0xFF fill, and byte 17 is 3
    // even on sub-band 14; sub-band 14, channel 0 gives byte 0 of 224.
    writeStartupRecords(t, 14);
    for (int c = 0; c < 6; ++c) {
        const std::array<std::uint8_t, 24> expected{static_cast<std::uint8_t>(14 * 16 + c),
                                                    0,
                                                    0,
                                                    0xFF,
                                                    0xFF,
                                                    0xFF,
                                                    0xFF,
                                                    0xFF,
                                                    0xFF,
                                                    1,
                                                    1,
                                                    2,
                                                    0,
                                                    6,
                                                    0,
                                                    0,
                                                    1,
                                                    3,
                                                    10,
                                                    5,
                                                    0,
                                                    0,
                                                    0,
                                                    0};
        EXPECT_EQ(t.channel(c).raw(), expected) << c;
    }
}
