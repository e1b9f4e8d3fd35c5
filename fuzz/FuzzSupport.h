#pragma once
// What every harness shares: the property check that ends the run with a message, the input
// as bytes or text, and a private scratch file for the decoders that read files from disk.
#include "model/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace telim::fuzz {

/// Ends the run at once when a property fails: libFuzzer keeps the input as a crash, the
/// corpus replay reports the file it was running.
[[noreturn]] inline void fail(const char* property, const char* file, int line) {
    std::fprintf(stderr, "fuzz property failed at %s:%d: %s\n", file, line, property);
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) ::telim::fuzz::fail(#cond, __FILE__, __LINE__);                               \
    } while (false)

inline Bytes bytesOf(const std::uint8_t* data, std::size_t size) {
    return Bytes(data, data + size);
}

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The pieces of a text between the separator (an empty text gives one empty piece).
std::vector<std::string> splitText(std::string_view text, char separator);

/// A file of this process in a private folder (on a memory file system where there is one,
/// so that the many writes of a run cost little), removed when the process ends.
class ScratchFile {
public:
    /// The one scratch file of the process.
    static ScratchFile& instance();

    /// Replaces the file's content by `content`; aborts when the file cannot be written.
    void write(std::string_view content);
    /// The file's path.
    const std::string& path() const { return path_; }
    /// A second name in the same folder, for writers that create their own file.
    const std::string& otherPath() const { return otherPath_; }

private:
    ScratchFile();

    std::string folder_;
    std::string path_;
    std::string otherPath_;
};

} // namespace telim::fuzz
