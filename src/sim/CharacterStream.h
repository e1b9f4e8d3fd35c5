#pragma once
// Characters the modem sends on its own while a client has the port open (for the service
// window's viewer): the bytes of a text one at a time, one every interval, over and over,
// starting from the first each time the port is opened. So that a command's answer is not
// mixed with them, the stream holds back while anything is received and for
// kQuietAfterInputMs after the last byte received (longer than the utility's longest local
// wait, 1200 ms for a write), and while an answer is on its way.
#include "model/Bytes.h"

#include <cstdint>
#include <optional>

namespace telim {

class CharacterStream {
public:
    static constexpr int kQuietAfterInputMs = 1500;
    static constexpr int kDefaultIntervalMs = 100;

    /// A stream of `text` (nothing when empty), a byte every `intervalMs` (at least 1).
    explicit CharacterStream(Bytes text = {}, int intervalMs = kDefaultIntervalMs);

    /// True when there is a text to send.
    bool enabled() const { return !text_.empty(); }
    /// True while the port is open and there is a text.
    bool running() const { return running_; }

    /// A client opened the port at nowMs: the first byte follows one interval later.
    void start(std::int64_t nowMs);
    /// The port was closed.
    void stop() { running_ = false; }
    /// Bytes were received at nowMs: hold back for the quiet time.
    void inputSeen(std::int64_t nowMs);

    /// The byte due by nowMs, if any; the next one is due an interval later.
    std::optional<std::uint8_t> poll(std::int64_t nowMs);

    /// When the next byte is due, or nullopt when the stream is not running.
    std::optional<std::int64_t> nextEventMs() const;

private:
    Bytes text_;
    int intervalMs_;
    bool running_ = false;
    std::size_t next_ = 0;
    std::int64_t dueMs_ = 0;
    std::int64_t quietUntilMs_ = 0;
};

} // namespace telim
