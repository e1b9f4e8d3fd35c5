// The JSON reader telimctl reads import files with (readJson), and how it writes JSON
// (jsonText, jsonString). Properties: any bytes are read or refused, never more than 64
// levels deep, a refusal says why and where, within the text; a value read, written and read
// again is the same value, and written again the same text; a value read stays read with
// blanks around it and is refused with anything else after it; the input written as a string
// always reads back, as itself exactly when it is UTF-8.
#include "FuzzSupport.h"
#include "cli/JsonReader.h"

#include <algorithm>

using namespace telim;
using namespace telim::fuzz;

namespace {

constexpr int kMaxDepth = 64;

/// Levels of arrays and objects: a scalar is 0 deep, [] and [1] are 1 deep.
int depthOf(const Json& v) {
    if (!v.is_structured()) return 0;
    int deepest = 0;
    for (const Json& item : v)
        deepest = std::max(deepest, depthOf(item));
    return deepest + 1;
}

/// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        unsigned lo = 0x80, hi = 0xBF; // the range of the second byte
        if (b < 0x80) n = 0;
        else if (b >= 0xC2 && b <= 0xDF) n = 1;
        else if (b == 0xE0) n = 2, lo = 0xA0;
        else if (b == 0xED) n = 2, hi = 0x9F;
        else if (b >= 0xE1 && b <= 0xEF) n = 2;
        else if (b == 0xF0) n = 3, lo = 0x90;
        else if (b == 0xF4) n = 3, hi = 0x8F;
        else if (b >= 0xF1 && b <= 0xF3) n = 3;
        else return false;
        if (i + n >= s.size() && n > 0) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return false;
        }
        i += n + 1;
    }
    return true;
}

/// As telimctl writes a value (export --json).
std::string written(const Json& v) {
    return jsonText(v, 2);
}

void checkRefusal(std::string_view input, const JsonError& error) {
    FUZZ_CHECK(!error.message.empty());
    const auto lines = std::count(input.begin(), input.end(), '\n') + 1;
    FUZZ_CHECK(error.line >= 1 && error.line <= lines);
    FUZZ_CHECK(error.column >= 1 && static_cast<std::size_t>(error.column) <= input.size() + 1);
    FUZZ_CHECK(error.text().find(error.message) != std::string::npos);
}

void checkRead(std::string_view input, const Json& value) {
    FUZZ_CHECK(depthOf(value) <= kMaxDepth);
    FUZZ_CHECK(isUtf8(input));

    // Written and read again: the same value, and the same text once more.
    const std::string text = written(value);
    JsonError error;
    const std::optional<Json> again = readJson(text, error);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == value);
    FUZZ_CHECK(written(*again) == text);

    // Blanks around the value change nothing; anything else after it is refused.
    const std::optional<Json> padded = readJson(" \r\n\t" + text + "\n ", error);
    FUZZ_CHECK(padded.has_value() && *padded == value);
    FUZZ_CHECK(!readJson(text + " 0", error).has_value());
    checkRefusal(text + " 0", error);
}

/// The input written as a JSON string: read back always, as itself exactly when it is UTF-8.
void checkQuoted(std::string_view input) {
    const std::string quoted = jsonString(input);
    JsonError error;
    const std::optional<Json> read = readJson(quoted, error);
    FUZZ_CHECK(read.has_value() && read->is_string());
    FUZZ_CHECK((read->get<std::string>() == input) == isUtf8(input));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = textOf(data, size);
    JsonError error;
    const std::optional<Json> value = readJson(input, error);
    if (value) checkRead(input, *value);
    else checkRefusal(input, error);
    checkQuoted(input);
    return 0;
}
