#pragma once
// The input check of the link test's Step 2: the target box, then the seven digipeater boxes
// in order (empty boxes are skipped), each a decimal address 1..255.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace telim {

inline constexpr const char* kLinkTestAddressMessage =
    "Incorrect parameter, allowed value: number from 1 to 255";
/// Text sent when the text box is empty at the start of a text test.
inline constexpr const char* kDefaultLinkTestText = "KT169";

struct LinkTestInput {
    /// Box index of the first failing box: 0 the target, 1..7 the digipeater boxes.
    static constexpr int kTargetBox = 0;

    bool ok = false;
    /// The first failing box, -1 when all boxes pass.
    int failingBox = -1;
    /// The status text on failure, empty otherwise.
    std::string message;
    /// The checked values: target and the digipeaters of the non-empty boxes in box order.
    std::uint8_t target = 0;
    std::vector<std::uint8_t> digipeaters;
};

/// Checks the target text and the seven digipeater box texts.
LinkTestInput checkLinkTestInput(const std::string& target,
                                 const std::array<std::string, 7>& digipeaterBoxes);

} // namespace telim
