// The lock files other serial programs leave, as PortLock reads them and acts on them: every
// form is read; a lock whose process lives is kept whatever that process runs now; one whose
// process has ended is taken over; one that cannot be read is kept and named; and one left
// by an ended process that this user may not remove is named with the command that removes
// it. The tests use a lock folder of their own (TELIM_LOCK_DIR), never the machine's.
#include "EnvVar.h"
#include "TempFolder.h"
#include "device/PortAdvice.h"
#include "device/PortLock.h"

#include "OtherProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace telim {
namespace {

using Form = LockFileContent::Form;
using test::slurp;

// Builds the raw form of a lock that holds only a process number. The int32 is copied byte for
// byte in this machine's byte order. The string is sized to sizeof pid (four bytes) up front
// because those bytes may include zeros, so nothing may depend on a terminator. For example,
// binaryPid(0) is four zero bytes long, not empty.
std::string binaryPid(std::int32_t pid) {
    std::string bytes(sizeof pid, '\0');
    std::memcpy(bytes.data(), &pid, sizeof pid);
    return bytes;
}

// Checks parseLockFile alone, with no file involved. Each row gives the bytes and every field
// expected back. Fields that a form does not carry are expected as empty strings, and rows that
// name no process expect pid 0.
TEST(LockFileContent, ReadsEveryFormAndNamesNoProcessForAnythingElse) {
    // Some rows sit on edges. "  12" is four bytes, the size of a binary pid, yet must read as the
    // text 12. Ten digits are accepted, but 9999999999 and eleven digits are not. Zero, written as
    // text, as ten zeros or in binary, and negatives are Unreadable. An embedded zero byte makes
    // an otherwise good number Unreadable.
    const struct {
        const char* what;
        std::string bytes;
        Form form;
        long pid;
        const char* program;
        const char* user;
        const char* host;
        const char* machine;
        const char* boot;
    } cases[] = {
        {"padded to ten, with a newline", "      4321\n", Form::Pid, 4321, "", "", "", "", ""},
        {"bare number", "4321", Form::Pid, 4321, "", "", "", "", ""},
        {"bare number and newline", "4321\n", Form::Pid, 4321, "", "", "", "", ""},
        {"four bytes of blanks and digits are text", "  12", Form::Pid, 12, "", "", "", "", ""},
        {"a DOS line end", "12\r\n", Form::Pid, 12, "", "", "", "", ""},
        {"ten digits", "0000004321\n", Form::Pid, 4321, "", "", "", "", ""},
        {"pid program user", "      4321 minicom root\n", Form::PidProgramUser, 4321, "minicom",
         "root", "", "", ""},
        {"pid program user, no newline", "4321 minicom root", Form::PidProgramUser, 4321, "minicom",
         "root", "", "", ""},
        {"binary", binaryPid(4321), Form::BinaryPid, 4321, "", "", "", "", ""},
        {"binary, highest", binaryPid(2147483647), Form::BinaryPid, 2147483647, "", "", "", "", ""},
        {"five lines", "4321\ntelimctl\nbench\n0123abcd\nb00t-1d\n", Form::Lines, 4321, "telimctl",
         "", "bench", "0123abcd", "b00t-1d"},
        {"five lines, DOS line ends", "4321\r\ntelimctl\r\nbench\r\nm\r\nb\r\n", Form::Lines, 4321,
         "telimctl", "", "bench", "m", "b"},
        {"lines cut short", "4321\ntelim-config\nbench\n", Form::Lines, 4321, "telim-config", "",
         "bench", "", ""},
        {"empty", "", Form::Empty, 0, "", "", "", "", ""},
        {"blanks only", "   \n", Form::Unreadable, 0, "", "", "", "", ""},
        {"words", "hello world\n", Form::Unreadable, 0, "", "", "", "", ""},
        {"number and letters", "4321abc\n", Form::Unreadable, 0, "", "", "", "", ""},
        {"first line empty", "\n4321\n", Form::Unreadable, 0, "", "", "", "", ""},
        {"negative", "-4321\n", Form::Unreadable, 0, "", "", "", "", ""},
        {"zero", "0\n", Form::Unreadable, 0, "", "", "", "", ""},
        {"ten zeros", "0000000000\n", Form::Unreadable, 0, "", "", "", "", ""},
        {"ten digits beyond a process number", "9999999999\n", Form::Unreadable, 0, "", "", "", "",
         ""},
        {"eleven digits", "12345678901\n", Form::Unreadable, 0, "", "", "", "", ""},
        {"zero, binary", binaryPid(0), Form::Unreadable, 0, "", "", "", "", ""},
        {"negative, binary", binaryPid(-4321), Form::Unreadable, 0, "", "", "", "", ""},
        {"five bytes, not text", std::string("\x01\x02\x03\x04\x05", 5), Form::Unreadable, 0, "",
         "", "", "", ""},
        {"number then a zero byte", std::string("4321\0\n", 6), Form::Unreadable, 0, "", "", "", "",
         ""},
    };
    for (const auto& c : cases) {
        // All rows run in one test, so the row's label is attached to any failure; without it a
        // failed expectation would not say which bytes caused it.
        SCOPED_TRACE(c.what);
        // The rows with zero bytes are built with explicit lengths, such as
        // std::string("4321\0\n", 6), so the embedded zero reaches the parser instead of ending
        // the string early.
        const LockFileContent content = parseLockFile(c.bytes);
        EXPECT_EQ(content.form, c.form);
        // The expected pid also stands for readability: readable() must be true exactly when pid >
        // 0. So both the Empty and the Unreadable rows expect pid 0 and readable() false.
        EXPECT_EQ(content.readable(), c.pid > 0);
        EXPECT_EQ(content.pid, c.pid);
        EXPECT_EQ(content.program, c.program);
        EXPECT_EQ(content.user, c.user);
        EXPECT_EQ(content.host, c.host);
        EXPECT_EQ(content.machine, c.machine);
        EXPECT_EQ(content.boot, c.boot);
    }
}

// A lock folder of the test's own, the only one PortLock looks in, and a device name whose
// lock file is in it (the device itself need not exist: acquire never opens it).
class ScratchLockFolder : public ::testing::Test {
protected:
    // Members are built in declaration order and torn down in reverse. So folder exists before
    // lockDir reads its path, and lockDir is destroyed before folder is.
    test::TempFolder folder;
    test::EnvVar lockDir{"TELIM_LOCK_DIR", folder.path().string()};
    const std::string device = "/dev/ttyTelimLockTest0";
    // Set in SetUp, where an ASSERT can check it; every test in this fixture then writes and reads
    // this one path.
    std::string file;

    void SetUp() override {
        file = PortLock::lockFilePath(device);
        // The name is LCK.. followed by the device path without /dev/. If it ever resolved outside
        // the scratch folder, the tests below would write into a real lock folder, so a mismatch
        // stops the test here.
        ASSERT_EQ(file, folder.file("LCK..ttyTelimLockTest0"));
    }

    // The name of the executable this test runs as. It is what holder.program must be whenever the
    // lock names this process, whatever program name the file itself carries.
    static std::string ownProgram() {
        return std::filesystem::read_symlink("/proc/self/exe").filename().string();
    }
    static std::string hostName() {
        // The buffer is zeroed and gethostname is given one byte less than its size, so the name
        // stays terminated even when it is cut short.
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        return name;
    }
    static std::string firstLine(const std::string& path) {
        std::string text = slurp(path);
        // When there is no newline, find returns npos and substr keeps the whole text.
        return text.substr(0, text.find('\n'));
    }
};

TEST_F(ScratchLockFolder, ALockIsKeptWhileItsOwnerMayLive) {
    // The test's own process stands for a live holder: it lives for as long as the test runs, so
    // every row that names it must be refused.
    const long self = ::getpid();
    const std::string me = std::to_string(self);
    // Used only in the other-host row. There the lock is kept even though this number has ended,
    // and the program falls back to the name written in the file.
    const long gone = test::endedPid();
    const struct {
        const char* what;
        std::string bytes;
        long pid;            // the holder told
        std::string program; // what runs under that process now, or else the name written
    } cases[] = {
        {"padded", "      " + me + "\n", self, ownProgram()},
        {"bare", me, self, ownProgram()},
        {"bare with newline", me + "\n", self, ownProgram()},
        {"naming another program", "      " + me + " minicom root\n", self, ownProgram()},
        {"binary", binaryPid(static_cast<std::int32_t>(self)), self, ownProgram()},
        {"lines naming another program", me + "\nminicom\n" + hostName() + "\n\n\n", self,
         ownProgram()},
        // An ended process number means nothing on another host.
        {"another host", std::to_string(gone) + "\ntelimctl\nnot-" + hostName() + "\nm\nb\n", gone,
         "telimctl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row overwrites the same file, so no row inherits another's content. put takes a
        // name relative to the scratch folder.
        folder.put(std::filesystem::path(file).filename(), c.bytes);
        PortLock lock;
        PortHolder holder;
        // Refused, with the holder filled in. staleLock stays false because the owner may still
        // live.
        EXPECT_FALSE(lock.acquire(device, &holder));
        EXPECT_EQ(holder.pid, c.pid);
        EXPECT_EQ(holder.program, c.program);
        EXPECT_EQ(holder.lockPath, file);
        EXPECT_FALSE(holder.staleLock);
        // A refused acquire must leave the file byte for byte as it was, padded, binary and line
        // forms alike.
        EXPECT_EQ(slurp(file), c.bytes);
        // holderOf is asked separately after acquire, and must agree with it on pid and staleness.
        const auto seen = PortLock::holderOf(device);
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->pid, c.pid);
        EXPECT_FALSE(seen->staleLock);
    }
}

TEST_F(ScratchLockFolder, ALockOfAnEndedOwnerIsTakenOver) {
    const std::string gone = std::to_string(test::endedPid());
    // This machine's id is read so that the "another boot" row matches here in all but its boot
    // line. The newline is cut so the id can fill one line of the five-line form.
    std::string machine = slurp("/etc/machine-id");
    machine = machine.substr(0, machine.find('\n'));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"padded", "      " + gone + "\n"},
        {"bare", gone},
        {"bare with newline", gone + "\n"},
        {"pid program user", "      " + gone + " minicom root\n"},
        {"binary", binaryPid(static_cast<std::int32_t>(std::stol(gone)))},
        {"lines", gone + "\ntelimctl\n" + hostName() + "\n\n\n"},
        {"empty: its writer ended before filling it", ""},
        // This process lives, but the lock was made before the machine last started.
        {"another boot", std::to_string(::getpid()) + "\ntelimctl\n" + hostName() + "\n" + machine +
                             "\nnot-this-boot\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.put(std::filesystem::path(file).filename(), c.bytes);
        // A lock whose owner has ended counts as no holder at all, even before anyone takes it
        // over.
        EXPECT_FALSE(PortLock::holderOf(device).has_value());
        PortLock lock;
        PortHolder holder;
        EXPECT_TRUE(lock.acquire(device, &holder));
        // After takeover the first line is this process's number. That shows the old content was
        // replaced and not added to, since otherwise the first line would still be the old one.
        EXPECT_EQ(firstLine(file), std::to_string(::getpid()));
    }
}

TEST_F(ScratchLockFolder, ALockFileThatCannotBeReadIsKeptAndNamed) {
    // A subset of the Unreadable rows of the parser test, now met as real files.
    const std::string cases[] = {"hello\n",       "-4321\n", "0\n",
                                 "12345678901\n", "   \n",   binaryPid(0)};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        folder.put(std::filesystem::path(file).filename(), bytes);
        PortLock lock;
        PortHolder holder;
        EXPECT_FALSE(lock.acquire(device, &holder));
        // Nothing in the file is trusted: no pid and no program are reported.
        EXPECT_EQ(holder.pid, 0);
        EXPECT_EQ(holder.program, "");
        EXPECT_EQ(holder.lockPath, file);
        EXPECT_FALSE(holder.staleLock);
        // With pid 0, staleLock is what tells the cases apart. Here it is false and the lock
        // counts as unreadable, while an empty file is taken over instead, as the previous test
        // shows.
        EXPECT_TRUE(holder.unreadableLock());
        // An unreadable lock is never rewritten or removed, so a program whose lock format this
        // code does not know keeps its port.
        EXPECT_EQ(slurp(file), bytes);
        const auto seen = PortLock::holderOf(device);
        ASSERT_TRUE(seen.has_value());
        EXPECT_TRUE(seen->unreadableLock());
    }
}

// A stale lock that this user may not remove, seen by an ordinary user: as root, a child
// process drops to the unprivileged user 65534 to look.
class StaleLockThisUserMayNotRemove : public ScratchLockFolder {
protected:
    /// What acquire and holderOf tell of a lock of an ended process left in a folder of
    /// `folderMode` as a file of `fileMode` (made by this process's user), asked as an
    /// ordinary user. When that cannot be arranged, `why` says why.
    std::string askAsOrdinaryUser(mode_t folderMode, mode_t fileMode, long pid, std::string* why) {
        // The lock folder for this fixture is a subfolder whose mode each case sets. The scratch
        // folder is opened to 0755 first so that user 65534 can pass through it. mkdir fails if
        // locks is left over from an earlier case, which is why the caller removes it first.
        const std::string locks = folder.file("locks");
        if (::chmod(folder.path().c_str(), 0755) != 0 || ::mkdir(locks.c_str(), 0700) != 0) {
            *why = "cannot make the lock folder";
            return {};
        }
        const std::string path = locks + "/LCK..ttyTelimLockTest0";
        // A five-line lock naming the given pid, with empty host, machine and boot lines. It is
        // written while folder and file are still writable, then narrowed to the case's modes.
        folder.put("locks/LCK..ttyTelimLockTest0", std::to_string(pid) + "\ntelimctl\n\n\n\n");
        ::chmod(path.c_str(), fileMode);
        ::chmod(locks.c_str(), folderMode);
        // Set before the fork, so the child inherits it in its environment and PortLock there
        // looks in locks.
        test::EnvVar only("TELIM_LOCK_DIR", locks);

        // The child reports as one string through a pipe, because expectations must run in the
        // parent, where gtest records them.
        int out[2];
        if (::pipe(out) != 0) {
            *why = "no pipe";
            return {};
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(out[0]);
            std::string said;
            const uid_t nobody = 65534;
            // An already unprivileged process keeps its own user. Root drops supplementary groups,
            // then its group, then its user, in that order, because once the user is changed it
            // could no longer change its groups.
            const bool ordinary = ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 &&
                                                       ::setresgid(nobody, nobody, nobody) == 0 &&
                                                       ::setresuid(nobody, nobody, nobody) == 0);
            if (!ordinary) {
                // A leading '!' marks a reason why the case cannot be arranged, not a result; the
                // parent turns it into a skip.
                said = "!cannot drop to user 65534";
            } else if (::access(locks.c_str(), X_OK) != 0) {
                said = "!the unprivileged user cannot reach " + locks;
            } else {
                PortLock lock;
                PortHolder h;
                const bool taken = lock.acquire(device, &h);
                const auto seen = PortLock::holderOf(device);
                // Packs acquire's verdict, pid, staleness and path, then holderOf's, into one
                // string, so that one comparison checks them all. An example reply is "refused pid
                // 4321 stale P; holderOf 4321 stale P".
                said = std::string(taken ? "taken" : "refused") + " pid " + std::to_string(h.pid) +
                       (h.staleLock ? " stale " : " live ") + h.lockPath + "; holderOf " +
                       (seen ? std::to_string(seen->pid) +
                                   (seen->staleLock ? " stale " : " live ") + seen->lockPath
                             : std::string("none"));
            }
            // _exit skips the atexit handlers and static destructors of the copy of the test
            // process, so only the parent finishes gtest. A short write gives exit status 1.
            const ssize_t n = ::write(out[1], said.data(), said.size());
            ::_exit(n == static_cast<ssize_t>(said.size()) ? 0 : 1);
        }
        ::close(out[1]);
        std::string said;
        char buf[512];
        // read returns 0 only once every write end is closed. The parent closed its own copy
        // first, so the loop ends when the child exits.
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
            said.append(buf, static_cast<std::size_t>(n));
        ::close(out[0]);
        // Reaps the child; its status is not looked at.
        int status = 0;
        ::waitpid(child, &status, 0);
        ::chmod(locks.c_str(), 0755); // so the folder can be removed by a user who is not root
        // A leading '!' becomes the skip reason; any other reply is returned for the caller to
        // compare.
        if (!said.empty() && said[0] == '!') {
            *why = said.substr(1);
            return {};
        }
        return said;
    }
};

// Both cases leave the file of an ended process that the asking user may not remove. In the first,
// the folder is 01777 (open to all, with the sticky bit) and the file is read-only 0444. In the
// second, the folder is 0555, so no one but root may add or remove entries.
TEST_F(StaleLockThisUserMayNotRemove, IsRefusedNamingTheFileAndTheEndedProcess) {
    const struct {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;
    } cases[] = {
        {"a file this user may not write", 01777, 0444},
        {"a folder this user may not write", 0555, 0666},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh locks folder for askAsOrdinaryUser's mkdir to succeed.
        std::filesystem::remove_all(folder.file("locks"));
        const long gone = test::endedPid();
        std::string why;
        const std::string said = askAsOrdinaryUser(c.folderMode, c.fileMode, gone, &why);
        // The arrangement itself may be impossible, for example when the child cannot drop to user
        // 65534 or cannot enter the folder. That skips the test rather than failing it.
        if (!why.empty()) GTEST_SKIP() << "cannot arrange a lock this user may not remove: " << why;
        const std::string path = folder.file("locks/LCK..ttyTelimLockTest0");
        const std::string pid = std::to_string(gone);
        // Both calls must name the ended process and the exact file, marked stale, and acquire
        // must refuse.
        EXPECT_EQ(said,
                  "refused pid " + pid + " stale " + path + "; holderOf " + pid + " stale " + path);
        // The lock file must still be there afterwards.
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

TEST_F(StaleLockThisUserMayNotRemove, ARootFileInTheStickyFolderIsRefusedNamingIt) {
    // A root parent leaves a 0666 file owned by root in a sticky 01777 folder. The child, as user
    // 65534, may write the file but, by the sticky bit, may not remove it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to leave a file of root's that an ordinary user meets";
    const long gone = test::endedPid();
    std::string why;
    const std::string said = askAsOrdinaryUser(01777, 0666, gone, &why);
    if (!why.empty()) GTEST_SKIP() << "cannot arrange a lock this user may not remove: " << why;
    const std::string path = folder.file("locks/LCK..ttyTelimLockTest0");
    const std::string pid = std::to_string(gone);
    EXPECT_EQ(said,
              "refused pid " + pid + " stale " + path + "; holderOf " + pid + " stale " + path);
    EXPECT_TRUE(std::filesystem::exists(path));
}

// A PortHolder as PortLock would report a lock file, built without any file: pid and program
// through the constructor, then the stale flag and the path.
PortHolder lockHolder(long pid, std::string program, bool stale, std::string path) {
    PortHolder h(pid, std::move(program));
    h.staleLock = stale;
    h.lockPath = std::move(path);
    return h;
}

TEST(PortAdvice, NamesALockFileThatNoLiveProcessOwns) {
    const PortChoice choice{1, "/dev/ttyUSB0", false, {{1, "/dev/ttyUSB0"}}};
    // Wraps a holder in InUse facts for user bob, so that the rows differ only in their holder.
    auto inUse = [](PortHolder holder) {
        PortFacts f;
        f.problem = PortProblem::InUse;
        f.user = "bob";
        f.holder = std::move(holder);
        return f;
    };
    const std::string path = "/var/lock/LCK..ttyUSB0";
    // The holder picks the wording. Stale with a pid gives "left by process N". Stale with pid 0
    // gives "left empty". Pid 0 and not stale gives "cannot be read". A live holder gives "in use
    // by", without the lock path.
    const struct {
        const char* what;
        PortHolder holder;
        const char* advice;
    } cases[] = {
        {"stale", lockHolder(4321, "minicom", true, path),
         "/dev/ttyUSB0 is locked by the lock file /var/lock/LCK..ttyUSB0, left by process 4321, "
         "which has ended; user bob may not remove it. Remove it with: sudo rm "
         "/var/lock/LCK..ttyUSB0"},
        {"stale and empty", lockHolder(0, "", true, path),
         "/dev/ttyUSB0 is locked by the lock file /var/lock/LCK..ttyUSB0, left empty by a "
         "program that ended; user bob may not remove it. Remove it with: sudo rm "
         "/var/lock/LCK..ttyUSB0"},
        {"unreadable", lockHolder(0, "", false, path),
         "/dev/ttyUSB0 is locked by the lock file /var/lock/LCK..ttyUSB0, which cannot be read. "
         "Once no program uses the port, remove it with: sudo rm /var/lock/LCK..ttyUSB0"},
        {"live, with its lock file", lockHolder(4242, "telimctl", false, path),
         "/dev/ttyUSB0 is in use by telimctl (process 4242). End that program, or choose another "
         "port."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(portAdvice(choice, inUse(c.holder)), c.advice);
    }
}

TEST(PortHolder, DescribesALockFileWithNoLiveOwnerAsSuch) {
    // The same four cases as for the advice. The lock path appears in none of the descriptions.
    EXPECT_EQ(lockHolder(4321, "minicom", true, "/run/lock/LCK..ttyS0").describe(),
              "the lock file of ended process 4321");
    EXPECT_EQ(lockHolder(0, "", true, "/run/lock/LCK..ttyS0").describe(), "an empty lock file");
    EXPECT_EQ(lockHolder(0, "", false, "/run/lock/LCK..ttyS0").describe(),
              "an unreadable lock file");
    EXPECT_EQ(lockHolder(4321, "minicom", false, "/run/lock/LCK..ttyS0").describe(),
              "minicom (process 4321)");
}

} // namespace
} // namespace telim
