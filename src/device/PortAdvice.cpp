/*
 * Works out why a serial port could not be opened and turns the finding into advice text.
 * inspectPort fills PortFacts by checking, in a fixed order where the first matching case wins:
 * the device path, any lock holder, the open errno, whether the node belongs to a terminal driver,
 * and group membership. portAdvice then chooses the wording from the PortProblem, and
 * portOpenFailure runs the two in turn to build a LinkStatus. The user and group lookups use the
 * reentrant calls.
 */
#include "device/PortAdvice.h"

#include "device/PortMap.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace telim {

namespace {

// Lines of a command on many modems ask this from several threads at once: the reentrant
// lookups only.
std::string loginName() {
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // If the account cannot be looked up, the numeric effective uid is used in place of the name.
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(::geteuid());
}

bool sessionInGroup(gid_t gid) {
    if (::getegid() == gid) return true;
    // getgroups with size 0 returns only the number of supplementary groups; the second call fills
    // them in, and only the entries it reports are compared.
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid) return true;
    return false;
}

bool accountInGroup(const group& g, const std::string& user) {
    // Only the group's own member list is read, so an account whose primary group this is does not
    // count here.
    for (char** member = g.gr_mem; member && *member; ++member)
        if (user == *member) return true;
    return false;
}

/// The majors and minors of the terminal drivers ("serial /dev/ttyS 4 64-1087 serial").
bool listedTerminal(unsigned major, unsigned minor, bool* known) {
    // If the file cannot be opened, known stays false and the loop reads nothing, so the result is
    // false and isSerialLineDevice accepts the device.
    std::ifstream drivers("/proc/tty/drivers");
    *known = static_cast<bool>(drivers);
    std::string line;
    while (std::getline(drivers, line)) {
        std::istringstream fields(line);
        std::string name, node, majors, minors;
        if (!(fields >> name >> node >> majors >> minors)) continue;
        unsigned lo = 0, hi = 0;
        // Reads "64-1087" as 64..1087 and a single "4" as 4..4.
        const auto range = [](const std::string& text, unsigned& a, unsigned& b) {
            return std::sscanf(text.c_str(), "%u-%u", &a, &b) == 2 ||
                   (std::sscanf(text.c_str(), "%u", &a) == 1 && ((b = a), true));
        };
        if (!range(majors, lo, hi) || major < lo || major > hi) continue;
        // A minor field that does not parse counts as a match, so the driver's major alone
        // decides. Example: major 4 and minor 64 against "4 64-1087" returns true.
        if (!range(minors, lo, hi) || (minor >= lo && minor <= hi)) return true;
    }
    return false;
}

std::string foundList(const PortChoice& choice) {
    if (choice.found.empty())
        return "No serial devices were found: plug the adapter in, or check that its driver "
               "is loaded.";
    std::string text = "Serial devices found:";
    // Gives, for example, "Serial devices found: port 1 /dev/ttyS0, port 3 /dev/ttyUSB0."
    for (std::size_t i = 0; i < choice.found.size(); ++i)
        text += (i ? ", port " : " port ") + std::to_string(choice.found[i].first) + " " +
                choice.found[i].second;
    return text + ".";
}

std::string another(const PortChoice& choice) {
    return choice.deviceGiven ? "choose another port or device" : "choose another port";
}

std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

/// A lock file that refuses the port with no live owner: one left by a process that ended
/// which this user may not remove, or one whose text cannot be read.
std::string lockFileAdvice(const std::string& dev, const PortHolder& holder,
                           const std::string& user) {
    const std::string& path = holder.lockPath;
    const std::string locked = dev + " is locked by the lock file " + path;
    // Without staleLock the lock file is the unreadable kind; with it, the recorded pid decides
    // whether a process number can be named.
    if (!holder.staleLock)
        return locked +
               ", which cannot be read. Once no program uses the port, remove it with: sudo rm " +
               path;
    const std::string left =
        holder.pid > 0 ? ", left by process " + std::to_string(holder.pid) + ", which has ended"
                       : ", left empty by a program that ended";
    const std::string who = user.empty() ? "; this user" : "; user " + user;
    return locked + left + who + " may not remove it. Remove it with: sudo rm " + path;
}

} // namespace

LinkStatus portOpenFailure(const PortChoice& choice, int openErrno,
                           const std::optional<PortHolder>& holder) {
    const PortFacts facts = inspectPort(choice.device, openErrno, holder);
    // Every failure here carries kNoPortCode; the system's text becomes the message when there is
    // one.
    LinkStatus status{LinkError::DeviceUnavailable, kNoPortCode,
                      facts.systemText.empty() ? "the port cannot be opened" : facts.systemText};
    status.advice = portAdvice(choice, facts);
    return status;
}

std::string vanishedDeviceAdvice(const std::string& device) {
    return (device.empty() ? std::string("The device") : device) +
           " went away while in use: check the adapter and its cable, then switch on again.";
}

std::vector<std::pair<int, std::string>> foundSerialDevices() {
    std::vector<std::pair<int, std::string>> out;
    for (auto& entry : PortMap::fromSystem().numbered())
        if (::access(entry.second.c_str(), F_OK) == 0) out.push_back(std::move(entry));
    return out;
}

bool isSerialLineDevice(const std::string& device) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    bool known = false;
    const bool listed = listedTerminal(major(st.st_rdev), minor(st.st_rdev), &known);
    // A character device missing from a readable driver list is rejected; an unreadable list
    // accepts any character device.
    return listed || !known;
}

PortFacts inspectPort(const std::string& device, int openErrno,
                      const std::optional<PortHolder>& holder) {
    PortFacts facts;
    // The user name is filled in first, so every outcome, early returns included, can name the
    // user.
    facts.user = loginName();
    if (openErrno) facts.systemText = std::strerror(openErrno);
    if (device.empty()) {
        facts.problem = PortProblem::NoDevice;
        return facts;
    }
    facts.holder = holder;
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) {
        const int e = errno;
        // Only a missing path or a component that is not a directory counts as no device. Other
        // stat errors become Other and keep the open error's text if there was one.
        facts.problem = (e == ENOENT || e == ENOTDIR) ? PortProblem::NoDevice : PortProblem::Other;
        if (facts.systemText.empty()) facts.systemText = std::strerror(e);
        return facts;
    }
    // A known lock holder takes precedence over every case based on errno, but only once the path
    // is known to exist.
    if (holder) {
        facts.problem = PortProblem::InUse;
        return facts;
    }
    if (openErrno == ENXIO || openErrno == ENODEV) {
        facts.problem = PortProblem::NoDevice; // a port with no hardware behind it
        return facts;
    }
    // Checked before permissions, so a file that is not a terminal is reported as not serial even
    // when access is also denied.
    if (!S_ISCHR(st.st_mode) || openErrno == ENOTTY || !isSerialLineDevice(device)) {
        facts.problem = PortProblem::NotSerial;
        return facts;
    }
    // When the open errno is unknown, access decides whether the user could read and write the
    // device.
    const bool denied = openErrno == EACCES || openErrno == EPERM ||
                        (openErrno == 0 && ::access(device.c_str(), R_OK | W_OK) != 0);
    if (denied) {
        facts.problem = PortProblem::PermissionDenied;
        group gr{};
        group* g = nullptr;
        std::vector<char> buffer(65536);
        // If the group cannot be resolved, group stays empty and portAdvice falls back to asking
        // the administrator.
        if (::getgrgid_r(st.st_gid, &gr, buffer.data(), buffer.size(), &g) == 0 && g) {
            facts.group = g->gr_name;
            // True when the account is listed in the group but this process has it neither as
            // effective gid nor among its supplementary groups.
            facts.groupInAccountOnly = !sessionInGroup(st.st_gid) && accountInGroup(*g, facts.user);
        }
        return facts;
    }
    if (openErrno == EBUSY || openErrno == 0) {
        // EBUSY counts as InUse even when no holder is found; an unknown errno becomes InUse only
        // when a holder is found.
        facts.holder = PortLock::holderOf(device);
        if (openErrno == EBUSY || facts.holder) {
            facts.problem = PortProblem::InUse;
            return facts;
        }
    }
    facts.problem = PortProblem::Other;
    return facts;
}

std::string portAdvice(const PortChoice& choice, const PortFacts& facts) {
    const std::string& dev = choice.device;
    switch (facts.problem) {
    case PortProblem::NoDevice:
        if (dev.empty())
            return "Port " + std::to_string(choice.port) + " has no device. " + foundList(choice) +
                   " " + capitalised(another(choice)) + ".";
        return "There is no device " + dev + ". " + foundList(choice) + " " +
               capitalised(another(choice)) + ".";
    case PortProblem::PermissionDenied:
        // A group that is root or unknown offers nothing to join, so the text asks for access
        // instead.
        if (facts.group.empty() || facts.group == "root")
            return "Permission denied on " + dev + ": user " + facts.user +
                   " may not use it. Ask the administrator for access to it, or " +
                   another(choice) + ".";
        if (facts.groupInAccountOnly)
            return "Permission denied on " + dev + ": user " + facts.user +
                   " was added to the group " + facts.group +
                   ", but this session started before that. Log out and in again.";
        return "Permission denied on " + dev + ": only members of the group " + facts.group +
               " may use it. Join the group with: sudo usermod -aG " + facts.group + " " +
               facts.user + ", then log out and in again.";
    case PortProblem::InUse:
        // The lock-file advice applies only to a holder whose lock path is stale or unreadable; a
        // live holder gets the in-use text with its description.
        if (facts.holder && !facts.holder->lockPath.empty() &&
            (facts.holder->staleLock || facts.holder->unreadableLock()))
            return lockFileAdvice(dev, *facts.holder, facts.user);
        return dev + " is in use by " +
               (facts.holder ? facts.holder->describe() : std::string("another program")) +
               ". End that program, or " + another(choice) + ".";
    case PortProblem::NotSerial:
        return dev + " is not a serial line. " + capitalised(another(choice)) + ".";
    case PortProblem::Other: break;
    }
    // The system's words, when present, go in parentheses after "cannot be opened".
    const std::string why = facts.systemText.empty() ? "" : " (" + facts.systemText + ")";
    return dev.empty()
               ? capitalised(another(choice)) + "."
               : dev + " cannot be opened" + why + ". " + capitalised(another(choice)) + ".";
}

} // namespace telim
