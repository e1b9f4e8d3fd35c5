/*
 * Moves copies of link-test configurations into a private per-user folder, and later lists them,
 * formats their times and deletes them once written back. keepConfiguration reads the source
 * whole, names the copy by the local time and process id, and writes it through AtomicFileWriter.
 * keptConfigurations and forgetKeptConfiguration work only on files whose names pass isKeptName,
 * so other files in the folder are ignored.
 */
#include "files/KeptConfigurations.h"

#include "files/AtomicFileWriter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace telim {

namespace {
constexpr const char* kPrefix = "link-test-";
constexpr const char* kSuffix = ".qcf";

// A kept name starts with "link-test-" and ends with ".qcf".
bool isKeptName(const std::string& name) {
    return name.rfind(kPrefix, 0) == 0 && name.size() > 4 &&
           name.compare(name.size() - 4, 4, kSuffix) == 0;
}
} // namespace

std::string keptFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // Only an absolute path is taken. A relative XDG_DATA_HOME or HOME falls through to the next
    // choice.
    if (data && *data == '/') return (std::filesystem::path(data) / "telim" / "kept").string();
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return (std::filesystem::path(home) / ".local/share/telim/kept").string();
    return {};
}

std::string keepConfiguration(const std::string& from, std::string& problem) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        problem = "the kept configuration " + from + " cannot be read";
        return {};
    }
    // The whole source is read into memory before any folder is touched.
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    const std::filesystem::path folder = keptFolder();
    if (folder.empty()) {
        problem = "neither XDG_DATA_HOME nor HOME names a folder to keep it in";
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder is made owner-only on every keep. Errors from either call are not reported here;
    // if the folder cannot be made, the write below fails and reports it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string target =
        (folder / (kPrefix + std::string(stamp) + "-" + std::to_string(::getpid()) + kSuffix))
            .string();
    const FileWriteResult written = AtomicFileWriter::write(target, content);
    if (!written.ok) {
        problem = target + ": " + written.description;
        return {};
    }
    return target;
}

std::vector<KeptConfiguration> keptConfigurations() {
    std::vector<KeptConfiguration> out;
    const std::string folder = keptFolder();
    if (folder.empty()) return out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // Subfolders and files not named like kept copies are skipped.
        if (!entry.is_regular_file(ec) || !isKeptName(entry.path().filename().string())) continue;
        struct stat st {};
        // keptAt is the file's modification time in whole seconds.
        if (::stat(entry.path().c_str(), &st) != 0) continue;
        out.push_back({entry.path().string(), st.st_mtime});
    }
    // Newest first; copies from the same second are ordered by path, descending.
    std::sort(out.begin(), out.end(), [](const KeptConfiguration& a, const KeptConfiguration& b) {
        return a.keptAt != b.keptAt ? a.keptAt > b.keptAt : a.path > b.path;
    });
    return out;
}

std::string keptTimeText(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

bool forgetKeptConfiguration(const std::string& path) {
    const std::filesystem::path p(path);
    std::error_code ec;
    // equivalent needs both paths to exist, so a path outside the kept folder, or a missing
    // folder, leaves the file alone and returns false.
    if (!isKeptName(p.filename().string()) ||
        !std::filesystem::equivalent(p.parent_path(), keptFolder(), ec))
        return false;
    return std::filesystem::remove(p, ec);
}

} // namespace telim
