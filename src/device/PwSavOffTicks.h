#pragma once
// The power-save off time in air bit periods, as the modem wants it in bytes 15-16 of every
// record. The window shows the off time; these two bytes are derived before every write.
#include "model/ChannelTable.h"

#include <array>
#include <cstdint>

namespace telim {

/// Air bit period in microseconds at 12.5 kHz spacing, as the modem firmware uses it (float).
inline constexpr float kBitPeriod12k5 = 1666.66f;
/// Air bit period in microseconds at 25 kHz spacing (float).
inline constexpr float kBitPeriod25k = 833.33f;

/// Ticks for one channel: 0 for an off time of 0, else X + floor(float(v * 10000) / P) + T,
/// where X depends on the spacing and on how many channels are active. Results outside
/// 0..65535 (only reachable with values the field rules never let through) are clamped.
std::uint16_t pwSavOffTicks(double offTimeValue, bool spacing25, int activeCount);

/// Fills bytes 15 (low) and 16 (high) of all six records from the shown off times; the
/// spacing is bit 7 of byte 2 of channel index 0.
void computePwSavOffTicks(ChannelTable& table, const std::array<double, 6>& offTimeValues,
                          int activeCount);

/// The same from the records themselves: each channel's stored off time (byte 21) and the
/// active channels of channel index 0's mask, as for an image written as it stands.
void computePwSavOffTicksFromRecords(ChannelTable& table);

} // namespace telim
