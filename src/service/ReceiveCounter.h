#pragma once
// The viewer's receive counter `NumChar`: "0" when reset, then the number of received
// characters with a leading blank (" 1", " 2", ...).
#include <cstddef>
#include <string>

namespace telim {

class ReceiveCounter {
public:
    /// Back to "0".
    void reset();
    /// One more received character.
    void increment();
    /// Shows `count` (a loaded file's items), with a leading blank.
    void set(std::size_t count);

    /// The number counted.
    std::size_t count() const { return count_; }
    /// The caption shown beside "Char RX".
    const std::string& caption() const { return caption_; }

private:
    std::size_t count_ = 0;
    std::string caption_ = "0";
};

} // namespace telim
