/*
 * Opens a path for reading only when it names a regular file. stat checks the kind before opening,
 * the open uses O_NONBLOCK so a file swapped in meanwhile cannot block, fstat checks the opened
 * descriptor again, and only then is blocking restored and the descriptor wrapped in a FILE.
 * Failures return an errno value; refused() marks a folder EISDIR and any other kind EINVAL with
 * notRegular.
 */
#include "files/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telim {

namespace {
OpenedFile refused(const struct stat& st) {
    OpenedFile out;
    if (S_ISDIR(st.st_mode)) out.errorNumber = EISDIR;
    else {
        out.errorNumber = EINVAL;
        out.notRegular = true;
    }
    return out;
}
} // namespace

OpenedFile openRegularFile(const std::string& path) {
    OpenedFile out;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        out.errorNumber = errno;
        return out;
    }
    if (!S_ISREG(st.st_mode)) return refused(st);
    // Replaced by something else since the check: still never blocks, and is checked again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.errorNumber = errno;
        return out;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(st);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    out.file = ::fdopen(fd, "rb");
    // No FILE owns the descriptor when fdopen fails, so it is closed here.
    if (!out.file) {
        out.errorNumber = errno;
        ::close(fd);
    }
    return out;
}

} // namespace telim
