#include "device/PortLock.h"

#include "device/PortHolders.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace telim {

namespace {

// The folders the serial programs of the machine look in, in the same order.
constexpr std::array<const char*, 8> kLockFolders = {
    "/var/lock", "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
    "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock"};

// A writer fills its lock file the moment it has created it, so a file that names no
// process is looked at again: one still empty after this many looks this far apart was
// left half-made (its writer ended in between).
constexpr int kUnreadableLooks = 10;
constexpr auto kUnreadableLookGap = std::chrono::milliseconds(10);

std::string readText(const std::string& path, std::size_t limit = 4096) {
    std::ifstream in(path, std::ios::binary);
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string bootId() {
    return trimmed(readText("/proc/sys/kernel/random/boot_id", 64));
}

std::string machineId() {
    std::string id = trimmed(readText("/etc/machine-id", 64));
    return id.empty() ? trimmed(readText("/var/lib/dbus/machine-id", 64)) : id;
}

bool processAlive(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

/// Locks an open lock file both ways the serial programs check (flock, and fcntl for
/// network file systems); false when another process holds it.
bool lockNatively(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &range) == 0 || errno == ENOLCK;
}

/// A process number in decimal: 1 to 10 digits, above 0 and within a process number's range
/// (0 when the word is none).
long pidFromWord(const std::string& word) {
    if (word.empty() || word.size() > 10 ||
        word.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const long long n = std::stoll(word);
    return n > 0 && n <= std::numeric_limits<std::int32_t>::max() ? static_cast<long>(n) : 0;
}

LockFileContent readLockFile(const std::string& path) {
    return parseLockFile(readText(path));
}

/// The lock file once its writer has had a moment to fill it.
LockFileContent settledLockFile(const std::string& path) {
    LockFileContent content = readLockFile(path);
    for (int look = 1; look < kUnreadableLooks && !content.readable(); ++look) {
        std::this_thread::sleep_for(kUnreadableLookGap);
        content = readLockFile(path);
    }
    return content;
}

/// True when the lock's owner has ended: the file was left empty, or its process is gone
/// (on this machine, since this boot). A live process keeps its lock whatever it runs now,
/// and a text that names no process keeps it too: no one can tell whose it is. (A live
/// owner also holds the file natively, which removeStale respects.)
bool ownerEnded(const LockFileContent& content) {
    if (content.form == LockFileContent::Form::Empty) return true;
    if (!content.readable()) return false;
    if (!content.host.empty() && content.host != hostName()) return false;
    if (!content.machine.empty() && content.machine != machineId()) return false;
    if (!content.boot.empty() && content.boot != bootId()) return true; // before a restart
    return !processAlive(content.pid);
}

enum class Removal {
    Removed,      // the file is gone
    HeldNatively, // a live process holds it natively: not ended after all
    NotPermitted, // this user may not open it for writing or not remove it
};

/// Removes a lock whose owner has ended, unless some process still holds it natively.
Removal removeStale(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Removal::Removed : Removal::NotPermitted;
    Removal result = Removal::HeldNatively;
    if (lockNatively(fd))
        result = ::unlink(path.c_str()) == 0 || errno == ENOENT ? Removal::Removed
                                                                : Removal::NotPermitted;
    ::close(fd);
    return result;
}

/// True when this user could remove the lock file at `path` as removeStale does: open it
/// for writing, and unlink it from its folder (a sticky folder lets only the file's or the
/// folder's owner do that).
bool mayRemove(const std::string& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) return errno == ENOENT;
    const auto slash = path.find_last_of('/');
    const std::string folderPath =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    struct stat folder {};
    if (::stat(folderPath.c_str(), &folder) != 0) return false;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 ||
        ::faccessat(AT_FDCWD, folderPath.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    const uid_t me = ::geteuid();
    return (folder.st_mode & S_ISVTX) == 0 || me == 0 || file.st_uid == me || folder.st_uid == me;
}

/// The owner a lock file names: the program its process runs now, else the name it wrote;
/// no process (pid 0) for a text that names none.
PortHolder holderFrom(const LockFileContent& content, const std::string& path) {
    PortHolder h;
    h.lockPath = path;
    if (!content.readable()) return h;
    h.pid = content.pid;
    if (processAlive(content.pid)) h.program = programOfProcess(content.pid);
    if (h.program.empty()) h.program = content.program;
    return h;
}

/// The lock of an ended owner that this user may not remove.
PortHolder staleHolder(const LockFileContent& content, const std::string& path) {
    PortHolder h;
    h.pid = content.pid;
    h.program = content.program;
    h.staleLock = true;
    h.lockPath = path;
    return h;
}

} // namespace

LockFileContent parseLockFile(const std::string& bytes) {
    using Form = LockFileContent::Form;
    LockFileContent content;
    if (bytes.empty()) return content;
    content.form = Form::Unreadable;
    if (bytes.size() == 4 && bytes.find_first_not_of("0123456789 \t\r\n") != std::string::npos) {
        std::int32_t pid = 0;
        std::memcpy(&pid, bytes.data(), sizeof pid);
        if (pid > 0) {
            content.form = Form::BinaryPid;
            content.pid = pid;
        }
        return content;
    }
    std::istringstream lines(bytes);
    std::string first;
    std::getline(lines, first);
    std::istringstream words(first);
    std::string pidWord, program, user;
    words >> pidWord >> program >> user;
    content.pid = pidFromWord(pidWord);
    if (content.pid == 0) return content;
    if (!program.empty()) { // "PID PROGRAM USER" on one line
        content.form = Form::PidProgramUser;
        content.program = program;
        content.user = user;
        return content;
    }
    std::string rest((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
    if (trimmed(rest).empty()) {
        content.form = Form::Pid;
        return content;
    }
    content.form = Form::Lines;
    std::istringstream restLines(rest);
    for (std::string* field : {&content.program, &content.host, &content.machine, &content.boot}) {
        std::getline(restLines, *field);
        *field = trimmed(*field);
    }
    return content;
}

std::string PortHolder::describe() const {
    if (staleLock)
        return pid > 0 ? "the lock file of ended process " + std::to_string(pid)
                       : "an empty lock file";
    if (unreadableLock()) return "an unreadable lock file";
    if (pid <= 0) return program.empty() ? "another program" : program;
    const std::string process = "process " + std::to_string(pid);
    return program.empty() ? process : program + " (" + process + ")";
}

PortLock::~PortLock() {
    release();
}

PortLock::PortLock(PortLock&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
    other.path_.clear();
}

PortLock& PortLock::operator=(PortLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
        other.path_.clear();
    }
    return *this;
}

std::string PortLock::realNameOf(const std::string& device) {
    std::error_code ec;
    std::string real = std::filesystem::canonical(device, ec).string();
    return ec || real == device ? std::string() : real;
}

std::string PortLock::lockFilePath(const std::string& device) {
    std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device;
    for (char& c : name)
        if (c == '/') c = '_';
    // A folder is usable when it can be read, and the file is there already or can be made.
    const auto usable = [&name](const char* folder) -> std::string {
        if (::access(folder, R_OK) != 0) return {};
        std::string path = std::string(folder) + "/LCK.." + name;
        if (::access(path.c_str(), F_OK) == 0 || ::access(folder, W_OK) == 0) return path;
        return {};
    };
    const char* only = std::getenv("TELIM_LOCK_DIR");
    if (only && *only) return usable(only);
    for (const char* folder : kLockFolders) {
        std::string path = usable(folder);
        if (!path.empty()) return path;
    }
    return {};
}

bool PortLock::acquire(const std::string& device, PortHolder* holder) {
    release();
    const std::string path = lockFilePath(device);
    if (path.empty()) return true;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (!lockNatively(fd)) { // taken between our create and our lock: not ours
                ::close(fd);
                continue;
            }
            const std::string self = programOfProcess(static_cast<long>(::getpid()));
            const std::string text = std::to_string(static_cast<long>(::getpid())) + "\n" + self +
                                     "\n" + hostName() + "\n" + machineId() + "\n" + bootId() +
                                     "\n";
            if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
                // A full disk: a lock no one can read is worse than none.
                ::unlink(path.c_str());
                ::close(fd);
                return true;
            }
            fd_ = fd;
            path_ = path;
            return true;
        }
        if (errno != EEXIST) return true; // no lock can be taken here; the open still guards
        const LockFileContent content = settledLockFile(path);
        PortHolder refusing = holderFrom(content, path);
        if (ownerEnded(content)) {
            const Removal removal = removeStale(path);
            if (removal == Removal::Removed) continue;
            // Held natively: some live process has it, though not the one the file names.
            refusing = removal == Removal::NotPermitted ? staleHolder(content, path) : PortHolder{};
        }
        if (holder) *holder = refusing;
        return false;
    }
    if (holder) *holder = PortHolder{};
    return false;
}

void PortLock::release() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

std::optional<PortHolder> PortLock::holderOf(const std::string& device) {
    const std::string path = lockFilePath(device);
    if (!path.empty() && ::access(path.c_str(), F_OK) == 0) {
        const LockFileContent content = settledLockFile(path);
        if (!ownerEnded(content)) return holderFrom(content, path);
        if (!mayRemove(path)) return staleHolder(content, path); // acquire would refuse
    }
    // A flock on the device is listed for every user's processes; the open descriptors only
    // for those this user may look at.
    if (auto flocker = flockHolderOf(device)) return flocker;
    return otherProcessWithOpen(device);
}

} // namespace telim
