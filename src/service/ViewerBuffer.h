#pragma once
// A text that grows as characters stream in from the modem, kept below a size limit: when
// an append takes it past the limit, the oldest text is dropped until a quarter of the
// limit is free again (so the cost of dropping is paid rarely, not on every character).
// The cut is moved forward to the start of a value (a character after a blank) when one
// lies within a few characters, so a decimal or hexadecimal value is not split.
#include <cstddef>
#include <string>
#include <string_view>

namespace telim {

class ViewerBuffer {
public:
    /// One mebibyte: about 18 minutes of a line that never pauses at 9600 bit/s in Ascii.
    static constexpr std::size_t kDefaultLimit = std::size_t{1} << 20;

    /// A buffer holding at most `limit` characters (at least 16).
    explicit ViewerBuffer(std::size_t limit = kDefaultLimit);

    /// Appends a piece; true when the oldest text was dropped to stay within the limit.
    bool append(std::string_view piece);
    /// Replaces the text; a text longer than the limit keeps its first `limit` characters.
    void assign(std::string_view text);
    /// Empties the text.
    void clear();

    /// The text.
    const std::string& text() const { return text_; }
    /// The most characters the text may hold.
    std::size_t limit() const { return limit_; }
    /// Characters dropped from the front since the text was last cleared or replaced.
    std::size_t dropped() const { return dropped_; }

private:
    std::size_t limit_;
    std::size_t dropped_ = 0;
    std::string text_;
};

} // namespace telim
