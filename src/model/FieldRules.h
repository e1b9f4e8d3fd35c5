#pragma once
// The numeric fields of a channel row (every number but the two frequencies): the shared
// validator that runs when a field loses the focus, the silent repair of an emptied
// field, the system-code typing rule, the help texts and the message label of each kind.
#include "model/UnlockCodes.h"

#include <string>
#include <string_view>

namespace telim {

/// Kind codes of the numeric fields; the code also numbers the field's message slot.
enum class FieldKind {
    SysCode = 1,
    TimeDtx = 5,
    BaudDte = 6,
    ItsAdr = 8,
    TarAdr = 9,
    DigAdr = 10,
    Repeat = 16,
    PwSavOff = 17,
    PwSava = 18,
    DigRepeatT = 19
};

/// Result of the validator: the field's new text, the kind's new message (empty when
/// the text is valid), and whether it was repaired (then beep and give the focus back).
struct FieldValidation {
    std::string text;
    std::string message;
    bool repaired;
};

/// Steps 1-3 of the validator: a non-digit empties the text, a value out of range is
/// replaced by the kind's maximum ("9600" for a baud rate outside the list).
FieldValidation validateNumericField(FieldKind kind, std::string_view text);

/// Lost-focus step 4 (silent): an empty text becomes "0"; for ItsAdr and TarAdr a text
/// whose value is 0 becomes "1"; for BaudDte an empty text becomes "9600".
std::string repairEmptyField(FieldKind kind, std::string text);

/// The system-code typing rule: true when the text's value is exactly 128, 129 or 130 and the
/// variant code is not the system-code unlock code (then the text becomes "63").
bool sysCodeMustBecome63(std::string_view text, std::string_view variantCode,
                         const UnlockCodes& codes);

/// Help line text of a numeric field; the empty text for an unknown kind.
const char* fieldHelpText(FieldKind kind);

/// The label that shows the kind's messages and help: 1 (ErrMsg1 / Info1, tab "Basic")
/// or 2 (ErrMsg2 / Info2, tab "Advanced").
int messageLabelOf(FieldKind kind);

/// Number of message slots (kind codes 1..19).
constexpr int kFieldMessageCount = 19;

} // namespace telim
