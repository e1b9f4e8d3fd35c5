/*
 * Writes values as JSON text through the library's dump, which puts U+FFFD for bytes that are not
 * UTF-8 instead of throwing; an empty string counts as unknown and becomes null.
 */
#include "cli/JsonText.h"

#include <nlohmann/json.hpp>

namespace telim {

std::string jsonText(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::string jsonString(std::string_view text) {
    return jsonText(Json(std::string(text)));
}

std::string jsonStringOrNull(std::string_view text) {
    return text.empty() ? "null" : jsonString(text);
}

} // namespace telim
