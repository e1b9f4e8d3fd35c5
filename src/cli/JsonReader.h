#pragma once
// Reads the JSON files telimctl imports, with the JSON library: exactly one value, strictly
// as RFC 8259 has it (no comments, no trailing commas, no byte-order mark, UTF-8), no key
// twice in one object, at most 64 levels of arrays and objects. Objects keep their keys in
// the order they were written. A refusal says what is wrong and where, in telimctl's words.
#include "cli/JsonText.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace telim {

/// What is wrong with a JSON text, and the 1-based line and column (in characters) of the
/// token the reader refused, or of the byte where it stopped inside one.
struct JsonError {
    std::string message;
    int line = 1;
    int column = 1;
    /// "line 3, column 14: expected ',' or '}'".
    std::string text() const;
};

/// Reads one JSON text; nullopt (and `error`) when it is not exactly one well-formed value.
std::optional<Json> readJson(std::string_view text, JsonError& error);

} // namespace telim
