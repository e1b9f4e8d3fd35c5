#include "files/AtomicFileWriter.h"

#include "files/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telim {

namespace {

// A symbolic link is kept: the file it points at is the one replaced.
std::string resolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The longest file name the folder takes (255 on the usual file systems).
std::size_t nameLimit(const std::string& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{255};
}

// Creates a new, empty file next to `target`; -1 with errno set when it cannot. Its name is
// the target's with a suffix, the target's part shortened when the whole would pass the
// folder's limit for names.
int createTemporary(const std::string& target, std::string& name) {
    static std::atomic<unsigned> counter{0};
    const auto slash = target.find_last_of('/');
    const std::string folderPart = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::size_t limit = nameLimit(folderOf(target));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string suffix =
            ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const std::size_t room = limit > suffix.size() ? limit - suffix.size() : 0;
        name = folderPart + base.substr(0, room) + suffix;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is not an error.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileWriteResult AtomicFileWriter::write(const std::string& path, std::string_view content) {
    if (path.empty()) return FileWriteResult::failure(ENOENT);
    const std::string target = resolveTarget(path);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // Only a regular file is ever replaced: never a device, a pipe or a folder.
    if (exists && S_ISDIR(old.st_mode)) return FileWriteResult::failure(EISDIR);
    if (exists && !S_ISREG(old.st_mode)) return FileWriteResult::failure(kNotRegularFileMessage);

    std::string temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0) return FileWriteResult::failure(errno);

    auto abandon = [&](int errorNumber, bool open) {
        if (open) ::close(fd);
        ::unlink(temporary.c_str());
        return FileWriteResult::failure(errorNumber);
    };

    if (exists) ::fchmod(fd, old.st_mode & 07777);
    if (!writeAll(fd, content)) return abandon(errno, true);
    if (::fsync(fd) != 0) return abandon(errno, true);
    if (::close(fd) != 0) return abandon(errno, false);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon(errno, false);
    syncFolder(folderOf(target));
    return FileWriteResult::success();
}

} // namespace telim
