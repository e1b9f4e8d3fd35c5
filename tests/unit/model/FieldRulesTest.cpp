/*
 * Tests the numeric field rules and the text conversions under them. validateNumericField checks a
 * typed text against its field kind and returns the kept or replaced text, a message and a
 * repaired flag. repairEmptyField then fills an empty result. byteFromText and
 * digRepeatBitsFromText turn text into stored values. Further cases cover the rule that sends
 * reserved system codes to 63, and the help text and label of each kind.
 */
#include "model/FieldRules.h"
#include "model/FieldText.h"

#include <gtest/gtest.h>

using namespace telim;

namespace {

// The expected messages, spelled exactly as the validator returns them and shared by many cases.
constexpr const char* kOnly = "Only numbers are allowed";
constexpr const char* kMax255 = "Maximum allowed value: 255";
constexpr const char* kBaud = "Incorrect Parameter, allowed value: 1200,2400,4800,9600,19200,38400";

// The whole lost-focus handling of a field: validate, then the silent repair.
std::string afterLostFocus(FieldKind kind, const std::string& text) {
    return repairEmptyField(kind, validateNumericField(kind, text).text);
}

} // namespace

TEST(NumericField, ValidatorRepairsAndReports) {
    struct Case {
        FieldKind kind;
        const char* typed;
        const char* text;
        const char* message;
        bool repaired;
        const char* finalText; // after the silent repair of step 4
    };
    // Text holding anything but digits is emptied, then repaired to 0, to 1 for TarAdr and ItsAdr,
    // or to 9600 for the baud. Values over the maximum become the maximum, and twenty-digit
    // numbers are clamped the same way. Leading zeros stay in the text unless the value is too
    // large. An empty SysCode gets no message but is repaired to 0.
    const Case cases[] = {
        {FieldKind::Repeat, "12a", "", kOnly, true, "0"},
        {FieldKind::SysCode, "-1", "", kOnly, true, "0"},
        {FieldKind::TarAdr, "1 2", "", kOnly, true, "1"},
        {FieldKind::BaudDte, "96OO", "", kOnly, true, "9600"},
        {FieldKind::TimeDtx, "007", "007", "", false, "007"},
        {FieldKind::PwSavOff, "300", "240", "Maximum allowed value: 240", true, "240"},
        {FieldKind::PwSavOff, "240", "240", "", false, "240"},
        {FieldKind::PwSava, "300", "255", kMax255, true, "255"},
        {FieldKind::DigRepeatT, "61", "60", "Maximum allowed value: 60", true, "60"},
        {FieldKind::DigRepeatT, "60", "60", "", false, "60"},
        {FieldKind::BaudDte, "1201", "9600", kBaud, true, "9600"},
        {FieldKind::BaudDte, "", "9600", kBaud, true, "9600"},
        {FieldKind::BaudDte, "0", "9600", kBaud, true, "9600"},
        {FieldKind::BaudDte, "38400", "38400", "", false, "38400"},
        {FieldKind::BaudDte, "1200", "1200", "", false, "1200"},
        // Leading zeros are written back in the form the record's baud table knows.
        {FieldKind::BaudDte, "019200", "19200", "", false, "19200"},
        {FieldKind::BaudDte, "99999999999999999999", "9600", kBaud, true, "9600"},
        {FieldKind::SysCode, "256", "255", kMax255, true, "255"},
        {FieldKind::SysCode, "255", "255", "", false, "255"},
        {FieldKind::SysCode, "", "", "", false, "0"},
        {FieldKind::SysCode, "99999999999999999999", "255", kMax255, true, "255"},
        {FieldKind::SysCode, "000000000000000000000255", "000000000000000000000255", "", false,
         "000000000000000000000255"},
        {FieldKind::SysCode, "00000000000000000000256", "255", kMax255, true, "255"},
        {FieldKind::ItsAdr, "0", "0", "", false, "1"},
        {FieldKind::TarAdr, "", "", "", false, "1"},
        {FieldKind::TarAdr, "000", "000", "", false, "1"},
        {FieldKind::DigAdr, "0", "0", "", false, "0"},
        {FieldKind::DigAdr, "256", "255", kMax255, true, "255"},
        {FieldKind::ItsAdr, "7", "7", "", false, "7"},
    };
    for (const auto& c : cases) {
        const FieldValidation v = validateNumericField(c.kind, c.typed);
        EXPECT_EQ(v.text, c.text) << c.typed;
        EXPECT_EQ(v.message, c.message) << c.typed;
        EXPECT_EQ(v.repaired, c.repaired) << c.typed;
        EXPECT_EQ(afterLostFocus(c.kind, c.typed), c.finalText) << c.typed;
    }
}

// Whole numbers 128 to 130 become 63 unless the variant code equals codes.sysCode exactly. Case
// matters and leading zeros still count, while 127, 131 and a fractional text are left alone.
TEST(NumericField, SystemCodesReservedWithoutTheCode) {
    const UnlockCodes codes;
    struct Case {
        const char* text;
        const char* variantCode;
        bool becomes63;
    };
    const Case cases[] = {
        {"129", "", true},        {"128", "527kq", true}, {"130", "tz61", true},
        {"129", "319wvn", false}, {"131", "", false},     {"127", "", false},
        {"0129", "", true},       {"12", "", false},      {"", "", false},
        {"129", "319WVN", true},  {"128.5", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sysCodeMustBecome63(c.text, c.variantCode, codes), c.becomes63)
            << c.text << " / " << c.variantCode;
    // Setting sysCode replaces the accepted variant code, so the default one no longer prevents
    // the change.
    UnlockCodes custom;
    custom.sysCode = "zz";
    EXPECT_FALSE(sysCodeMustBecome63("129", "zz", custom));
    EXPECT_TRUE(sysCodeMustBecome63("129", "319wvn", custom));
}

TEST(NumericField, HelpTextsAndLabels) {
    struct Case {
        FieldKind kind;
        int label;
        const char* help;
    };
    const Case cases[] = {
        {FieldKind::SysCode, 1, "Set System Code"},
        {FieldKind::TimeDtx, 1, "Set DTE data time out"},
        {FieldKind::BaudDte, 1, "Set serial port baud rate"},
        {FieldKind::DigRepeatT, 1,
         "Set repetition time between trasmission of digital input level. Write 0 to disable this "
         "function"},
        {FieldKind::ItsAdr, 2, "Set the address of this radio modem"},
        {FieldKind::TarAdr, 2, "Set target Address"},
        {FieldKind::DigAdr, 2, "Set digipeater Address"},
        {FieldKind::Repeat, 2, "Packet repetition number"},
        {FieldKind::PwSavOff, 2, "Power Save duty cycle OFF time (Step 10 mS)"},
        {FieldKind::PwSava, 2, "Power Save reactivation time (Step 100 mS)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageLabelOf(c.kind), c.label) << static_cast<int>(c.kind);
        EXPECT_STREQ(fieldHelpText(c.kind), c.help);
    }
    // The kind with value 3 has no help text, yet its validation still caps the value at 255.
    EXPECT_STREQ(fieldHelpText(static_cast<FieldKind>(3)), "");
    EXPECT_EQ(validateNumericField(static_cast<FieldKind>(3), "256").text, "255");
}

TEST(FieldText, BytesToTextAndBack) {
    EXPECT_EQ(textFromByte(0), "0");
    EXPECT_EQ(textFromByte(255), "255");
    struct Case {
        const char* text;
        std::optional<std::uint8_t> byte;
    };
    // Reading stops at the first character that is not part of a number, and a text with no number
    // gives 0. Halves round to even, so 2.5 gives 2 and 3.5 gives 4. Anything that rounds outside
    // 0 to 255, such as 255.5 or 1e999, gives nullopt.
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"12a", 12},
        {"007", 7},
        {"255", 255},
        {"2.5", 2},
        {"3.5", 4},
        {"-0.4", 0},
        {"256", std::nullopt},
        {"-1", std::nullopt},
        {"255.5", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(byteFromText(c.text), c.byte) << c.text;
}

TEST(FieldText, DigitalRepeatKeepsTheLowSevenBits) {
    struct Case {
        const char* text;
        int bits;
    };
    // 200 is 128 + 72, so it keeps 72. -1 keeps all seven low bits, giving 127. 127.5 rounds to
    // 128, whose low seven bits are zero. The twenty-digit text gives 127.
    const Case cases[] = {{"200", 72}, {"130", 2}, {"-1", 127},  {"60", 60},
                          {"", 0},     {"128", 0}, {"127.5", 0}, {"99999999999999999999", 127}};
    for (const auto& c : cases)
        EXPECT_EQ(digRepeatBitsFromText(c.text), c.bits) << c.text;
}
