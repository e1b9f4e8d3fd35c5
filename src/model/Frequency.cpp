#include "model/Frequency.h"

#include "model/Numbers.h"
#include "model/Variants.h"

#include <cfloat>
#include <cmath>

namespace telim {

const char* const kFrequencyInputError = "Frequency input error";

namespace {

// The raster of every channel: 6.25 kHz, in Hz.
constexpr std::int64_t kRasterHz = 6250;

// The text "MMM.KKK.DD" spans 000.000.00 .. 999.993.75 (the highest raster point below
// 1000 MHz); values handed to the snap are held within that span, so that every text reads
// back as the value it shows. Every raster point there is exact in single precision.
constexpr float kLowestKHz = 0.0f;
constexpr float kHighestKHz = 999993.75f;

std::int64_t floorMod(std::int64_t a, std::int64_t m) {
    const std::int64_t r = a % m;
    return r < 0 ? r + m : r;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t m) {
    return (a - floorMod(a, m)) / m;
}

// A double stored into a single-precision working value: finite values beyond the
// range of float are held at its ends, NaN becomes 0.
float toSingle(double v) {
    if (std::isnan(v)) return 0.0f;
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

// Characters `from` (1-based) .. from+count-1 of a text; a range past the end is empty.
std::string_view chars(std::string_view text, std::size_t from, std::size_t count) {
    if (from - 1 >= text.size()) return {};
    return text.substr(from - 1, count);
}

} // namespace

bool subBandHasLimits(int subBand) {
    return subBandInfo(subBand) != nullptr;
}

FrequencyLimits frequencyLimits(int subBand, bool spacing25, bool wide, FrequencyLimits previous) {
    const SubBandInfo* info = subBandInfo(subBand);
    if (!info) return previous; // widening again here would move the limits at every check
    FrequencyLimits l = spacing25 ? FrequencyLimits{info->lower25, info->upper25}
                                  : FrequencyLimits{info->lower12, info->upper12};
    if (wide) {
        l.lower -= 1000;
        l.upper += 1000;
    }
    return l;
}

float parseFrequencyText(std::string_view text) {
    // The kHz group is read as a whole number: "869.4" is 869 004 kHz.
    const double v = leadingNumber(chars(text, 1, 3)) * 1000.0 + leadingNumber(chars(text, 5, 3)) +
                     leadingNumber(chars(text, 9, 2)) / 100.0;
    return toSingle(v);
}

bool frequencyTextWellFormed(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const std::size_t pos = i + 1;
        if (pos == 4 || pos == 8) {
            if (c != ',' && c != '.') return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::string frequencyText(float value) {
    // Whole Hz of the value; exact for every raster point the snap can produce.
    const std::int64_t hz = roundHalfEven(static_cast<double>(value) * 1000.0);
    const std::int64_t mhz = floorDiv(hz, 1000000);
    const std::int64_t khz = floorMod(hz, 1000000) / 1000;
    const char* hundredths;
    if (floorMod(hz, 25000) == 0) hundredths = "00";
    else if (floorMod(hz, 12500) == 0) hundredths = "50";
    else if (floorMod(hz - 6250, 25000) == 0) hundredths = "25";
    else hundredths = "75";
    std::string k = std::to_string(khz);
    k.insert(0, 3 - k.size(), '0');
    // MHz is three digits, so that a text below 100 MHz (only a sub-band without limits
    // shows one) still reads back as the value it shows.
    std::string m = std::to_string(mhz);
    if (mhz >= 0 && m.size() < 3) m.insert(0, 3 - m.size(), '0');
    return m + "." + k + "." + hundredths;
}

CheckedFrequency snapFrequency(float value) {
    float v = value;
    if (std::isnan(v)) v = 0.0f;
    if (v > kHighestKHz) v = kHighestKHz;
    if (v < kLowestKHz) v = kLowestKHz;

    // From the rounded hertz: below about 16 MHz a float holds fractions of a hertz,
    // which would otherwise stay beside the raster (or in the text, on it).
    const std::int64_t n = roundHalfEven(static_cast<double>(v) * 1000.0);
    double f = static_cast<double>(n);
    const std::int64_t r = floorMod(n, kRasterHz);
    if (r != 0) {
        // A remainder of exactly half the raster (a single-precision value such as
        // 869415.625) goes to the even multiple of the raster, like every other
        // half in this program.
        const bool down =
            r < kRasterHz / 2 || (r == kRasterHz / 2 && floorDiv(n, kRasterHz) % 2 == 0);
        f = static_cast<double>(down ? n - r : n + (kRasterHz - r));
    }
    const float snapped = static_cast<float>(f / 1000.0);
    return {snapped, frequencyText(snapped), LimitViolation::None};
}

CheckedFrequency checkFrequency(float value, FrequencyLimits limits) {
    float v = value;
    LimitViolation violation = LimitViolation::None;
    if (std::isnan(v) || static_cast<double>(v) < limits.lower) {
        v = static_cast<float>(limits.lower);
        violation = LimitViolation::Below;
    } else if (static_cast<double>(v) > limits.upper) {
        v = static_cast<float>(limits.upper);
        violation = LimitViolation::Above;
    }
    CheckedFrequency out = snapFrequency(v);
    out.violation = violation;
    return out;
}

CheckedFrequency stepFrequency(std::string_view text, bool up, bool spacing25,
                               FrequencyLimits limits) {
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string_view::npos ? std::string_view{} : text.substr(first);
    const float step = spacing25 ? 25.0f : 12.5f;
    float v = parseFrequencyText(text);
    if (up) {
        v = v + step;
        if (static_cast<double>(v) > limits.upper || static_cast<double>(v) < limits.lower)
            v = static_cast<float>(limits.lower);
    } else {
        v = v - step;
        if (static_cast<double>(v) < limits.lower) v = static_cast<float>(limits.upper);
    }
    return snapFrequency(v);
}

double synthReference(int subBand) {
    const SubBandInfo* info = subBandInfo(subBand);
    return 11059200.0 / (info ? info->synthDivider : 1);
}

std::array<std::uint8_t, 3> encodeFrequency(float kHz, int subBand, bool receive) {
    // The receive synthesizer runs 100 kHz below the receive frequency.
    const float x = receive ? kHz - 100.0f : kHz;
    const double ratio = static_cast<double>(x) * 1000.0 / synthReference(subBand);
    // The word holds 0 .. 255 + 32767/32768; a frequency beyond it is held at its ends.
    if (!(ratio > 0.0)) return {0, 0, 0};
    const float r = ratio < 256.0 ? static_cast<float>(ratio) : 256.0f;
    if (r >= 256.0f) return {255, 0xFF, 0x7F};
    int n = static_cast<int>(std::floor(r));
    std::int64_t f = roundHalfEven((static_cast<double>(r) - n) * 32768.0);
    if (f >= 32768) {
        // The fraction rounded up to a whole unit: carry it into N so that F keeps to
        // its 15 bits.
        if (n < 255) {
            ++n;
            f = 0;
        } else {
            f = 32767;
        }
    }
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(f & 0xFF),
            static_cast<std::uint8_t>(f >> 8)};
}

float decodeFrequency(std::uint8_t n, std::uint8_t fLow, std::uint8_t fHigh, int subBand,
                      bool receive) {
    // The fraction register is 15 bits wide: bit 7 of the high byte carries nothing.
    const int f = ((fHigh & 0x7F) << 8) | fLow;
    const double hz = (n + f / 32768.0) * synthReference(subBand);
    float value = static_cast<float>(hz / 1000.0);
    if (receive) value = value + 100.0f;
    return value;
}

void writeFrequency(ChannelRecord& rec, bool receive, float kHz, int subBand) {
    const auto word = encodeFrequency(kHz, subBand, receive);
    const int first = receive ? 4 : 7;
    for (int k = 0; k < 3; ++k)
        rec.byte(first + k) = word[static_cast<std::size_t>(k)];
}

float readFrequency(const ChannelRecord& rec, bool receive, int subBand) {
    const int first = receive ? 4 : 7;
    return decodeFrequency(rec.byte(first), rec.byte(first + 1), rec.byte(first + 2), subBand,
                           receive);
}

CheckedFrequency storedFrequency(const ChannelRecord& rec, bool receive, int subBand,
                                 bool spacing25, bool wide) {
    const float value = readFrequency(rec, receive, subBand);
    if (!subBandHasLimits(subBand)) return snapFrequency(value);
    return checkFrequency(value, frequencyLimits(subBand, spacing25, wide, {}));
}

std::string storedFrequencyText(const ChannelRecord& rec, bool receive, int subBand, bool spacing25,
                                bool wide) {
    return storedFrequency(rec, receive, subBand, spacing25, wide).text;
}

const char* limitMessage(LimitViolation violation) {
    switch (violation) {
    case LimitViolation::Below: return "Frequency below lower limit";
    case LimitViolation::Above: return "Frequency above upper limit";
    default: return "";
    }
}

const char* frequencyHelpText(bool receive) {
    return receive ? "Set receive frequency   (F5 to decrement  F6 to increment)"
                   : "Set transmit frequency   (F5 to decrement  F6 to increment)";
}

} // namespace telim
