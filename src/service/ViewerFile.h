#pragma once
// The calibration viewer's text files (".txt"). Save writes the viewer buffer as one line
// ended by CR LF, atomically. Load takes, in the Ascii display, the file's bytes (a final
// CR LF pair dropped) and, in the Hex and Decimal displays, the file's first text field as a
// delimited-text reader reads it. A load reads at most `limit` characters whatever the
// file holds, and opens only regular files, so a huge file, a device or a pipe named
// ".txt" neither exhausts memory nor blocks.
#include "files/FileWriteResult.h"
#include "service/ViewerBuffer.h"
#include "service/ViewerDisplay.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace telim {

/// What a load gave.
struct ViewerLoad {
    enum class Status {
        Loaded,   ///< `text` holds what was read
        NotFound, ///< no file of that name
        Failed,   ///< any other error (not a regular file, unreadable, an empty field file)
    };
    Status status = Status::Failed;
    std::string text;
    /// The file held more than the limit; `text` is its first part.
    bool truncated = false;
    /// errno of a failure.
    int errorNumber = 0;

    /// True when the text was read.
    bool ok() const { return status == Status::Loaded; }
};

class ViewerFile {
public:
    /// The most characters a load takes from a file.
    static constexpr std::size_t kLoadLimit = ViewerBuffer::kDefaultLimit;

    /// True when the last four characters of the name, lower-cased, are ".txt".
    static bool hasTxtExtension(std::string_view name);
    /// True for the file dialog's preset "*.txt" coming back unchanged (letter case ignored).
    static bool isPreset(std::string_view name);

    /// Reads a file for the display form `display` (see the header comment).
    static ViewerLoad load(const std::string& path, ViewerDisplay display,
                           std::size_t limit = kLoadLimit);

    /// Writes `text` and CR LF to `path`, replacing any previous content atomically.
    static FileWriteResult save(const std::string& path, std::string_view text);
};

} // namespace telim
