// Frequency texts and words: the text typed into a frequency field (frequencyTextWellFormed,
// parseFrequencyText, then checkFrequency against every sub-band's limits, and F5 / F6 by
// stepFrequency), any synthesizer word a record may hold (the first three bytes, the fourth
// naming the sub-band: storedFrequency), and, for an input of four bytes, any
// single-precision value (snapFrequency). Properties: every frequency the program shows lies on
// the 6.25 kHz raster within what the text can show, its text has the form "MMM.KKK.DD" and
// reads back as the value it shows; a checked frequency lies within the limits, and one
// written into a record reads back as itself, text included.
#include "FuzzSupport.h"
#include "model/Frequency.h"
#include "model/Variants.h"

#include <cmath>
#include <cstring>

using namespace telim;
using namespace telim::fuzz;

namespace {

constexpr float kHighestKHz = 999993.75f;

bool onRaster(float kHz) {
    const double hz = static_cast<double>(kHz) * 1000.0;
    return hz == std::floor(hz) && std::fmod(hz, 6250.0) == 0.0;
}

/// "MMM.KKK.DD" with DD one of 00, 25, 50, 75.
bool canonicalText(const std::string& text) {
    if (text.size() != 10 || !frequencyTextWellFormed(text)) return false;
    if (text[3] != '.' || text[7] != '.') return false;
    const std::string dd = text.substr(8);
    return dd == "00" || dd == "25" || dd == "50" || dd == "75";
}

/// A frequency as a field shows it: on the raster, in range, and its text reads back.
void checkShown(const CheckedFrequency& shown) {
    FUZZ_CHECK(shown.value >= 0.0f && shown.value <= kHighestKHz);
    FUZZ_CHECK(onRaster(shown.value));
    FUZZ_CHECK(canonicalText(shown.text));
    FUZZ_CHECK(parseFrequencyText(shown.text) == shown.value);
    FUZZ_CHECK(frequencyText(shown.value) == shown.text);
    const CheckedFrequency again = snapFrequency(shown.value);
    FUZZ_CHECK(again.value == shown.value && again.text == shown.text);
}

/// The field check against a sub-band's limits, and the record word it stores.
void checkAgainstSubBand(float value, int subBand, bool spacing25, bool wide) {
    const FrequencyLimits limits = frequencyLimits(subBand, spacing25, wide, {});
    const CheckedFrequency checked = checkFrequency(value, limits);
    checkShown(checked);
    const double v = static_cast<double>(value);
    const LimitViolation expected = std::isnan(value) || v < limits.lower ? LimitViolation::Below
                                    : v > limits.upper                    ? LimitViolation::Above
                                                                          : LimitViolation::None;
    FUZZ_CHECK(checked.violation == expected);
    // The limits lie on the raster, so the snap keeps a value within them.
    FUZZ_CHECK(checked.value >= static_cast<float>(limits.lower) &&
               checked.value <= static_cast<float>(limits.upper));

    for (bool receive : {true, false}) {
        ChannelRecord record;
        writeFrequency(record, receive, checked.value, subBand);
        const CheckedFrequency stored = storedFrequency(record, receive, subBand, spacing25, wide);
        FUZZ_CHECK(stored.value == checked.value);
        FUZZ_CHECK(stored.text == checked.text);
        FUZZ_CHECK(stored.violation == LimitViolation::None);
    }
}

void checkValue(float value) {
    checkShown(snapFrequency(value));
    for (int subBand = 1; subBand <= 15; ++subBand)
        for (bool spacing25 : {false, true})
            for (bool wide : {false, true})
                checkAgainstSubBand(value, subBand, spacing25, wide);
}

void checkText(std::string_view text) {
    const float value = parseFrequencyText(text);
    FUZZ_CHECK(std::isfinite(value));
    // A well-formed text of ten characters that names a raster point shows as itself.
    if (text.size() == 10 && frequencyTextWellFormed(text)) {
        auto digits = [&](std::size_t from, std::size_t count) {
            std::int64_t v = 0;
            for (std::size_t i = from; i < from + count; ++i)
                v = v * 10 + (text[i] - '0');
            return v;
        };
        const std::int64_t hz = digits(0, 3) * 1000000 + digits(4, 3) * 1000 + digits(8, 2) * 10;
        if (hz % 6250 == 0) {
            std::string dotted(text);
            dotted[3] = dotted[7] = '.';
            FUZZ_CHECK(snapFrequency(value).text == dotted);
        }
    }
    checkValue(value);
    for (int subBand : {1, 5, 9, 14})
        for (bool up : {false, true})
            for (bool spacing25 : {false, true}) {
                const FrequencyLimits limits = frequencyLimits(subBand, spacing25, false, {});
                checkShown(stepFrequency(text, up, spacing25, limits));
            }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0; // a field holds a line, not a file
    checkText(textOf(data, size));

    if (size == sizeof(float)) {
        // Four bytes are also a single-precision value: NaN, infinities and all.
        float value = 0.0f;
        std::memcpy(&value, data, sizeof value);
        checkValue(value);
    }
    if (size >= 4) {
        // The first three bytes as a record's synthesizer word, the fourth as the sub-band.
        const int subBand = data[3] % 18;
        for (bool receive : {true, false}) {
            ChannelRecord record;
            const int first = receive ? 4 : 7;
            for (int k = 0; k < 3; ++k)
                record.byte(first + k) = data[k];
            FUZZ_CHECK(std::isfinite(readFrequency(record, receive, subBand)));
            for (bool spacing25 : {false, true}) {
                const CheckedFrequency stored =
                    storedFrequency(record, receive, subBand, spacing25);
                checkShown(stored);
                if (!subBandHasLimits(subBand)) continue;
                // What the field shows, stored again, shows the same.
                ChannelRecord again;
                writeFrequency(again, receive, stored.value, subBand);
                FUZZ_CHECK(storedFrequency(again, receive, subBand, spacing25).text == stored.text);
            }
        }
    }
    return 0;
}
