/*
 * Finds who else uses a device by reading /proc. otherProcessWithOpen walks each process's open
 * descriptors for one on the same device number. flockHolderOf scans /proc/locks for a FLOCK on
 * the node's own file, parsing each line with flockPidFromLocksLine. Both name the holder's
 * program through programOfProcess.
 */
#include "device/PortHolders.h"

#include <array>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace telim {

namespace {

// Empty when the file cannot be opened.
std::string firstLineOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

std::string programOfProcess(long pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::array<char, 4096> target{};
    // readlink writes no terminating zero, so the length n builds the string; a failure (-1), as
    // for a process this user may not look at, gives "".
    const ssize_t n = ::readlink((proc + "/exe").c_str(), target.data(), target.size() - 1);
    std::string exe = n > 0 ? std::string(target.data(), static_cast<std::size_t>(n)) : "";
    const std::string deleted = " (deleted)";
    // The link of a binary removed since it started ends in " (deleted)": "/usr/bin/x (deleted)"
    // becomes "/usr/bin/x", then "x".
    if (exe.size() > deleted.size() &&
        exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
        exe.resize(exe.size() - deleted.size());
    if (!exe.empty()) return exe.substr(exe.find_last_of('/') + 1);
    // Without the exe link, the kernel's short process name is used.
    return firstLineOf(proc + "/comm");
}

std::optional<PortHolder> otherProcessWithOpen(const std::string& device) {
    struct stat target {};
    // Only a character device can be matched by its device number; anything else yields none.
    if (::stat(device.c_str(), &target) != 0 || !S_ISCHR(target.st_mode)) return std::nullopt;
    DIR* proc = ::opendir("/proc");
    if (!proc) return std::nullopt;
    std::optional<PortHolder> found;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(proc)) {
        const std::string name = entry->d_name;
        // Only all-digit entries are processes; entries such as "self" are passed over.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::stol(name);
        // This process is never counted, so the claim's own guard descriptor does not refuse it.
        if (pid == self) continue;
        const std::string fdDir = "/proc/" + name + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (!fds) continue; // another user's process, seen only by the administrator
        while (const dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.') continue;
            struct stat st {};
            // The same device node: a pseudo-terminal's master (/dev/ptmx) is another.
            if (::stat((fdDir + "/" + fd->d_name).c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
                st.st_rdev == target.st_rdev) {
                found = PortHolder{pid, programOfProcess(pid)};
                break;
            }
        }
        ::closedir(fds);
        // The first match ends the scan, in whatever order readdir gives the processes.
        if (found) break;
    }
    ::closedir(proc);
    return found;
}

std::optional<long> flockPidFromLocksLine(const std::string& line, unsigned major, unsigned minor,
                                          unsigned long inode) {
    std::istringstream words(line);
    std::string number, kind, advisory, access, pidText, file;
    // A waiter on a lock ("1: -> FLOCK ...") holds nothing: its second word is "->".
    if (!(words >> number >> kind)) return std::nullopt;
    // For "1: FLOCK  ADVISORY  WRITE 6684 00:1a:3 0 EOF", pidText is "6684" and file is "00:1a:3".
    if (kind != "FLOCK" || !(words >> advisory >> access >> pidText >> file)) return std::nullopt;
    unsigned fileMajor = 0, fileMinor = 0;
    unsigned long fileInode = 0;
    char extra = 0;
    // Major and minor are hexadecimal and the inode decimal: "00:1a:3" gives 0, 26 and 3. A
    // trailing character fills extra, making the count 4 and refusing the line.
    if (std::sscanf(file.c_str(), "%x:%x:%lu%c", &fileMajor, &fileMinor, &fileInode, &extra) != 3)
        return std::nullopt;
    if (fileMajor != major || fileMinor != minor || fileInode != inode) return std::nullopt;
    if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos ||
        pidText.size() > 10)
        return std::nullopt;
    return std::stol(pidText);
}

std::optional<PortHolder> flockHolderOf(const std::string& device) {
    struct stat target {};
    // st_dev and st_ino name the node's own file, which is how /proc/locks lists it; st_rdev would
    // name the device it stands for.
    if (::stat(device.c_str(), &target) != 0) return std::nullopt;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        const auto pid = flockPidFromLocksLine(line, ::major(target.st_dev), ::minor(target.st_dev),
                                               static_cast<unsigned long>(target.st_ino));
        // A pid of 0 is passed over and the scan goes on; the first line naming a process wins.
        if (pid && *pid > 0) return PortHolder{*pid, programOfProcess(*pid)};
    }
    return std::nullopt;
}

} // namespace telim
