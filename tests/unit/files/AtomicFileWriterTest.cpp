/*
 * Tests AtomicFileWriter::write, which replaces a file's content as a whole. A replaced file keeps
 * its permission bits, and the folder gains no other entry. A FIFO, a link to a device or a folder
 * named as the target is refused and left as it was. Writing through a symbolic link changes the
 * file it points to and keeps the link. Each failure leaves the old content and no temporary: a
 * missing folder, a folder target, an empty path, or a write cut short by a file size limit.
 * Results are read from FileWriteResult's ok and description; the description holds either a
 * strerror text or a fixed message.
 */
#include "files/AtomicFileWriter.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace telim;
using telim::test::slurp;
using telim::test::TempFolder;

namespace {

// Returns the permission and special bits of path. The result of stat is not checked, so for a
// path that cannot be read, st stays zeroed and 0 is returned.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Limits the size of files this process may write, for the lifetime of the object, so
// that a write fails half-way with EFBIG instead of killing the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Ignoring SIGXFSZ is what turns exceeding the limit into a failing write instead of a
        // signal; the previous handler is kept so the destructor can put it back.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft limit back to its old value.
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Restores the limit and the handler in the opposite order from the constructor. In the test,
    // the object's scope closes before slurp, so the test's own reads run without the limit.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace

TEST(AtomicFileWriter, CreatesAndReplacesLeavingNothingElse) {
    TempFolder dir;
    const std::string target = dir.file("a.qcf");
    // The CR LF in the content must come back byte for byte; no line-end conversion happens.
    ASSERT_TRUE(AtomicFileWriter::write(target, "first\r\n").ok);
    EXPECT_EQ(slurp(target), "first\r\n");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(AtomicFileWriter::write(target, "second").ok);
    EXPECT_EQ(slurp(target), "second");
    EXPECT_EQ(modeOf(target), 0640u);
    // Only a.qcf remains after both writes, so no temporary file is left in the folder.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.qcf"});
}

// Only a regular file is replaced: a FIFO or a device named as the target stays what it is.
TEST(AtomicFileWriter, RefusesToReplaceWhatIsNotARegularFile) {
    TempFolder dir;
    const std::string fifo = dir.file("pipe.qcf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string linkToDevice = dir.file("null.qcf");
    // A symbolic link to /dev/null is refused because of what it leads to, a character device; the
    // link itself is accepted as a path.
    ASSERT_EQ(::symlink("/dev/null", linkToDevice.c_str()), 0);
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {fifo, "Not a regular file (a device, a pipe or a socket)"},
        {linkToDevice, "Not a regular file (a device, a pipe or a socket)"},
        {dir.path().string(), std::strerror(EISDIR)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FileWriteResult r = AtomicFileWriter::write(c.path, "data\r\n");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.description, c.message);
    }
    // After the refusals, the FIFO is still a FIFO, /dev/null is still a character device, and the
    // folder holds only the two entries made here.
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// A name as long as the folder allows still gets a temporary name it allows.
TEST(AtomicFileWriter, WritesAFileWithTheLongestNameAllowed) {
    TempFolder dir;
    // The lengths include the four-character .qcf suffix, so the last name is 251 'n's plus .qcf,
    // 255 characters in all. This is the usual per-name limit, so the temporary name must not be
    // longer than the target's.
    for (const std::size_t length : {std::size_t{240}, std::size_t{250}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string target = dir.file(std::string(length - 4, 'n') + ".qcf");
        const FileWriteResult r = AtomicFileWriter::write(target, "long\r\n");
        ASSERT_TRUE(r.ok) << r.description;
        EXPECT_EQ(slurp(target), "long\r\n");
        ASSERT_TRUE(AtomicFileWriter::write(target, "again\r\n").ok); // replacing too
        EXPECT_EQ(slurp(target), "again\r\n");
    }
    // One file per length and no temporaries: three entries in all.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(AtomicFileWriter, WritesThroughASymbolicLink) {
    TempFolder dir;
    const std::string real = dir.put("real.qcf", "old");
    const std::string link = dir.file("link.qcf");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(AtomicFileWriter::write(link, "new").ok);
    EXPECT_EQ(slurp(real), "new");
    struct stat st {};
    // lstat looks at the link itself, so this shows the link was not replaced by a regular file
    // when the write went through it.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(AtomicFileWriter, FailureLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* name;
        std::string target; // relative to the folder
        int errorNumber;
    };
    // Targets are relative to each case's fresh folder. "sub" is a folder holding a file, so the
    // EISDIR case also shows that the folder's contents survive.
    const Case cases[] = {
        {"missing folder", "none/a.qcf", ENOENT},
        {"target is a folder", "sub", EISDIR},
        {"empty path", "", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        std::filesystem::create_directory(dir.file("sub"));
        dir.put("sub/inner", "x");
        // An empty target is passed as an empty string. dir.file("") would name a path in the
        // folder instead.
        const std::string path = c.target.empty() ? "" : dir.file(c.target);
        const auto r = AtomicFileWriter::write(path, "content");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.description, std::strerror(c.errorNumber));
        // Only "sub" is left at the top of the folder: the failed write made no file and no
        // temporary there.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"sub"});
        EXPECT_EQ(slurp(dir.file("sub/inner")), "x");
    }
}

TEST(AtomicFileWriter, WriteFailingHalfWayKeepsTheOldContent) {
    TempFolder dir;
    const std::string target = dir.put("a.qcf", "old content");
    FileWriteResult r;
    {
        // A 100-byte limit against 278 bytes of content makes the write stop part way with EFBIG.
        // The scope ends the limit before the checks read the files.
        FileSizeLimit limit(100);
        r = AtomicFileWriter::write(target, std::string(278, 'A'));
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.description, std::strerror(EFBIG));
    EXPECT_EQ(slurp(target), "old content");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.qcf"});
}
