/*
 * Tests the frequency model of a channel record. Typed text is read by parseFrequencyText, checked
 * against the sub-band limits from frequencyLimits, and snapped by checkFrequency to the 6.25 kHz
 * raster; the result is a CheckedFrequency holding the value, its canonical ten-character text and
 * any limit violation. For storage, writeFrequency encodes a value into a three-byte synthesizer
 * word {N, F low, F high}, with the receive word in bytes 4-6 and the transmit word in bytes 7-9.
 * storedFrequency reverses that path by decoding the word and then running the same check. The
 * tests pin every stage and the round trips between them.
 */
#include "model/Frequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace telim;

namespace {

// Sub-band 9 limits in kHz; the same pair as table row 9 below, reused by the check, snap and step
// tests.
constexpr FrequencyLimits kSub9{869412, 869638};

// True when a value lies on the 6.25 kHz raster.
bool onRaster(float kHz) {
    // Works in hertz as double so the float's exact value is tested, e.g. 869412.5 kHz gives
    // 869412500 Hz, which is 139106 × 6250 with no remainder.
    const double hz = static_cast<double>(kHz) * 1000.0;
    return std::fmod(hz, 6250.0) == 0.0;
}

} // namespace

// With the wide code, sub-bands 1 and 2 grow by 1000 kHz at each end, e.g. 433087 to 432087 and
// 434013 to 435013.
TEST(FrequencyLimitsTable, EverySubBandAndTheWideCode) {
    struct Case {
        int subBand;
        bool spacing25;
        bool wide;
        FrequencyLimits expected;
    };
    // Unlikely limits, so a result equal to them proves the function handed back the previous
    // limits unchanged.
    const FrequencyLimits prev{111, 222};
    const Case cases[] = {
        {1, false, false, {169406, 169469}},
        {1, true, false, {169412, 169463}},
        {2, true, false, {433087, 434013}},
        {3, true, false, {434062, 434738}},
        {4, true, false, {868012, 868588}},
        {12, false, false, {868012, 868588}},
        {5, true, false, {868612, 868688}},
        {6, true, false, {868712, 869188}},
        {13, true, false, {868712, 869188}},
        {7, true, false, {869262, 869288}},
        {8, true, false, {869312, 869388}},
        {9, true, false, {869412, 869638}},
        {14, true, false, {869412, 869638}},
        {10, true, false, {869662, 869688}},
        {11, true, false, {869712, 869988}},
        {15, true, false, {869712, 869988}},
        {2, true, true, {432087, 435013}},
        {1, true, true, {168412, 170463}},
        // Sub-bands without limits keep the previous ones, and the wide code does not
        // move them again.
        {0, false, false, prev},
        {16, true, true, prev},
        {-1, false, true, prev},
        {255, false, false, prev},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frequencyLimits(c.subBand, c.spacing25, c.wide, prev), c.expected)
            << "sub-band " << c.subBand << " spacing25 " << c.spacing25 << " wide " << c.wide;
}

// Each group is read as a whole number: MHz × 1000 plus the kHz group plus the last group in
// hundredths. So "869.412.5" gives 869412.05, not .50, and "869.4" gives 869004. Groups go through
// a number reader that takes exponents, so "9e9.9e9.99" gives 9e12 + 9e9 + 0.99.
TEST(FrequencyText, ParsesGroupsAsWholeNumbers) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"869.412.50", 869412.5f}, {"869,412,37", 869412.37f},
        {"869.4", 869004.0f},      {"", 0.0f},
        {"869", 869000.0f},        {"869.413.10", 869413.1f},
        {"abc.def.gh", 0.0f},      {"169.406.25", 169406.25f},
        {"869.412.5", 869412.05f}, {"9e9.9e9.99", 9.009e12f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseFrequencyText(c.text), c.value) << c.text;
}

// The cases accept only '.' or ',' as a separator and only digits elsewhere; a blank, sign,
// letter, empty group or over-long first group makes the text ill-formed, while empty text and
// partial texts are accepted.
TEST(FrequencyText, LostFocusScan) {
    struct Case {
        const char* text;
        bool wellFormed;
    };
    const Case cases[] = {
        {"", true},
        {"869.412.50", true},
        {"869,412,37", true},
        {"869.4", true},
        {"869", true},
        {"8", true},
        {"869;412.50", false},
        {"869.412-50", false},
        {"86a.412.50", false},
        {" 869.412.50", false},
        {"869.412.5x", false},
        {"869.41..50", false},
        {"-69.412.50", false},
        {"8695412.50", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frequencyTextWellFormed(c.text), c.wellFormed) << c.text;
}

// Clamping comes before snapping, and every snapped result stays within the limits, e.g. 869700 is
// clamped to 869638, which lies 500 Hz above 869637.5 and so rounds down to it. A value equal to
// the lower limit is not a violation: 169406.00 is 250 Hz below 169406.25 and snaps up.
TEST(FrequencyCheck, ClampsSnapsAndWritesTheCanonicalText) {
    struct Case {
        const char* typed;
        FrequencyLimits limits;
        const char* text;
        LimitViolation violation;
    };
    const Case cases[] = {
        // An empty field reads 0: clamped to 869 412 and snapped up to the raster.
        {"", kSub9, "869.412.50", LimitViolation::Below},
        {"869.4", kSub9, "869.412.50", LimitViolation::Below},
        {"869,412,37", kSub9, "869.412.50", LimitViolation::None}, // 6120 Hz over: up
        {"869.413.10", kSub9, "869.412.50", LimitViolation::None}, // 600 Hz over: down
        {"869.700.00", kSub9, "869.637.50", LimitViolation::Above},
        {"869.500.00", kSub9, "869.500.00", LimitViolation::None},
        {"869.506.25", kSub9, "869.506.25", LimitViolation::None},
        {"869.518.75", kSub9, "869.518.75", LimitViolation::None},
        {"169.406.25", {169406, 169469}, "169.406.25", LimitViolation::None},
        {"169.406.00", {169406, 169469}, "169.406.25", LimitViolation::None},
        // Sub-band 2 with the power code: the lower limit is 432 087 kHz.
        {"432.100.00", {432087, 435013}, "432.100.00", LimitViolation::None},
        {"432.100.00", {433087, 434013}, "433.087.50", LimitViolation::Below},
    };
    for (const auto& c : cases) {
        const CheckedFrequency r = checkFrequency(parseFrequencyText(c.typed), c.limits);
        EXPECT_EQ(r.text, c.text) << c.typed;
        EXPECT_EQ(r.violation, c.violation) << c.typed;
        // The stored value must be exactly what its own text reads back to, so the text and value
        // can never drift apart.
        EXPECT_EQ(parseFrequencyText(r.text), r.value) << c.typed;
    }
}

// Ties are broken on the multiple of 6250 Hz: 869415625 Hz is 139106.5 steps, and the even step
// wins.
TEST(FrequencyCheck, HalfRasterRemainderGoesToTheEvenMultiple) {
    // 869.415.62 reads 869415.625 in single precision: exactly 3125 Hz off the raster.
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {{869415.625f, "869.412.50"}, // 139106 x 6250 is even: down
                          {869421.875f, "869.425.00"}, // 139107 x 6250 is odd: up
                          {parseFrequencyText("869.415.62"), "869.412.50"}};
    for (const auto& c : cases) {
        const CheckedFrequency r = checkFrequency(c.value, kSub9);
        EXPECT_EQ(r.text, c.text) << c.value;
        EXPECT_TRUE(onRaster(r.value)) << c.value;
        EXPECT_EQ(parseFrequencyText(r.text), r.value) << c.value;
    }
}

TEST(FrequencyCheck, SnappedValueAlwaysMatchesItsText) {
    // Sweep every single-precision step over a stretch of sub-band 9 and a wide range in
    // coarse steps: the result lies on the raster and its text reads back to it.
    std::vector<float> values;
    // Every representable float in this stretch, about 0.0625 kHz apart here, so every rounding
    // case near the raster is hit.
    for (float v = 869400.0f; v < 869450.0f; v = std::nextafter(v, 1e9f))
        values.push_back(v);
    // Coarse steps start below zero and run past 999993.75, the highest value the text can show,
    // so the clamp at both ends is also swept.
    for (double v = -5000.0; v < 1.2e6; v += 977.123)
        values.push_back(static_cast<float>(v));
    // Below about 16 MHz a float holds fractions of a hertz: the snap works on the hertz
    // rounded, so the value lands on the raster exactly.
    for (float v = 11300.0f; v < 11360.0f; v = std::nextafter(v, 1e9f))
        values.push_back(v);
    for (float v : values) {
        const CheckedFrequency r = snapFrequency(v);
        ASSERT_TRUE(onRaster(r.value)) << v;
        // The half-step bound of 3.125 kHz applies only inside the showable range; values outside
        // are held at an end and can lie far away.
        if (v >= 0.0f && v <= 999993.75f) {
            ASSERT_LE(std::fabs(r.value - v), 3.125f) << v;
        }
        // The text is always the fixed "ddd.ddd.dd" form, including at the clamped ends.
        ASSERT_EQ(r.text.size(), 10u) << v;
        ASSERT_EQ(parseFrequencyText(r.text), r.value) << v << " " << r.text;
        ASSERT_EQ(r.text, frequencyText(r.value)) << v;
    }
}

// Negative, NaN and minus-infinite values all show zero. Anything above 999.993.75, the highest
// raster point with a three-digit MHz group, is held there. 6.25000048 lands on 6.25 because the
// snap rounds to whole hertz first.
TEST(FrequencyCheck, ValuesBeyondWhatTheTextShowsAreHeldAtItsEnds) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {-5.0f, "000.000.00"},       {std::nanf(""), "000.000.00"}, {-INFINITY, "000.000.00"},
        {-3.0e38f, "000.000.00"},    {862.5f, "000.862.50"},        {99995.0f, "099.993.75"},
        {11328.0625f, "011.325.00"}, {11331.1875f, "011.331.25"},   {999993.75f, "999.993.75"},
        {999999.0f, "999.993.75"},   {2.0e6f, "999.993.75"},        {INFINITY, "999.993.75"},
        {3.0e38f, "999.993.75"},     {6.25000048f, "000.006.25"}};
    for (const auto& c : cases) {
        const CheckedFrequency r = snapFrequency(c.value);
        EXPECT_EQ(r.text, c.text) << c.value;
        EXPECT_EQ(parseFrequencyText(r.text), r.value) << c.value;
    }
}

// NaN is reported as below the limits and infinity as above, so each lands on a snapped limit
// instead of an undefined text.
TEST(FrequencyCheck, NonFiniteAndHugeValuesStayDefined) {
    const CheckedFrequency nan = checkFrequency(std::nanf(""), kSub9);
    EXPECT_EQ(nan.text, "869.412.50");
    EXPECT_EQ(nan.violation, LimitViolation::Below);
    const CheckedFrequency inf = checkFrequency(INFINITY, kSub9);
    EXPECT_EQ(inf.text, "869.637.50");
    EXPECT_EQ(inf.violation, LimitViolation::Above);
    // Limits from nowhere (0, 0) still give a defined text.
    EXPECT_EQ(checkFrequency(869412.5f, {}).text, "000.000.00");
    // The 9e12 reading of an exponent text clamps to the top of sub-band 9.
    EXPECT_EQ(checkFrequency(parseFrequencyText("9e9.9e9.99"), kSub9).text, "869.637.50");
}

// F6 adds one channel step and F5 subtracts one: 25 kHz with spacing25, else 12.5 kHz. A result
// past the upper limit wraps to the bottom, e.g. 169468.75 + 12.5 = 169481.25 > 169469 gives
// 169406.25. An empty field reads 0, so F6 gives 25 and lands on the bottom, while F5 lands on the
// top. The violation is always None.
TEST(FrequencyStep, F5AndF6StepWrapAndSnap) {
    struct Case {
        const char* text;
        bool up;
        bool spacing25;
        FrequencyLimits limits;
        const char* result;
    };
    const FrequencyLimits sub1{169406, 169469};
    const Case cases[] = {
        {"869.637.50", true, true, kSub9, "869.412.50"},  // past the top: wrap to bottom
        {"869.412.50", false, true, kSub9, "869.637.50"}, // past the bottom: wrap to top
        {"869.500.00", true, true, kSub9, "869.525.00"},
        {"869.500.00", false, false, kSub9, "869.487.50"},
        {"169.406.25", true, false, sub1, "169.418.75"},
        {"169.468.75", true, false, sub1, "169.406.25"},
        {"   869.500.00", true, true, kSub9, "869.525.00"}, // leading blanks removed
        {"", true, true, kSub9, "869.412.50"},              // 25 kHz is below the limits: bottom
        {"", false, true, kSub9, "869.637.50"},
        {"869.625.00", true, false, kSub9, "869.637.50"}, // 869637.5 is still inside
    };
    for (const auto& c : cases) {
        const CheckedFrequency r = stepFrequency(c.text, c.up, c.spacing25, c.limits);
        EXPECT_EQ(r.text, c.result) << c.text << (c.up ? " F6" : " F5");
        EXPECT_EQ(r.violation, LimitViolation::None);
    }
}

// Worked word: with the sub-band 9 reference of 11059200 Hz, R = 869412500 / 11059200 ≈ 78.61441,
// so N = 78. F = round(0.61441 × 32768) = 20133 = 78 × 256 + 165, stored as {N, F low, F high}.
TEST(SynthesizerWord, GoldenWordsOfTheManual) {
    // 869.412.50 in sub-band 9: transmit R = 78.61441 -> F = 20133; receive runs 100 kHz
    // lower, F = 19837.
    EXPECT_EQ(encodeFrequency(869412.5f, 9, false), (std::array<std::uint8_t, 3>{78, 165, 78}));
    EXPECT_EQ(encodeFrequency(869412.5f, 9, true), (std::array<std::uint8_t, 3>{78, 125, 77}));
    // Decoded words land near the raster point, not necessarily on it.
    EXPECT_EQ(decodeFrequency(78, 165, 78, 9, false), 869412.5f);
    EXPECT_EQ(decodeFrequency(78, 125, 77, 9, true), 869412.5625f);
}

// In sub-band 1 the 5529600 Hz reference makes R larger, so single-precision rounding of R moves F
// by one unit.
TEST(SynthesizerWord, SinglePrecisionRatioDecidesTheLastBit) {
    // R is stored in single precision before the fraction is taken; in double precision
    // these words would come out one unit of F apart.
    struct Case {
        float kHz;
        int subBand;
        bool receive;
        std::array<std::uint8_t, 3> word;
    };
    const Case cases[] = {
        {169437.5f, 1, true, {30, 218, 79}},  // F = 20442 (double: 20441)
        {169443.75f, 1, true, {30, 254, 79}}, // F = 20478 (double: 20479)
        {433125.0f, 2, false, {156, 22, 84}}, // F = 21526 (double: 21525)
        {433162.5f, 2, true, {156, 48, 81}},  // F = 20784 (double: 20785)
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodeFrequency(c.kHz, c.subBand, c.receive), c.word) << c.kHz;
}

// Sub-band 1 uses 5529600 Hz and sub-bands 2 and 3 use 2764800 Hz; every other value, including 0,
// 255 and negatives, uses 11059200 Hz.
TEST(SynthesizerWord, ReferenceBySubBand) {
    struct Case {
        int subBand;
        double hz;
    };
    const Case cases[] = {{1, 5529600},    {2, 2764800},   {3, 2764800},   {4, 11059200},
                          {9, 11059200},   {14, 11059200}, {15, 11059200}, {0, 11059200},
                          {255, 11059200}, {-3, 11059200}};
    for (const auto& c : cases)
        EXPECT_EQ(synthReference(c.subBand), c.hz) << c.subBand;
}

TEST(SynthesizerWord, EveryRasterPointSurvivesEncodeAndShow) {
    // What is shown for a stored word, stored back, shows the same text again: for every
    // raster point inside the limits of every sub-band, on both sides.
    for (int subBand = 1; subBand <= 15; ++subBand)
        for (bool spacing25 : {false, true})
            for (bool receive : {false, true}) {
                // Limits come from the narrow, non-wide table, so only frequencies valid in every
                // case are swept.
                const FrequencyLimits l = frequencyLimits(subBand, spacing25, false, {});
                // The first point is the raster point above lower × 1000. For 869412 kHz,
                // 869412000 mod 6250 = 5750, so the sweep starts at 869412000 + 500 = 869412500
                // Hz.
                for (std::int64_t hz = static_cast<std::int64_t>(l.lower) * 1000 + 6250 -
                                       (static_cast<std::int64_t>(l.lower) * 1000) % 6250;
                     hz <= static_cast<std::int64_t>(l.upper) * 1000; hz += 6250) {
                    const float kHz = static_cast<float>(static_cast<double>(hz) / 1000.0);
                    ChannelRecord rec;
                    // The word is written into a default record and read back through
                    // storedFrequency, so encode, storage and decode must all agree for the text
                    // to survive.
                    writeFrequency(rec, receive, kHz, subBand);
                    const CheckedFrequency shown =
                        storedFrequency(rec, receive, subBand, spacing25);
                    ASSERT_EQ(shown.value, kHz) << subBand << " " << receive << " " << hz;
                    ASSERT_EQ(shown.violation, LimitViolation::None);
                    // The high F byte, byte 6 for receive and 9 for transmit, must keep bit 7
                    // clear because F has 15 bits.
                    ASSERT_LT(rec.byte(receive ? 6 : 9), 128);
                }
            }
}

// 0.9999955 × 32768 ≈ 32767.85, which rounds to 32768; the overflow is carried as N + 1 with F =
// 0.
TEST(SynthesizerWord, FractionRoundingUpCarriesIntoN) {
    // R = 78.9999955 in sub-band 9: F rounds to 32768, which does not fit 15 bits.
    const auto word = encodeFrequency(873676.75f, 9, false);
    EXPECT_EQ(word, (std::array<std::uint8_t, 3>{79, 0, 0}));
}

TEST(SynthesizerWord, FrequenciesOutsideTheWordAreHeldAtItsEnds) {
    using W = std::array<std::uint8_t, 3>;
    // With the 2764800 Hz reference of sub-band 2, R ≈ 314 exceeds the 255 that N can hold, so the
    // word saturates at N 255 and F 0x7FFF.
    EXPECT_EQ(encodeFrequency(869412.5f, 2, false), (W{255, 0xFF, 0x7F})); // R = 314
    // On the receive side the word stands 100 kHz lower, so 50 kHz would give a negative R; it is
    // held at the all-zero word.
    EXPECT_EQ(encodeFrequency(50.0f, 9, true), (W{0, 0, 0}));              // below 100 kHz
    EXPECT_EQ(encodeFrequency(-1.0e30f, 9, false), (W{0, 0, 0}));
    EXPECT_EQ(encodeFrequency(std::nanf(""), 9, false), (W{0, 0, 0}));
    EXPECT_EQ(encodeFrequency(INFINITY, 1, false), (W{255, 0xFF, 0x7F}));
}

// Bit 7 of the high F byte is masked off on decode, in both the raw decoder and the stored-text
// path.
TEST(SynthesizerWord, HighFractionBitIsIgnored) {
    EXPECT_EQ(decodeFrequency(78, 165, 78 | 0x80, 9, false),
              decodeFrequency(78, 165, 78, 9, false));
    ChannelRecord rec;
    rec.byte(7) = 78;
    rec.byte(8) = 165;
    rec.byte(9) = 0xCE; // 78 with bit 7 set
    EXPECT_EQ(storedFrequencyText(rec, false, 9, true), "869.412.50");
}

// Decoding stays finite and non-negative for any word, including sub-bands with no reference of
// their own, so the display path never gets NaN from a record.
TEST(SynthesizerWord, DecodeIsFiniteForEveryWordAndSubBand) {
    for (int subBand : {0, 1, 2, 3, 9, 14, 15, 255, -1})
        for (int n = 0; n < 256; ++n)
            for (int hi : {0, 1, 77, 78, 127, 128, 206, 255})
                for (int lo : {0, 1, 127, 128, 255})
                    for (bool receive : {false, true}) {
                        const float v = decodeFrequency(
                            static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(lo),
                            static_cast<std::uint8_t>(hi), subBand, receive);
                        ASSERT_TRUE(std::isfinite(v)) << subBand << " " << n << " " << hi;
                        ASSERT_GE(v, 0.0f);
                    }
}

// A transmit word decoded as receive shows 100 kHz higher, 869.512.50. With the wide flag, the
// sub-band 9 upper limit rises so that the all-ones word shows 870.637.50.
TEST(StoredFrequency, ShowsTheCheckedTextOfTheStoredWord) {
    struct Case {
        std::array<std::uint8_t, 3> word;
        bool receive;
        int subBand;
        bool spacing25;
        bool wide;
        const char* text;
        LimitViolation violation;
    };
    const Case cases[] = {
        {{78, 165, 78}, false, 9, true, false, "869.412.50", LimitViolation::None},
        {{78, 125, 77}, true, 9, true, false, "869.412.50", LimitViolation::None},
        {{78, 165, 78}, true, 9, true, false, "869.512.50", LimitViolation::None},
        // An empty record lies below every sub-band.
        {{0, 0, 0}, false, 9, true, false, "869.412.50", LimitViolation::Below},
        {{0, 0, 0}, true, 1, false, false, "169.406.25", LimitViolation::Below},
        {{255, 255, 127}, false, 9, true, false, "869.637.50", LimitViolation::Above},
        {{255, 255, 127}, false, 9, true, true, "870.637.50", LimitViolation::Above},
        // No limits for sub-band 0: the word is only snapped.
        {{78, 165, 78}, false, 0, true, false, "869.412.50", LimitViolation::None},
        {{0, 0, 0}, false, 0, false, false, "000.000.00", LimitViolation::None},
    };
    for (const auto& c : cases) {
        ChannelRecord rec;
        // The receive word starts at byte 4 and the transmit word at byte 7, each three bytes
        // long.
        const int first = c.receive ? 4 : 7;
        for (int k = 0; k < 3; ++k)
            rec.byte(first + k) = c.word[static_cast<std::size_t>(k)];
        const CheckedFrequency r = storedFrequency(rec, c.receive, c.subBand, c.spacing25, c.wide);
        EXPECT_EQ(r.text, c.text) << c.text;
        EXPECT_EQ(r.violation, c.violation) << c.text;
        EXPECT_EQ(storedFrequencyText(rec, c.receive, c.subBand, c.spacing25, c.wide), c.text);
    }
}

TEST(FrequencyRecord, WritesOnlyItsOwnThreeBytes) {
    ChannelRecord rec;
    // Filling with 0xEE makes any stray write outside bytes 4-9 show up in the compare.
    rec.raw().fill(0xEE);
    writeFrequency(rec, true, 869412.5f, 9);
    writeFrequency(rec, false, 869412.5f, 9);
    ChannelRecord expected;
    expected.raw().fill(0xEE);
    expected.byte(4) = 78;
    expected.byte(5) = 125;
    expected.byte(6) = 77;
    expected.byte(7) = 78;
    expected.byte(8) = 165;
    expected.byte(9) = 78;
    EXPECT_EQ(rec, expected);
}

TEST(FrequencyMessages, TextsOfTheStatusAndHelpLines) {
    // A violation of None gives the empty string, so the status line can be set from any check
    // result.
    EXPECT_STREQ(limitMessage(LimitViolation::Below), "Frequency below lower limit");
    EXPECT_STREQ(limitMessage(LimitViolation::Above), "Frequency above upper limit");
    EXPECT_STREQ(limitMessage(LimitViolation::None), "");
    EXPECT_STREQ(kFrequencyInputError, "Frequency input error");
    EXPECT_STREQ(frequencyHelpText(true),
                 "Set receive frequency   (F5 to decrement  F6 to increment)");
    EXPECT_STREQ(frequencyHelpText(false),
                 "Set transmit frequency   (F5 to decrement  F6 to increment)");
}
