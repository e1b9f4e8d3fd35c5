// The channel grid in the main window: the table shown with the menus' marks, stored with
// the focus on a field that cannot be, and what the grid asks of the window.
#include "forms/MainForm.h"

#include "model/RecordFields.h"
#include "model/Variants.h"

namespace telim {

bool MainForm::spacing25() const {
    return item(Item::khz25).checked;
}

void MainForm::showChannelTable() {
    // 1. variant
    selectVariant(subBandToVariant(currentSubBand_));
    if (currentSubBand_ == 1) it(Item::khz12_5).enabled = true;
    // 2. spacing marks, then the grid
    const bool wide = field::kSpacing25.on(table_.channel(0));
    it(Item::khz12_5).checked = !wide;
    it(Item::khz25).checked = wide;
    grid_.showTable();
}

bool MainForm::storeChannelTable() {
    // A number that does not fit its byte is refused before anything is stored: the
    // field is repaired as if it had been left, with its message, and keeps the focus.
    if (grid_.storeIfFit()) return true;
    sequence_.okFocused(false); // the focus goes to that field
    return false;
}

FieldEntryResult MainForm::enterValue(int row, const SchemaField& field, const std::string& value) {
    if (auto why = notShownReason(grid_, row, field))
        return {false, *why, false, RefusalReason::NotShown};
    FieldEntryResult result = telim::enterValue(grid_, row, field, value);
    // A field typed into and left keeps no focus request: the user is in another window.
    if (field.entry == FieldEntry::Number || field.entry == FieldEntry::Frequency)
        focusRequest_.reset();
    return result;
}

// ---- what the grid asks of the window ------------------------------------------------------

int MainForm::gridSubBand() const {
    return currentSubBand_;
}

bool MainForm::gridSpacing25() const {
    return spacing25();
}

bool MainForm::gridOneActiveChannelModel() const {
    return item(Item::kt868h).checked;
}

const std::string& MainForm::gridVariantCode() const {
    return variantCode_;
}

const UnlockCodes& MainForm::gridUnlockCodes() const {
    return settings_.codes;
}

void MainForm::gridBeep() {
    beep();
}

void MainForm::gridFocus(Ctl c, int r) {
    requestFocus(c, r);
}

void MainForm::gridStatus(int label, const std::string& text) {
    if (label == 2) setErrMsg2(text);
    else setErrMsg1(text);
}

void MainForm::gridActiveGroupChanged(bool editItemsVisible, std::optional<int> popupChannel) {
    for (Item m : {Item::copy, Item::paste, Item::paste_to_all})
        it(m).visible = editItemsVisible;
    if (popupChannel) popupChannel_ = *popupChannel;
}

} // namespace telim
