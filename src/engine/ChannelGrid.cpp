/*
 * Keeps per-row state (text, checked, enabled, visible, locked) for each control of the channel
 * editor and moves it to and from the channel table. showTable loads every record into the
 * controls, setting boxes through setChecked so that their click rules run as a user's click
 * would. storeIfFit checks every whole-byte number field, then storeTable writes the controls back
 * into each record. Frequencies pass through checkFrequency, which clamps them to the current
 * limits and writes them to the record; freqPreset_ tells whether the value was set in code or
 * must be parsed from the text. The host supplies variant, unlock codes, sub-band and spacing, and
 * receives focus, status text, beeps and active-group changes.
 */
#include "engine/ChannelGrid.h"

#include "model/ActiveGroup.h"
#include "model/ChannelSchema.h"
#include "model/CodeTables.h"
#include "model/DefaultPlan.h"
#include "model/FieldRules.h"
#include "model/FieldText.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

#include <vector>

namespace telim {

namespace {

/// The byte a number field stores. Callers make sure it fits (firstUnfitNumberField).
std::uint8_t fieldByte(const std::string& text) {
    // Text that byteFromText rejects stores 0, so storing must come after the fit check.
    return byteFromText(text).value_or(0);
}

/// The rows of the schema a channel row takes in byte order: `flags` its option boxes,
/// `bytes` its number fields stored as a whole byte each.
std::vector<const SchemaField*> channelRows(bool flags) {
    // A field counts as a byte number only when it spans one whole byte (width 1, mask 0xFF);
    // schema order is kept, which is the byte order.
    std::vector<const SchemaField*> out;
    for (const SchemaField& f : channelSchema()) {
        if (f.scope != FieldScope::Channel) continue;
        const bool byteNumber =
            f.codec == FieldCodec::Number && f.at.mask == 0xFF && f.at.width == 1;
        if (flags ? f.codec == FieldCodec::Flag : byteNumber) out.push_back(&f);
    }
    return out;
}

const std::vector<const SchemaField*>& optionBoxes() {
    // Built once on first use; every later call returns the same list.
    static const std::vector<const SchemaField*> rows = channelRows(true);
    return rows;
}

const std::vector<const SchemaField*>& byteNumbers() {
    static const std::vector<const SchemaField*> rows = channelRows(false);
    return rows;
}

/// The control of a numeric kind.
Ctl ctlOfKind(int kind) {
    // Ctl::Count signals that no channel field has this kind.
    for (const SchemaField& f : channelSchema())
        if (f.kind && static_cast<int>(*f.kind) == kind) return ctlOfField(f.id);
    return Ctl::Count;
}

/// The per-channel fields of a row that the active group shows and hides together: every
/// field but the active boxes themselves.
bool isRowField(Ctl c) {
    // Controls with no schema field are not row fields.
    const auto id = fieldOfCtl(c);
    return id && *id != FieldId::Active;
}

} // namespace

const ControlState& ChannelGrid::row(Ctl c, int r) const {
    // Callers keep c below Ctl::Count and r in 0..kRows-1.
    return rows_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
}

ControlState& ChannelGrid::at(Ctl c, int r) {
    return rows_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
}

bool ChannelGrid::powerChoice() const {
    return telim::powerChoice(host_.gridVariantCode(), host_.gridUnlockCodes(),
                              host_.gridSubBand());
}

bool ChannelGrid::wideLimits() const {
    // Wide limits apply only when the variant code equals the power unlock code.
    return host_.gridVariantCode() == host_.gridUnlockCodes().power;
}

const std::string& ChannelGrid::fieldMessage(Ctl c) const {
    if (c == Ctl::RxFreq) return rxFreqMessage_;
    if (c == Ctl::TxFreq) return txFreqMessage_;
    // Controls without a message share one empty string, so a reference can still be returned.
    static const std::string none;
    const auto kind = kindOfCtl(c);
    // Kinds count from 1, so kind 3 reads fieldMessages_[2].
    return kind ? fieldMessages_[static_cast<std::size_t>(static_cast<int>(*kind) - 1)] : none;
}

void ChannelGrid::giveFocus(Ctl c, int r) {
    // The request is remembered as well as sent, so takeFocusGiven can report the last one exactly
    // once.
    focusGiven_ = std::make_pair(c, r);
    host_.gridFocus(c, r);
}

std::optional<std::pair<Ctl, int>> ChannelGrid::takeFocusGiven() {
    auto given = focusGiven_;
    focusGiven_.reset();
    return given;
}

void ChannelGrid::showSubBand(int subBand) {
    const SubBandInfo* info = subBandInfo(subBand);
    const bool free = info && info->powerFree;
    // On a sub-band that is not power-free, or an unknown one, the selector shows 'L' and stays
    // usable only for the power unlock code; otherwise it is blank and disabled.
    if (!free) {
        for (int r = 0; r < kRows; ++r) {
            ControlState& p = at(Ctl::PowerSel, r);
            if (host_.gridVariantCode() == host_.gridUnlockCodes().power) {
                p.text = "L";
                p.enabled = true;
            } else {
                p.text.clear();
                p.enabled = false;
            }
        }
    }
    // Sub-band 1 then overrides this: every selector is enabled and shows the record's power
    // letter when its code maps to one.
    if (subBand == 1) {
        for (int r = 0; r < kRows; ++r) {
            ControlState& p = at(Ctl::PowerSel, r);
            p.enabled = true;
            if (auto power = powerFromCode(field::kPower.get(table_.channel(r))))
                p.text = std::string(1, *power);
        }
    }
    for (int r = 0; r < kRows; ++r) {
        // Frequencies are locked only on sub-band 1 and unlocked on any other.
        at(Ctl::RxFreq, r).locked = subBand == 1;
        at(Ctl::TxFreq, r).locked = subBand == 1;
    }
}

void ChannelGrid::showStartup(bool spacing25) {
    // With 25 kHz spacing, three channels are preset to 169412.5, 169437.5 and 169462.5. With 12.5
    // kHz spacing, six are preset from 169406.25 to 169468.75. Rows past the count keep their
    // frequencies.
    const int count = spacing25 ? 3 : 6;
    for (int c = 0; c < count; ++c)
        presetFrequencies(c, spacing25 ? 169412.5f + 25.0f * static_cast<float>(c)
                                       : 169406.25f + 12.5f * static_cast<float>(c));
    for (int r = 0; r < kRows; ++r) {
        at(Ctl::RxFreq, r).locked = true;
        at(Ctl::TxFreq, r).locked = true;
    }
    writeStartupRecords(table_, 1);
    // Every power selector shows 'H', whatever the sub-band.
    for (int r = 0; r < kRows; ++r)
        at(Ctl::PowerSel, r).text = "H";
}

bool ChannelGrid::storeIfFit() {
    if (auto bad = firstUnfitNumberField()) {
        // The failing field is validated as if the user had left it, then focused and its message
        // shown; the table stays unchanged.
        leaveField(bad->first, bad->second);
        giveFocus(bad->first, bad->second);
        showFieldMessage(bad->first);
        return false;
    }
    storeTable();
    return true;
}

void ChannelGrid::resetMessages() {
    // Field kind 1 becomes the current kind, and every per-kind message is emptied.
    fieldKind_ = 1;
    fieldMessages_.fill(std::string());
}

void ChannelGrid::showTable() {
    // 2. the active boxes cleared, 3. set as stored
    const ChannelRecord& first = table_.channel(0);
    // setChecked acts only on a change, so clearing first makes each box later set from the stored
    // mask run activeClick.
    for (int i = 0; i < kRows; ++i)
        setChecked(Ctl::ChAttivo, i, false);
    // 3. active channels
    for (int i = 0; i < kRows; ++i)
        setChecked(Ctl::ChAttivo, i, field::kActiveChannels.bitOf(first, i));
    const bool secondFamily = field::kSecondFamily.on(first);
    const bool choice = powerChoice();
    // 4. every channel
    for (int c = 0; c < kRows; ++c) {
        const ChannelRecord& rec = table_.channel(c);
        if (auto baud = baudFromCode(field::kBaud.get(rec)))
            at(Ctl::BaudDte, c).text = std::to_string(*baud);
        if (auto parity = parityFromCode(field::kParity.get(rec)))
            at(Ctl::ParityLabel, c).text = std::string(1, *parity);
        // The option boxes in byte order; each runs its click rules, as a click does.
        for (const SchemaField* f : optionBoxes())
            setChecked(ctlOfField(f->id), c, f->at.on(rec));
        // The repeat count is shown as stored; the interlocks below may set it back to 0.
        at(Ctl::Repeat, c).text = std::to_string(field::kRepeat.get(rec));
        // Without a power choice the text is cleared, but the selector's enabled state is left as
        // it is.
        if (!choice) {
            at(Ctl::PowerSel, c).text.clear();
        } else {
            at(Ctl::PowerSel, c).enabled = true;
            if (auto p = powerFromCode(field::kPower.get(rec)))
                at(Ctl::PowerSel, c).text = std::string(1, *p);
        }
        // serial-line interlock
        if (secondFamily) {
            // Second family forces RS-485 on and locked, clears and disables CTS, and fixes the
            // digital repeat at a disabled '0' that the digital repeat line below then leaves
            // alone.
            setChecked(Ctl::Rt485, c, true);
            at(Ctl::Rt485, c).enabled = false;
            clearAndDisable(Ctl::Cts485, c);
            at(Ctl::TimeDtx, c).enabled = true;
            at(Ctl::TimeDtx, c).text = std::to_string(field::kTimeDtx.get(rec));
            at(Ctl::DigRepeatT, c).text = "0";
            at(Ctl::DigRepeatT, c).enabled = false;
        } else {
            at(Ctl::Rt485, c).enabled = true;
            at(Ctl::DigRepeatT, c).enabled = true;
            // Rt485 and Cts485 already hold the record's values, set by the option loop above.
            if (row(Ctl::Rt485, c).checked) {
                clearAndDisable(Ctl::Cts485, c);
                at(Ctl::TimeDtx, c).enabled = true;
                at(Ctl::TimeDtx, c).text = std::to_string(field::kTimeDtx.get(rec));
            } else {
                at(Ctl::Cts485, c).enabled = true;
                if (row(Ctl::Cts485, c).checked) {
                    at(Ctl::TimeDtx, c).text = "0";
                    at(Ctl::TimeDtx, c).enabled = false;
                } else {
                    at(Ctl::TimeDtx, c).enabled = true;
                    at(Ctl::TimeDtx, c).text = std::to_string(field::kTimeDtx.get(rec));
                }
            }
        }
        // The option interlocks run after the serial ones and may clear Broad, Ack, Echo, Nak2Dte
        // and the address boxes.
        applyOptionInterlocks(c);
        // The four address texts are shown from the record first; the address interlock below may
        // overwrite them.
        at(Ctl::SysCode, c).text = std::to_string(field::kSysCode.get(rec));
        at(Ctl::ItsAdr, c).text = std::to_string(field::kItsAdr.get(rec));
        at(Ctl::TarAdr, c).text = std::to_string(field::kTarAdr.get(rec));
        at(Ctl::DigAdr, c).text = std::to_string(field::kDigAdr.get(rec));
        // address interlock
        if (row(Ctl::AddFromDte, c).checked) {
            clearAndDisable(Ctl::RxAddForTx, c);
            at(Ctl::SysCode, c).text = "1";
            at(Ctl::TarAdr, c).text = "2";
            at(Ctl::DigAdr, c).text = "0";
            for (Ctl f : {Ctl::SysCode, Ctl::TarAdr, Ctl::DigAdr})
                at(f, c).enabled = false;
            clearAndDisable(Ctl::Broad, c);
        } else if (row(Ctl::RxAddForTx, c).checked) {
            clearAndDisable(Ctl::AddFromDte, c);
            at(Ctl::TarAdr, c).text = "2";
            at(Ctl::DigAdr, c).text = "0";
            at(Ctl::TarAdr, c).enabled = false;
            at(Ctl::DigAdr, c).enabled = false;
        } else if (row(Ctl::Broad, c).checked) {
            clearAndDisable(Ctl::RxAddForTx, c);
            clearAndDisable(Ctl::AddFromDte, c);
            for (Ctl f : {Ctl::SysCode, Ctl::TarAdr, Ctl::DigAdr})
                at(f, c).enabled = true;
        } else {
            for (Ctl f : {Ctl::RxAddForTx, Ctl::AddFromDte, Ctl::SysCode, Ctl::TarAdr, Ctl::DigAdr})
                at(f, c).enabled = true;
        }
        if (!secondFamily) at(Ctl::DigRepeatT, c).text = std::to_string(field::kDigRepeat.get(rec));
        at(Ctl::PwSavOff, c).text = std::to_string(field::kPwSavOff.get(rec));
        at(Ctl::PwSava, c).text = std::to_string(field::kPwSava.get(rec));
    }
    // 5. covered rows, 6. frequencies
    updateRowBlanking(host_.gridSubBand());
    showFrequencies(true);
    showFrequencies(false);
}

void ChannelGrid::applyOptionInterlocks(int c) {
    // Precedence mirrors the click rules: Broad wins over Echo, and Echo over Ack; with none of
    // the three checked, the repeat count is forced to 0 and Nak2Dte is disabled.
    if (row(Ctl::Broad, c).checked) {
        at(Ctl::Broad, c).enabled = true;
        clearAndDisable(Ctl::Ack, c);
        at(Ctl::Repeat, c).text = "0";
        at(Ctl::Repeat, c).enabled = false;
        clearAndDisable(Ctl::Nak2Dte, c);
        clearAndDisable(Ctl::Echo, c);
        // clearAndDisable runs each cleared box's own click rules when that box was checked.
        for (Ctl f : {Ctl::Add2Dte, Ctl::AddFromDte, Ctl::RxAddForTx})
            clearAndDisable(f, c);
        return;
    }
    at(Ctl::AddFromDte, c).enabled = true;
    if (row(Ctl::AddFromDte, c).checked) clearAndDisable(Ctl::Broad, c);
    if (row(Ctl::Echo, c).checked) {
        at(Ctl::Echo, c).enabled = true;
        clearAndDisable(Ctl::Broad, c);
        clearAndDisable(Ctl::Ack, c);
        at(Ctl::Repeat, c).text = "0";
        at(Ctl::Repeat, c).enabled = false;
        clearAndDisable(Ctl::Nak2Dte, c);
    } else if (row(Ctl::Ack, c).checked) {
        clearAndDisable(Ctl::Broad, c);
        clearAndDisable(Ctl::Echo, c);
        at(Ctl::Nak2Dte, c).enabled = true;
        at(Ctl::Repeat, c).enabled = true;
    } else {
        at(Ctl::Broad, c).enabled = true;
        at(Ctl::Echo, c).enabled = true;
        clearAndDisable(Ctl::Nak2Dte, c);
        at(Ctl::Repeat, c).text = "0";
        at(Ctl::Repeat, c).enabled = false;
    }
}

void ChannelGrid::updateRowBlanking(int subBand) {
    // The count of usable channels depends only on the sub-band and the 25 kHz spacing.
    usableChannels_ = telim::usableChannels(subBand, host_.gridSpacing25());
}

std::optional<std::pair<Ctl, int>> ChannelGrid::firstUnfitNumberField() const {
    // Scans row by row, so all of channel 0's fields come before channel 1's; returns the first
    // text that byteFromText rejects.
    for (int c = 0; c < kRows; ++c)
        for (const SchemaField* f : byteNumbers())
            if (!byteFromText(row(ctlOfField(f->id), c).text))
                return std::make_pair(ctlOfField(f->id), c);
    return std::nullopt;
}

void ChannelGrid::storeTable() {
    int mask = 0;
    // Box i adds 2^i: boxes 0 and 2 checked give 1 + 4 = 5.
    for (int i = 0, weight = 1; i < kRows; ++i, weight *= 2)
        if (row(Ctl::ChAttivo, i).checked) mask += weight;
    const bool choice = powerChoice();
    for (int c = 0; c < kRows; ++c) {
        ChannelRecord& rec = table_.channel(c);
        // Every record gets the same spacing flag and the same active mask.
        field::kSpacing25.setOn(rec, host_.gridSpacing25());
        field::kActiveChannels.set(rec, mask);
        for (const SchemaField* f : byteNumbers())
            f->at.set(rec, fieldByte(row(ctlOfField(f->id), c).text));
        // Baud and parity are written only when their text maps to a code; otherwise the record
        // keeps its value.
        if (auto code = baudCodeFromText(row(Ctl::BaudDte, c).text)) field::kBaud.set(rec, *code);
        if (auto code = parityCodeFromText(row(Ctl::ParityLabel, c).text))
            field::kParity.set(rec, *code);
        for (const SchemaField* f : optionBoxes())
            f->at.setOn(rec, row(ctlOfField(f->id), c).checked);
        // Without a power choice the sub-band's fixed code is used; when no code results, the
        // stored power stays unchanged.
        std::optional<int> power = choice ? powerCodeFromText(row(Ctl::PowerSel, c).text)
                                          : fixedPowerCode(host_.gridSubBand());
        if (power) field::kPower.set(rec, *power);
        // Derived: the DTE time-out is fixed with CTS on a non-RS-485 line; repetitions
        // only count with acknowledges.
        if (!row(Ctl::Rt485, c).checked && field::kCts485.on(rec)) field::kTimeDtx.set(rec, 10);
        if (!field::kAck.on(rec)) field::kRepeat.set(rec, 0);
        field::kDigRepeat.set(rec, digRepeatBitsFromText(row(Ctl::DigRepeatT, c).text));
        // With freqPreset_ clear, checkFrequency parses both texts, clamps them and writes them
        // into the record.
        checkFrequency(true, c);
        checkFrequency(false, c);
    }
}

FrequencyLimits ChannelGrid::currentLimits() {
    // The previous limits are passed in, and the result is kept for the next call.
    limits_ = frequencyLimits(host_.gridSubBand(), host_.gridSpacing25(), wideLimits(), limits_);
    return limits_;
}

void ChannelGrid::checkFrequency(bool receive, int r) {
    const Ctl field = receive ? Ctl::RxFreq : Ctl::TxFreq;
    float& value = receive ? rxFreqValue_ : txFreqValue_;
    // Preset callers have already placed the value; otherwise it is parsed from the control's
    // text.
    if (!freqPreset_) value = parseFrequencyText(row(field, r).text);
    const CheckedFrequency checked = telim::checkFrequency(value, currentLimits());
    // The status line is rewritten on every check, not only on a violation.
    frequencyStatus_ = limitMessage(checked.violation);
    host_.gridStatus(1, frequencyStatus_);
    if (checked.violation != LimitViolation::None) {
        host_.gridBeep();
        giveFocus(field, r);
    }
    // The corrected value replaces both the text and the record's frequency, even after a
    // violation.
    value = checked.value;
    at(field, r).text = checked.text;
    writeFrequency(table_.channel(r), receive, value, host_.gridSubBand());
}

void ChannelGrid::showFrequencies(bool receive) {
    // freqPreset_ stops the text from being parsed, so a stored value outside the limits is
    // corrected and written back.
    freqPreset_ = true;
    for (int r = 0; r < kRows; ++r) {
        (receive ? rxFreqValue_ : txFreqValue_) =
            readFrequency(table_.channel(r), receive, host_.gridSubBand());
        checkFrequency(receive, r);
    }
    freqPreset_ = false;
}

float ChannelGrid::presetFrequencies(int r, float value) {
    freqPreset_ = true;
    rxFreqValue_ = value;
    txFreqValue_ = value;
    checkFrequency(true, r);
    checkFrequency(false, r);
    freqPreset_ = false;
    // Returns the receive value after checking, which may differ from the value given.
    return rxFreqValue_;
}

void ChannelGrid::frequencyLeft(Ctl c, int r) {
    const bool receive = c == Ctl::RxFreq;
    std::string& message = receive ? rxFreqMessage_ : txFreqMessage_;
    // Ill-formed text is cleared and refocused without touching the record; the error is kept as
    // this field's message.
    if (!frequencyTextWellFormed(row(c, r).text)) {
        at(c, r).text.clear();
        host_.gridStatus(1, kFrequencyInputError);
        host_.gridBeep();
        giveFocus(c, r);
        message = kFrequencyInputError;
        return;
    }
    checkFrequency(receive, r);
    message = frequencyStatus_;
}

void ChannelGrid::setChecked(Ctl c, int r, bool value) {
    // Click rules run only on a real change, so setting a box to the value it already has does
    // nothing.
    if (row(c, r).checked == value) return;
    at(c, r).checked = value;
    runClickRules(c, r);
}

void ChannelGrid::clearAndDisable(Ctl c, int r) {
    // Clearing first runs the box's off rules, which may re-enable its partners; for example,
    // clearing Broad re-enables Ack and Echo.
    setChecked(c, r, false);
    at(c, r).enabled = false;
}

void ChannelGrid::showStored(Ctl c, int r) {
    // Precondition: c has a schema field. This shows the stored number, not the edited text.
    at(c, r).text = std::to_string(schemaField(*fieldOfCtl(c)).at.get(table_.channel(r)));
}

void ChannelGrid::runClickRules(Ctl c, int r) {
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
            // Unchecking Broad re-enables its partners but leaves them unchecked.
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
            // Leaving address-from-DTE restores the record's stored addresses over the forced 1,
            // 2, 0.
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
            // The target and digital addresses likewise return to their stored values.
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
            // The DTE time-out returns to the stored value, not to the text it had before being
            // forced to '0'.
            showStored(Ctl::TimeDtx, r);
        }
        break;
    case Ctl::ChAttivo: activeClick(r); break;
    // ChAttivo2 mirrors into ChAttivo, whose rules then run activeClick.
    case Ctl::ChAttivo2: setChecked(Ctl::ChAttivo, r, on); break;
    default: break;
    }
}

void ChannelGrid::setRowVisible(int r, bool visible, bool frequenciesToo) {
    for (int k = 0; k < kCtlCount; ++k) {
        const Ctl f = static_cast<Ctl>(k);
        // Active boxes and controls without a field keep their visibility; frequencies do too
        // unless frequenciesToo is set.
        if (!isRowField(f)) continue;
        if (!frequenciesToo && (f == Ctl::RxFreq || f == Ctl::TxFreq)) continue;
        at(f, r).visible = visible;
    }
}

void ChannelGrid::activeClick(int i) {
    // The outcome is computed from a snapshot of the boxes and then written straight to both
    // columns, so no click rules run again.
    std::array<bool, kRows> boxes{};
    for (int r = 0; r < kRows; ++r)
        boxes[static_cast<std::size_t>(r)] = row(Ctl::ChAttivo, r).checked;
    const ActiveGroupOutcome out =
        applyActiveClick(boxes, i, host_.gridSubBand(), host_.gridOneActiveChannelModel());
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
    // The host is told once, after every row is updated.
    host_.gridActiveGroupChanged(out.editItemsVisible, out.popupChannel);
}

void ChannelGrid::textEdited(Ctl c, int r, const std::string& text) {
    at(c, r).text = text;
    // A typed system code may be replaced by '63', as the variant and unlock codes require.
    if (c == Ctl::SysCode &&
        sysCodeMustBecome63(text, host_.gridVariantCode(), host_.gridUnlockCodes()))
        at(c, r).text = "63";
}

void ChannelGrid::keyUp(Ctl c, int r) {
    if (!ctlIsTextField(c)) return;
    // Any blank in the text clears the whole field.
    if (row(c, r).text.find(' ') != std::string::npos) at(c, r).text.clear();
    if (c == Ctl::SysCode &&
        sysCodeMustBecome63(row(c, r).text, host_.gridVariantCode(), host_.gridUnlockCodes()))
        at(c, r).text = "63";
}

void ChannelGrid::showFieldMessage(Ctl c) {
    if (c == Ctl::RxFreq) {
        host_.gridStatus(1, rxFreqMessage_);
    } else if (c == Ctl::TxFreq) {
        host_.gridStatus(1, txFreqMessage_);
    } else if (auto kind = kindOfCtl(c)) {
        fieldKind_ = static_cast<int>(*kind);
        // A number kind becomes the current kind, and its message goes under that kind's label.
        const std::string& message = fieldMessages_[static_cast<std::size_t>(fieldKind_ - 1)];
        host_.gridStatus(messageLabelOf(*kind), message);
    }
}

void ChannelGrid::leaveField(Ctl c, int r) {
    // Controls that are neither frequencies nor number kinds are left as they are.
    if (c == Ctl::RxFreq || c == Ctl::TxFreq) frequencyLeft(c, r);
    else if (kindOfCtl(c)) numberLeft(c, r);
}

void ChannelGrid::numberLeft(Ctl c, int r) {
    // Precondition: c has a kind, which leaveField checks before calling.
    const FieldKind kind = *kindOfCtl(c);
    fieldKind_ = static_cast<int>(kind);
    const FieldValidation v = validateNumericField(kind, row(c, r).text);
    fieldMessages_[static_cast<std::size_t>(fieldKind_ - 1)] = v.message;
    if (v.repaired) {
        host_.gridBeep();
        // After a repair the focus returns to that kind's control on the same row.
        giveFocus(ctlOfKind(fieldKind_), r);
    }
    // The text is always replaced, by repairEmptyField applied to the validated text.
    at(c, r).text = repairEmptyField(kind, v.text);
}

void ChannelGrid::click(Ctl c, int r) {
    if (!row(c, r).enabled) return;
    // Check boxes toggle through setChecked so that their rules run.
    if (ctlIsCheckBox(c)) {
        setChecked(c, r, !row(c, r).checked);
        return;
    }
    std::string& caption = at(c, r).text;
    if (c == Ctl::ParityLabel) {
        // Captions cycle N, E, O and L, M, H; any other text is left as it is, and other controls
        // do nothing.
        if (caption == "N") caption = "E";
        else if (caption == "E") caption = "O";
        else if (caption == "O") caption = "N";
    } else if (c == Ctl::PowerSel) {
        if (caption == "L") caption = "M";
        else if (caption == "M") caption = "H";
        else if (caption == "H") caption = "L";
    }
}

} // namespace telim
