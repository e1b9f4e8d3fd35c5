#pragma once
// How a read or write of a configuration (local or remote) ended. The message is what the
// status line shows; callers decide from the result, never from the message.
#include <string>

namespace telim {

enum class ExchangeResult { None, Running, Succeeded, Failed, BandMismatch };

struct ExchangeOutcome {
    ExchangeResult result = ExchangeResult::None;
    std::string message;
};

} // namespace telim
