// Field events, option interlocks, the active channel group and the key preview.
#include "forms/MainForm.h"

#include "model/ActiveGroup.h"
#include "model/ChannelSchema.h"
#include "model/FieldRules.h"
#include "model/OptionHelp.h"

namespace telim {

namespace {

/// The control of a numeric kind.
Ctl ctlOfKind(int kind) {
    for (const SchemaField& f : channelSchema())
        if (f.kind && static_cast<int>(*f.kind) == kind) return ctlOfField(f.id);
    return Ctl::Count;
}

/// The per-channel fields of a row that the active group shows and hides together: every
/// field but the active boxes themselves.
bool isRowField(Ctl c) {
    const auto id = fieldOfCtl(c);
    return id && *id != FieldId::Active;
}

} // namespace

// ---- check boxes ----------------------------------------------------------------------------

void MainForm::setChecked(Ctl c, int r, bool value) {
    if (row(c, r).checked == value) return;
    at(c, r).checked = value;
    runClickRules(c, r);
}

void MainForm::clearAndDisable(Ctl c, int r) {
    setChecked(c, r, false);
    at(c, r).enabled = false;
}

void MainForm::showStored(Ctl c, int r) {
    at(c, r).text = std::to_string(schemaField(*fieldOfCtl(c)).at.get(table_.channel(r)));
}

void MainForm::runClickRules(Ctl c, int r) {
    const bool on = row(c, r).checked;
    switch (c) {
    case Ctl::Ack:
        if (on) {
            clearAndDisable(Ctl::Broad, r);
            clearAndDisable(Ctl::Echo, r);
            at(Ctl::Nak2Dte, r).enabled = true;
            at(Ctl::Repeat, r).enabled = true;
        } else {
            at(Ctl::Broad, r).enabled = true;
            at(Ctl::Echo, r).enabled = true;
            clearAndDisable(Ctl::Nak2Dte, r);
            at(Ctl::Repeat, r).text = "0";
            at(Ctl::Repeat, r).enabled = false;
        }
        break;
    case Ctl::Broad:
        if (on) {
            clearAndDisable(Ctl::Ack, r);
            at(Ctl::Repeat, r).text = "0";
            at(Ctl::Repeat, r).enabled = false;
            clearAndDisable(Ctl::Nak2Dte, r);
            clearAndDisable(Ctl::Echo, r);
            setChecked(Ctl::Add2Dte, r, false);
            setChecked(Ctl::RxAddForTx, r, false);
            at(Ctl::Add2Dte, r).enabled = false;
            at(Ctl::RxAddForTx, r).enabled = false;
            clearAndDisable(Ctl::AddFromDte, r);
        } else {
            for (Ctl f : {Ctl::Ack, Ctl::Echo, Ctl::Add2Dte, Ctl::RxAddForTx, Ctl::AddFromDte})
                at(f, r).enabled = true;
        }
        break;
    case Ctl::Echo:
        if (on) {
            clearAndDisable(Ctl::Broad, r);
            clearAndDisable(Ctl::Ack, r);
            at(Ctl::Repeat, r).text = "0";
            at(Ctl::Repeat, r).enabled = false;
            clearAndDisable(Ctl::Nak2Dte, r);
        } else {
            at(Ctl::Broad, r).enabled = true;
            at(Ctl::Ack, r).enabled = true;
        }
        break;
    case Ctl::AddFromDte:
        if (on) {
            clearAndDisable(Ctl::RxAddForTx, r);
            at(Ctl::SysCode, r).text = "1";
            at(Ctl::TarAdr, r).text = "2";
            at(Ctl::DigAdr, r).text = "0";
            for (Ctl f : {Ctl::SysCode, Ctl::TarAdr, Ctl::DigAdr})
                at(f, r).enabled = false;
            clearAndDisable(Ctl::Broad, r);
        } else {
            at(Ctl::RxAddForTx, r).enabled = true;
            for (Ctl f : {Ctl::SysCode, Ctl::TarAdr, Ctl::DigAdr})
                at(f, r).enabled = true;
            showStored(Ctl::SysCode, r);
            showStored(Ctl::TarAdr, r);
            showStored(Ctl::DigAdr, r);
            at(Ctl::Broad, r).enabled = true;
        }
        break;
    case Ctl::RxAddForTx:
        if (on) {
            clearAndDisable(Ctl::AddFromDte, r);
            at(Ctl::TarAdr, r).text = "2";
            at(Ctl::DigAdr, r).text = "0";
            at(Ctl::TarAdr, r).enabled = false;
            at(Ctl::DigAdr, r).enabled = false;
        } else {
            at(Ctl::AddFromDte, r).enabled = true;
            at(Ctl::TarAdr, r).enabled = true;
            at(Ctl::DigAdr, r).enabled = true;
            showStored(Ctl::TarAdr, r);
            showStored(Ctl::DigAdr, r);
        }
        break;
    case Ctl::Rt485:
        if (on) clearAndDisable(Ctl::Cts485, r);
        else at(Ctl::Cts485, r).enabled = true;
        break;
    case Ctl::Cts485:
        if (on) {
            at(Ctl::TimeDtx, r).text = "0";
            at(Ctl::TimeDtx, r).enabled = false;
        } else {
            at(Ctl::TimeDtx, r).enabled = true;
            showStored(Ctl::TimeDtx, r);
        }
        break;
    case Ctl::ChAttivo: activeClick(r); break;
    case Ctl::ChAttivo2: setChecked(Ctl::ChAttivo, r, on); break;
    default: break;
    }
}

// ---- the active channel group ---------------------------------------------------------------

void MainForm::setRowVisible(int r, bool visible, bool frequenciesToo) {
    for (int k = 0; k < kCtlCount; ++k) {
        const Ctl f = static_cast<Ctl>(k);
        if (!isRowField(f)) continue;
        if (!frequenciesToo && (f == Ctl::RxFreq || f == Ctl::TxFreq)) continue;
        at(f, r).visible = visible;
    }
}

void MainForm::activeClick(int i) {
    std::array<bool, kRows> boxes{};
    for (int r = 0; r < kRows; ++r)
        boxes[static_cast<std::size_t>(r)] = row(Ctl::ChAttivo, r).checked;
    const ActiveGroupOutcome out =
        applyActiveClick(boxes, i, currentSubBand_, item(Item::kt868h).checked);
    for (int r = 0; r < kRows; ++r) {
        const bool on = out.active[static_cast<std::size_t>(r)];
        at(Ctl::ChAttivo, r).checked = on;
        at(Ctl::ChAttivo2, r).checked = on;
        switch (out.rows[static_cast<std::size_t>(r)]) {
        case RowShow::All: setRowVisible(r, true); break;
        case RowShow::Hidden: setRowVisible(r, false); break;
        case RowShow::FrequenciesOnly:
            setRowVisible(r, false);
            at(Ctl::RxFreq, r).visible = true;
            at(Ctl::TxFreq, r).visible = true;
            break;
        }
    }
    for (Item m : {Item::copy, Item::paste, Item::paste_to_all})
        it(m).visible = out.editItemsVisible;
    if (out.popupChannel) popupChannel_ = *out.popupChannel;
}

// ---- field events -----------------------------------------------------------------------------

void MainForm::textEdited(Ctl c, int r, const std::string& text) {
    at(c, r).text = text;
    if (c == Ctl::SysCode && sysCodeMustBecome63(text, variantCode_, settings_.codes))
        at(c, r).text = "63";
}

void MainForm::keyUp(Ctl c, int r) {
    if (!ctlIsTextField(c)) return;
    if (row(c, r).text.find(' ') != std::string::npos) at(c, r).text.clear();
    if (c == Ctl::SysCode && sysCodeMustBecome63(row(c, r).text, variantCode_, settings_.codes))
        at(c, r).text = "63";
}

void MainForm::focusIn(Ctl c, int r) {
    focused_ = FocusTarget{c, r, {}};
    if (c == Ctl::RxFreq) {
        setErrMsg1(rxFreqMessage_);
    } else if (c == Ctl::TxFreq) {
        setErrMsg1(txFreqMessage_);
    } else if (auto kind = kindOfCtl(c)) {
        fieldKind_ = static_cast<int>(*kind);
        const std::string& message = fieldMessages_[static_cast<std::size_t>(fieldKind_ - 1)];
        if (messageLabelOf(*kind) == 1) setErrMsg1(message);
        else setErrMsg2(message);
    }
}

void MainForm::focusInItem(const std::string& name) {
    focused_ = FocusTarget{Ctl::Count, 0, name};
}

void MainForm::focusOut(Ctl c, int r) {
    if (c == Ctl::RxFreq || c == Ctl::TxFreq) {
        frequencyFocusOut(c, r);
    } else if (kindOfCtl(c)) {
        numericFocusOut(c, r);
    } else if (c == Ctl::ChAttivo) {
        storeChannelTable();
    }
}

void MainForm::numericFocusOut(Ctl c, int r) {
    const FieldKind kind = *kindOfCtl(c);
    fieldKind_ = static_cast<int>(kind);
    const FieldValidation v = validateNumericField(kind, row(c, r).text);
    fieldMessages_[static_cast<std::size_t>(fieldKind_ - 1)] = v.message;
    if (v.repaired) {
        beep();
        requestFocus(ctlOfKind(fieldKind_), r);
    }
    at(c, r).text = repairEmptyField(kind, v.text);
}

void MainForm::click(Ctl c, int r) {
    if (!row(c, r).enabled) return;
    if (ctlIsCheckBox(c)) {
        setChecked(c, r, !row(c, r).checked);
        return;
    }
    std::string& caption = at(c, r).text;
    if (c == Ctl::ParityLabel) {
        if (caption == "N") caption = "E";
        else if (caption == "E") caption = "O";
        else if (caption == "O") caption = "N";
    } else if (c == Ctl::PowerSel) {
        if (caption == "L") caption = "M";
        else if (caption == "M") caption = "H";
        else if (caption == "H") caption = "L";
    }
}

std::string MainForm::helpText(Ctl c, int r) const {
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

void MainForm::mouseMove(Ctl c, int r) {
    int label = ctlOnAdvancedTab(c) ? 2 : 1;
    if (auto kind = kindOfCtl(c)) label = messageLabelOf(*kind);
    else if (c != Ctl::RxFreq && c != Ctl::TxFreq && c != Ctl::ChAttivo && c != Ctl::ChAttivo2 &&
             c != Ctl::LabelChan && c != Ctl::LabelChan2)
        label = optionHelpLabel(ctlName(c));
    it(label == 2 ? Item::Info2 : Item::Info1).caption = helpText(c, r);
}

// ---- channel labels and the Edit pop-up --------------------------------------------------------

void MainForm::labelMousePress(Ctl, int, bool rightButton) {
    if (!rightButton) return;
    // Leave the focused field (so it is checked) and come back to it.
    view_.sendTab(false);
    view_.sendTab(true);
}

void MainForm::labelMouseRelease(Ctl, int r, bool rightButton) {
    if (!rightButton) return;
    popupChannel_ = r;
    view_.showEditPopup();
}

// ---- key preview
// ---------------------------------------------------------------------------------

KeyOutcome MainForm::keyDown(const KeyContext& key, const std::optional<FocusTarget>& focused) {
    KeyOutcome out;
    const bool onField = focused && focused->ctl != Ctl::Count;
    switch (key.key) {
    case Key::Enter:
        view_.sendTab(false);
        out.consumed = true;
        break;
    case Key::Right:
        if (onField && ctlIsTextField(focused->ctl) && key.caret == key.textLength) {
            view_.sendTab(false);
            out.consumed = true;
        }
        break;
    case Key::Left: {
        if (!onField || !ctlIsTextField(focused->ctl)) break;
        int caret = key.caret;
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
        if (tab_ == 2 || !onField || !ctlIsTextField(focused->ctl)) break;
        const int step = key.key == Key::Up ? -1 : 1;
        int r = focused->row;
        for (int tries = 0; tries < 5; ++tries) {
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
            const CheckedFrequency stepped = stepFrequency(
                row(focused->ctl, focused->row).text, key.key == Key::F6, spacing25(), limits_);
            at(focused->ctl, focused->row).text = stepped.text;
            out.consumed = true;
        }
        break;
    case Key::J:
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
