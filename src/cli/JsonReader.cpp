#include "cli/JsonReader.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <unordered_set>
#include <utility>
#include <vector>

namespace telim {

namespace {

constexpr int kMaxDepth = 64;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

/// Puts `message` at byte `offset` of `text`: its line, and its column in characters (the
/// continuation bytes of UTF-8 are not counted).
void place(JsonError& error, std::string_view text, std::size_t offset, std::string message) {
    error.message = std::move(message);
    error.line = 1;
    error.column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++error.line;
            error.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++error.column;
        }
    }
}

/// The text handed to the library a byte at a time, counting in `taken` the bytes it has
/// read: where this reader's own checks stop it.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, std::size_t* taken) : at_(at), taken_(taken) {}
    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        ++*taken_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator was = *this;
        ++*this;
        return was;
    }
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
    bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

private:
    const char* at_;
    std::size_t* taken_;
};

/// How the library's message starts for a token it cannot read, and what we say.
struct Wording {
    std::string_view library;
    const char* ours;
};

// Told where a value, or for a string a key, is expected; elsewhere the place says more
// ("expected ',' or ']'").
constexpr Wording kUnreadableTokens[] = {
    {"invalid string: missing closing quote", "a string is not closed"},
    {"invalid string: control character", "a control character inside a string"},
    {"invalid string: forbidden character after backslash", "unknown escape in a string"},
    {"invalid string: '\\u' must be followed by 4 hex digits", "\\u needs four hexadecimal digits"},
    {"invalid string: surrogate U+D800..U+DBFF", "a lone high surrogate in \\u"},
    {"invalid string: surrogate U+DC00..U+DFFF", "a lone low surrogate in \\u"},
    {"invalid string: ill-formed UTF-8 byte", "the text is not UTF-8"},
    {"invalid number; expected digit after '-'", "a digit must follow '-'"},
    {"invalid number; expected digit after '.'", "a digit must follow the decimal point"},
    {"invalid number; expected '+', '-', or digit after exponent",
     "a digit must follow the exponent"},
    {"invalid number; expected digit after exponent sign", "a digit must follow the exponent"},
};

/// What the reader expected where it stopped, by the library's name for the place.
std::string expectedAt(std::string_view context, bool afterValue, bool atEnd) {
    if (afterValue) return "more text after the JSON value";
    if (context == "object key") return "expected a key in double quotes";
    if (context == "object separator") return "expected ':' after the key";
    if (context == "object") return "expected ',' or '}'";
    if (context == "array") return "expected ',' or ']'";
    return atEnd ? "the text ends where a value was expected"
                 : "unexpected character where a value was expected";
}

/// The bytes of a token the library read whole, by its name for it; `lastToken` is the
/// text of a string or a number.
std::size_t tokenLength(std::string_view token, const std::string& lastToken) {
    if (token == "string literal" || token == "number literal") return lastToken.size();
    if (token == "true literal" || token == "null literal") return 4;
    if (token == "false literal") return 5;
    return 1; // a bracket, a colon or a comma, or the end of the text
}

/// Follows the library through the text: refuses a key given twice in one object and
/// nesting deeper than kMaxDepth, and words the library's own refusals.
class Checker : public nlohmann::json_sax<Json> {
public:
    Checker(std::string_view text, const std::size_t& taken, JsonError& error)
        : text_(text), taken_(taken), error_(error) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }

    bool start_object(std::size_t) override {
        if (!enter()) return false;
        keys_.emplace_back();
        return true;
    }
    bool key(string_t& key) override {
        if (keys_.back().insert(key).second) return true;
        // The library has read the key up to its closing quote.
        return refuse(lastRead(), "the key \"" + key + "\" appears twice");
    }
    bool end_object() override {
        keys_.pop_back();
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override {
        --depth_;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const Json::exception& e) override {
        // `position` counts the bytes read, the last one (or the end of the text) included.
        const std::size_t stop = position > 0 ? position - 1 : 0;
        if (e.id == kNumberOverflow)
            return refuse(position - std::min(position, lastToken.size()),
                          "a number too large to read");
        // "... while parsing CONTEXT - PROBLEM[; last read: '...'][; expected WHAT]"
        const std::string_view what = e.what();
        constexpr std::string_view kWhileParsing = "while parsing ";
        const std::size_t from = what.find(kWhileParsing);
        const std::size_t dash = what.find(" - ", from);
        if (from == std::string_view::npos || dash == std::string_view::npos)
            return refuse(stop, std::string(what));
        const std::string_view context =
            what.substr(from + kWhileParsing.size(), dash - from - kWhileParsing.size());
        const std::string_view problem = what.substr(dash + 3);
        const bool afterValue = endsWith(what, "; expected end of input");

        constexpr std::string_view kUnexpected = "unexpected ";
        if (startsWith(problem, kUnexpected)) {
            // A whole token where none of its kind may stand: at the token's start.
            std::string_view token = problem.substr(kUnexpected.size());
            token = token.substr(0, token.find(';'));
            const std::size_t start = position - std::min(position, tokenLength(token, lastToken));
            const bool atEnd = token == "end of input" && start >= text_.size();
            return refuse(start, expectedAt(context, afterValue, atEnd));
        }
        // A token the library cannot read: where it stopped.
        const bool keyOrValue = context == "value" ||
                                (context == "object key" && startsWith(problem, "invalid string"));
        if (keyOrValue && !afterValue) {
            for (const Wording& w : kUnreadableTokens)
                if (startsWith(problem, w.library)) return refuse(stop, w.ours);
        }
        return refuse(stop, expectedAt(context, afterValue, false));
    }

private:
    static constexpr int kNumberOverflow = 406;

    std::size_t lastRead() const { return taken_ > 0 ? taken_ - 1 : 0; }

    /// An array or object opens; the library has just read its bracket.
    bool enter() {
        if (depth_ >= kMaxDepth) return refuse(lastRead(), "nested more than 64 levels deep");
        ++depth_;
        return true;
    }

    bool refuse(std::size_t offset, std::string message) {
        place(error_, text_, std::min(offset, text_.size()), std::move(message));
        return false;
    }

    std::string_view text_;
    const std::size_t& taken_;
    JsonError& error_;
    int depth_ = 0;
    std::vector<std::unordered_set<std::string>> keys_; // of each object open
};

} // namespace

std::string JsonError::text() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

std::optional<Json> readJson(std::string_view text, JsonError& error) {
    error = JsonError{};
    // The library passes over a byte-order mark; JSON text has none (RFC 8259 lets a reader
    // refuse one).
    if (startsWith(text, kByteOrderMark)) {
        place(error, text, 0, "a byte-order mark starts the text");
        return std::nullopt;
    }
    std::size_t taken = 0;
    Checker checker(text, taken, error);
    const char* begin = text.empty() ? "" : text.data(); // never a null pointer
    const char* end = begin + text.size();
    if (!Json::sax_parse(CountingIterator(begin, &taken), CountingIterator(end, &taken), &checker))
        return std::nullopt;
    // The library takes a zero byte for the end of the text. Inside a string it is refused
    // as a control character, so one here comes after the value.
    if (const std::size_t zero = text.find('\0'); zero != std::string_view::npos) {
        place(error, text, zero, "more text after the JSON value");
        return std::nullopt;
    }
    // Checked: the library reads it into a value.
    return Json::parse(begin, end);
}

} // namespace telim
