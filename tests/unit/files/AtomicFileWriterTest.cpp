#include "files/AtomicFileWriter.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace telim;
using telim::test::slurp;
using telim::test::TempFolder;

namespace {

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
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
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
    ASSERT_TRUE(AtomicFileWriter::write(target, "first\r\n").ok);
    EXPECT_EQ(slurp(target), "first\r\n");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(AtomicFileWriter::write(target, "second").ok);
    EXPECT_EQ(slurp(target), "second");
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.qcf"});
}

TEST(AtomicFileWriter, WritesThroughASymbolicLink) {
    TempFolder dir;
    const std::string real = dir.put("real.qcf", "old");
    const std::string link = dir.file("link.qcf");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(AtomicFileWriter::write(link, "new").ok);
    EXPECT_EQ(slurp(real), "new");
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(AtomicFileWriter, FailureLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* name;
        std::string target; // relative to the folder
        int errorNumber;
    };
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
        const std::string path = c.target.empty() ? "" : dir.file(c.target);
        const auto r = AtomicFileWriter::write(path, "content");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.description, std::strerror(c.errorNumber));
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"sub"});
        EXPECT_EQ(slurp(dir.file("sub/inner")), "x");
    }
}

TEST(AtomicFileWriter, WriteFailingHalfWayKeepsTheOldContent) {
    TempFolder dir;
    const std::string target = dir.put("a.qcf", "old content");
    FileWriteResult r;
    {
        FileSizeLimit limit(100);
        r = AtomicFileWriter::write(target, std::string(278, 'A'));
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.description, std::strerror(EFBIG));
    EXPECT_EQ(slurp(target), "old content");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.qcf"});
}
