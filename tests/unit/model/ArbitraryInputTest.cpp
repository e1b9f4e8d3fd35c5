// Whatever the user types or a record holds, the rules give a defined, consistent result.
#include "model/CodeTables.h"
#include "model/FieldRules.h"
#include "model/FieldText.h"
#include "model/Frequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace telim;

namespace {

// Texts made of the characters a number reader reacts to, plus any byte at all.
std::string randomText(std::mt19937& rng) {
    // Most digits appear twice in the pool, so digits come up more often than separators and
    // letters.
    static const std::string interesting = "0123456789012345678.,-+eEdD &H\t";
    std::uniform_int_distribution<int> length(0, 24);
    // The pool holds 31 characters, so 9 of the 40 possible picks fall past its end and become a
    // random byte of any value.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(interesting.size()) + 8);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::string s;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
        const int p = pick(rng);
        s.push_back(p < static_cast<int>(interesting.size())
                        ? interesting[static_cast<std::size_t>(p)]
                        : static_cast<char>(anyByte(rng)));
    }
    return s;
}

// Converts kHz to Hz and requires a whole multiple of 6250 Hz; for example, 869412.5 kHz is
// 869412500 Hz, which is exactly 139106 steps.
bool onRaster(float kHz) {
    return std::fmod(static_cast<double>(kHz) * 1000.0, 6250.0) == 0.0;
}

// The largest value each numeric field may end at; kinds not listed here are held to one byte.
std::int64_t maxOf(FieldKind kind) {
    if (kind == FieldKind::PwSavOff) return 240;
    if (kind == FieldKind::DigRepeatT) return 60;
    if (kind == FieldKind::BaudDte) return 38400;
    return 255;
}

} // namespace

TEST(ArbitraryInput, NumericFieldsAlwaysEndInRange) {
    const FieldKind kinds[] = {FieldKind::SysCode,   FieldKind::TimeDtx,  FieldKind::BaudDte,
                               FieldKind::ItsAdr,    FieldKind::TarAdr,   FieldKind::DigAdr,
                               FieldKind::Repeat,    FieldKind::PwSavOff, FieldKind::PwSava,
                               FieldKind::DigRepeatT};
    // A fixed seed makes every failing text reproducible from the message streamed after each
    // assertion.
    std::mt19937 rng(20240611);
    // Each round also passes the raw text to sysCodeMustBecome63 and digRepeatBitsFromText and
    // drops their results; those calls only have to return.
    for (int round = 0; round < 4000; ++round) {
        const std::string typed = randomText(rng);
        for (FieldKind kind : kinds) {
            const FieldValidation v = validateNumericField(kind, typed);
            // Runs the same two steps as a field losing focus: validation, then the repair of an
            // empty result.
            const std::string text = repairEmptyField(kind, v.text);
            ASSERT_FALSE(text.empty()) << typed;
            ASSERT_TRUE(text.find_first_not_of("0123456789") == std::string::npos) << typed;
            // By this point the text holds digits only, and llround turns the parsed double into a
            // whole number for the bound checks.
            const auto value = static_cast<std::int64_t>(std::llround(std::stod(text)));
            ASSERT_LE(value, maxOf(kind)) << typed;
            if (kind == FieldKind::BaudDte) {
                ASSERT_TRUE(baudCodeFromText(text).has_value()) << typed;
            }
            if (kind == FieldKind::ItsAdr || kind == FieldKind::TarAdr) {
                ASSERT_GE(value, 1) << typed;
            }
            // Baud rates such as 38400 do not fit a byte, so the baud kind is the only one allowed
            // to fail byteFromText.
            ASSERT_TRUE(byteFromText(text).has_value() || kind == FieldKind::BaudDte) << typed;
            ASSERT_EQ(v.repaired, !v.message.empty()) << typed;
        }
        (void)sysCodeMustBecome63(typed, typed, UnlockCodes{});
        (void)digRepeatBitsFromText(typed);
    }
}

TEST(ArbitraryInput, FrequencyTextsGiveCheckedValuesInsideTheLimits) {
    std::mt19937 rng(77);
    for (int round = 0; round < 4000; ++round) {
        const std::string typed = randomText(rng);
        // Any text, however malformed, has to parse to a finite number.
        const float parsed = parseFrequencyText(typed);
        ASSERT_TRUE(std::isfinite(parsed)) << typed;
        (void)frequencyTextWellFormed(typed);
        for (int subBand = 1; subBand <= 15; ++subBand)
            for (bool spacing25 : {false, true})
                for (bool wide : {false, true}) {
                    const FrequencyLimits l = frequencyLimits(subBand, spacing25, wide, {});
                    // F5 wraps only below the bottom: from above the top it steps down
                    // and the lost-focus check clamps later.
                    const std::size_t first = typed.find_first_not_of(' ');
                    const float stepped = parseFrequencyText(
                        first == std::string::npos ? std::string() : typed.substr(first));
                    // The down step can end above the top only when its start minus one step (25
                    // kHz or 12.5 kHz) is still above it. For example, a start 30 kHz over the top
                    // with 25 kHz spacing stays over the top, and then only the raster and the
                    // text are checked.
                    const bool f5Inside =
                        static_cast<double>(stepped - (spacing25 ? 25.0f : 12.5f)) <= l.upper;
                    const CheckedFrequency results[] = {checkFrequency(parsed, l),
                                                        stepFrequency(typed, true, spacing25, l),
                                                        stepFrequency(typed, false, spacing25, l)};
                    for (int k = 0; k < 3; ++k) {
                        const CheckedFrequency& r = results[k];
                        ASSERT_TRUE(onRaster(r.value)) << typed;
                        // The text of each result has to read back as exactly the same float.
                        ASSERT_EQ(parseFrequencyText(r.text), r.value) << typed << " " << r.text;
                        if (k == 2 && !f5Inside) {
                            ASSERT_GT(r.value, static_cast<float>(l.upper)) << typed;
                            continue;
                        }
                        ASSERT_GE(r.value, static_cast<float>(l.lower)) << typed << " " << subBand;
                        ASSERT_LE(r.value, static_cast<float>(l.upper)) << typed << " " << subBand;
                    }
                }
    }
}

TEST(ArbitraryInput, AnyStoredWordShowsATextThatStoresBackTheSame) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> anyByte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        ChannelRecord rec;
        // Fills every byte at random, so the frequency bytes may hold any bit pattern.
        for (auto& b : rec.raw())
            b = static_cast<std::uint8_t>(anyByte(rng));
        // Sub-bands 0, 16 and 255 lie outside 1 to 15 and still have to give a finite value.
        for (int subBand : {0, 1, 2, 3, 9, 12, 14, 15, 16, 255})
            for (bool receive : {false, true}) {
                const CheckedFrequency shown = storedFrequency(rec, receive, subBand, true);
                ASSERT_TRUE(std::isfinite(shown.value));
                // Storing the shown value and showing it again changes nothing.
                ChannelRecord back;
                writeFrequency(back, receive, shown.value, subBand);
                // Whatever was read, the rewritten byte (index 6 for receive, 9 for transmit) has
                // its top bit clear.
                ASSERT_LT(back.byte(receive ? 6 : 9), 128);
                // The text round trip is required only for sub-bands that report limits.
                if (subBandHasLimits(subBand)) {
                    ASSERT_EQ(storedFrequencyText(back, receive, subBand, true), shown.text)
                        << subBand << " " << receive;
                }
            }
    }
}
