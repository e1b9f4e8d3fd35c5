#include "device/LinkTestFrame.h"

#include <algorithm>
#include <climits>

namespace telim {

namespace {

// The air time per byte in hundredths: 2.09 at 12.5 kHz, 1.05 at 25 kHz. Kept as integers so
// that products like 2.09 * 25 floor to what the decimal numbers give.
std::int64_t airFactor100(bool spacing25) {
    return spacing25 ? 105 : 209;
}

std::int64_t hopTime(std::int64_t air, int ltPowerSaveOff) {
    if (ltPowerSaveOff == 0) return 2 * air;
    return air + std::int64_t{ltPowerSaveOff} * 10 + 190;
}

int clampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

} // namespace

Bytes linkTestFrame(std::uint8_t sysCode, LinkTestFrameType type,
                    const std::vector<std::uint8_t>& digipeaters, std::uint8_t target,
                    const Bytes& payload) {
    Bytes out;
    out.reserve(4 + digipeaters.size() + payload.size());
    out.push_back(sysCode);
    out.push_back(static_cast<std::uint8_t>(type));
    out.push_back(static_cast<std::uint8_t>(digipeaters.size() + 1));
    out.insert(out.end(), digipeaters.begin(), digipeaters.end());
    out.push_back(target);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes linkTestTextFrame(std::uint8_t sysCode, const std::vector<std::uint8_t>& digipeaters,
                        std::uint8_t target, const Bytes& text) {
    return linkTestFrame(sysCode, LinkTestFrameType::Text, digipeaters, target, text);
}

Bytes linkTestSignalFrame(std::uint8_t sysCode, const std::vector<std::uint8_t>& digipeaters,
                          std::uint8_t target) {
    return linkTestFrame(sysCode, LinkTestFrameType::SignalRequest, digipeaters, target,
                         Bytes{kSignalRequestPayload});
}

int ltTimeoutText(int frameLength, int digis, bool spacing25, int ltPowerSaveOff) {
    const std::int64_t len = std::max(frameLength, 0);
    const std::int64_t air = 2 * (airFactor100(spacing25) * (len + 15) / 100 + 15);
    const std::int64_t serial = len * 105 / 100 + 1;
    const std::int64_t hops = std::int64_t{std::max(digis, 0)} + 1;
    return clampToInt(2 * serial + 335 + hops * hopTime(air, ltPowerSaveOff));
}

int ltTimeoutRssi(int digis, bool spacing25, int ltPowerSaveOff) {
    const std::int64_t air = 2 * ((airFactor100(spacing25) * 6 + 1500) / 100 + 15);
    const std::int64_t hops = std::int64_t{std::max(digis, 0)} + 1;
    // The serial part is a fixed 6.3 ms each way: work in tenths, then round to whole ms.
    // Tenths always end in 6 here, so no half can occur.
    const std::int64_t tenths = 126 + 10 * (335 + hops * hopTime(air, ltPowerSaveOff));
    return clampToInt((tenths + 5) / 10);
}

} // namespace telim
