/*
 * Splits text into pieces for the harnesses and keeps one scratch folder per process, created on
 * the first call of instance() and removed by an atexit handler when the process ends. write
 * replaces the input file's content and ends the run through fail on any open, write or close
 * failure.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace telim::fuzz {

// A separator at the end gives a last empty piece: "a,,b," split on ',' gives "a", "", "b", "".
std::vector<std::string> splitText(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

namespace {

std::string scratchParent() {
    // Write and search rights are both needed to create and enter the folder; an empty TMPDIR
    // counts as unset.
    if (access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string removalFolder; // what the exit handler removes

void removeScratch() {
    std::error_code ignored;
    if (!removalFolder.empty()) std::filesystem::remove_all(removalFolder, ignored);
}

} // namespace

ScratchFile& ScratchFile::instance() {
    static ScratchFile file;
    return file;
}

ScratchFile::ScratchFile() {
    std::string pattern = scratchParent() + "/telim-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        fail("mkdtemp of the scratch folder", __FILE__, __LINE__);
    folder_ = pattern;
    path_ = folder_ + "/input.txt";
    otherPath_ = folder_ + "/written.txt";
    removalFolder = folder_;
    std::atexit(removeScratch);
}

void ScratchFile::write(std::string_view content) {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    if (f == nullptr) fail("the scratch file opens", __FILE__, __LINE__);
    const bool written =
        content.empty() || std::fwrite(content.data(), 1, content.size(), f) == content.size();
    if (std::fclose(f) != 0 || !written) fail("the scratch file is written", __FILE__, __LINE__);
}

} // namespace telim::fuzz
