/*
 * Interprets the two kinds of link-test answer. judgeLinkTestEcho sorts a text-test reply into no
 * data, a matching echo or something to ignore. decodeSignalReport turns a four-byte report into
 * dBm and volt values, plus label texts that rssiText and batteryText build with integer
 * arithmetic.
 */
#include "device/LinkTestAnswer.h"

#include <algorithm>

namespace telim {

LinkTestEcho judgeLinkTestEcho(const Bytes& answer, std::uint8_t target, const Bytes& text) {
    LinkTestEcho out;
    if (answer.empty()) {
        out.outcome = LinkTestEcho::Outcome::NoData;
        out.info = kNoDataReceivedMessage;
        return out;
    }
    // The empty case returns above, so size() - 1 cannot wrap; a reply with any extra or missing
    // byte is Wrong.
    const bool echo = answer[0] == target && answer.size() - 1 == text.size() &&
                      std::equal(text.begin(), text.end(), answer.begin() + 1);
    if (!echo) {
        out.outcome = LinkTestEcho::Outcome::Wrong;
        return out;
    }
    out.outcome = LinkTestEcho::Outcome::Echo;
    out.text = text;
    return out;
}

std::string rssiText(std::uint8_t raw) {
    // raw / 2 - 130 is at most -2.5: always negative, in steps of one half.
    const int belowZeroHalves = 260 - raw;
    // Example: raw 89 gives 171 halves, so "-85" then ".5", which matches 89 / 2 - 130 = -85.5.
    std::string s = "-" + std::to_string(belowZeroHalves / 2);
    if (belowZeroHalves % 2 != 0) s += ".5";
    return s;
}

std::string batteryText(std::uint8_t raw) {
    // Hundredths of raw / 21.1 = raw * 1000 / 211, rounded; 211 is prime, so no tie occurs.
    const int hundredths = (raw * 2000 + 211) / 422;
    std::string s;
    // Example: raw 76 gives (152000 + 211) / 422 = 360, shown as "3.60"; raw 10 gives 47, shown as
    // ".47" because no units digit is written.
    if (hundredths >= 100) s = std::to_string(hundredths / 100);
    const int frac = hundredths % 100;
    s += '.';
    s += static_cast<char>('0' + frac / 10);
    s += static_cast<char>('0' + frac % 10);
    return s;
}

SignalReport decodeSignalReport(const Bytes& answer) {
    SignalReport out;
    // Any length other than four leaves received false and the values at zero.
    if (answer.size() != 4) {
        out.info = kNoDataReceivedMessage;
        return out;
    }
    out.received = true;
    out.remoteRssi = answer[1] / 2.0 - 130.0;
    out.battery = answer[2] / 21.1;
    out.localRssi = answer[3] / 2.0 - 130.0;
    out.remoteRssiText = rssiText(answer[1]);
    out.batteryText = batteryText(answer[2]);
    out.localRssiText = rssiText(answer[3]);
    return out;
}

} // namespace telim
