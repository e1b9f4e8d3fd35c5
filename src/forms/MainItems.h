#pragma once
// The main window's named controls: buttons, labels, frames, the link test's boxes, menus
// and menu items. The form keys their states by `Item`, so a misspelt name does not
// compile. The window names a control's widget by its text name (the widget's object
// name), which itemNamed() maps back at the window's edge.
#include "engine/Controls.h"
#include "model/Variants.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>

// clang-format off
#define TELIM_MAIN_ITEMS(X)                                                                      \
    /* buttons, on the main tab and (suffix 2) on the second tab */                            \
    X(ReadData) X(ReadData2) X(WriteData) X(WriteData2) X(LoadDef) X(LoadDef2) X(Uscita)        \
    X(Uscita2) X(TurnOnOff) X(TurnOnOff2) X(PassOption)                                         \
    /* status and help lines, covering frames */                                                \
    X(ErrMsg1) X(ErrMsg2) X(ErrMsg3) X(Info1) X(Info2) X(Info3) X(ChBlanked) X(ChBlanked2)      \
    /* the link test */                                                                         \
    X(LTSaveCfg) X(LTExitRestore) X(LTStartTest) X(LTRSSIStartStop) X(LTCounterReset)           \
    X(LTTXCounter) X(LTRXCounter) X(LTTargetInput) X(LTTextInput) X(LTTextOutput) X(LTRSSIRem)  \
    X(LTVBattRem) X(LTRSSILoc) X(LTDigiInput1) X(LTDigiInput2) X(LTDigiInput3) X(LTDigiInput4)  \
    X(LTDigiInput5) X(LTDigiInput6) X(LTDigiInput7)                                             \
    /* menus and their items */                                                                 \
    X(file) X(open) X(save) X(saveas) X(exit) X(options) X(mode) X(locale) X(remoto)            \
    X(configport) X(model) X(bandsel) X(titolo) X(canalization) X(khz12_5) X(khz25) X(help)     \
    X(italiano) X(about) X(edit) X(copy) X(paste) X(paste_to_all)                               \
    /* the Model menu */                                                                        \
    X(kt169) X(kt433) X(kt868) X(kt868h) X(meridan868)                                          \
    /* the Sub-band menu */                                                                     \
    X(banda_uno) X(banda_due) X(banda_tre) X(banda_quattro) X(banda_cinque) X(banda_sei)        \
    X(banda_sette) X(banda_otto) X(banda_nove) X(banda_dieci) X(banda_undici) X(banda_dodici)   \
    X(banda_tredici) X(banda_quattordici) X(banda_quindici)
// clang-format on

namespace telim {

enum class Item { TELIM_MAIN_ITEMS(TELIM_ITEM_ENUMERATOR) };
inline constexpr std::size_t kItemCount =
    std::initializer_list<int>{TELIM_MAIN_ITEMS(TELIM_ITEM_ONE)}.size();

/// The control's name ("ReadData", "banda_nove", ...).
const char* itemName(Item item);
/// The control of a name; nullopt for a name the window does not have.
std::optional<Item> itemNamed(std::string_view name);
/// The Sub-band menu's entry of sub-band k (1..15).
Item subBandMenuItem(int k);
/// The Model menu's entry of a model (one of modelItems()).
Item modelMenuItem(const ModelItem& model);

} // namespace telim
