#include "device/PortLock.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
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

// A writer fills its lock file the moment it has created it: one still unreadable after
// this many looks this far apart was left half-made (its writer ended in between).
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

/// The file name of the program a process runs ("" when it cannot be seen).
std::string programOf(long pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::array<char, 4096> target{};
    const ssize_t n = ::readlink((proc + "/exe").c_str(), target.data(), target.size() - 1);
    std::string exe = n > 0 ? std::string(target.data(), static_cast<std::size_t>(n)) : "";
    const std::string deleted = " (deleted)";
    if (exe.size() > deleted.size() &&
        exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
        exe.resize(exe.size() - deleted.size());
    if (!exe.empty()) return exe.substr(exe.find_last_of('/') + 1);
    return trimmed(readText(proc + "/comm", 64));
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

struct LockInfo {
    bool readable = false;
    long pid = 0;
    std::string program;
    std::string host;
    std::string machine;
    std::string boot;
};

LockInfo readLockFile(const std::string& path) {
    LockInfo info;
    std::istringstream lines(readText(path));
    std::string pidLine;
    std::getline(lines, pidLine);
    pidLine = trimmed(pidLine); // the classic form pads the number with blanks
    if (pidLine.empty() || pidLine.size() > 10 ||
        pidLine.find_first_not_of("0123456789") != std::string::npos)
        return info;
    info.pid = std::stol(pidLine);
    info.readable = info.pid > 0;
    std::getline(lines, info.program);
    std::getline(lines, info.host);
    std::getline(lines, info.machine);
    std::getline(lines, info.boot);
    return info;
}

/// The lock file once its writer has had a moment to fill it.
LockInfo settledLockFile(const std::string& path) {
    LockInfo info = readLockFile(path);
    for (int look = 1; look < kUnreadableLooks && !info.readable; ++look) {
        std::this_thread::sleep_for(kUnreadableLookGap);
        info = readLockFile(path);
    }
    return info;
}

/// True when the lock's owner has ended: the file was left half-made, or its process is
/// gone (on this machine, since this boot), or the process number now runs another
/// program. (A live owner also holds the file natively, which removeStale respects.)
bool ownerEnded(const LockInfo& info) {
    if (!info.readable) return true;
    if (!info.host.empty() && info.host != hostName()) return false;
    if (!info.machine.empty() && info.machine != machineId()) return false;
    if (!info.boot.empty() && info.boot != bootId()) return true; // before a restart
    if (!processAlive(info.pid)) return true;
    const std::string running = programOf(info.pid);
    const std::string named = info.program.substr(info.program.find_last_of('/') + 1);
    return !running.empty() && !named.empty() && running != named;
}

/// Removes a lock whose owner has ended, unless some process still holds it natively.
bool removeStale(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    const bool removed = lockNatively(fd) && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

/// The owner a lock file names: the program its process runs now, else the name it wrote.
PortHolder holderFrom(const LockInfo& info) {
    if (!info.readable) return {};
    PortHolder h{info.pid, processAlive(info.pid) ? programOf(info.pid) : std::string()};
    if (h.program.empty()) h.program = info.program;
    return h;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// A process of this user that has `device` open (the system shows only one's own).
std::optional<PortHolder> processWithOpen(const std::string& device) {
    struct stat target {};
    if (::stat(device.c_str(), &target) != 0) return std::nullopt;
    DIR* proc = ::opendir("/proc");
    if (!proc) return std::nullopt;
    std::optional<PortHolder> found;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::stol(name);
        if (pid == self) continue;
        const std::string fdDir = "/proc/" + name + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (!fds) continue;
        while (const dirent* fd = ::readdir(fds)) {
            struct stat st {};
            if (fd->d_name[0] == '.') continue;
            if (::stat((fdDir + "/" + fd->d_name).c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
                st.st_rdev == target.st_rdev && sameFile(st, target)) {
                found = PortHolder{pid, programOf(pid)};
                break;
            }
        }
        ::closedir(fds);
        if (found) break;
    }
    ::closedir(proc);
    return found;
}

} // namespace

std::string PortHolder::describe() const {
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
    for (const char* folder : kLockFolders) {
        std::string path = std::string(folder) + "/LCK.." + name;
        if (::access(folder, R_OK) != 0) continue;
        if (::access(path.c_str(), F_OK) == 0 || ::access(folder, W_OK) == 0) return path;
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
            const std::string self = programOf(static_cast<long>(::getpid()));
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
        const LockInfo info = settledLockFile(path);
        if (ownerEnded(info) && removeStale(path)) continue;
        if (holder) *holder = holderFrom(info);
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
        const LockInfo info = settledLockFile(path);
        if (!ownerEnded(info)) return holderFrom(info);
    }
    return processWithOpen(device);
}

} // namespace telim
