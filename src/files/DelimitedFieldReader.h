#pragma once
// Reads the first field of a delimited text file, the way a delimited-text reader reads
// one string field: leading blanks and tabs are skipped; a field that begins with a
// double quote ends at the next double quote (line ends inside it are kept); any other
// field ends at the first comma, CR or LF, or at the end of the file.
// Only the first `limit` characters of the field are kept, so a huge file costs no more
// memory than a valid one.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace telim {

class DelimitedFieldReader {
public:
    enum class Status {
        Ok,        ///< a field was read (it may be empty)
        PastEnd,   ///< the file ended before any field started
        ReadError, ///< the system reported an error while reading (see errorNumber)
    };

    struct Field {
        Status status = Status::Ok;
        std::string text;
        bool truncated = false; ///< the field was longer than the limit
        int errorNumber = 0;    ///< errno of a read error
    };

    /// The first field of an in-memory file content.
    static Field fromText(std::string_view content, std::size_t limit);

    /// The first field of an open file, read from its current position.
    static Field fromFile(std::FILE* file, std::size_t limit);
};

} // namespace telim
