#pragma once
// A small, strict JSON reader and writer (RFC 8259) for the files telimctl imports and the
// objects it prints: one value, UTF-8, no comments, no trailing commas, no duplicate keys,
// at most 64 levels deep. Objects keep their keys in the order they were written, and
// numbers keep the text they were written with, so a value read and written again reads
// the same.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telim {

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };

    Type type = Type::Null;
    bool boolean = false;
    /// A number's text as written ("-1.5e3"), or a string's decoded text (UTF-8).
    std::string text;
    std::vector<JsonValue> items;                           ///< an array's values
    std::vector<std::pair<std::string, JsonValue>> members; ///< an object's keys and values

    bool isNull() const { return type == Type::Null; }
    bool isObject() const { return type == Type::Object; }
    bool isArray() const { return type == Type::Array; }
    bool isString() const { return type == Type::String; }

    /// The member of an object named `key`; nullptr when there is none (or not an object).
    const JsonValue* find(std::string_view key) const;
    JsonValue* find(std::string_view key);

    static JsonValue string(std::string s);
    static JsonValue number(std::string digits);
    static JsonValue boolValue(bool b);
};

/// What went wrong, with the 1-based line and column where the reader stopped.
struct JsonError {
    std::string message;
    int line = 1;
    int column = 1;
    /// "line 3, column 14: expected ',' or '}'".
    std::string text() const;
};

/// Reads one JSON text; nullopt (and `error`) when it is not exactly one well-formed value.
std::optional<JsonValue> readJson(std::string_view text, JsonError& error);

/// Writes `value` with two blanks of indent per level, a member or item per line, as
/// `telimctl show --json` prints its objects (empty objects and arrays as {} and []).
void writeJson(std::ostream& out, const JsonValue& value, int indent = 0);

/// `text` as a JSON string, quoted; characters below U+0020 escaped.
std::string jsonQuoted(std::string_view text);

} // namespace telim
