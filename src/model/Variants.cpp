/*
 * Answers each sub-band and model question from two fixed tables: fifteen sub-band rows stored in
 * number order and five Model menu items. Every sub-band query goes through subBandInfo, so a
 * number outside 1..15 gets the same fallback everywhere: variant 4, no forced power, zero usable
 * rows, an empty item name. The menu rules of each variant are built on each call from small
 * number lists made by range and join.
 */
#include "model/Variants.h"

#include <numeric>

namespace telim {

const char* const kSubBandHeading =
    "                        Bands specification by ERC RECOMMENDATION 70-03";

namespace {

// Short aliases keep the sub-band rows below within their line width.
constexpr PlanKind kOpen = PlanKind::Open;
constexpr PlanKind kStepped = PlanKind::Stepped;
constexpr PlanKind kList = PlanKind::FixedList;

// One row per sub-band. Columns after the menu entry: variant, power free, fixed power,
// default power, usable rows (12.5, 25 kHz), limits (12.5 lower, upper, 25 lower, upper),
// synthesiser divider, plan, plan values (12.5 first, stop, 25 first, stop).
const std::array<SubBandInfo, 15> kSubBands{{
    {1, "banda_uno",
     "169.400 - 169.475 MHz  -  P<500 mW  -  Data acquisition, meter reading  -  D.C. 10%  /  "
     "Tracking and tracing - D.C. 1%",
     1, true, 0, 3, 6, 3, 169406, 169469, 169412, 169463, 2, kOpen, 169406.25f, 0, 169412.5f, 0},
    {2, "banda_due", "433.050 - 434.040 MHz  -  P<10 mW  -  Non specific use  -  D.C. 10%", 2,
     false, 1, 3, 6, 6, 433087, 434013, 433087, 434013, 4, kOpen, 433081.25f, 0, 433087.5f, 0},
    {3, "banda_tre", "434.040 - 434.790 MHz  -  P<10 mW  -  Non specific use  -  D.C. 100%", 2,
     false, 1, 3, 6, 6, 434062, 434738, 434062, 434738, 4, kOpen, 434056.25f, 0, 434062.5f, 0},
    {4, "banda_quattro",
     "868.000 - 868.600 MHz  -  P< 25mW  -  Non specific use  -  D.C. 1% or LBT + AFA", 3, false, 2,
     3, 6, 6, 868012, 868588, 868012, 868588, 1, kStepped, 868006.25f, 868587.5f, 868012.5f,
     868575.0f},
    {5, "banda_cinque", "868.600 - 868.700 MHz  -  P<10 mW  -  Alarm  -  D.C. 1%", 3, false, 1, 3,
     6, 4, 868612, 868688, 868612, 868688, 1, kStepped, 868606.25f, 868687.5f, 868612.5f,
     868675.0f},
    {6, "banda_sei",
     "868.700 - 869.200 MHz  -  P<25 mW  -  Non specific use  -  D.C. 0.1% or LBT + AFA", 3, false,
     2, 3, 6, 6, 868712, 869188, 868712, 869188, 1, kStepped, 868706.25f, 869187.5f, 868712.5f,
     869175.0f},
    {7, "banda_sette", "869.250 - 869.300 MHz  -  P<10 mW  -  Alarm  -  D.C. 0.1%", 3, false, 1, 3,
     4, 2, 869262, 869288, 869262, 869288, 1, kStepped, 869256.25f, 869287.5f, 869262.5f,
     869275.0f},
    {8, "banda_otto", "869.300 - 869.400 MHz  -  P<10 mW  -  Alarm  -  D.C. 1%", 3, false, 1, 3, 6,
     4, 869312, 869388, 869312, 869388, 1, kStepped, 869306.25f, 869387.5f, 869312.5f, 869375.0f},
    {9, "banda_nove",
     "869.400 - 869.650 MHz  -  P<500 mW  -  Non specific use  -  D.C. 10% or LBT + AFA", 3, true,
     0, 3, 6, 6, 869412, 869638, 869412, 869638, 1, kList, 0, 0, 0, 0},
    {10, "banda_dieci", "869.650 - 869.700 MHz  -  P<25 mW  -  Alarm  -  D.C. 10%", 3, false, 2, 3,
     4, 2, 869662, 869688, 869662, 869688, 1, kStepped, 869656.25f, 869687.5f, 869662.5f,
     869675.0f},
    {11, "banda_undici",
     "869.700 - 870.000 MHz  -  P<5 mW  -  Non specific use   -  D.C. No restriction", 3, false, 1,
     3, 6, 6, 869712, 869988, 869712, 869988, 1, kStepped, 869706.25f, 869987.5f, 869712.5f,
     869975.0f},
    {12, "banda_dodici",
     "868.000 - 868.600 MHz  -  P< 25mW  -  Non specific use  -  D.C. 1% or LBT + AFA", 4, false, 2,
     3, 6, 6, 868012, 868588, 868012, 868588, 1, kStepped, 868006.25f, 868587.5f, 868012.5f,
     868575.0f},
    {13, "banda_tredici",
     "868.700 - 869.200 MHz  -  P<25 mW  -  Non specific use  -  D.C. 0.1% or LBT + AFA", 4, false,
     2, 3, 6, 6, 868712, 869188, 868712, 869188, 1, kStepped, 868706.25f, 869187.5f, 868712.5f,
     869175.0f},
    {14, "banda_quattordici",
     "869.400 - 869.650 MHz  -  P<500 mW  -  Non specific use  -  D.C. 10% or LBT + AFA", 4, true,
     0, 2, 6, 6, 869412, 869638, 869412, 869638, 1, kList, 0, 0, 0, 0},
    {15, "banda_quindici",
     "869.700 - 870.000 MHz  -  P<25 mW  -  Non specific use   -  D.C. 1% or LBT + AFA", 0, false,
     2, 3, 6, 6, 869712, 869988, 869712, 869988, 1, kStepped, 869706.25f, 869987.5f, 869712.5f,
     869975.0f},
}};

// Each item names its variant and the sub-band its click runs: kt169 gives 1 and 1, kt433 2 and 3,
// kt868 3 and 9. meridan868 shares variant 4 and sub-band 14 with kt868h and differs only in
// setting the second-family flag.
const std::array<ModelItem, 5> kModelItems{{
    {"kt169", "Telim", 1, 1, false},
    {"kt433", "Nolo", 2, 3, false},
    {"kt868", "Pemba", 3, 9, false},
    {"kt868h", "Pemba-H", 4, 14, false},
    {"meridan868", "Sarvo", 4, 14, true},
}};

// Sub-band numbers first..last.
std::vector<int> range(int first, int last) {
    // The vector holds last - first + 1 entries that iota numbers upward from first: range(4, 7)
    // gives 4, 5, 6, 7.
    std::vector<int> v(static_cast<std::size_t>(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// `a` is taken by value so it can be appended to and returned: join({1}, range(4, 6)) gives 1, 4,
// 5, 6.
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Row 15 stores variant 0 and so falls back to 4, as every unknown number does: sub-band 9 gives
// 3, sub-band 15 gives 4.
int subBandToVariant(int subBand) {
    const SubBandInfo* info = subBandInfo(subBand);
    return info && info->variant != 0 ? info->variant : 4;
}

// The unlock code wins for any sub-band. Without it only the table's powerFree decides, which rows
// 1, 9 and 14 set, and an unknown sub-band gives false.
bool powerChoice(std::string_view variantCode, const UnlockCodes& codes, int subBand) {
    const SubBandInfo* info = subBandInfo(subBand);
    return codes.unlocksPower(variantCode) || (info && info->powerFree);
}

std::optional<int> fixedPowerCode(int subBand) {
    const SubBandInfo* info = subBandInfo(subBand);
    // A fixedPower of 0 (rows 1, 9, 14) forces nothing and yields nullopt, just as an unknown
    // number does.
    if (!info || info->fixedPower == 0) return std::nullopt;
    return info->fixedPower;
}

int usableChannels(int subBand, bool spacing25) {
    const SubBandInfo* info = subBandInfo(subBand);
    if (!info) return 0;
    // Example: sub-band 7 has 4 usable rows at 12.5 kHz but only 2 at 25 kHz.
    return spacing25 ? info->usable25 : info->usable12;
}

CoverFrame coverFrame(int usable) {
    // Each usable row moves the top down 600 twips and takes 600 from the height, so top + height
    // stays 5015: with 4 usable rows the frame has top 3620 and height 1395.
    return {1220 + 600 * usable, 3795 - 600 * usable};
}

const SubBandInfo* subBandInfo(int number) {
    // Rows sit in number order, so number - 1 is the index. Zero, negatives and numbers above 15
    // get nullptr.
    if (number < 1 || number > static_cast<int>(kSubBands.size())) return nullptr;
    return &kSubBands[static_cast<std::size_t>(number - 1)];
}

const char* subBandItemName(int number) {
    const SubBandInfo* info = subBandInfo(number);
    // Unknown numbers give an empty string rather than nullptr.
    return info ? info->item : "";
}

const std::array<ModelItem, 5>& modelItems() {
    return kModelItems;
}

const ModelItem* modelItem(std::string_view item) {
    // A linear search over the five items; the comparison is exact and case-sensitive.
    for (const auto& m : kModelItems)
        if (item == m.item) return &m;
    return nullptr;
}

// Each rule lists, in order, the entries enabled, disabled, made visible and made hidden. Variant
// 2 hides 1 and 4..10 but not 11..14, so those keep their visibility. Variant 3 hides 1..3, 12 and
// 13 but leaves 14 as it is. Variant 1 hides only entry 2.
std::optional<VariantMenuRule> variantMenuRule(int variant) {
    switch (variant) {
    case 1: return VariantMenuRule{{1}, range(2, 14), {1}, {2}};
    case 2:
        return VariantMenuRule{{2, 3}, join({1}, range(4, 14)), {2, 3}, join({1}, range(4, 10))};
    case 3:
        return VariantMenuRule{range(4, 11), join(range(1, 3), range(12, 14)), range(4, 11),
                               join(range(1, 3), {12, 13})};
    case 4: return VariantMenuRule{range(12, 14), range(1, 11), range(12, 14), range(1, 11)};
    default: return std::nullopt;
    }
}

} // namespace telim
