#pragma once
// Reading and writing configuration files on disk. These functions know nothing of the
// window: the caller stores the form before a write and applies a successful load.
#include "files/ConfigFileData.h"
#include "files/ConfigFileResult.h"
#include "files/FileWriteResult.h"

#include <string>

namespace telim {

class ConfigFile {
public:
    /// Reads the first field of the file and decodes it (ConfigFileCodec::parseLine).
    /// A missing file gives "File not found", an empty one "Input past end of file",
    /// any other system error its description. At most one line's worth of the file is
    /// kept in memory, whatever its size.
    static ConfigFileResult read(const std::string& path);

    /// Writes the line and CR LF through AtomicFileWriter: on failure the old file is
    /// left as it was. A sub-band or port that the line cannot carry is refused
    /// (EINVAL) rather than written as a file that could not be opened again.
    static FileWriteResult write(const std::string& path, const ConfigFileData& data);

    /// True when `path` ends in ".qcf", in any letter case.
    static bool hasExtension(const std::string& path);
    /// True when `path` is a regular file (following links).
    static bool exists(const std::string& path);
    /// The file Save As writes for `path`: the path itself when it exists or ends in
    /// ".qcf", otherwise the path with ".qcf" added, as the save dialog completes it.
    static std::string completedName(const std::string& path);
};

} // namespace telim
