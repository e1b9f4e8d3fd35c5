#pragma once
// The JSON that telimctl prints and reads: every value goes through the JSON library, so
// that strings are escaped as JSON wants them and the output is UTF-8 whatever the names
// it carries hold. The commands lay out their objects themselves (one line per item where
// that reads better) and write each value with these.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace telim {

/// A JSON value as telimctl reads and writes it: an object keeps its keys in their order.
using Json = nlohmann::ordered_json;

/// `text` as a JSON string, quoted and escaped. Text is taken as UTF-8: a byte that is not
/// part of a UTF-8 character is written as U+FFFD, the replacement character.
std::string jsonString(std::string_view text);

/// `text` as a JSON string, or null when it is empty (not known).
std::string jsonStringOrNull(std::string_view text);

/// `value` as JSON text: on one line without blanks, or with `indent` blanks per level and
/// a member or item per line, as `telimctl show --json` prints. Strings as `jsonString`.
std::string jsonText(const Json& value, int indent = -1);

/// `true` or `false`.
inline const char* jsonBool(bool b) {
    return b ? "true" : "false";
}

} // namespace telim
