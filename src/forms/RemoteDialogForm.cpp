/*
 * Holds the remote address dialog's four texts, shows each field's help in the host's help lines,
 * and checks the texts on OK. load brings back the texts of the last accepted OK and clears the
 * focus and the confirmation. ok either clears the failing field, reports why and names it for
 * focus, or keeps the texts and the target as confirmed.
 */
#include "forms/RemoteDialogForm.h"

#include "device/RemoteDialogCheck.h"

namespace telim {

namespace {
const char* const kFieldHelp[RemoteDialogForm::kFields] = {
    "Insert remote system code (0 to 63)", "Insert digipeater address ; leave blank if not used",
    "Insert target address (1 to 255)", "Insert remote PwSavOff value (0 to 240)"};

// Indices outside 0..3 are ignored by editing and mouse-move and give empty help.
bool inRange(int i) {
    return i >= 0 && i < RemoteDialogForm::kFields;
}
} // namespace

void RemoteDialogForm::load() {
    host_.showHelpLines("Insert: System code, Digipeaters(if used) and Target address");
    texts_ = confirmedTexts_;
    focus_ = -1;
    confirmed_ = false;
}

void RemoteDialogForm::fieldEdited(int i, const std::string& text) {
    if (inRange(i)) texts_[static_cast<std::size_t>(i)] = text;
}

std::string RemoteDialogForm::fieldHelp(int i) {
    return inRange(i) ? kFieldHelp[i] : "";
}

void RemoteDialogForm::fieldMouseMove(int i) {
    if (inRange(i)) host_.showHelpLines(kFieldHelp[i]);
}

bool RemoteDialogForm::ok() {
    const RemoteDialogCheck check =
        checkRemoteDialog({texts_[System], texts_[Digi], texts_[Target], texts_[PwSavOff]});
    if (!check.ok) {
        // The failing field is mapped to the dialog's order; only that field's text is cleared,
        // and the others stay for correction.
        Field field = System;
        switch (check.failingField) {
        case RemoteField::System: field = System; break;
        case RemoteField::Digi: field = Digi; break;
        case RemoteField::Target: field = Target; break;
        case RemoteField::PwSavOff: field = PwSavOff; break;
        }
        texts_[field].clear();
        host_.showStatus(check.message);
        focus_ = field;
        return false;
    }
    // These texts are what load brings back the next time the dialog opens.
    confirmedTexts_ = texts_;
    target_ = {check.system, check.digipeaters, check.target, check.pwSavOff};
    confirmed_ = true;
    focus_ = -1;
    return true;
}

} // namespace telim
