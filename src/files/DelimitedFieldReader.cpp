/*
 * Reads the first field of delimited text either from a string in memory or from an open stream.
 * Both sources feed one shared tokenizer, readField, through a lambda that yields one byte at a
 * time, so both read fields by the same rules and report the same Field outcomes. The stream
 * source also turns a read failure into a ReadError carrying errno.
 */
#include "files/DelimitedFieldReader.h"

#include <cerrno>

namespace telim {

namespace {

// Both markers are negative, so they can never be mistaken for a byte, which `next()` gives as
// 0..255.
constexpr int kEnd = -1;   // end of the file
constexpr int kError = -2; // the source failed

// `next()` gives the next byte as 0..255, kEnd or kError.
template <typename Next>
DelimitedFieldReader::Field readField(Next&& next, std::size_t limit, const int& errorNumber) {
    DelimitedFieldReader::Field field;
    // A failed read returns no partial text, even when some bytes were already read.
    auto fail = [&] {
        field.status = DelimitedFieldReader::Status::ReadError;
        field.errorNumber = errorNumber;
        field.text.clear();
        return field;
    };

    int c = next();
    while (c == ' ' || c == '\t')
        c = next();
    if (c == kError) return fail();
    if (c == kEnd) {
        field.status = DelimitedFieldReader::Status::PastEnd;
        return field;
    }

    // The opening quote is dropped, and the closing quote ends the field without being kept. A
    // quote that is never closed runs to the end of the file and still gives Ok.
    const bool quoted = c == '"';
    if (quoted) c = next();
    for (;; c = next()) {
        if (c == kError) return fail();
        if (c == kEnd) break;
        if (quoted ? c == '"' : (c == ',' || c == '\r' || c == '\n')) break;
        // The limit is checked before each byte is stored. With limit 3, "abcd" gives "abc" and
        // truncated is true, while "abc," gives "abc" and truncated stays false.
        if (field.text.size() == limit) {
            field.truncated = true;
            break;
        }
        field.text.push_back(static_cast<char>(static_cast<unsigned char>(c)));
    }
    return field;
}

} // namespace

DelimitedFieldReader::Field DelimitedFieldReader::fromText(std::string_view content,
                                                           std::size_t limit) {
    std::size_t pos = 0;
    const int noError = 0;
    auto next = [&]() -> int {
        if (pos >= content.size()) return kEnd;
        return static_cast<unsigned char>(content[pos++]);
    };
    return readField(next, limit, noError);
}

DelimitedFieldReader::Field DelimitedFieldReader::fromFile(std::FILE* file, std::size_t limit) {
    int errorNumber = 0;
    auto next = [&]() -> int {
        // errno is cleared first so that an old value is not blamed for this error; EIO stands in
        // when the library set none.
        errno = 0;
        const int c = std::getc(file);
        if (c != EOF) return c;
        if (std::ferror(file)) {
            errorNumber = errno != 0 ? errno : EIO;
            return kError;
        }
        return kEnd;
    };
    // readField takes errorNumber by reference, so its fail() sees the value that `next` stores
    // just before it returns kError.
    return readField(next, limit, errorNumber);
}

} // namespace telim
