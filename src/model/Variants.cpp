#include "model/Variants.h"

#include <numeric>

namespace telim {

const char* const kSubBandHeading =
    "                        Bands specification by ERC RECOMMENDATION 70-03";

namespace {

const std::array<SubBandInfo, 15> kSubBands{{
    {1, "banda_uno",
     "169.400 - 169.475 MHz  -  P<500 mW  -  Data acquisition, meter reading  -  D.C. 10%  /  "
     "Tracking and tracing - D.C. 1%",
     1, true},
    {2, "banda_due", "433.050 - 434.040 MHz  -  P<10 mW  -  Non specific use  -  D.C. 10%", 2,
     false},
    {3, "banda_tre", "434.040 - 434.790 MHz  -  P<10 mW  -  Non specific use  -  D.C. 100%", 2,
     false},
    {4, "banda_quattro",
     "868.000 - 868.600 MHz  -  P< 25mW  -  Non specific use  -  D.C. 1% or LBT + AFA", 3, false},
    {5, "banda_cinque", "868.600 - 868.700 MHz  -  P<10 mW  -  Alarm  -  D.C. 1%", 3, false},
    {6, "banda_sei",
     "868.700 - 869.200 MHz  -  P<25 mW  -  Non specific use  -  D.C. 0.1% or LBT + AFA", 3, false},
    {7, "banda_sette", "869.250 - 869.300 MHz  -  P<10 mW  -  Alarm  -  D.C. 0.1%", 3, false},
    {8, "banda_otto", "869.300 - 869.400 MHz  -  P<10 mW  -  Alarm  -  D.C. 1%", 3, false},
    {9, "banda_nove",
     "869.400 - 869.650 MHz  -  P<500 mW  -  Non specific use  -  D.C. 10% or LBT + AFA", 3, true},
    {10, "banda_dieci", "869.650 - 869.700 MHz  -  P<25 mW  -  Alarm  -  D.C. 10%", 3, false},
    {11, "banda_undici",
     "869.700 - 870.000 MHz  -  P<5 mW  -  Non specific use   -  D.C. No restriction", 3, false},
    {12, "banda_dodici",
     "868.000 - 868.600 MHz  -  P< 25mW  -  Non specific use  -  D.C. 1% or LBT + AFA", 4, false},
    {13, "banda_tredici",
     "868.700 - 869.200 MHz  -  P<25 mW  -  Non specific use  -  D.C. 0.1% or LBT + AFA", 4, false},
    {14, "banda_quattordici",
     "869.400 - 869.650 MHz  -  P<500 mW  -  Non specific use  -  D.C. 10% or LBT + AFA", 4, true},
    {15, "banda_quindici",
     "869.700 - 870.000 MHz  -  P<25 mW  -  Non specific use   -  D.C. 1% or LBT + AFA", 0, false},
}};

const std::array<ModelItem, 5> kModelItems{{
    {"kt169", "Telim", 1, 1, false},
    {"kt433", "Nolo", 2, 3, false},
    {"kt868", "Pemba", 3, 9, false},
    {"kt868h", "Pemba-H", 4, 14, false},
    {"meridan868", "Sarvo", 4, 14, true},
}};

// Sub-band numbers first..last.
std::vector<int> range(int first, int last) {
    std::vector<int> v(static_cast<std::size_t>(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

int subBandToVariant(int subBand) {
    if (subBand == 1) return 1;
    if (subBand >= 2 && subBand <= 3) return 2;
    if (subBand >= 4 && subBand <= 11) return 3;
    return 4;
}

bool powerChoice(std::string_view variantCode, const UnlockCodes& codes, int subBand) {
    return codes.unlocksPower(variantCode) || subBand == 1 || subBand == 9 || subBand == 14;
}

std::optional<int> fixedPowerCode(int subBand) {
    switch (subBand) {
    case 2:
    case 3:
    case 5:
    case 7:
    case 8:
    case 11: return 1;
    case 4:
    case 6:
    case 10:
    case 12:
    case 13:
    case 15: return 2;
    default: return std::nullopt;
    }
}

int usableChannels(int subBand, bool spacing25) {
    switch (subBand) {
    case 1: return spacing25 ? 3 : 6;
    case 5:
    case 8: return spacing25 ? 4 : 6;
    case 7:
    case 10: return spacing25 ? 2 : 4;
    default: return subBand >= 2 && subBand <= 15 ? 6 : 0;
    }
}

CoverFrame coverFrame(int usable) {
    return {1220 + 600 * usable, 3795 - 600 * usable};
}

const SubBandInfo* subBandInfo(int number) {
    if (number < 1 || number > static_cast<int>(kSubBands.size())) return nullptr;
    return &kSubBands[static_cast<std::size_t>(number - 1)];
}

const std::array<ModelItem, 5>& modelItems() {
    return kModelItems;
}

const ModelItem* modelItem(std::string_view item) {
    for (const auto& m : kModelItems)
        if (item == m.item) return &m;
    return nullptr;
}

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
