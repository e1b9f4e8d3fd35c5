// Menus, buttons, variants and sub-bands, defaults, copy and paste, the code dialog.
#include "forms/MainForm.h"

#include "model/CodeTables.h"
#include "model/DefaultPlan.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

namespace telim {

namespace {
// Maps an entry name to its sub-band 1 to 15, or 0 when the name is none of them. Callers use the
// 0 as false in their if-initialisers.
int subBandOfItem(const std::string& name) {
    for (int k = 1; k <= 15; ++k)
        if (name == subBandItemName(k)) return k;
    return 0;
}
} // namespace

void MainForm::menu(Item chosen) {
    const ItemState& m = item(chosen);
    if (!m.enabled || !m.visible) return;
    runMenuItem(chosen);
}

// Predicts whether an entry will end in loadDefault, so runMenuItem can ask about unsaved changes
// first. With current sub-band 5, entry 5 gives false, entry 6 true and entry 12 true. Entry 15
// gives false.
bool MainForm::menuEntryReloadsDefaults(Item chosen) const {
    // As subBandItemClick decides: a sub-band of 12 to 14 always reloads, another only
    // when it is not the current one.
    const auto reloads = [this](int k) {
        return k >= 1 && k <= 14 && (k > 11 || k != currentSubBand_);
    };
    // Both spacing entries always go through spacingItemClick, which calls loadDefault.
    if (chosen == Item::khz12_5 || chosen == Item::khz25) return true;
    const std::string name = itemName(chosen);
    if (const int k = subBandOfItem(name)) return reloads(k);
    if (const ModelItem* model = modelItem(name)) {
        // As modelItemClick decides.
        if (!model->secondFamily && model->variant != 4 && item(chosen).checked) return false;
        return reloads(model->defaultSubBand);
    }
    return false;
}

void MainForm::runMenuItem(Item chosen) {
    if (menuEntryReloadsDefaults(chosen) && !mayReplaceChanges()) return;
    switch (chosen) {
    case Item::open: fileOpen(); return;
    case Item::save: fileSave(); return;
    case Item::saveas: fileSaveAs(); return;
    case Item::exit: quit(); return;
    case Item::locale: localModeClick(); return;
    case Item::remoto: remoteModeClick(); return;
    case Item::configport: {
        // Refused while a read or write is under way.
        const bool busy = !readWriteEnabled_ && sequence_.step() == LtStep::Idle;
        if (!busy) view_.openPortSelector();
        return;
    }
    case Item::khz12_5: spacingItemClick(false); return;
    case Item::khz25: spacingItemClick(true); return;
    case Item::italiano: view_.openHelp(); return;
    case Item::about: aboutClick(); return;
    case Item::copy: copyChannel(); return;
    case Item::paste: pasteChannel(false); return;
    case Item::paste_to_all: pasteChannel(true); return;
    default: break;
    }
    const std::string name = itemName(chosen);
    // Entries not handled above are sub-band or model names. modelItemClick ignores a name it does
    // not know.
    if (const int k = subBandOfItem(name)) subBandItemClick(k);
    else modelItemClick(name);
}

void MainForm::logoClicked() {
    // The web page opens only while reading and writing are enabled.
    if (readWriteEnabled_) view_.openWebPage();
}

void MainForm::button(Item clicked) {
    if (!item(clicked).enabled || !item(clicked).visible) return;
    switch (clicked) {
    case Item::LoadDef:
    case Item::LoadDef2:
        // Load and Read replace the table, so they ask first; Write only sends the table and does
        // not ask.
        if (mayReplaceChanges()) loadDefault();
        break;
    case Item::ReadData:
    case Item::ReadData2:
        if (mayReplaceChanges()) readDataClick();
        break;
    case Item::WriteData:
    case Item::WriteData2: writeDataClick(); break;
    case Item::TurnOnOff:
    case Item::TurnOnOff2: turnOnOffClick(); break;
    case Item::LTSaveCfg: ltSaveCfgClick(); break;
    case Item::LTExitRestore: ltExitRestoreClick(); break;
    case Item::LTStartTest: linkTestForm_.startStopTextTest(); break;
    case Item::LTRSSIStartStop: linkTestForm_.startStopSignalTest(); break;
    case Item::LTCounterReset: linkTestForm_.resetCounters(); break;
    case Item::Uscita:
    case Item::Uscita2: quit(); break;
    case Item::PassOption:
        // The port is closed before the service window opens, and nothing happens while reading
        // and writing are disabled.
        if (readWriteEnabled_) {
            closePortIfOpen();
            view_.openServiceWindow();
        }
        break;
    default: break;
    }
}

namespace {
// Pairs a button with the label that shows its hint, Info1 or Info2 according to the page the
// button sits on.
struct ItemHelp {
    Item item;
    Item label;
    const char* text;
};
const ItemHelp kItemHelps[] = {{Item::LoadDef, Item::Info1, "Load default values in all channels"},
                               {Item::LoadDef2, Item::Info2, "Load default values in all channels"},
                               {Item::Uscita, Item::Info1, "Exit from Program"},
                               {Item::Uscita2, Item::Info2, "Exit from program"},
                               {Item::ReadData, Item::Info1, "Read all channels"},
                               {Item::ReadData2, Item::Info2, "Read all channels"},
                               {Item::WriteData, Item::Info1, "Write all channels"},
                               {Item::WriteData2, Item::Info2, "Write all channels"}};
} // namespace

std::string MainForm::itemHelpText(Item pointed) const {
    for (const auto& h : kItemHelps)
        if (pointed == h.item) return h.text;
    if (pointed == Item::TurnOnOff || pointed == Item::TurnOnOff2) {
        // In Local mode the text follows the power state. For example SwitchingOn gives "Wait
        // until stop blinking". In other modes any state but Off gives the turn-off text.
        if (mode_ == Mode::Local)
            return power_ == Power::Off ? "Turn ON the radio modem and put it in configuration mode"
                   : power_ == Power::SwitchingOn ? "Wait until stop blinking"
                                                  : "Turn OFF the radio modem";
        return power_ == Power::Off ? "Turn ON the radio modem" : "Turn OFF the radio modem";
    }
    return {};
}

std::string MainForm::logoHelpText() const {
    return settings_.webAddress;
}

void MainForm::mouseMoveItem(Item pointed) {
    for (const auto& h : kItemHelps)
        if (pointed == h.item) {
            it(h.label).caption = h.text;
            return;
        }
    // Buttons that are neither in kItemHelps nor TurnOnOff leave the labels unchanged.
    if (pointed == Item::TurnOnOff || pointed == Item::TurnOnOff2)
        it(pointed == Item::TurnOnOff ? Item::Info1 : Item::Info2).caption = itemHelpText(pointed);
}

void MainForm::mouseMoveLogo(int logo) {
    // Logo 1 writes to Info1 and logo 2 to Info2; any other number writes to Info3.
    it(logo == 1 ? Item::Info1 : logo == 2 ? Item::Info2 : Item::Info3).caption = logoHelpText();
}

// ---- variants and sub-bands --------------------------------------------------------------------

std::optional<Item> MainForm::variantItem(int variant) const {
    // Variant 4 has two entries, chosen by channel 0's second-family flag. Numbers outside 1 to 4
    // give no entry.
    const bool second = field::kSecondFamily.on(table_.channel(0));
    switch (variant) {
    case 1: return Item::kt169;
    case 2: return Item::kt433;
    case 3: return Item::kt868;
    case 4: return second ? Item::meridan868 : Item::kt868h;
    default: return std::nullopt;
    }
}

void MainForm::selectVariant(int variant) {
    const std::optional<Item> checkedItem = variantItem(variant);
    // Without an entry the checks stay as they were, but currentVariant_ and the sub-band menu
    // still change.
    if (checkedItem)
        for (const auto& m : modelItems())
            itemOf(m.item).checked = itemNamed(m.item) == checkedItem;
    currentVariant_ = variant;
    showVariantSubBands(variant);
}

void MainForm::showVariantSubBands(int variant) {
    const auto rule = variantMenuRule(variant);
    if (!rule) return;
    // The lists are applied in the order enable, disable, show, hide, so a sub-band listed twice
    // keeps the later setting.
    for (int k : rule->enabled)
        itemOf(subBandItemName(k)).enabled = true;
    for (int k : rule->disabled)
        itemOf(subBandItemName(k)).enabled = false;
    for (int k : rule->madeVisible)
        itemOf(subBandItemName(k)).visible = true;
    for (int k : rule->madeHidden)
        itemOf(subBandItemName(k)).visible = false;
}

void MainForm::selectSubBand(int subBand) {
    // Outside 1 to 14 the checks are left alone, but the grid is still told the sub-band.
    if (subBand >= 1 && subBand <= 14)
        for (int k = 1; k <= 14; ++k)
            itemOf(subBandItemName(k)).checked = k == subBand;
    grid_.showSubBand(subBand);
}

void MainForm::modelItemClick(const std::string& name) {
    const ModelItem* model = nullptr;
    for (const auto& m : modelItems())
        if (name == m.item) model = &m;
    if (!model) return;
    // Clicking the checked first-family entry again does nothing, unless its variant is 4. The
    // flag is set before selectVariant because variantItem reads it to choose the variant-4 entry.
    if (!model->secondFamily && model->variant != 4 && item(name).checked) return;
    field::kSecondFamily.setOn(table_.channel(0), model->secondFamily);
    selectVariant(model->variant);
    subBandItemClick(model->defaultSubBand);
}

void MainForm::subBandItemClick(int k) {
    if (k < 1 || k > 14) return; // the hidden entry 15 does nothing
    selectSubBand(k);
    // Sub-bands 1 to 11 that are already current stop here after their entry is checked; 12 to 14
    // always reload. Sub-band 1 sets 12.5 kHz spacing and every other sub-band sets 25 kHz.
    if (k <= 11 && currentSubBand_ == k) return;
    currentSubBand_ = k;
    spacingItemClick(k != 1);
    it(Item::paste).enabled = false;
    it(Item::paste_to_all).enabled = false;
}

void MainForm::spacingItemClick(bool to25) {
    it(Item::khz12_5).checked = !to25;
    it(Item::khz25).checked = to25;
    // Every row loses its active check and gets the new spacing flag before the defaults reload.
    for (int r = 0; r < kRows; ++r) {
        setChecked(Ctl::ChAttivo, r, false);
        field::kSpacing25.setOn(table_.channel(r), to25);
    }
    loadDefault();
}

void MainForm::loadDefault() {
    // The plan for the current sub-band and spacing presets each channel's frequencies through the
    // grid. The default records are then written and the table is redrawn.
    runChannelPlan(currentSubBand_, spacing25(),
                   [this](int c, float value) { return grid_.presetFrequencies(c, value); });
    writeDefaultRecords(table_, currentSubBand_);
    showChannelTable();
}

// ---- copy and paste
// ------------------------------------------------------------------------------

void MainForm::copyChannel() {
    // The screen is stored first so the copy includes edits. If storing fails, nothing is copied
    // and paste keeps its state.
    if (!storeChannelTable()) return;
    copyChannelSettings(table_.channel(popupChannel_), copyBuffer_);
    it(Item::paste).enabled = true;
    it(Item::paste_to_all).enabled = true;
}

void MainForm::pasteChannel(bool toAll) {
    for (int c = 0; c < kRows; ++c) {
        // With toAll every row is overwritten, the copied one included. Otherwise only
        // popupChannel_ is.
        if (!toAll && c != popupChannel_) continue;
        copyChannelSettings(copyBuffer_, table_.channel(c));
    }
    showChannelTable();
}

// ---- modes, about, code dialog
// -----------------------------------------------------------------------

void MainForm::localModeClick() {
    setMode(Mode::Local);
    // The port is closed, the power state becomes Off and the sequence returns to SwitchOn, so the
    // modem must be switched on again before reading or writing.
    closePortIfOpen();
    setPower(Power::Off);
    sequence_.setStep(LtStep::SwitchOn);
    disableReadWriteButtons();
}

void MainForm::remoteModeClick() {
    setMode(Mode::Remote);
    // Only a modem that is on is reset; in any other power state only the mode changes.
    if (power_ == Power::On) {
        closePortIfOpen();
        setPower(Power::Off);
        sequence_.setStep(LtStep::SwitchOn);
        disableReadWriteButtons();
    }
}

void MainForm::aboutClick() {
    if (sequence_.step() == LtStep::Idle && !readWriteEnabled_) return;
    view_.openAbout();
}

void MainForm::codeDialogEnter(const std::string& text) {
    variantCode_ = text;
    // Sub-bands 1, 9 and 14 keep their power selector text and state in both branches. A power or
    // lab code unlocks both frequencies in every row. Any other text hides PassOption and, outside
    // those sub-bands, clears and disables the selectors.
    const bool free = currentSubBand_ == 1 || currentSubBand_ == 9 || currentSubBand_ == 14;
    if (text == settings_.codes.power || text == settings_.codes.lab) {
        for (int r = 0; r < kRows; ++r) {
            at(Ctl::RxFreq, r).locked = false;
            at(Ctl::TxFreq, r).locked = false;
            at(Ctl::PowerSel, r).enabled = true;
            if (!free) at(Ctl::PowerSel, r).text = "L";
        }
        it(Item::PassOption).visible = true;
    } else {
        if (!free)
            for (int r = 0; r < kRows; ++r) {
                at(Ctl::PowerSel, r).text.clear();
                at(Ctl::PowerSel, r).enabled = false;
            }
        it(Item::PassOption).visible = false;
    }
}

// Closing only records the text; no controls change.
void MainForm::codeDialogClosed(const std::string& text) {
    variantCode_ = text;
}

} // namespace telim
