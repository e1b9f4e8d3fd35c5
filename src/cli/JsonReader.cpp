#include "cli/JsonReader.h"

#include <cstdint>
#include <ostream>
#include <unordered_set>

namespace telim {

namespace {

constexpr int kMaxDepth = 64;

class Reader {
public:
    Reader(std::string_view text, JsonError& error) : text_(text), error_(error) {}

    std::optional<JsonValue> document() {
        // A byte-order mark is not JSON (RFC 8259 lets a reader refuse it): say so plainly.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") return fail("a byte-order mark starts the text");
        JsonValue v;
        skipBlanks();
        if (!value(v, 0)) return std::nullopt;
        skipBlanks();
        if (pos_ != text_.size()) return fail("more text after the JSON value");
        return v;
    }

private:
    std::nullopt_t fail(const std::string& message) {
        if (error_.message.empty()) {
            error_.message = message;
            error_.line = 1;
            error_.column = 1;
            for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
                if (text_[i] == '\n') {
                    ++error_.line;
                    error_.column = 1;
                } else if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
                    ++error_.column; // count characters, not the continuation bytes of UTF-8
                }
            }
        }
        return std::nullopt;
    }
    bool failed(const std::string& message) {
        fail(message);
        return false;
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    void skipBlanks() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++pos_;
    }

    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return failed("unexpected character");
        pos_ += word.size();
        return true;
    }

    /// `depth`: how many arrays and objects hold the value.
    bool value(JsonValue& v, int depth) {
        if ((peek() == '{' || peek() == '[') && depth >= kMaxDepth)
            return failed("nested more than 64 levels deep");
        switch (peek()) {
        case '{': return object(v, depth);
        case '[': return array(v, depth);
        case '"': v.type = JsonValue::Type::String; return string(v.text);
        case 't':
            v.type = JsonValue::Type::Bool;
            v.boolean = true;
            return literal("true");
        case 'f':
            v.type = JsonValue::Type::Bool;
            v.boolean = false;
            return literal("false");
        case 'n': v.type = JsonValue::Type::Null; return literal("null");
        default:
            if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return number(v);
            return failed(atEnd() ? "the text ends where a value was expected"
                                  : "unexpected character where a value was expected");
        }
    }

    bool object(JsonValue& v, int depth) {
        v.type = JsonValue::Type::Object;
        ++pos_; // {
        skipBlanks();
        if (peek() == '}') {
            ++pos_;
            return true;
        }
        // The keys so far, to find a second one at once: a search of the members would make
        // an object of many keys take a time that grows with their number squared.
        std::unordered_set<std::string> keys;
        for (;;) {
            if (peek() != '"') return failed("expected a key in double quotes");
            std::string key;
            const std::size_t keyStart = pos_;
            if (!string(key)) return false;
            if (!keys.insert(key).second) {
                pos_ = keyStart;
                return failed("the key \"" + key + "\" appears twice");
            }
            skipBlanks();
            if (peek() != ':') return failed("expected ':' after the key");
            ++pos_;
            skipBlanks();
            JsonValue member;
            if (!value(member, depth + 1)) return false;
            v.members.emplace_back(std::move(key), std::move(member));
            skipBlanks();
            if (peek() == ',') {
                ++pos_;
                skipBlanks();
                continue;
            }
            if (peek() == '}') {
                ++pos_;
                return true;
            }
            return failed("expected ',' or '}'");
        }
    }

    bool array(JsonValue& v, int depth) {
        v.type = JsonValue::Type::Array;
        ++pos_; // [
        skipBlanks();
        if (peek() == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            JsonValue item;
            if (!value(item, depth + 1)) return false;
            v.items.push_back(std::move(item));
            skipBlanks();
            if (peek() == ',') {
                ++pos_;
                skipBlanks();
                continue;
            }
            if (peek() == ']') {
                ++pos_;
                return true;
            }
            return failed("expected ',' or ']'");
        }
    }

    bool digits() {
        const std::size_t start = pos_;
        while (peek() >= '0' && peek() <= '9')
            ++pos_;
        return pos_ > start;
    }

    bool number(JsonValue& v) {
        const std::size_t start = pos_;
        if (peek() == '-') ++pos_;
        if (peek() == '0') {
            ++pos_;
            if (peek() >= '0' && peek() <= '9') return failed("a number with a leading zero");
        } else if (!digits()) {
            return failed("a digit must follow '-'");
        }
        if (peek() == '.') {
            ++pos_;
            if (!digits()) return failed("a digit must follow the decimal point");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (!digits()) return failed("a digit must follow the exponent");
        }
        v.type = JsonValue::Type::Number;
        v.text = std::string(text_.substr(start, pos_ - start));
        return true;
    }

    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(std::uint32_t& cp) {
        cp = 0;
        for (int i = 0; i < 4; ++i, ++pos_) {
            const char c = peek();
            cp <<= 4;
            if (c >= '0' && c <= '9') cp |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') cp |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') cp |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return failed("\\u needs four hexadecimal digits");
        }
        return true;
    }

    bool escape(std::string& out) {
        ++pos_; // the backslash
        const char c = peek();
        ++pos_;
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': {
            std::uint32_t cp = 0;
            if (!hex4(cp)) return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return failed("a lone low surrogate in \\u");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                std::uint32_t low = 0;
                if (text_.substr(pos_, 2) != "\\u") return failed("a lone high surrogate in \\u");
                pos_ += 2;
                if (!hex4(low)) return false;
                if (low < 0xDC00 || low > 0xDFFF) return failed("a lone high surrogate in \\u");
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, cp);
            return true;
        }
        default: --pos_; return failed("unknown escape in a string");
        }
    }

    /// One UTF-8 character starting at pos_ (not ASCII), copied to `out`.
    bool utf8(std::string& out) {
        const auto lead = static_cast<unsigned char>(peek());
        int more = 0;
        std::uint32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            cp = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            cp = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            cp = lead & 0x07u;
        } else {
            return failed("the text is not UTF-8");
        }
        const std::size_t start = pos_;
        for (int i = 1; i <= more; ++i) {
            if (start + i >= text_.size()) return failed("the text is not UTF-8");
            const auto b = static_cast<unsigned char>(text_[start + static_cast<std::size_t>(i)]);
            if ((b & 0xC0) != 0x80) return failed("the text is not UTF-8");
            cp = (cp << 6) | (b & 0x3Fu);
        }
        const bool overlong = (more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return failed("the text is not UTF-8");
        out.append(text_.substr(start, static_cast<std::size_t>(more) + 1));
        pos_ = start + static_cast<std::size_t>(more) + 1;
        return true;
    }

    bool string(std::string& out) {
        ++pos_; // opening quote
        for (;;) {
            if (atEnd()) return failed("a string is not closed");
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                if (!escape(out)) return false;
            } else if (c < 0x20) {
                return failed("a control character inside a string");
            } else if (c >= 0x80) {
                if (!utf8(out)) return false;
            } else {
                out += static_cast<char>(c);
                ++pos_;
            }
        }
    }

    std::string_view text_;
    JsonError& error_;
    std::size_t pos_ = 0;
};

void indentBy(std::ostream& out, int n) {
    for (int i = 0; i < n; ++i)
        out << "  ";
}

} // namespace

const JsonValue* JsonValue::find(std::string_view key) const {
    if (type != Type::Object) return nullptr;
    for (const auto& m : members)
        if (m.first == key) return &m.second;
    return nullptr;
}

JsonValue* JsonValue::find(std::string_view key) {
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->find(key));
}

JsonValue JsonValue::string(std::string s) {
    JsonValue v;
    v.type = Type::String;
    v.text = std::move(s);
    return v;
}

JsonValue JsonValue::number(std::string digits) {
    JsonValue v;
    v.type = Type::Number;
    v.text = std::move(digits);
    return v;
}

JsonValue JsonValue::boolValue(bool b) {
    JsonValue v;
    v.type = Type::Bool;
    v.boolean = b;
    return v;
}

std::string JsonError::text() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

std::optional<JsonValue> readJson(std::string_view text, JsonError& error) {
    error = JsonError{};
    return Reader(text, error).document();
}

std::string jsonQuoted(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

void writeJson(std::ostream& out, const JsonValue& value, int indent) {
    switch (value.type) {
    case JsonValue::Type::Null: out << "null"; return;
    case JsonValue::Type::Bool: out << (value.boolean ? "true" : "false"); return;
    case JsonValue::Type::Number: out << value.text; return;
    case JsonValue::Type::String: out << jsonQuoted(value.text); return;
    case JsonValue::Type::Array:
        if (value.items.empty()) {
            out << "[]";
            return;
        }
        out << "[\n";
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            indentBy(out, indent + 1);
            writeJson(out, value.items[i], indent + 1);
            out << (i + 1 < value.items.size() ? ",\n" : "\n");
        }
        indentBy(out, indent);
        out << "]";
        return;
    case JsonValue::Type::Object:
        if (value.members.empty()) {
            out << "{}";
            return;
        }
        out << "{\n";
        for (std::size_t i = 0; i < value.members.size(); ++i) {
            indentBy(out, indent + 1);
            out << jsonQuoted(value.members[i].first) << ": ";
            writeJson(out, value.members[i].second, indent + 1);
            out << (i + 1 < value.members.size() ? ",\n" : "\n");
        }
        indentBy(out, indent);
        out << "}";
        return;
    }
}

} // namespace telim
