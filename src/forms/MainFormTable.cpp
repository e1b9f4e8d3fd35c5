// Moving the channel table to the form and back, and the frequency fields.
#include "forms/MainForm.h"

#include "model/CodeTables.h"
#include "model/FieldRules.h"
#include "model/FieldText.h"
#include "model/Numbers.h"
#include "model/Variants.h"

#include <cmath>

namespace telim {

namespace {

struct FlagBit {
    Ctl ctl;
    int bit;
};
// Byte 17: one option per bit.
const FlagBit kByte17[] = {{Ctl::Broad, 0},      {Ctl::Ack, 1},     {Ctl::Echo, 2},
                           {Ctl::Nak2Dte, 3},    {Ctl::Add2Dte, 4}, {Ctl::RxAddForTx, 5},
                           {Ctl::AddFromDte, 6}, {Ctl::Cts485, 7}};

bool bit(std::uint8_t value, int n) {
    return ((value >> n) & 1) != 0;
}

/// The byte a number field stores. Callers make sure it fits (firstUnfitNumberField).
std::uint8_t fieldByte(const std::string& text) {
    return byteFromText(text).value_or(0);
}

struct ByteField {
    Ctl ctl;
    FieldKind kind;
};
// The number fields stored as one byte each.
const ByteField kByteFields[] = {
    {Ctl::SysCode, FieldKind::SysCode},   {Ctl::ItsAdr, FieldKind::ItsAdr},
    {Ctl::TarAdr, FieldKind::TarAdr},     {Ctl::DigAdr, FieldKind::DigAdr},
    {Ctl::TimeDtx, FieldKind::TimeDtx},   {Ctl::Repeat, FieldKind::Repeat},
    {Ctl::PwSavOff, FieldKind::PwSavOff}, {Ctl::PwSava, FieldKind::PwSava}};

} // namespace

bool MainForm::spacing25() const {
    return item("khz25").checked;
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
    if (currentSubBand_ == 1) it("khz12_5").enabled = true;
    // 2. spacing marks
    const ChannelRecord& first = table_.channel(0);
    const bool wide = bit(first.byte(2), 7);
    it("khz12_5").checked = !wide;
    it("khz25").checked = wide;
    for (int i = 0; i < kRows; ++i)
        setChecked(Ctl::ChAttivo, i, false);
    // 3. active channels
    for (int i = 0; i < kRows; ++i)
        setChecked(Ctl::ChAttivo, i, bit(table_.at(0, 3), i));
    const bool secondFamily = bit(table_.at(0, 3), 7);
    const bool choice = powerChoice();
    // 4. every channel
    for (int c = 0; c < kRows; ++c) {
        const ChannelRecord& rec = table_.channel(c);
        if (auto baud = baudFromCode(rec.byte(14) & 0x0F))
            at(Ctl::BaudDte, c).text = std::to_string(*baud);
        if (auto parity = parityFromCode(rec.byte(14) >> 4))
            at(Ctl::ParityLabel, c).text = std::string(1, *parity);
        for (const auto& f : kByte17)
            setChecked(f.ctl, c, bit(rec.byte(17), f.bit));
        at(Ctl::Repeat, c).text = std::to_string(rec.byte(20));
        if (!choice) {
            at(Ctl::PowerSel, c).text.clear();
        } else {
            at(Ctl::PowerSel, c).enabled = true;
            if (auto p = powerFromCode(rec.byte(18) & 0x03))
                at(Ctl::PowerSel, c).text = std::string(1, *p);
        }
        setChecked(Ctl::Lbt, c, bit(rec.byte(18), 2));
        setChecked(Ctl::RtcUpd, c, bit(rec.byte(18), 3));
        setChecked(Ctl::Rt485, c, bit(rec.byte(18), 4));
        // serial-line interlock
        if (secondFamily) {
            setChecked(Ctl::Rt485, c, true);
            at(Ctl::Rt485, c).enabled = false;
            clearAndDisable(Ctl::Cts485, c);
            at(Ctl::TimeDtx, c).enabled = true;
            at(Ctl::TimeDtx, c).text = std::to_string(rec.byte(19));
            at(Ctl::DigRepeatT, c).text = "0";
            at(Ctl::DigRepeatT, c).enabled = false;
        } else {
            at(Ctl::Rt485, c).enabled = true;
            at(Ctl::DigRepeatT, c).enabled = true;
            if (row(Ctl::Rt485, c).checked) {
                clearAndDisable(Ctl::Cts485, c);
                at(Ctl::TimeDtx, c).enabled = true;
                at(Ctl::TimeDtx, c).text = std::to_string(rec.byte(19));
            } else {
                at(Ctl::Cts485, c).enabled = true;
                if (row(Ctl::Cts485, c).checked) {
                    at(Ctl::TimeDtx, c).text = "0";
                    at(Ctl::TimeDtx, c).enabled = false;
                } else {
                    at(Ctl::TimeDtx, c).enabled = true;
                    at(Ctl::TimeDtx, c).text = std::to_string(rec.byte(19));
                }
            }
        }
        applyOptionInterlocks(c);
        at(Ctl::SysCode, c).text = std::to_string(rec.byte(10));
        at(Ctl::ItsAdr, c).text = std::to_string(rec.byte(11));
        at(Ctl::TarAdr, c).text = std::to_string(rec.byte(12));
        at(Ctl::DigAdr, c).text = std::to_string(rec.byte(13));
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
        if (!secondFamily) at(Ctl::DigRepeatT, c).text = std::to_string(rec.byte(2) & 0x7F);
        at(Ctl::PwSavOff, c).text = std::to_string(rec.byte(21));
        at(Ctl::PwSava, c).text = std::to_string(rec.byte(22));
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
        for (const auto& f : kByteFields)
            if (!byteFromText(row(f.ctl, c).text)) return std::make_pair(f.ctl, c);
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
        rec.byte(2) =
            static_cast<std::uint8_t>((rec.byte(2) & 0x7F) | (it("khz12_5").checked ? 0 : 0x80));
        rec.byte(3) = static_cast<std::uint8_t>((rec.byte(3) & 0x80) | mask);
        rec.byte(10) = fieldByte(row(Ctl::SysCode, c).text);
        rec.byte(11) = fieldByte(row(Ctl::ItsAdr, c).text);
        rec.byte(12) = fieldByte(row(Ctl::TarAdr, c).text);
        rec.byte(13) = fieldByte(row(Ctl::DigAdr, c).text);
        if (auto code = baudCodeFromText(row(Ctl::BaudDte, c).text))
            rec.byte(14) = static_cast<std::uint8_t>((rec.byte(14) & 0xF0) | *code);
        if (auto code = parityCodeFromText(row(Ctl::ParityLabel, c).text))
            rec.byte(14) = static_cast<std::uint8_t>((rec.byte(14) & 0x0F) | (*code << 4));
        std::uint8_t flags = 0;
        for (const auto& f : kByte17)
            if (row(f.ctl, c).checked) flags = static_cast<std::uint8_t>(flags | (1 << f.bit));
        rec.byte(17) = flags;
        std::optional<int> power = choice ? powerCodeFromText(row(Ctl::PowerSel, c).text)
                                          : fixedPowerCode(currentSubBand_);
        if (power) rec.byte(18) = static_cast<std::uint8_t>((rec.byte(18) & 0xFC) | *power);
        std::uint8_t b18 = rec.byte(18) & 0xE3;
        if (row(Ctl::Lbt, c).checked) b18 |= 0x04;
        if (row(Ctl::RtcUpd, c).checked) b18 |= 0x08;
        if (row(Ctl::Rt485, c).checked) b18 |= 0x10;
        rec.byte(18) = b18;
        rec.byte(19) = (!row(Ctl::Rt485, c).checked && bit(rec.byte(17), 7))
                           ? std::uint8_t{10}
                           : fieldByte(row(Ctl::TimeDtx, c).text);
        rec.byte(20) = bit(rec.byte(17), 1) ? fieldByte(row(Ctl::Repeat, c).text) : std::uint8_t{0};
        rec.byte(2) = static_cast<std::uint8_t>(
            (rec.byte(2) & 0x80) | digRepeatBitsFromText(row(Ctl::DigRepeatT, c).text));
        rec.byte(21) = fieldByte(row(Ctl::PwSavOff, c).text);
        rec.byte(22) = fieldByte(row(Ctl::PwSava, c).text);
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
        setErrMsg1("Frequency below lower limit");
        view_.beep();
        requestFocus(field, r);
    } else if (checked.violation == LimitViolation::Above) {
        setErrMsg1("Frequency above upper limit");
        view_.beep();
        requestFocus(field, r);
    } else {
        setErrMsg1("");
    }
    value = checked.value;
    at(field, r).text = checked.text;
    const auto bytes = encodeFrequency(value, currentSubBand_, receive);
    const int firstByte = receive ? 4 : 7;
    for (int k = 0; k < 3; ++k)
        table_.at(r, firstByte + k) = bytes[static_cast<std::size_t>(k)];
}

void MainForm::showRxFrequencies() {
    freqPreset_ = true;
    for (int r = 0; r < kRows; ++r) {
        const ChannelRecord& rec = table_.channel(r);
        rxFreqValue_ =
            decodeFrequency(rec.byte(4), rec.byte(5), rec.byte(6), currentSubBand_, true);
        checkFrequency(true, r);
    }
    freqPreset_ = false;
}

void MainForm::showTxFrequencies() {
    freqPreset_ = true;
    for (int r = 0; r < kRows; ++r) {
        const ChannelRecord& rec = table_.channel(r);
        txFreqValue_ =
            decodeFrequency(rec.byte(7), rec.byte(8), rec.byte(9), currentSubBand_, false);
        checkFrequency(false, r);
    }
    freqPreset_ = false;
}

void MainForm::frequencyFocusOut(Ctl c, int r) {
    const bool receive = c == Ctl::RxFreq;
    std::string& message = receive ? rxFreqMessage_ : txFreqMessage_;
    if (!frequencyTextWellFormed(row(c, r).text)) {
        at(c, r).text.clear();
        setErrMsg1("Frequency input error");
        view_.beep();
        requestFocus(c, r);
        message = "Frequency input error";
        return;
    }
    checkFrequency(receive, r);
    message = item("ErrMsg1").caption;
}

} // namespace telim
