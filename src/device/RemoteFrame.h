#pragma once
// Frames for a remote modem, relayed by the local one: system code, the value 2, the address
// count (digipeaters + 1), the digipeaters in order, the target, then the payload: the
// 48-byte remote read command or the 144-byte configuration image.
#include "model/Bytes.h"
#include "model/ChannelTable.h"

#include <cstdint>
#include <vector>

namespace telim {

/// The byte repeated 22 times in the remote read command. The modem documentation at hand does
/// not give it; the local read command's byte is the default, and a setting may override it.
inline constexpr std::uint8_t kDefaultRemoteReadCommandByte = 0x03;
/// The second byte of every remote frame.
inline constexpr std::uint8_t kRemoteFrameMarker = 2;

/// The remote read command: 22 copies of the command byte and their 16-bit sum, low byte
/// first; that 24-byte block twice (48 bytes).
Bytes remoteReadCommand(std::uint8_t commandByte = kDefaultRemoteReadCommandByte);

/// A remote frame around any payload.
Bytes remoteFrame(std::uint8_t system, const std::vector<std::uint8_t>& digipeaters,
                  std::uint8_t target, const Bytes& payload);

/// The remote read frame (52 bytes without digipeaters).
Bytes remoteReadFrame(std::uint8_t system, const std::vector<std::uint8_t>& digipeaters,
                      std::uint8_t target,
                      std::uint8_t commandByte = kDefaultRemoteReadCommandByte);

/// The remote write frame (148 bytes without digipeaters): the table's image with freshly
/// computed checksums, which are not stored back into the table; no 0x90 in front.
Bytes remoteWriteFrame(std::uint8_t system, const std::vector<std::uint8_t>& digipeaters,
                       std::uint8_t target, const ChannelTable& table);

/// RemoteTimeout in ms: (D + 1) * 1000, plus (D + 1) * (10 * P + 200) when P > 0, plus 700
/// for a write; rounded halves to even and clamped to the range of int.
int remoteTimeout(bool read, int digis, double pwSavOff);

} // namespace telim
