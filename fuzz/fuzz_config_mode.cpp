// The answer to the configuration-mode command: the judge (isConfigModeAck) and the switch
// that polls for it (ConfigModeSwitch) on a line that delivers the input as the answer to its
// first poll, and the frame built from a command text (configModeFrame). Properties: only
// two bytes with 6 in the low four bits of the first end the switch as acknowledged; any
// other answer has the command sent again, the same 48 bytes every time, until the last
// allowed poll gives up; the frame is the text and its checksum, twice.
#include "FuzzSupport.h"
#include "device/ConfigModeFrame.h"
#include "procedures/ConfigModeSwitch.h"

#include <algorithm>
#include <deque>

using namespace telim;
using namespace telim::fuzz;

namespace {

/// A line that is always open, hands out the queued answers one read at a time and keeps
/// what was sent.
class ScriptedLink : public SerialLink {
public:
    LinkStatus open(int) override { return {}; }
    void close() override {}
    bool isOpen() const override { return true; }
    Bytes readAll(LinkStatus* status) override {
        if (status) *status = {};
        if (answers.empty()) return {};
        Bytes next = std::move(answers.front());
        answers.pop_front();
        return next;
    }
    LinkStatus send(const Bytes& bytes) override {
        sent.push_back(bytes);
        return {};
    }

    std::deque<Bytes> answers;
    std::vector<Bytes> sent;
};

void checkSwitch(const Bytes& answer, bool acknowledge) {
    ScriptedLink link;
    ConfigModeSwitch sw;
    sw.start(&link);
    link.answers.push_back(answer);
    ConfigModeSwitch::Poll poll = sw.poll(&link);
    while (poll == ConfigModeSwitch::Poll::Waiting) {
        FUZZ_CHECK(sw.state() == ConfigModeSwitch::State::Polling);
        FUZZ_CHECK(sw.polls() < ConfigModeSwitch::kPollLimit);
        poll = sw.poll(&link);
    }
    FUZZ_CHECK(sw.state() == ConfigModeSwitch::State::Idle);
    if (acknowledge) {
        FUZZ_CHECK(poll == ConfigModeSwitch::Poll::Acknowledged);
        FUZZ_CHECK(sw.polls() == 1 && link.sent.size() == 1);
    } else {
        FUZZ_CHECK(poll == ConfigModeSwitch::Poll::GaveUp);
        FUZZ_CHECK(sw.polls() == ConfigModeSwitch::kPollLimit);
        FUZZ_CHECK(link.sent.size() == static_cast<std::size_t>(ConfigModeSwitch::kPollLimit));
    }
    const Bytes frame = configModeFrame();
    FUZZ_CHECK(frame.size() == 48);
    for (const Bytes& sent : link.sent)
        FUZZ_CHECK(sent == frame);
}

/// The sum's high byte, sum / 256 rounded halves to even, in whole numbers.
std::uint8_t highByte(std::uint32_t sum) {
    std::uint32_t q = sum / 256;
    const std::uint32_t r = sum % 256;
    if (r > 128 || (r == 128 && q % 2 == 1)) ++q;
    return static_cast<std::uint8_t>(q % 256);
}

void checkFrame(std::string_view command) {
    const Bytes frame = configModeFrame(command);
    const std::size_t block = command.size() + 2;
    FUZZ_CHECK(frame.size() == 2 * block);
    FUZZ_CHECK(std::equal(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(block),
                          frame.begin() + static_cast<std::ptrdiff_t>(block)));
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < command.size(); ++i) {
        FUZZ_CHECK(frame[i] == static_cast<std::uint8_t>(command[i]));
        sum += static_cast<std::uint8_t>(command[i]);
    }
    const std::uint8_t low = frame[command.size()];
    const std::uint8_t high = frame[command.size() + 1];
    if (sum <= 255) {
        FUZZ_CHECK(low == sum && high == 0);
    } else {
        FUZZ_CHECK(low == sum % 256);
        FUZZ_CHECK(high == highByte(sum));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes answer = bytesOf(data, size);
    const bool acknowledge = size == 2 && (data[0] & 0x0F) == 6;
    FUZZ_CHECK(isConfigModeAck(answer) == acknowledge);
    checkSwitch(answer, acknowledge);
    if (size <= 4096) checkFrame(textOf(data, size));
    return 0;
}
