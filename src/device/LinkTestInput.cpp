/*
 * Checks the link-test address boxes in order and stops at the first bad one, which it reports by
 * box index with the fixed message; each address is parsed by decimalFieldValue.
 */
#include "device/LinkTestInput.h"

#include "device/DecimalField.h"

namespace telim {

namespace {

std::optional<std::uint8_t> address(const std::string& text) {
    const auto value = decimalFieldValue(text);
    // Zero, values over 255 and the 99999 cap are all rejected, so a long string of digits fails
    // instead of wrapping.
    if (!value || *value < 1 || *value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

LinkTestInput failed(int box) {
    LinkTestInput out;
    out.failingBox = box;
    out.message = kLinkTestAddressMessage;
    return out;
}

} // namespace

LinkTestInput checkLinkTestInput(const std::string& target,
                                 const std::array<std::string, 7>& digipeaterBoxes) {
    LinkTestInput out;
    const auto targetValue = address(target);
    if (!targetValue) return failed(LinkTestInput::kTargetBox);
    out.target = *targetValue;
    for (std::size_t i = 0; i < digipeaterBoxes.size(); ++i) {
        if (digipeaterBoxes[i].empty()) continue;
        const auto digi = address(digipeaterBoxes[i]);
        // Box numbers start at 1 and count the skipped empty boxes too, so the index matches the
        // box on screen.
        if (!digi) return failed(static_cast<int>(i) + 1);
        out.digipeaters.push_back(*digi);
    }
    out.ok = true;
    return out;
}

} // namespace telim
