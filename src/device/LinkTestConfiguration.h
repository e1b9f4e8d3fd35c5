#pragma once
// The configuration the local modem runs during a link test: every channel keeps its
// frequencies, spacing, addresses and power-save times, and gets fixed link-test options.
#include "model/ChannelTable.h"

#include <cstdint>

namespace telim {

struct LinkTestConfiguration {
    /// Byte 10 (system code) of channel index 0 before the change: the frames' source.
    std::uint8_t sysCode = 0;
    /// Byte 21 (power-save off time) of channel index 0: part of the cycle time.
    std::uint8_t powerSaveOff = 0;
};

/// Changes all six records into the link-test configuration (byte 2 keeps only bit 7;
/// 14 := 6; 17 := 0x50; 18 gets bits 0-1 set; 19 := 0xFF; 20 := 0; 22 := 0xFF where byte 21
/// is above 0) and returns the values taken from channel index 0 beforehand.
LinkTestConfiguration applyLinkTestConfiguration(ChannelTable& table);

} // namespace telim
