#pragma once
// Replaces a file's content without ever leaving a half-written file: the content goes
// to a new file in the same folder, is flushed to the disk (fsync), and that file is then
// renamed over the target. On any failure the temporary file is removed and the target
// keeps its old content (or stays absent).
#include "files/FileWriteResult.h"

#include <string>
#include <string_view>

namespace telim {

class AtomicFileWriter {
public:
    /// Writes `content` to `path` as described above. An existing target keeps its
    /// permission bits; a new one gets the usual mode for new files.
    static FileWriteResult write(const std::string& path, std::string_view content);
};

} // namespace telim
