// The channel grid in the main window: field events, the active group's menu entries,
// the model and sub-band menus, the defaults, copy and paste, and the code dialog.
#include "forms/ChannelGridPresenter.h"

#include "device/PwSavOffTicks.h"
#include "device/ReceivedImage.h"
#include "device/WriteAck.h"
#include "files/ConfigFileData.h"
#include "forms/FormSettings.h"
#include "forms/MainFormView.h"
#include "forms/ScreenState.h"
#include "model/ActiveGroup.h"
#include "model/CodeTables.h"
#include "model/DefaultPlan.h"
#include "model/FieldRules.h"
#include "model/Numbers.h"
#include "model/OptionHelp.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

#include <array>

namespace telim {

namespace {
// Maps a menu entry's name back to its sub-band by comparing it with entries 1 to 15; 0 means no
// match, which callers test as false.
int subBandOfItem(const std::string& name) {
    for (int k = 1; k <= 15; ++k)
        if (name == subBandItemName(k)) return k;
    return 0;
}
} // namespace

// Rows are labelled from 1 on both tabs, so row 0 shows "Channel 1".
ChannelGridPresenter::ChannelGridPresenter(MainFormParts& parts) : parts_(parts) {
    for (int r = 0; r < kRows; ++r) {
        grid_.at(Ctl::LabelChan, r).text = "Channel " + std::to_string(r + 1);
        grid_.at(Ctl::LabelChan2, r).text = "Channel " + std::to_string(r + 1);
    }
}

bool ChannelGridPresenter::spacing25() const {
    // The current spacing is read from the 25 kHz menu mark; showChannelTable and spacingItemClick
    // keep that mark in step with the table.
    return parts_.screen.item(Item::khz25).checked;
}

// ---- field events -----------------------------------------------------------------------------

void ChannelGridPresenter::focusOut(Ctl c, int r) {
    // Leaving an active box stores the whole table instead of repairing a single field.
    if (c == Ctl::ChAttivo) storeChannelTable();
    else grid_.leaveField(c, r);
}

std::string ChannelGridPresenter::helpText(Ctl c, int r) const {
    // Fields with a known kind take their help from the rules, frequencies and labels have fixed
    // texts, and anything else is looked up by the control's name, with a text that depends on the
    // row's Rt485 box.
    if (auto kind = kindOfCtl(c)) return fieldHelpText(*kind);
    if (c == Ctl::RxFreq) return "Set receive frequency   (F5 to decrement  F6 to increment)";
    if (c == Ctl::TxFreq) return "Set transmit frequency   (F5 to decrement  F6 to increment)";
    if (c == Ctl::ChAttivo || c == Ctl::ChAttivo2) {
        std::array<bool, kRows> boxes{};
        for (int i = 0; i < kRows; ++i)
            boxes[static_cast<std::size_t>(i)] = row(Ctl::ChAttivo, i).checked;
        return activeBoxHelp(boxes, r);
    }
    if (c == Ctl::LabelChan || c == Ctl::LabelChan2)
        return "For copy and paste function press right mouse button";
    return optionHelpText(ctlName(c), row(Ctl::Rt485, r).checked);
}

void ChannelGridPresenter::mouseMove(Ctl c, int r) {
    // Controls on the advanced tab default to the second info line and others to the first; a
    // field kind or a named option overrides that.
    int label = ctlOnAdvancedTab(c) ? 2 : 1;
    if (auto kind = kindOfCtl(c)) label = messageLabelOf(*kind);
    else if (c != Ctl::RxFreq && c != Ctl::TxFreq && c != Ctl::ChAttivo && c != Ctl::ChAttivo2 &&
             c != Ctl::LabelChan && c != Ctl::LabelChan2)
        label = optionHelpLabel(ctlName(c));
    parts_.screen.it(label == 2 ? Item::Info2 : Item::Info1).caption = helpText(c, r);
}

void ChannelGridPresenter::labelMousePress(bool rightButton) {
    if (!rightButton) return;
    // Leave the focused field (so it is checked) and come back to it.
    parts_.view.sendTab(false);
    parts_.view.sendTab(true);
}

void ChannelGridPresenter::labelMouseRelease(int r, bool rightButton) {
    if (!rightButton) return;
    // The released row becomes the channel that copy and paste act on.
    popupChannel_ = r;
    parts_.view.showEditPopup();
}

bool ChannelGridPresenter::focusNextRow(const FocusTarget& focused, int step) {
    int r = focused.row;
    // At most five further rows are tried, wrapping round, which with six rows is every other row:
    // from row 5 with step 1 the tries are 0, 1, 2, 3, 4. Adding kRows keeps step -1 from row 0
    // non-negative: (0 - 1 + 6) % 6 = 5.
    for (int tries = 0; tries < 5; ++tries) {
        r = (r + step + kRows) % kRows;
        const ControlState& s = row(focused.ctl, r);
        if (s.enabled && s.visible) {
            parts_.screen.requestFocus(focused.ctl, r);
            return true;
        }
    }
    return false;
}

void ChannelGridPresenter::stepFrequency(const FocusTarget& focused, bool up) {
    const CheckedFrequency stepped =
        telim::stepFrequency(row(focused.ctl, focused.row).text, up, spacing25(), grid_.limits());
    grid_.at(focused.ctl, focused.row).text = stepped.text;
}

// ---- the table on screen ------------------------------------------------------------------------

void ChannelGridPresenter::showChannelTable() {
    ScreenState& screen = parts_.screen;
    // 1. variant
    selectVariant(subBandToVariant(currentSubBand_));
    if (currentSubBand_ == 1) screen.it(Item::khz12_5).enabled = true;
    // 2. spacing marks, then the grid
    const bool wide = field::kSpacing25.on(table_.channel(0));
    screen.it(Item::khz12_5).checked = !wide;
    screen.it(Item::khz25).checked = wide;
    grid_.showTable();
}

bool ChannelGridPresenter::storeChannelTable() {
    // A number that does not fit its byte is refused before anything is stored: the
    // field is repaired as if it had been left, with its message, and keeps the focus.
    return grid_.storeIfFit();
}

FieldEntryResult ChannelGridPresenter::enterValue(int row, const SchemaField& field,
                                                  const std::string& value) {
    // A field the window hides is refused before any rule runs, with the NotShown reason.
    if (auto why = notShownReason(grid_, row, field))
        return {false, *why, false, RefusalReason::NotShown};
    FieldEntryResult result = telim::enterValue(grid_, row, field, value);
    // A field typed into and left keeps no focus request: the user is in another window.
    if (field.entry == FieldEntry::Number || field.entry == FieldEntry::Frequency)
        parts_.screen.dropFocusRequest();
    return result;
}

void ChannelGridPresenter::computeTicks() {
    std::array<double, kRows> offTimes{};
    int active = 0;
    for (int c = 0; c < kRows; ++c) {
        // The off time is the number at the start of each row's text, and active counts the
        // checked boxes on the first tab.
        offTimes[static_cast<std::size_t>(c)] = leadingNumber(row(Ctl::PwSavOff, c).text);
        if (row(Ctl::ChAttivo, c).checked) ++active;
    }
    computePwSavOffTicks(table_, offTimes, active);
}

// ---- variants and sub-bands --------------------------------------------------------------------

std::optional<Item> ChannelGridPresenter::variantItem(int variant) const {
    // The family flag is kept in channel 0's record and decides which entry variant 4 marks, so it
    // must be set before selectVariant is called.
    const bool second = field::kSecondFamily.on(table_.channel(0));
    switch (variant) {
    case 1: return Item::kt169;
    case 2: return Item::kt433;
    case 3: return Item::kt868;
    case 4: return second ? Item::meridan868 : Item::kt868h;
    default: return std::nullopt;
    }
}

void ChannelGridPresenter::selectVariant(int variant) {
    const std::optional<Item> checkedItem = variantItem(variant);
    // With no item for the variant the model marks stay as they were, but the variant is still
    // stored and its sub-band rule applied; otherwise only the variant's own entry ends up
    // checked.
    if (checkedItem)
        for (const auto& m : modelItems())
            parts_.screen.itemOf(m.item).checked = itemNamed(m.item) == checkedItem;
    currentVariant_ = variant;
    showVariantSubBands(variant);
}

void ChannelGridPresenter::showVariantSubBands(int variant) {
    const auto rule = variantMenuRule(variant);
    // A variant without a menu rule leaves every sub-band entry as it is.
    if (!rule) return;
    ScreenState& screen = parts_.screen;
    for (int k : rule->enabled)
        screen.itemOf(subBandItemName(k)).enabled = true;
    for (int k : rule->disabled)
        screen.itemOf(subBandItemName(k)).enabled = false;
    for (int k : rule->madeVisible)
        screen.itemOf(subBandItemName(k)).visible = true;
    for (int k : rule->madeHidden)
        screen.itemOf(subBandItemName(k)).visible = false;
}

void ChannelGridPresenter::selectSubBand(int subBand) {
    // A sub-band outside 1 to 14 changes no marks but is still passed to the grid.
    if (subBand >= 1 && subBand <= 14)
        for (int k = 1; k <= 14; ++k)
            parts_.screen.itemOf(subBandItemName(k)).checked = k == subBand;
    grid_.showSubBand(subBand);
}

void ChannelGridPresenter::lockModelItems(int variant) {
    const std::optional<Item> enabled = variantItem(variant);
    for (const auto& m : modelItems())
        parts_.screen.itemOf(m.item).enabled = enabled && itemNamed(m.item) == enabled;
}

bool ChannelGridPresenter::menuEntryReloadsDefaults(Item chosen) const {
    // As subBandItemClick decides: a sub-band of 12 to 14 always reloads, another only
    // when it is not the current one.
    const auto reloads = [this](int k) {
        // With sub-band 3 current, choosing 3 gives false, 5 gives true, and 12 gives true even if
        // it is current.
        return k >= 1 && k <= 14 && (k > 11 || k != currentSubBand_);
    };
    if (chosen == Item::khz12_5 || chosen == Item::khz25) return true;
    const std::string name = itemName(chosen);
    if (const int k = subBandOfItem(name)) return reloads(k);
    if (const ModelItem* model = modelItem(name)) {
        // As modelItemClick decides.
        if (!model->secondFamily && model->variant != 4 && parts_.screen.item(chosen).checked)
            return false;
        return reloads(model->defaultSubBand);
    }
    return false;
}

void ChannelGridPresenter::modelItemClick(const std::string& name) {
    const ModelItem* model = nullptr;
    for (const auto& m : modelItems())
        if (name == m.item) model = &m;
    if (!model) return;
    // Clicking the checked entry of a first-family model outside variant 4 does nothing;
    // second-family and variant-4 entries always go through.
    if (!model->secondFamily && model->variant != 4 && parts_.screen.item(name).checked) return;
    // The family is set first because selectVariant reads it through variantItem to pick the entry
    // to mark.
    field::kSecondFamily.setOn(table_.channel(0), model->secondFamily);
    selectVariant(model->variant);
    subBandItemClick(model->defaultSubBand);
}

void ChannelGridPresenter::subBandItemClick(int k) {
    if (k < 1 || k > 14) return; // the hidden entry 15 does nothing
    selectSubBand(k);
    // For sub-bands 1 to 11, choosing the current one only updates the marks; 12 to 14 always
    // reload. With 3 current, clicking 3 stops here.
    if (k <= 11 && currentSubBand_ == k) return;
    currentSubBand_ = k;
    // Sub-band 1 takes 12.5 kHz and every other 25 kHz; this clears the active boxes and loads the
    // defaults.
    spacingItemClick(k != 1);
    // The copy buffer belongs to the previous sub-band, so paste is switched off.
    forbidPaste();
}

void ChannelGridPresenter::spacingItemClick(bool to25) {
    parts_.screen.it(Item::khz12_5).checked = !to25;
    parts_.screen.it(Item::khz25).checked = to25;
    for (int r = 0; r < kRows; ++r) {
        // Each active box is unchecked through its click rules before that row's spacing flag
        // changes.
        setChecked(Ctl::ChAttivo, r, false);
        field::kSpacing25.setOn(table_.channel(r), to25);
    }
    loadDefault();
}

void ChannelGridPresenter::loadDefault() {
    // The plan presets each channel's frequencies through the grid, then the sub-band's default
    // records are written, and the table is shown again, which refreshes the marks from channel 0.
    runChannelPlan(currentSubBand_, spacing25(),
                   [this](int c, float value) { return grid_.presetFrequencies(c, value); });
    writeDefaultRecords(table_, currentSubBand_);
    showChannelTable();
}

// ---- copy and paste
// -------------------------------------------------------------------------------

void ChannelGridPresenter::forbidPaste() {
    parts_.screen.it(Item::paste).enabled = false;
    parts_.screen.it(Item::paste_to_all).enabled = false;
}

void ChannelGridPresenter::copyChannel() {
    // A value that does not fit its byte stops the copy, so the buffer only ever holds stored
    // values.
    if (!storeChannelTable()) return;
    copyChannelSettings(table_.channel(popupChannel_), copyBuffer_);
    parts_.screen.it(Item::paste).enabled = true;
    parts_.screen.it(Item::paste_to_all).enabled = true;
}

void ChannelGridPresenter::pasteChannel(bool toAll) {
    for (int c = 0; c < kRows; ++c) {
        // With toAll, every channel takes the buffer, the pop-up channel included.
        if (!toAll && c != popupChannel_) continue;
        copyChannelSettings(copyBuffer_, table_.channel(c));
    }
    showChannelTable();
}

// ---- configurations from files and modems ------------------------------------------------------

void ChannelGridPresenter::showFileData(const ConfigFileData& data) {
    // The comparison comes before the assignment: paste stays allowed only while the sub-band is
    // unchanged.
    if (data.subBand != currentSubBand_) forbidPaste();
    currentSubBand_ = data.subBand;
    data.applyTo(table_);
    selectVariant(subBandToVariant(currentSubBand_));
    selectSubBand(currentSubBand_);
    for (const auto& m : modelItems())
        parts_.screen.itemOf(m.item).enabled = true;
    showChannelTable();
}

void ChannelGridPresenter::showReceivedImage(const ReceivedImage& image) {
    // A channel copied under another sub-band or family may not be pasted.
    const bool tableFamily = field::kSecondFamily.on(table_.channel(0));
    // The image is compared against the table before it is copied in, since the copy replaces the
    // table's records.
    if (image.secondFamily != tableFamily || image.subBand != currentSubBand_) forbidPaste();
    image.copyInto(table_);
    currentSubBand_ = image.subBand;
    const int variant = subBandToVariant(currentSubBand_);
    selectVariant(variant);
    selectSubBand(currentSubBand_);
    // Only the modem's own model remains choosable.
    lockModelItems(variant);
    showChannelTable();
}

void ChannelGridPresenter::showWrittenSubBand(int subBand) {
    currentSubBand_ = subBand;
    const int variant = subBandToVariant(currentSubBand_);
    selectVariant(variant);
    selectSubBand(currentSubBand_);
    lockModelItems(variant);
}

void ChannelGridPresenter::takeModemBand(const WriteAck& ack) {
    // Channel 0 takes the modem's family before selectVariant reads it to choose the model entry.
    applyFamilyAfterMismatch(table_.channel(0), ack.secondFamily);
    currentSubBand_ = ack.answerSubBand;
    selectVariant(subBandToVariant(currentSubBand_));
    selectSubBand(currentSubBand_);
    // The defaults are reloaded for the modem's sub-band, at 12.5 kHz for sub-band 1 and 25 kHz
    // otherwise.
    spacingItemClick(currentSubBand_ != 1);
    forbidPaste();
}

// ---- the code dialog
// -------------------------------------------------------------------------------

void ChannelGridPresenter::codeDialogEnter(const std::string& text) {
    variantCode_ = text;
    // In sub-bands 1, 9 and 14 the power field's text is left as it is whichever code is entered.
    const bool free = currentSubBand_ == 1 || currentSubBand_ == 9 || currentSubBand_ == 14;
    const UnlockCodes& codes = parts_.settings.codes;
    // Either code unlocks both frequency fields on every row, enables power and shows PassOption;
    // outside the free sub-bands power becomes "L".
    if (text == codes.power || text == codes.lab) {
        for (int r = 0; r < kRows; ++r) {
            grid_.at(Ctl::RxFreq, r).locked = false;
            grid_.at(Ctl::TxFreq, r).locked = false;
            grid_.at(Ctl::PowerSel, r).enabled = true;
            if (!free) grid_.at(Ctl::PowerSel, r).text = "L";
        }
        parts_.screen.it(Item::PassOption).visible = true;
    } else {
        // Any other text clears and disables power only outside the free sub-bands; the frequency
        // fields' lock is not changed here.
        if (!free)
            for (int r = 0; r < kRows; ++r) {
                grid_.at(Ctl::PowerSel, r).text.clear();
                grid_.at(Ctl::PowerSel, r).enabled = false;
            }
        parts_.screen.it(Item::PassOption).visible = false;
    }
}

// ---- what the grid asks of the window ------------------------------------------------------

bool ChannelGridPresenter::gridOneActiveChannelModel() const {
    // The one-active-channel rule follows the kt868h menu mark.
    return parts_.screen.item(Item::kt868h).checked;
}

const UnlockCodes& ChannelGridPresenter::gridUnlockCodes() const {
    return parts_.settings.codes;
}

void ChannelGridPresenter::gridBeep() {
    parts_.screen.beep();
}

void ChannelGridPresenter::gridFocus(Ctl c, int r) {
    parts_.screen.requestFocus(c, r);
}

void ChannelGridPresenter::gridStatus(int label, const std::string& text) {
    // Label 2 goes to the second message line, and any other value to the first.
    if (label == 2) parts_.screen.setErrMsg2(text);
    else parts_.screen.setErrMsg1(text);
}

void ChannelGridPresenter::gridActiveGroupChanged(bool editItemsVisible,
                                                  std::optional<int> popupChannel) {
    for (Item m : {Item::copy, Item::paste, Item::paste_to_all})
        parts_.screen.it(m).visible = editItemsVisible;
    // Without a value from the grid, the pop-up channel stays as it was.
    if (popupChannel) popupChannel_ = *popupChannel;
}

} // namespace telim
