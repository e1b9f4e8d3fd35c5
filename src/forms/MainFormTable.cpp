// Moving the channel table to the form and back, and the frequency fields.
#include "forms/MainForm.h"

#include "model/ChannelSchema.h"
#include "model/CodeTables.h"
#include "model/FieldRules.h"
#include "model/FieldText.h"
#include "model/Frequency.h"
#include "model/Numbers.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

#include <cmath>

namespace telim {

namespace {

/// The byte a number field stores. Callers make sure it fits (firstUnfitNumberField).
std::uint8_t fieldByte(const std::string& text) {
    return byteFromText(text).value_or(0);
}

/// The rows of the schema a channel row takes in byte order: `flags` its option boxes,
/// `bytes` its number fields stored as a whole byte each.
std::vector<const SchemaField*> channelRows(bool flags) {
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
    static const std::vector<const SchemaField*> rows = channelRows(true);
    return rows;
}

const std::vector<const SchemaField*>& byteNumbers() {
    static const std::vector<const SchemaField*> rows = channelRows(false);
    return rows;
}

} // namespace

bool MainForm::spacing25() const {
    return item(Item::khz25).checked;
}

bool MainForm::wideLimits() const {
    return variantCode_ == settings_.codes.power;
}

bool MainForm::powerChoice() const {
    return telim::powerChoice(variantCode_, settings_.codes, currentSubBand_);
}

void MainForm::showChannelTable() {
    // 1. variant
    selectVariant(subBandToVariant(currentSubBand_));
    if (currentSubBand_ == 1) it(Item::khz12_5).enabled = true;
    // 2. spacing marks
    const ChannelRecord& first = table_.channel(0);
    const bool wide = field::kSpacing25.on(first);
    it(Item::khz12_5).checked = !wide;
    it(Item::khz25).checked = wide;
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
        at(Ctl::Repeat, c).text = std::to_string(field::kRepeat.get(rec));
        if (!choice) {
            at(Ctl::PowerSel, c).text.clear();
        } else {
            at(Ctl::PowerSel, c).enabled = true;
            if (auto p = powerFromCode(field::kPower.get(rec)))
                at(Ctl::PowerSel, c).text = std::string(1, *p);
        }
        // serial-line interlock
        if (secondFamily) {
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
        applyOptionInterlocks(c);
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
    updateRowBlanking(currentSubBand_);
    showRxFrequencies();
    showTxFrequencies();
}

void MainForm::applyOptionInterlocks(int c) {
    if (row(Ctl::Broad, c).checked) {
        at(Ctl::Broad, c).enabled = true;
        clearAndDisable(Ctl::Ack, c);
        at(Ctl::Repeat, c).text = "0";
        at(Ctl::Repeat, c).enabled = false;
        clearAndDisable(Ctl::Nak2Dte, c);
        clearAndDisable(Ctl::Echo, c);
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

void MainForm::updateRowBlanking(int subBand) {
    usableChannels_ = telim::usableChannels(subBand, spacing25());
}

std::optional<std::pair<Ctl, int>> MainForm::firstUnfitNumberField() const {
    for (int c = 0; c < kRows; ++c)
        for (const SchemaField* f : byteNumbers())
            if (!byteFromText(row(ctlOfField(f->id), c).text))
                return std::make_pair(ctlOfField(f->id), c);
    return std::nullopt;
}

bool MainForm::storeChannelTable() {
    // A number that does not fit its byte is refused before anything is stored: the
    // field is repaired as if it had been left, with its message, and keeps the focus.
    if (auto bad = firstUnfitNumberField()) {
        focusOut(bad->first, bad->second);
        requestFocus(bad->first, bad->second);
        // The field may already hold the focus, so no got-focus shows the message: show it here.
        focusIn(bad->first, bad->second);
        return false;
    }
    int mask = 0;
    for (int i = 0, weight = 1; i < kRows; ++i, weight *= 2)
        if (row(Ctl::ChAttivo, i).checked) mask += weight;
    const bool choice = powerChoice();
    for (int c = 0; c < kRows; ++c) {
        ChannelRecord& rec = table_.channel(c);
        field::kSpacing25.setOn(rec, !it(Item::khz12_5).checked);
        field::kActiveChannels.set(rec, mask);
        for (const SchemaField* f : byteNumbers())
            f->at.set(rec, fieldByte(row(ctlOfField(f->id), c).text));
        if (auto code = baudCodeFromText(row(Ctl::BaudDte, c).text)) field::kBaud.set(rec, *code);
        if (auto code = parityCodeFromText(row(Ctl::ParityLabel, c).text))
            field::kParity.set(rec, *code);
        for (const SchemaField* f : optionBoxes())
            f->at.setOn(rec, row(ctlOfField(f->id), c).checked);
        std::optional<int> power = choice ? powerCodeFromText(row(Ctl::PowerSel, c).text)
                                          : fixedPowerCode(currentSubBand_);
        if (power) field::kPower.set(rec, *power);
        // Derived: the DTE time-out is fixed with CTS on a non-RS-485 line; repetitions
        // only count with acknowledges.
        if (!row(Ctl::Rt485, c).checked && field::kCts485.on(rec)) field::kTimeDtx.set(rec, 10);
        if (!field::kAck.on(rec)) field::kRepeat.set(rec, 0);
        field::kDigRepeat.set(rec, digRepeatBitsFromText(row(Ctl::DigRepeatT, c).text));
        checkFrequency(true, c);
        checkFrequency(false, c);
    }
    return true;
}

// ---- frequencies ---------------------------------------------------------------------------

FrequencyLimits MainForm::currentLimits(bool) {
    limits_ = frequencyLimits(currentSubBand_, spacing25(), wideLimits(), limits_);
    return limits_;
}

void MainForm::checkFrequency(bool receive, int r) {
    const Ctl field = receive ? Ctl::RxFreq : Ctl::TxFreq;
    float& value = receive ? rxFreqValue_ : txFreqValue_;
    if (!freqPreset_) value = parseFrequencyText(row(field, r).text);
    const CheckedFrequency checked = telim::checkFrequency(value, currentLimits(receive));
    if (checked.violation == LimitViolation::Below) {
        setErrMsg1(limitMessage(LimitViolation::Below));
        beep();
        requestFocus(field, r);
    } else if (checked.violation == LimitViolation::Above) {
        setErrMsg1(limitMessage(LimitViolation::Above));
        beep();
        requestFocus(field, r);
    } else {
        setErrMsg1("");
    }
    value = checked.value;
    at(field, r).text = checked.text;
    writeFrequency(table_.channel(r), receive, value, currentSubBand_);
}

void MainForm::showRxFrequencies() {
    freqPreset_ = true;
    for (int r = 0; r < kRows; ++r) {
        rxFreqValue_ = readFrequency(table_.channel(r), true, currentSubBand_);
        checkFrequency(true, r);
    }
    freqPreset_ = false;
}

void MainForm::showTxFrequencies() {
    freqPreset_ = true;
    for (int r = 0; r < kRows; ++r) {
        txFreqValue_ = readFrequency(table_.channel(r), false, currentSubBand_);
        checkFrequency(false, r);
    }
    freqPreset_ = false;
}

void MainForm::frequencyFocusOut(Ctl c, int r) {
    const bool receive = c == Ctl::RxFreq;
    std::string& message = receive ? rxFreqMessage_ : txFreqMessage_;
    if (!frequencyTextWellFormed(row(c, r).text)) {
        at(c, r).text.clear();
        setErrMsg1(kFrequencyInputError);
        beep();
        requestFocus(c, r);
        message = kFrequencyInputError;
        return;
    }
    checkFrequency(receive, r);
    message = item(Item::ErrMsg1).caption;
}

} // namespace telim
