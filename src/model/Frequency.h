#pragma once
// Receive and transmit frequencies: the text typed into a frequency field, the limits of
// each sub-band, the 6.25 kHz raster, the canonical ten-character text "MMM.KKK.DD" and
// the synthesizer word the channel record stores (an 8-bit integer part N and a 15-bit
// fraction F of a comparison frequency). Frequencies are in kHz and held in single
// precision, as the modem's tools always did; the rounding steps below depend on it.
#include "model/ChannelRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace telim {

/// Inclusive frequency limits in kHz.
struct FrequencyLimits {
    std::int32_t lower = 0;
    std::int32_t upper = 0;
    /// True when both limits are the same.
    bool operator==(const FrequencyLimits& o) const { return lower == o.lower && upper == o.upper; }
    /// True when a limit differs.
    bool operator!=(const FrequencyLimits& o) const { return !(*this == o); }
};

/// True for the sub-bands that have limits of their own (1..15).
bool subBandHasLimits(int subBand);

/// Limits of a sub-band; wide adds 1000 kHz each side; other sub-bands return `previous`.
FrequencyLimits frequencyLimits(int subBand, bool spacing25, bool wide, FrequencyLimits previous);

/// Step 1 of the check: Val(chars 1-3)*1000 + Val(5-7) + Val(9-10)/100, as float.
float parseFrequencyText(std::string_view text);

/// Lost-focus scan: true when every char is a digit except positions 4 and 8 which are ',' or '.';
/// empty text is well formed.
bool frequencyTextWellFormed(std::string_view text);

enum class LimitViolation { None, Below, Above };

/// A frequency after the field check: value on the raster, its text and the limit it broke.
struct CheckedFrequency {
    float value;
    std::string text;
    LimitViolation violation;
};

/// Steps 2-7: clamp to limits, snap to the 6.25 kHz raster, canonical text "MMM.KKK.DD".
CheckedFrequency checkFrequency(float value, FrequencyLimits limits);

/// Steps 4-7 only (snap + text), used by F5/F6 stepping. Values outside what the text can
/// show (0 .. 999.993.75 MHz) are held at its ends; NaN counts as 0.
CheckedFrequency snapFrequency(float value);

/// F5 (up=false) / F6 (up=true) on a text: parse (leading blanks removed), step, wrap, snap.
CheckedFrequency stepFrequency(std::string_view text, bool up, bool spacing25,
                               FrequencyLimits limits);

/// Comparison frequency of the synthesizer in Hz: 5529600 for sub-band 1, 2764800 for 2
/// and 3, 11059200 for every other value.
double synthReference(int subBand);

/// Synthesizer word of a frequency: N, F low byte, F high byte. The receive side is
/// programmed 100 kHz below the receive frequency.
std::array<std::uint8_t, 3> encodeFrequency(float kHz, int subBand, bool receive);

/// Frequency in kHz of a synthesizer word (only the low 15 bits of F count).
float decodeFrequency(std::uint8_t n, std::uint8_t fLow, std::uint8_t fHigh, int subBand,
                      bool receive);

/// Writes a frequency into a record: receive into bytes 4-6, transmit into bytes 7-9.
void writeFrequency(ChannelRecord& rec, bool receive, float kHz, int subBand);

/// Reads the frequency stored in a record (bytes 4-6 receive, 7-9 transmit).
float readFrequency(const ChannelRecord& rec, bool receive, int subBand);

/// The stored frequency as a field shows it: decoded, then checked against the limits of
/// the sub-band (a sub-band without limits is only snapped to the raster).
CheckedFrequency storedFrequency(const ChannelRecord& rec, bool receive, int subBand,
                                 bool spacing25, bool wide = false);

/// What a frequency field shows for a record's stored word: decode, then checkFrequency with the
/// sub-band's limits.
std::string storedFrequencyText(const ChannelRecord& rec, bool receive, int subBand, bool spacing25,
                                bool wide = false);

/// Canonical text "MMM.KKK.DD" of a value on the 6.25 kHz raster.
std::string frequencyText(float value);

/// Status message of a limit violation: "Frequency below lower limit", "Frequency above
/// upper limit", or the empty text.
const char* limitMessage(LimitViolation violation);

/// Status message of a frequency text that fails the lost-focus scan.
extern const char* const kFrequencyInputError;

/// Help line of the receive (true) or transmit (false) frequency field.
const char* frequencyHelpText(bool receive);

} // namespace telim
