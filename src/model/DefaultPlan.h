#pragma once
// Default configuration of a sub-band: the channel plan that gives each channel its
// frequencies, and the default record every other field is reset to. "Load Default"
// and every change of spacing run both; the program start writes the start-up record.
#include "model/ChannelTable.h"

#include <array>
#include <functional>
#include <optional>

namespace telim {

/// Runs the default channel plan of a sub-band and spacing. For each planned channel (0..5) in
/// order it calls check(channel, workingValue), which must return the working value after the
/// field check (clamped and snapped), and steps on from that value. Sub-bands without a plan call
/// nothing.
void runChannelPlan(int subBand, bool spacing25,
                    const std::function<float(int channel, float value)>& check);

/// The plan run with the field check of the sub-band's own limits (widened by 1000 kHz
/// each side when `wide`): the frequency each planned channel gets, nullopt for channels
/// the plan leaves alone. The program start uses sub-band 1 of this plan too.
std::array<std::optional<float>, 6> plannedFrequencies(int subBand, bool spacing25,
                                                       bool wide = false);

/// Writes the default record into all six channels (bytes 1-3, 10-24; bit 7 of bytes 2 and 3 kept;
/// frequencies untouched).
void writeDefaultRecords(ChannelTable& table, int subBand);

/// The start-up record of every channel (program start), frequencies untouched.
void writeStartupRecords(ChannelTable& table, int subBand);

} // namespace telim
