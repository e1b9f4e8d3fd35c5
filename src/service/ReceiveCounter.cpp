/*
 * Keeps the count and its caption in step; every change except reset goes through set, which
 * formats the count with withLeadingBlank.
 */
#include "service/ReceiveCounter.h"

#include "model/Numbers.h"

namespace telim {

void ReceiveCounter::reset() {
    count_ = 0;
    caption_ = "0";
}

void ReceiveCounter::increment() {
    set(count_ + 1);
}

void ReceiveCounter::set(std::size_t count) {
    count_ = count;
    caption_ = withLeadingBlank(static_cast<std::int64_t>(count));
}

} // namespace telim
