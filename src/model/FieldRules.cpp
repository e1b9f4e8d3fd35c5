/*
 * Checks and repairs the numeric fields of a channel row. validateNumericField runs first: it
 * empties a text that has a non-digit, and it replaces a value out of range with the kind's
 * maximum, or with "9600" for a baud rate not in the list. repairEmptyField then fills a text left
 * empty, or an address worth 0, without a message. The digit helpers below expect texts that
 * allDigits has already passed. The help text and the label number of each kind come from plain
 * switches over FieldKind.
 */
#include "model/FieldRules.h"

#include "model/CodeTables.h"
#include "model/Numbers.h"

#include <cstdint>
#include <optional>

namespace telim {

namespace {

constexpr const char* kOnlyNumbers = "Only numbers are allowed";
constexpr const char* kBaudMessage =
    "Incorrect Parameter, allowed value: 1200,2400,4800,9600,19200,38400";

// Value of a text of digits (empty = 0). Texts too long for any field's range give
// nullopt ("too large"), so a string of twenty nines cannot overflow anything.
std::optional<std::int64_t> digitValue(std::string_view digits) {
    // Leading zeros are skipped before the length test, so "0000000300" still counts as 300 and is
    // not treated as too long.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) return 0;
    digits.remove_prefix(first);
    // Nine digits at most, so v stays below 1e9 and the loop cannot overflow; ten significant
    // digits give nullopt, which callers treat as above any limit.
    if (digits.size() > 9) return std::nullopt;
    std::int64_t v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

// The empty text passes, so an emptied field gets through validation with the value 0 and is
// filled later by repairEmptyField.
bool allDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

struct Limit {
    std::int64_t max;
    const char* text;
    const char* message;
};

Limit limitOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::PwSavOff: return {240, "240", "Maximum allowed value: 240"};
    case FieldKind::DigRepeatT: return {60, "60", "Maximum allowed value: 60"};
    // BaudDte also falls here, but validateNumericField handles it before it asks for a limit.
    default: return {255, "255", "Maximum allowed value: 255"};
    }
}

} // namespace

FieldValidation validateNumericField(FieldKind kind, std::string_view text) {
    if (!allDigits(text)) return {"", kOnlyNumbers, true};

    const std::optional<std::int64_t> value = digitValue(text);
    if (kind == FieldKind::BaudDte) {
        // The value is checked against 38400 before the cast and the table lookup; nullopt (too
        // many digits) also fails.
        const bool listed =
            value && *value <= 38400 && baudCodeFromRate(static_cast<int>(*value)).has_value();
        if (!listed) return {"9600", kBaudMessage, true};
        // The record takes the baud rate from its exact text, so "09600" is written
        // back as "9600" rather than left to be ignored when the form is stored.
        return {std::to_string(*value), "", false};
    }
    const Limit limit = limitOf(kind);
    if (!value || *value > limit.max) return {limit.text, limit.message, true};
    // A valid text is returned as typed, leading zeros included ("007" stays "007"); only a baud
    // rate is rewritten.
    return {std::string(text), "", false};
}

std::string repairEmptyField(FieldKind kind, std::string text) {
    // An address path returns before the empty test: "" is all digits and worth 0, so an empty
    // address becomes "1". An address text with a non-digit is returned unchanged.
    if (kind == FieldKind::ItsAdr || kind == FieldKind::TarAdr) {
        // Addresses run from 1: a text worth 0 ("0", "00", ...) would store address 0.
        if (allDigits(text) && digitValue(text) == std::optional<std::int64_t>{0}) return "1";
        return text;
    }
    if (!text.empty()) return text;
    return kind == FieldKind::BaudDte ? "9600" : "0";
}

bool sysCodeMustBecome63(std::string_view text, std::string_view variantCode,
                         const UnlockCodes& codes) {
    // leadingNumber ignores blanks and reads decimals, so " 128", "0128" and "128.0" all count as
    // 128.
    const double v = leadingNumber(text);
    const bool reserved = v == 128.0 || v == 129.0 || v == 130.0;
    return reserved && !codes.unlocksSysCode(variantCode);
}

const char* fieldHelpText(FieldKind kind) {
    switch (kind) {
    case FieldKind::SysCode: return "Set System Code";
    case FieldKind::TimeDtx: return "Set DTE data time out";
    case FieldKind::BaudDte: return "Set serial port baud rate";
    case FieldKind::DigRepeatT:
        return "Set repetition time between trasmission of digital input level. Write 0 to "
               "disable this function";
    case FieldKind::ItsAdr: return "Set the address of this radio modem";
    case FieldKind::TarAdr: return "Set target Address";
    case FieldKind::DigAdr: return "Set digipeater Address";
    case FieldKind::Repeat: return "Packet repetition number";
    case FieldKind::PwSavOff: return "Power Save duty cycle OFF time (Step 10 mS)";
    case FieldKind::PwSava: return "Power Save reactivation time (Step 100 mS)";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

int messageLabelOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::ItsAdr:
    case FieldKind::TarAdr:
    case FieldKind::DigAdr:
    case FieldKind::Repeat:
    case FieldKind::PwSavOff:
    // Address, repeat and power-save kinds use label 2; SysCode, TimeDtx, BaudDte and DigRepeatT
    // use label 1.
    case FieldKind::PwSava: return 2;
    default: return 1;
    }
}

} // namespace telim
