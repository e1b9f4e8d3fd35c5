/*
 * Splits the bytes that came before a pause into a RadioFrame. Each length is checked before the
 * index it guards, so no read runs past the end. route renders the path as text.
 */
#include "sim/RadioFrame.h"

namespace telim {

std::optional<RadioFrame> RadioFrame::parse(const Bytes& bytes, std::string* problem) {
    auto fail = [&](std::string why) -> std::optional<RadioFrame> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    const std::string size = std::to_string(bytes.size());
    // Four bytes is the least: system, type, a hop count of 1 and the target.
    if (bytes.size() < 4 || !isRadioType(bytes[1]))
        return fail("radio frame of " + size +
                    " bytes: too short for system, type, hops and target");
    const int hops = bytes[2];
    if (hops < 1) return fail("radio frame with a hop count of 0 (digipeaters + 1 expected)");
    if (hops > kMaxHops)
        return fail("radio frame with a hop count of " + std::to_string(hops) +
                    ": at most 8 digipeaters");
    // The target follows hops - 1 digipeaters: with a hop count of 3, bytes 3 and 4 are
    // digipeaters and byte 5 is the target.
    const std::size_t targetAt = 3 + static_cast<std::size_t>(hops - 1);
    if (bytes.size() <= targetAt)
        return fail("radio frame of " + size + " bytes ends before its target (hop count " +
                    std::to_string(hops) + ")");
    RadioFrame f;
    f.system = bytes[0];
    f.type = bytes[1];
    f.digipeaters.assign(bytes.begin() + 3, bytes.begin() + static_cast<std::ptrdiff_t>(targetAt));
    f.target = bytes[targetAt];
    f.payload.assign(bytes.begin() + static_cast<std::ptrdiff_t>(targetAt + 1), bytes.end());
    // A signal request must carry exactly the one byte 'U'; a data frame takes any payload, even
    // an empty one.
    if (f.type == kSignalType && f.payload != Bytes{'U'})
        return fail("signal-strength request whose payload is not \"U\" (" +
                    std::to_string(f.payload.size()) + " bytes after the target)");
    return f;
}

std::string RadioFrame::route() const {
    std::string out;
    for (std::uint8_t d : digipeaters)
        out += std::to_string(d) + " > ";
    return out + std::to_string(target);
}

} // namespace telim
