// The link test's outside input: the answers read one cycle after a frame (the text echo,
// judgeLinkTestEcho, and the signal-strength report, decodeSignalReport) and the texts of
// Step 2's address boxes (checkLinkTestInput: the input's lines are the target box and the
// seven digipeater boxes). Properties: an answer is an echo exactly when it is the target's
// address and then the text sent; a report is taken exactly when it has four bytes, and its
// label texts read back as the values they show; the boxes pass exactly when each is a
// decimal address 1..255 (the digipeater boxes may be empty), and the first failing box is
// the one named.
#include "FuzzSupport.h"
#include "device/DecimalField.h"
#include "device/LinkTestAnswer.h"
#include "device/LinkTestInput.h"
#include "model/Numbers.h"

#include <array>
#include <cmath>
#include <string>

using namespace telim;
using namespace telim::fuzz;

namespace {

void checkEcho(const Bytes& answer, std::uint8_t target, const Bytes& text) {
    const LinkTestEcho echo = judgeLinkTestEcho(answer, target, text);
    if (answer.empty()) {
        FUZZ_CHECK(echo.outcome == LinkTestEcho::Outcome::NoData);
        FUZZ_CHECK(echo.info == kNoDataReceivedMessage && !echo.received());
        return;
    }
    FUZZ_CHECK(echo.info.empty());
    const bool isEcho = answer[0] == target && Bytes(answer.begin() + 1, answer.end()) == text;
    FUZZ_CHECK(echo.received() == isEcho);
    if (isEcho) FUZZ_CHECK(echo.text == text);
    else FUZZ_CHECK(echo.outcome == LinkTestEcho::Outcome::Wrong);
}

/// "-55", "-85.5": a minus sign, digits, and ".5" for a half; no blank.
bool rssiShape(const std::string& text) {
    if (text.size() < 2 || text[0] != '-') return false;
    std::string digits = text.substr(1);
    if (digits.size() > 2 && digits.compare(digits.size() - 2, 2, ".5") == 0)
        digits.resize(digits.size() - 2);
    return isAllDigits(digits) && (digits.size() == 1 || digits[0] != '0');
}

/// "3.60", ".47": no zero before the point, two decimals.
bool batteryShape(const std::string& text) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos || text.size() != point + 3) return false;
    const std::string whole = text.substr(0, point);
    return (whole.empty() || (isAllDigits(whole) && whole[0] != '0')) &&
           isAllDigits(text.substr(point + 1));
}

void checkReport(const Bytes& answer) {
    const SignalReport report = decodeSignalReport(answer);
    FUZZ_CHECK(report.received == (answer.size() == 4));
    if (!report.received) {
        FUZZ_CHECK(report.info == kNoDataReceivedMessage);
        return;
    }
    FUZZ_CHECK(report.info.empty());
    FUZZ_CHECK(report.remoteRssi == answer[1] / 2.0 - 130.0);
    FUZZ_CHECK(report.localRssi == answer[3] / 2.0 - 130.0);
    FUZZ_CHECK(rssiShape(report.remoteRssiText) && rssiShape(report.localRssiText));
    FUZZ_CHECK(leadingNumber(report.remoteRssiText) == report.remoteRssi);
    FUZZ_CHECK(leadingNumber(report.localRssiText) == report.localRssi);
    FUZZ_CHECK(batteryShape(report.batteryText));
    // Two decimals of raw / 21.1, rounded: never more than half a hundredth off.
    FUZZ_CHECK(std::fabs(leadingNumber(report.batteryText) - answer[2] / 21.1) <= 0.005 + 1e-9);
}

bool isAddress(const std::string& box) {
    const auto value = decimalFieldValue(box);
    return value && *value >= 1 && *value <= 255;
}

void checkBoxes(std::string_view text) {
    const std::vector<std::string> lines = splitText(text, '\n');
    const std::string target = lines[0];
    std::array<std::string, 7> boxes{};
    for (std::size_t i = 1; i < lines.size() && i <= boxes.size(); ++i)
        boxes[i - 1] = lines[i];

    const LinkTestInput input = checkLinkTestInput(target, boxes);
    int firstFailing = isAddress(target) ? -1 : LinkTestInput::kTargetBox;
    for (std::size_t i = 0; firstFailing < 0 && i < boxes.size(); ++i)
        if (!boxes[i].empty() && !isAddress(boxes[i])) firstFailing = static_cast<int>(i) + 1;

    FUZZ_CHECK(input.ok == (firstFailing < 0));
    FUZZ_CHECK(input.failingBox == firstFailing);
    if (!input.ok) {
        FUZZ_CHECK(input.message == kLinkTestAddressMessage);
        return;
    }
    FUZZ_CHECK(input.message.empty());
    FUZZ_CHECK(input.target == *decimalFieldValue(target));
    std::size_t d = 0;
    for (const std::string& box : boxes) {
        if (box.empty()) continue;
        FUZZ_CHECK(d < input.digipeaters.size());
        FUZZ_CHECK(input.digipeaters[d] == *decimalFieldValue(box));
        ++d;
    }
    FUZZ_CHECK(d == input.digipeaters.size());
    // The checked addresses, written as the boxes show them, pass again as the same values.
    std::array<std::string, 7> again{};
    for (std::size_t i = 0; i < input.digipeaters.size(); ++i)
        again[i] = std::to_string(input.digipeaters[i]);
    const LinkTestInput reread = checkLinkTestInput(std::to_string(input.target), again);
    FUZZ_CHECK(reread.ok && reread.target == input.target &&
               reread.digipeaters == input.digipeaters);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes answer = bytesOf(data, size);
    if (!answer.empty()) {
        // Judged for the text it carries, for a text one byte longer and for another sender.
        const Bytes text(answer.begin() + 1, answer.end());
        checkEcho(answer, answer[0], text);
        Bytes longer = text;
        longer.push_back('x');
        checkEcho(answer, answer[0], longer);
        checkEcho(answer, static_cast<std::uint8_t>(answer[0] + 1), text);
    }
    checkEcho(answer, 1, bytesFromText(kDefaultLinkTestText));
    checkReport(answer);
    checkBoxes(textOf(data, size));
    return 0;
}
