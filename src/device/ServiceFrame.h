#pragma once
// The service command frame of the factory functions: "0", then the 22-character mode
// command and two checksum characters, that 24-character block twice (49 bytes). The high
// checksum byte is truncated here, unlike the configuration-mode frame.
#include "model/Bytes.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace telim {

/// Mode command that enters the power level setting.
inline constexpr std::string_view kPowerLevelCommand = "PWRLEVEL__PWRLEVEL____";
/// Mode command that measures and stores the LBT threshold.
inline constexpr std::string_view kLbtCommand = "THR_THR__THR___THR____";
/// Mode command that clears the IR calibration flag.
inline constexpr std::string_view kIrCommand = "CX_CX__CX___CX____CX__";

/// One-character commands of the power level setting.
enum class PowerKey : char { Low = 'a', Mid = 'b', High = 'c', Down = 'd', Up = 'e', Store = 'f' };

/// The two checksum bytes: above 255 the low byte and sum / 256 rounded down (modulo 256);
/// otherwise the sum and 0.
std::array<std::uint8_t, 2> serviceChecksum(std::uint32_t sum);

/// The frame for a mode command (22 characters in use; any text is accepted).
Bytes serviceFrame(std::string_view command);

/// The single byte sent for a power key.
Bytes powerKeyCommand(PowerKey key);

} // namespace telim
