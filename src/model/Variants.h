#pragma once
// Radio variants, sub-bands and what they decide: the variant a sub-band belongs to,
// whether the power level may be chosen per channel, the power code a locked sub-band
// forces, how many channel rows are usable and where the covering frames go, the menu
// entries of the Model and Sub-band menus, and which sub-band entries a variant offers.
#include "model/UnlockCodes.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace telim {

/// Variant of a sub-band: 1 -> 1, 2..3 -> 2, 4..11 -> 3, every other value -> 4.
int subBandToVariant(int subBand);

/// True when the power level is chosen per channel: the variant code is the power unlock
/// code, or the sub-band is 1, 9 or 14.
bool powerChoice(std::string_view variantCode, const UnlockCodes& codes, int subBand);

/// The power code stored when the power is not chosen: 1 (L) for sub-bands 2, 3, 5, 7, 8,
/// 11; 2 (M) for 4, 6, 10, 12, 13, 15; none for any other value (bits left unchanged).
std::optional<int> fixedPowerCode(int subBand);

/// Number of usable channel rows of a sub-band at a spacing; 0 for unknown sub-bands.
int usableChannels(int subBand, bool spacing25);

/// Position of a covering frame over the unusable rows, in twips.
struct CoverFrame {
    int top;
    int height;
};

/// The frame over rows usableChannels+1..6: top 1220 + 600 u, height 3795 - 600 u
/// (rows are 600 twips apart and the bottom edge stays put).
CoverFrame coverFrame(int usableChannels);

/// How the default plan fills the channels of a sub-band.
enum class PlanKind {
    Open,      ///< from the first frequency up by one step, over the usable rows
    Stepped,   ///< from the first frequency up by one step while below the stop value
    FixedList, ///< a fixed list of six frequencies (the 500 mW sub-bands)
};

/// Every fact of one sub-band: its Sub-band menu entry, the variant it belongs to, its
/// power rule, its usable rows, its frequency limits, the synthesiser's reference and its
/// default plan. Spacing-dependent facts come in pairs, 12.5 kHz first.
struct SubBandInfo {
    int number;             // 1..15
    const char* item;       // menu item name (banda_uno ...)
    const char* caption;    // edges, power limit, use and duty cycle
    int variant;            // 1..4; 0 for entry 15, which belongs to none
    bool powerFree;         // power level chosen per channel without the unlock code
    int fixedPower;         // power code stored when not chosen (1 L, 2 M); 0 leaves the bits
    int defaultPower;       // power code of the default records (2 M, 3 H)
    int usable12, usable25; // usable channel rows
    int lower12, upper12, lower25, upper25; // frequency limits in kHz (narrow)
    int synthDivider;                       // the reference is 11.0592 MHz / divider
    PlanKind plan;
    float first12, stop12, first25, stop25; // the plan's first and stop values (kHz)
};

/// Sub-band 1..15 (15 = banda_quindici, never offered); nullptr otherwise.
const SubBandInfo* subBandInfo(int number);
/// The Sub-band menu item of sub-band 1..15 ("banda_uno" ...); "" otherwise.
const char* subBandItemName(int number);

/// Caption of the inert heading entry `titolo` of the Sub-band menu (24 leading blanks).
extern const char* const kSubBandHeading;

/// One entry of the Model menu.
struct ModelItem {
    const char* item;    // kt169, kt433, kt868, kt868h, meridan868
    const char* caption; // "Telim", "Nolo", "Pemba", "Pemba-H", "Sarvo"
    int variant;         // 1..4
    int defaultSubBand;  // sub-band whose entry the item's click runs
    bool secondFamily;   // the item sets the second-family flag (meridan868)
};

/// The five Model menu items in menu order.
const std::array<ModelItem, 5>& modelItems();

/// The Model menu item of a menu name (kt169 ...); nullptr for any other name.
const ModelItem* modelItem(std::string_view item);

/// What selecting a variant does to Sub-band menu entries 1..14: which are enabled,
/// disabled, made visible and made hidden. Entries not listed keep their visibility;
/// entry 15 is never touched.
struct VariantMenuRule {
    std::vector<int> enabled, disabled, madeVisible, madeHidden;
};

/// The rule of variant 1..4; nullopt for any other value (nothing changes).
std::optional<VariantMenuRule> variantMenuRule(int variant);

} // namespace telim
