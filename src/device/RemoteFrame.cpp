/*
 * Builds remote frames from a header of system code, marker, address count, digipeaters and
 * target, followed by either the doubled read-command block or the table's checksummed image. It
 * also computes how long to wait for the answer from the hop count and the power-save off time.
 */
#include "device/RemoteFrame.h"

#include "device/ConfigurationImage.h"
#include "model/Numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace telim {

Bytes remoteReadCommand(std::uint8_t commandByte) {
    Bytes block(22, commandByte);
    // Twenty-two copies of at most 255 sum to at most 5610, which fits two bytes; for 0x03 the sum
    // is 66, giving 0x42 then 0x00.
    const unsigned sum = 22u * commandByte;
    block.push_back(static_cast<std::uint8_t>(sum % 256));
    block.push_back(static_cast<std::uint8_t>(sum / 256));
    Bytes out = block;
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

Bytes remoteFrame(std::uint8_t system, const std::vector<std::uint8_t>& digipeaters,
                  std::uint8_t target, const Bytes& payload) {
    Bytes out;
    out.reserve(4 + digipeaters.size() + payload.size());
    out.push_back(system);
    out.push_back(kRemoteFrameMarker);
    // The count includes the target, so a frame with no digipeaters carries 1.
    out.push_back(static_cast<std::uint8_t>(digipeaters.size() + 1));
    out.insert(out.end(), digipeaters.begin(), digipeaters.end());
    out.push_back(target);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes remoteReadFrame(std::uint8_t system, const std::vector<std::uint8_t>& digipeaters,
                      std::uint8_t target, std::uint8_t commandByte) {
    return remoteFrame(system, digipeaters, target, remoteReadCommand(commandByte));
}

Bytes remoteWriteFrame(std::uint8_t system, const std::vector<std::uint8_t>& digipeaters,
                       std::uint8_t target, const ChannelTable& table) {
    return remoteFrame(system, digipeaters, target, imageWithChecksums(table));
}

int remoteTimeout(bool read, int digis, double pwSavOff) {
    const double hops = static_cast<double>(std::max(digis, 0)) + 1.0;
    double ms = hops * 1000.0;
    // Example: two digipeaters, off time 5, a write: hops 3, 3000 + 3 * (50 + 200) = 3750, plus
    // 700 gives 4450 ms.
    if (pwSavOff > 0.0) ms += hops * (10.0 * pwSavOff + 200.0);
    if (!read) ms += 700.0;
    const std::int64_t rounded = roundHalfEven(ms);
    return static_cast<int>(std::clamp<std::int64_t>(rounded, 0, INT_MAX));
}

} // namespace telim
