/*
 * Tests the tables that tie sub-bands to model variants, power rules, channel counts, menu entries
 * and serial code tables. subBandToVariant, subBandInfo and variantMenuRule together decide which
 * sub-bands a model offers and how the menu shows them. The power choice combines a sub-band's
 * fixed power with the unlock codes. The code tables convert baud, parity and power codes to and
 * from their texts and cycle the captions.
 */
#include "model/Variants.h"
#include "model/CodeTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace telim;

TEST(Variants, SubBandToVariant) {
    // Sub-bands 2-3 map to variant 2 and 4-11 to variant 3; 12 and above, 0 and negatives all map
    // to variant 4.
    const std::pair<int, int> cases[] = {{1, 1},  {2, 2},  {3, 2},  {4, 3}, {9, 3},  {11, 3},
                                         {12, 4}, {14, 4}, {15, 4}, {0, 4}, {-1, 4}, {255, 4}};
    for (const auto& [subBand, variant] : cases)
        EXPECT_EQ(subBandToVariant(subBand), variant) << subBand;
}

TEST(Variants, PowerRulesBySubBand) {
    const UnlockCodes codes;
    for (int subBand = 0; subBand <= 16; ++subBand) {
        // Only sub-bands 1, 9 and 14 leave the power free; everywhere else only the power code
        // "527kq" opens the choice.
        const bool free = subBand == 1 || subBand == 9 || subBand == 14;
        EXPECT_EQ(powerChoice("", codes, subBand), free) << subBand;
        EXPECT_EQ(powerChoice("tz61", codes, subBand), free) << subBand;
        EXPECT_TRUE(powerChoice("527kq", codes, subBand)) << subBand;
        // Unlock codes are compared case-sensitively, so the upper-case form opens nothing.
        EXPECT_FALSE(powerChoice("527KQ", codes, 2));
        if (const SubBandInfo* info = subBandInfo(subBand)) {
            EXPECT_EQ(info->powerFree, free);
        }
    }
    // Restricted sub-bands carry a fixed power code of 1 or 2; free and out-of-range sub-bands
    // have none.
    const std::pair<int, std::optional<int>> fixed[] = {{2, 1},
                                                        {3, 1},
                                                        {5, 1},
                                                        {7, 1},
                                                        {8, 1},
                                                        {11, 1},
                                                        {4, 2},
                                                        {6, 2},
                                                        {10, 2},
                                                        {12, 2},
                                                        {13, 2},
                                                        {15, 2},
                                                        {1, std::nullopt},
                                                        {9, std::nullopt},
                                                        {14, std::nullopt},
                                                        {0, std::nullopt},
                                                        {16, std::nullopt}};
    for (const auto& [subBand, code] : fixed)
        EXPECT_EQ(fixedPowerCode(subBand), code) << subBand;
}

TEST(Variants, UsableRowsAndCoveringFrames) {
    struct Case {
        int subBand;
        int at12;
        int at25;
    };
    // Columns give usable channels at 12.5 kHz and 25 kHz spacing. Out-of-range sub-bands give 0
    // for both.
    const Case cases[] = {{1, 6, 3},  {2, 6, 6},  {3, 6, 6},  {4, 6, 6},  {5, 6, 4},  {6, 6, 6},
                          {7, 4, 2},  {8, 6, 4},  {9, 6, 6},  {10, 4, 2}, {11, 6, 6}, {12, 6, 6},
                          {13, 6, 6}, {14, 6, 6}, {15, 6, 6}, {0, 0, 0},  {16, 0, 0}, {-5, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(usableChannels(c.subBand, false), c.at12) << c.subBand;
        EXPECT_EQ(usableChannels(c.subBand, true), c.at25) << c.subBand;
    }
    // The covering frame's top and height follow the usable count, e.g. 2 rows give top 2420 and
    // height 2595, ending at 5015.
    const CoverFrame two = coverFrame(usableChannels(7, true));
    EXPECT_EQ(two.top, 2420);
    EXPECT_EQ(two.height, 2595);
    for (int u = 0; u <= 6; ++u)
        EXPECT_EQ(coverFrame(u).top + coverFrame(u).height, 5015) << "bottom edge stays put";
}

TEST(Variants, SubBandMenuEntries) {
    // The heading is the text preceded by 24 blanks.
    EXPECT_EQ(std::string(kSubBandHeading),
              std::string(24, ' ') + "Bands specification by ERC RECOMMENDATION 70-03");
    EXPECT_EQ(subBandInfo(0), nullptr);
    EXPECT_EQ(subBandInfo(16), nullptr);
    std::set<std::string> names;
    for (int n = 1; n <= 15; ++n) {
        const SubBandInfo* info = subBandInfo(n);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->number, n);
        // Sub-band 15 is the one row with variant 0; every other row repeats its subBandToVariant
        // result.
        EXPECT_EQ(info->variant, n == 15 ? 0 : subBandToVariant(n)) << n;
        names.insert(info->item);
    }
    // Fifteen distinct names show that no two sub-bands share a menu item.
    EXPECT_EQ(names.size(), 15u);
    EXPECT_STREQ(subBandInfo(1)->item, "banda_uno");
    EXPECT_STREQ(subBandInfo(9)->item, "banda_nove");
    EXPECT_STREQ(subBandInfo(14)->item, "banda_quattordici");
    EXPECT_STREQ(subBandInfo(15)->item, "banda_quindici");
    EXPECT_STREQ(subBandInfo(1)->caption,
                 "169.400 - 169.475 MHz  -  P<500 mW  -  Data acquisition, meter reading  -  D.C. "
                 "10%  /  Tracking and tracing - D.C. 1%");
    EXPECT_STREQ(subBandInfo(11)->caption,
                 "869.700 - 870.000 MHz  -  P<5 mW  -  Non specific use   -  D.C. No restriction");
    EXPECT_STREQ(subBandInfo(4)->caption,
                 "868.000 - 868.600 MHz  -  P< 25mW  -  Non specific use  -  D.C. 1% or LBT + AFA");
}

// Each row's facts agree with its caption's band edges: the limits lie inside the band,
// a 25 kHz channel grid no wider than the 12.5 kHz one, and each plan starts inside it.
TEST(Variants, EverySubBandRowKeepsInsideItsBandEdges) {
    // Each row must stay inside the band its own caption names, so a changed limit or caption that
    // disagree fail here.
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        const SubBandInfo& row = *subBandInfo(n);
        const std::string caption = row.caption;
        // The band edges are read from fixed columns of the caption, e.g. "169.400 - 169.475"
        // gives 169 × 1000 + 400 = 169400 and 169475.
        const int lowEdge =
            std::stoi(caption.substr(0, 3)) * 1000 + std::stoi(caption.substr(4, 3));
        const int highEdge =
            std::stoi(caption.substr(10, 3)) * 1000 + std::stoi(caption.substr(14, 3));
        EXPECT_LE(lowEdge, row.lower12);
        EXPECT_LE(row.lower12, row.lower25);
        EXPECT_LT(row.lower25, row.upper25);
        EXPECT_LE(row.upper25, row.upper12);
        EXPECT_LE(row.upper12, highEdge);
        EXPECT_LE(row.usable25, row.usable12);
        // A free-power row is exactly one whose fixed power is 0, which keeps the table in step
        // with fixedPowerCode.
        EXPECT_EQ(row.powerFree, row.fixedPower == 0);
        // Fixed-list plans have no first channel to check, and only stepped plans have a stop
        // value.
        if (row.plan != PlanKind::FixedList) {
            EXPECT_GT(row.first12, lowEdge);
            EXPECT_GT(row.first25, lowEdge);
        }
        if (row.plan == PlanKind::Stepped) {
            EXPECT_LT(row.stop12, highEdge);
            EXPECT_LT(row.stop25, highEdge);
        }
    }
}

TEST(Variants, ModelMenuItems) {
    const auto& items = modelItems();
    struct Case {
        const char* item;
        const char* caption;
        int variant;
        int defaultSubBand;
        bool secondFamily;
    };
    // Cases are listed in menu order; items[i] is compared with cases[i].
    const Case cases[] = {{"kt169", "Telim", 1, 1, false},
                          {"kt433", "Nolo", 2, 3, false},
                          {"kt868", "Pemba", 3, 9, false},
                          {"kt868h", "Pemba-H", 4, 14, false},
                          {"meridan868", "Sarvo", 4, 14, true}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_STREQ(items[i].item, cases[i].item);
        EXPECT_STREQ(items[i].caption, cases[i].caption);
        EXPECT_EQ(items[i].variant, cases[i].variant);
        EXPECT_EQ(items[i].defaultSubBand, cases[i].defaultSubBand);
        EXPECT_EQ(items[i].secondFamily, cases[i].secondFamily);
        // Each model's default sub-band must belong to its own variant.
        EXPECT_EQ(subBandToVariant(items[i].defaultSubBand), items[i].variant);
        EXPECT_EQ(modelItem(cases[i].item), &items[i]);
    }
    EXPECT_EQ(modelItem("kt999"), nullptr);
}

TEST(Variants, SubBandEntriesOfaVariant) {
    using V = std::vector<int>;
    struct Case {
        int variant;
        V enabled, disabled, visible, hidden;
    };
    // Columns per variant are: enabled, disabled, made visible, made hidden.
    const Case cases[] = {
        {1, {1}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {1}, {2}},
        {2, {2, 3}, {1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {2, 3}, {1, 4, 5, 6, 7, 8, 9, 10}},
        {3,
         {4, 5, 6, 7, 8, 9, 10, 11},
         {1, 2, 3, 12, 13, 14},
         {4, 5, 6, 7, 8, 9, 10, 11},
         {1, 2, 3, 12, 13}},
        {4,
         {12, 13, 14},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {12, 13, 14},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const auto& c : cases) {
        const auto rule = variantMenuRule(c.variant);
        ASSERT_TRUE(rule.has_value());
        EXPECT_EQ(rule->enabled, c.enabled);
        EXPECT_EQ(rule->disabled, c.disabled);
        EXPECT_EQ(rule->madeVisible, c.visible);
        EXPECT_EQ(rule->madeHidden, c.hidden);
        // Every entry 1..14 is either enabled or disabled, never both, and 15 never.
        V all = rule->enabled;
        all.insert(all.end(), rule->disabled.begin(), rule->disabled.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, (V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})) << c.variant;
    }
    // Variants outside 1-4 have no rule.
    EXPECT_FALSE(variantMenuRule(0).has_value());
    EXPECT_FALSE(variantMenuRule(5).has_value());
}

TEST(CodeTables, CodesAndTexts) {
    // Baud codes have gaps; codes 0, 3, 5 and 9 and above give no rate.
    const std::pair<int, std::optional<int>> bauds[] = {
        {0, std::nullopt}, {1, 1200},         {2, 2400},         {3, std::nullopt},
        {4, 4800},         {5, std::nullopt}, {6, 9600},         {7, 19200},
        {8, 38400},        {9, std::nullopt}, {15, std::nullopt}};
    for (const auto& [code, rate] : bauds) {
        EXPECT_EQ(baudFromCode(code), rate) << code;
        if (rate) {
            EXPECT_EQ(baudCodeFromText(std::to_string(*rate)), code);
            EXPECT_EQ(baudCodeFromRate(*rate), code);
        }
    }
    // Baud text must be the exact rate digits, so leading zeros, blanks or near rates are
    // rejected.
    for (const char* text : {"", "09600", " 9600", "9600 ", "96000", "1201"})
        EXPECT_EQ(baudCodeFromText(text), std::nullopt) << text;

    // Parity codes run 0-2 as N, E, O and power codes run 1-3 as L, M, H; power code 0 has no
    // letter.
    const std::pair<int, std::optional<char>> parities[] = {
        {0, 'N'}, {1, 'E'}, {2, 'O'}, {3, std::nullopt}, {15, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [code, c] : parities) {
        EXPECT_EQ(parityFromCode(code), c) << code;
        if (c) {
            EXPECT_EQ(parityCodeFromText(std::string(1, *c)), code);
        }
    }
    const std::pair<int, std::optional<char>> powers[] = {
        {0, std::nullopt}, {1, 'L'}, {2, 'M'}, {3, 'H'}, {4, std::nullopt}};
    for (const auto& [code, c] : powers) {
        EXPECT_EQ(powerFromCode(code), c) << code;
        if (c) {
            EXPECT_EQ(powerCodeFromText(std::string(1, *c)), code);
        }
    }
    // Text matching is exact and case-sensitive: one upper-case letter from the code's own set
    // only.
    for (const char* text : {"", "n", "NE", "L", "X"})
        EXPECT_EQ(parityCodeFromText(text), std::nullopt);
    for (const char* text : {"", "l", "LM", "N"})
        EXPECT_EQ(powerCodeFromText(text), std::nullopt);
}

TEST(CodeTables, CyclingLabels) {
    // Parity cycles N, E, O and back; power cycles L, M, H and back.
    std::string_view p = "N";
    for (const char* expected : {"E", "O", "N", "E"}) {
        p = nextParityCaption(p);
        EXPECT_EQ(p, expected);
    }
    std::string_view w = "L";
    for (const char* expected : {"M", "H", "L"}) {
        w = nextPowerCaption(w);
        EXPECT_EQ(w, expected);
    }
    // A caption outside its cycle is returned unchanged.
    EXPECT_EQ(nextPowerCaption(""), "");
    EXPECT_EQ(nextParityCaption("X"), "X");
    EXPECT_EQ(nextPowerCaption("LM"), "LM");
}

TEST(UnlockCodes, DefaultsAndWhatEachOpens) {
    const UnlockCodes codes;
    // The power code also opens the dialog, "tz61" opens only the dialog, and "319wvn" opens only
    // the system code.
    EXPECT_TRUE(codes.unlocksPower("527kq"));
    EXPECT_FALSE(codes.unlocksPower("tz61"));
    EXPECT_TRUE(codes.unlocksDialog("527kq"));
    EXPECT_TRUE(codes.unlocksDialog("tz61"));
    EXPECT_FALSE(codes.unlocksDialog("319wvn"));
    EXPECT_TRUE(codes.unlocksSysCode("319wvn"));
    // Codes must match exactly; a trailing blank fails, and an empty text opens nothing.
    EXPECT_FALSE(codes.unlocksPower("527kq "));
    EXPECT_FALSE(codes.unlocksDialog(""));
}
