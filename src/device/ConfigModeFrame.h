#pragma once
// The frame that switches the local modem into configuration mode: a 22-character command
// and two checksum characters, the 24-character block sent twice (48 bytes). The modem
// answers with two bytes whose first carries 6 in its low four bits.
#include "model/Bytes.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace telim {

/// The configuration-mode command the modems know.
inline constexpr std::string_view kConfigModeCommand = "JT571-O duony jmhh xhl";

/// The two checksum bytes of a command whose character codes add up to `sum`: above 255 the
/// low byte and then sum / 256 rounded to the nearest whole number, halves to even (taken
/// modulo 256); otherwise the sum and 0.
std::array<std::uint8_t, 2> configModeChecksum(std::uint32_t sum);

/// A command text, its two checksum bytes (from the sum of its character codes), and
/// that block again. Shared by the configuration-mode and the service frames.
Bytes doubledCommandBlock(std::string_view command,
                          std::array<std::uint8_t, 2> (*checksum)(std::uint32_t sum));
/// The frame for a command text (22 characters in use; any text is accepted): the text, its
/// two checksum bytes, and that block again.
Bytes configModeFrame(std::string_view command = kConfigModeCommand);

/// True for an acknowledge: exactly two bytes, the low four bits of the first being 6.
bool isConfigModeAck(const Bytes& answer);

} // namespace telim
