#pragma once
// Small pieces of JSON output shared by the commands that print --json.
#include <string>

namespace telim {

/// `text` as a JSON string, quoted and escaped.
std::string jsonString(const std::string& text);

inline const char* jsonBool(bool b) {
    return b ? "true" : "false";
}

} // namespace telim
