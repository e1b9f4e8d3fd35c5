#pragma once
// One channel of the modem: 24 unsigned bytes, numbered 1..24 as the modem documents
// them (byte 1 is the header, bytes 23-24 the record checksum).
#include <array>
#include <cstdint>

namespace telim {

class ChannelRecord {
public:
    static constexpr int kSize = 24;

    /// Byte number n (1..24). Out-of-range numbers are a programming error (asserted).
    std::uint8_t& byte(int n);
    std::uint8_t byte(int n) const;

    /// The 24 bytes in order, byte 1 first.
    const std::array<std::uint8_t, kSize>& raw() const { return bytes_; }
    std::array<std::uint8_t, kSize>& raw() { return bytes_; }

    bool operator==(const ChannelRecord& o) const { return bytes_ == o.bytes_; }
    bool operator!=(const ChannelRecord& o) const { return !(*this == o); }

private:
    std::array<std::uint8_t, kSize> bytes_{};
};

} // namespace telim
