/*
 * Cycles through a text one byte per interval: start rewinds and arms the first byte, inputSeen
 * pushes a quiet deadline forward, and poll releases a byte once both deadlines have passed.
 */
#include "sim/CharacterStream.h"

#include <algorithm>
#include <utility>

namespace telim {

CharacterStream::CharacterStream(Bytes text, int intervalMs)
    : text_(std::move(text)), intervalMs_(std::max(intervalMs, 1)) {}

void CharacterStream::start(std::int64_t nowMs) {
    if (!enabled()) return;
    running_ = true;
    next_ = 0;
    dueMs_ = nowMs + intervalMs_;
    quietUntilMs_ = 0;
}

void CharacterStream::inputSeen(std::int64_t nowMs) {
    quietUntilMs_ = std::max(quietUntilMs_, nowMs + kQuietAfterInputMs);
}

std::optional<std::uint8_t> CharacterStream::poll(std::int64_t nowMs) {
    // Testing running_ first keeps the dereference off an empty optional.
    if (!running_ || nowMs < *nextEventMs()) return std::nullopt;
    const std::uint8_t byte = text_[next_];
    next_ = (next_ + 1) % text_.size();
    dueMs_ = nowMs + intervalMs_;
    return byte;
}

std::optional<std::int64_t> CharacterStream::nextEventMs() const {
    if (!running_) return std::nullopt;
    return std::max(dueMs_, quietUntilMs_);
}

} // namespace telim
