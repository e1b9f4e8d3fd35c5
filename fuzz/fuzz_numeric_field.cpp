// The texts of the numeric fields and boxes: the channel row's number fields
// (validateNumericField, repairEmptyField, byteFromText, digRepeatBitsFromText,
// sysCodeMustBecome63 over leadingNumber and roundHalfEven), the address and code boxes
// (decimalFieldValue) and the remote address dialog (checkRemoteDialog; the input's lines are
// its system code, target, power-save and digipeater texts). Properties: a validated field is
// valid again as it stands; what the lost-focus repair leaves always stores into its byte;
// a byte's text reads back as the byte; numbers in messages read back as themselves; the
// dialog's digipeater list reads back as the addresses it was made from.
#include "FuzzSupport.h"
#include "device/DecimalField.h"
#include "device/RemoteDialogCheck.h"
#include "model/FieldRules.h"
#include "model/FieldText.h"
#include "model/Numbers.h"

#include <cmath>
#include <cstring>

using namespace telim;
using namespace telim::fuzz;

namespace {

constexpr FieldKind kKinds[] = {FieldKind::SysCode,   FieldKind::TimeDtx,  FieldKind::BaudDte,
                                FieldKind::ItsAdr,    FieldKind::TarAdr,   FieldKind::DigAdr,
                                FieldKind::Repeat,    FieldKind::PwSavOff, FieldKind::PwSava,
                                FieldKind::DigRepeatT};

constexpr int kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400};

int maximumOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::PwSavOff: return 240;
    case FieldKind::DigRepeatT: return 60;
    default: return 255;
    }
}

bool listedBaudRate(const std::string& text) {
    for (int rate : kBaudRates)
        if (text == std::to_string(rate)) return true;
    return false;
}

void checkField(FieldKind kind, std::string_view text) {
    const FieldValidation checked = validateNumericField(kind, text);
    FUZZ_CHECK(checked.repaired == !checked.message.empty());
    FUZZ_CHECK(checked.text.empty() || isAllDigits(checked.text));
    if (!checked.repaired && kind != FieldKind::BaudDte) FUZZ_CHECK(checked.text == text);

    // What the lost-focus repair leaves is valid as it stands, and is what the form stores.
    const std::string repaired = repairEmptyField(kind, checked.text);
    FUZZ_CHECK(!repaired.empty() && isAllDigits(repaired));
    const FieldValidation again = validateNumericField(kind, repaired);
    FUZZ_CHECK(!again.repaired && again.text == repaired);
    if (kind == FieldKind::BaudDte) {
        FUZZ_CHECK(listedBaudRate(repaired));
        return;
    }
    const std::optional<std::uint8_t> stored = byteFromText(repaired);
    FUZZ_CHECK(stored.has_value());
    FUZZ_CHECK(*stored <= maximumOf(kind));
    if (kind == FieldKind::ItsAdr || kind == FieldKind::TarAdr) FUZZ_CHECK(*stored >= 1);
}

void checkNumbers(std::string_view text) {
    const double value = leadingNumber(text);
    FUZZ_CHECK(std::isfinite(value) && std::fabs(value) <= 1e300);
    const std::int64_t rounded = roundHalfEven(value);
    if (std::fabs(value) < 1e15) {
        const double off = std::fabs(value - static_cast<double>(rounded));
        FUZZ_CHECK(off <= 0.5);
        if (off == 0.5) FUZZ_CHECK(rounded % 2 == 0);
    }

    const std::optional<std::uint8_t> byte = byteFromText(text);
    FUZZ_CHECK(byte.has_value() == (rounded >= 0 && rounded <= 255));
    const std::uint8_t bits = digRepeatBitsFromText(text);
    FUZZ_CHECK(bits < 128);
    if (byte) {
        FUZZ_CHECK(bits == *byte % 128);
        FUZZ_CHECK(byteFromText(textFromByte(*byte)) == byte);
    }

    const UnlockCodes codes;
    // Only a reserved system code (128..130) turns into 63, and the unlock code lets it be.
    if (sysCodeMustBecome63(text, "", codes)) FUZZ_CHECK(byte && *byte >= 128 && *byte <= 130);
    FUZZ_CHECK(!sysCodeMustBecome63(text, codes.sysCode, codes));

    const std::optional<int> box = decimalFieldValue(text);
    FUZZ_CHECK(box.has_value() == isAllDigits(text));
    if (box) {
        FUZZ_CHECK(*box >= 0 && *box <= 99999);
        const std::size_t first = text.find_first_not_of('0');
        const std::string_view significant =
            first == std::string_view::npos ? std::string_view{} : text.substr(first);
        if (significant.size() <= 5)
            FUZZ_CHECK(*box == (significant.empty() ? 0 : std::stoi(std::string(significant))));
        else FUZZ_CHECK(*box == 99999);
    }
}

void checkRemoteDialogTexts(std::string_view text) {
    std::vector<std::string> lines = splitText(text, '\n');
    lines.resize(4);
    const RemoteDialogFields fields{lines[0], lines[3], lines[1], lines[2]};
    const RemoteDialogCheck checked = checkRemoteDialog(fields);
    auto within = [](const std::string& t, int low, int high) {
        const auto v = decimalFieldValue(t);
        return v && *v >= low && *v <= high;
    };
    const bool systemOk = within(fields.system, 0, 255);
    const bool targetOk = within(fields.target, 1, 254);
    const bool pwSavOffOk = within(fields.pwSavOff, 0, 240);
    if (!checked.ok) {
        FUZZ_CHECK(!checked.message.empty());
        switch (checked.failingField) {
        case RemoteField::System: FUZZ_CHECK(!systemOk); break;
        case RemoteField::Target: FUZZ_CHECK(systemOk && !targetOk); break;
        case RemoteField::PwSavOff: FUZZ_CHECK(systemOk && targetOk && !pwSavOffOk); break;
        case RemoteField::Digi: FUZZ_CHECK(systemOk && targetOk && pwSavOffOk); break;
        }
        return;
    }
    FUZZ_CHECK(systemOk && targetOk && pwSavOffOk && checked.message.empty());
    FUZZ_CHECK(checked.system == *decimalFieldValue(fields.system));
    FUZZ_CHECK(checked.target == *decimalFieldValue(fields.target));
    FUZZ_CHECK(checked.pwSavOff == *decimalFieldValue(fields.pwSavOff));
    FUZZ_CHECK(checked.digipeaters.size() <= static_cast<std::size_t>(kMaxRemoteDigipeaters));
    for (std::uint8_t d : checked.digipeaters)
        FUZZ_CHECK(d >= 1);
    FUZZ_CHECK(checked.digiList.size() == 3 * checked.digipeaters.size());
    FUZZ_CHECK(isAllDigits(checked.digiList) || checked.digiList.empty());
    FUZZ_CHECK(digipeatersFromList(checked.digiList) == checked.digipeaters);
    // The digipeater text: the addresses joined by commas, as many as were given.
    const std::vector<std::string> given = splitText(fields.digi, ',');
    FUZZ_CHECK(fields.digi.empty() ? checked.digipeaters.empty()
                                   : given.size() == checked.digipeaters.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0; // a field holds a line, not a file
    const std::string_view text = textOf(data, size);
    for (FieldKind kind : kKinds)
        checkField(kind, text);
    checkNumbers(text);
    checkRemoteDialogTexts(text);
    FUZZ_CHECK(digipeatersFromList(text).size() == size / 3);

    for (std::size_t i = 0; i < size && i < 8; ++i)
        FUZZ_CHECK(byteFromText(textFromByte(data[i])) == data[i]);
    if (size >= 8) {
        // Numbers in messages read back as themselves.
        std::int64_t number = 0;
        std::memcpy(&number, data, sizeof number);
        number %= std::int64_t{1} << 53; // exact in a double
        const std::string shown = withLeadingBlank(number);
        FUZZ_CHECK((shown[0] == ' ') == (number >= 0));
        FUZZ_CHECK(leadingNumber(shown) == static_cast<double>(number));
    }
    return 0;
}
