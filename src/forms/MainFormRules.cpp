// Field events, option interlocks, the active channel group and the key preview.
#include "forms/MainForm.h"

#include "model/ActiveGroup.h"
#include "model/ChannelSchema.h"
#include "model/FieldRules.h"
#include "model/OptionHelp.h"

namespace telim {

// ---- check boxes ----------------------------------------------------------------------------

void MainForm::setChecked(Ctl c, int r, bool value) {
    grid_.setChecked(c, r, value);
}

// ---- the active channel group ---------------------------------------------------------------

// ---- field events -----------------------------------------------------------------------------

void MainForm::textEdited(Ctl c, int r, const std::string& text) {
    grid_.textEdited(c, r, text);
}

void MainForm::keyUp(Ctl c, int r) {
    grid_.keyUp(c, r);
}

void MainForm::focusIn(Ctl c, int) {
    // Focus on a grid field means the link test's OK button is not focused.
    sequence_.okFocused(false);
    grid_.showFieldMessage(c);
}

void MainForm::focusInItem(Item item) {
    // Only LTSaveCfg counts as the OK button having the focus.
    sequence_.okFocused(item == Item::LTSaveCfg);
}

void MainForm::focusInStepTabs() {
    sequence_.okFocused(false);
}

void MainForm::focusOut(Ctl c, int r) {
    // Leaving an active-channel box stores the whole table; any other field is checked by the grid
    // as it is left.
    if (c == Ctl::ChAttivo) storeChannelTable();
    else grid_.leaveField(c, r);
}

void MainForm::click(Ctl c, int r) {
    grid_.click(c, r);
}

std::string MainForm::helpText(Ctl c, int r) const {
    // Field kinds are tried first, then the two frequencies, the active boxes and the channel
    // labels; any other control gets option help, which depends on that row's Rt485 box.
    if (auto kind = kindOfCtl(c)) return fieldHelpText(*kind);
    if (c == Ctl::RxFreq) return "Set receive frequency   (F5 to decrement  F6 to increment)";
    if (c == Ctl::TxFreq) return "Set transmit frequency   (F5 to decrement  F6 to increment)";
    if (c == Ctl::ChAttivo || c == Ctl::ChAttivo2) {
        // The active boxes' help is built from every row's ChAttivo state, even when ChAttivo2 was
        // pointed at.
        std::array<bool, kRows> boxes{};
        for (int i = 0; i < kRows; ++i)
            boxes[static_cast<std::size_t>(i)] = row(Ctl::ChAttivo, i).checked;
        return activeBoxHelp(boxes, r);
    }
    if (c == Ctl::LabelChan || c == Ctl::LabelChan2)
        return "For copy and paste function press right mouse button";
    return optionHelpText(ctlName(c), row(Ctl::Rt485, r).checked);
}

void MainForm::mouseMove(Ctl c, int r) {
    // The line defaults to Info2 on the advanced tab and Info1 elsewhere; a field kind or an
    // option's own label overrides it, while frequencies, active boxes and channel labels keep the
    // default.
    int label = ctlOnAdvancedTab(c) ? 2 : 1;
    if (auto kind = kindOfCtl(c)) label = messageLabelOf(*kind);
    else if (c != Ctl::RxFreq && c != Ctl::TxFreq && c != Ctl::ChAttivo && c != Ctl::ChAttivo2 &&
             c != Ctl::LabelChan && c != Ctl::LabelChan2)
        label = optionHelpLabel(ctlName(c));
    it(label == 2 ? Item::Info2 : Item::Info1).caption = helpText(c, r);
}

// ---- channel labels and the Edit pop-up --------------------------------------------------------

void MainForm::labelMousePress(Ctl, int, bool rightButton) {
    // Only the right button does anything; a left press is ignored.
    if (!rightButton) return;
    // Leave the focused field (so it is checked) and come back to it.
    view_.sendTab(false);
    view_.sendTab(true);
}

void MainForm::labelMouseRelease(Ctl, int r, bool rightButton) {
    if (!rightButton) return;
    // The row is kept so that the Edit pop-up's commands act on this channel.
    popupChannel_ = r;
    view_.showEditPopup();
}

// ---- key preview
// ---------------------------------------------------------------------------------

KeyOutcome MainForm::keyDown(const KeyContext& key, const std::optional<FocusTarget>& focused) {
    KeyOutcome out;
    // Ctl::Count marks a focus on a named item rather than a grid field.
    const bool onField = focused && focused->ctl != Ctl::Count;
    switch (key.key) {
    case Key::Enter:
        view_.sendTab(false);
        out.consumed = true;
        break;
    case Key::Right:
        // Right moves to the next field only when the caret is already at the end of the text.
        if (onField && ctlIsTextField(focused->ctl) && key.caret == key.textLength) {
            view_.sendTab(false);
            out.consumed = true;
        }
        break;
    case Key::Left: {
        if (!onField || !ctlIsTextField(focused->ctl)) break;
        int caret = key.caret;
        // With a selection, the caret counts as 1 and is placed there, so this Left stays in the
        // field instead of tabbing back.
        if (key.hasSelection) {
            caret = 1;
            out.setCaret = 1;
        }
        if (caret == 0) {
            view_.sendTab(true);
            out.consumed = true;
        }
        break;
    }
    case Key::Up:
    case Key::Down: {
        // Up and Down do nothing on the link test tab (2).
        if (tab_ == 2 || !onField || !ctlIsTextField(focused->ctl)) break;
        const int step = key.key == Key::Up ? -1 : 1;
        int r = focused->row;
        for (int tries = 0; tries < 5; ++tries) {
            // The row wraps around, so Up from row 0 goes to row kRows-1; at most five rows are
            // tried before the key falls back to a forward Tab.
            r = (r + step + kRows) % kRows;
            const ControlState& s = row(focused->ctl, r);
            if (s.enabled && s.visible) {
                requestFocus(focused->ctl, r);
                out.consumed = true;
                return out;
            }
        }
        view_.sendTab(false);
        out.consumed = true;
        break;
    }
    case Key::F5:
    case Key::F6:
        if (onField && (focused->ctl == Ctl::RxFreq || focused->ctl == Ctl::TxFreq)) {
            // F6 steps the frequency up and F5 steps it down, using the current spacing and the
            // grid's limits.
            const CheckedFrequency stepped =
                stepFrequency(row(focused->ctl, focused->row).text, key.key == Key::F6, spacing25(),
                              grid_.limits());
            at(focused->ctl, focused->row).text = stepped.text;
            out.consumed = true;
        }
        break;
    case Key::J:
        // Shift+Alt+J opens the code dialog only while read and write are enabled.
        if (key.shift && key.alt && readWriteEnabled_) {
            view_.openCodeDialog();
            out.consumed = true;
        }
        break;
    case Key::Other: break;
    }
    return out;
}

} // namespace telim
