#include "device/PortInventory.h"

#include "model/Numbers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace telim {

namespace fs = std::filesystem;

namespace {

/// The first line of a small file (a sysfs attribute, a process name), without its end.
std::string firstLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    line.erase(line.find_last_not_of(" \t\r\n") + 1);
    return line;
}

/// Where a path leads, links followed; "" when it cannot be followed to the end.
std::string resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    return ec ? std::string() : real.string();
}

/// True when `path` lies below the folder `root` (both real paths).
bool below(const fs::path& path, const std::string& root) {
    return !root.empty() && path.string().rfind(root + "/", 0) == 0;
}

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

/// The entries of a folder; none when it cannot be read.
std::vector<fs::path> entriesOf(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    return entries;
}

/// The terminal's name in sysfs: the device's real file name ("/dev/serial/by-id/x" ->
/// "ttyUSB0"; a pseudo-terminal "/dev/pts/3" gives "3", which sysfs does not list).
std::string ttyName(const std::string& device) {
    const std::string real = resolved(device);
    return fs::path(real.empty() ? device : real).filename().string();
}

/// The folder of a terminal's device in sysfs (where class/tty/NAME/device leads).
std::string sysDeviceOf(const std::string& name, const std::string& sysRoot) {
    if (name.empty()) return {};
    return resolved(fs::path(sysRoot) / "class" / "tty" / name / "device");
}

/// The driver bound to the terminal's device: the first driver on the way up that is not
/// the serial core's own bookkeeping (its "port" and "ctrl" on the serial-base bus), and
/// not above the USB device itself.
std::string driverOf(const std::string& sysDevice, const std::string& sysRoot) {
    if (sysDevice.empty()) return {};
    const std::string root = resolved(sysRoot);
    for (fs::path at = sysDevice; below(at, root); at = at.parent_path()) {
        if (present(at / "idVendor")) break;
        const std::string driver = resolved(at / "driver");
        if (driver.empty()) continue;
        const fs::path bus = fs::path(driver).parent_path().parent_path().filename();
        if (bus != "serial-base") return fs::path(driver).filename().string();
    }
    return {};
}

/// The terminal driver the system lists for the device's numbers (<proc>/tty/drivers:
/// "pty_slave /dev/pts 136 0-1048575 pty:slave"); "" when none is listed.
std::string listedDriver(const std::string& device, const std::string& procRoot) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return {};
    const unsigned maj = major(st.st_rdev);
    const unsigned min = minor(st.st_rdev);
    std::ifstream drivers(fs::path(procRoot) / "tty" / "drivers");
    std::string line;
    while (std::getline(drivers, line)) {
        std::istringstream fields(line);
        std::string name, node, majors, minors;
        if (!(fields >> name >> node >> majors >> minors)) continue;
        unsigned lo = 0, hi = 0, lowMinor = 0, highMinor = 0;
        const int majorsRead = std::sscanf(majors.c_str(), "%u-%u", &lo, &hi);
        if (majorsRead < 1) continue;
        if (majorsRead == 1) hi = lo;
        const int minorsRead = std::sscanf(minors.c_str(), "%u-%u", &lowMinor, &highMinor);
        if (minorsRead < 1) continue;
        if (minorsRead == 1) highMinor = lowMinor;
        if (maj >= lo && maj <= hi && min >= lowMinor && min <= highMinor) return name;
    }
    return {};
}

/// A serial-core port with no UART behind it (sysfs "type" 0): the node is there, but
/// opening it meets no hardware.
bool portWithoutUart(const std::string& name, const std::string& sysRoot) {
    const fs::path type = fs::path(sysRoot) / "class" / "tty" / name / "type";
    return present(type) && firstLine(type) == "0";
}

/// The names under <dev>/serial/by-id that lead to the same device as `device`.
std::vector<std::string> byIdNames(const std::string& device, const std::string& devRoot) {
    std::vector<std::string> names;
    const std::string real = resolved(device);
    if (real.empty()) return names;
    for (const auto& entry : entriesOf(fs::path(devRoot) / "serial" / "by-id"))
        if (resolved(entry) == real) names.push_back(entry.string());
    std::sort(names.begin(), names.end());
    return names;
}

/// Who holds the device: the owner of its lock (under the name given, then its real name),
/// else a process of this user that has it open.
std::optional<PortHolder> holderOfDevice(const std::string& device) {
    if (auto holder = PortLock::holderOf(device)) return holder;
    const std::string real = PortLock::realNameOf(device);
    return real.empty() ? std::nullopt : PortLock::holderOf(real);
}

/// What the listed device allows: the facts of what stands in the way, or none.
std::optional<PortFacts> problemOf(const SerialPortEntry& entry, bool noUart,
                                   std::optional<PortHolder>* holder) {
    if (!entry.exists) return inspectPort(entry.device, 0); // no device, in the system's words
    *holder = holderOfDevice(entry.device);
    if (*holder) return inspectPort(entry.device, 0, *holder);
    if (noUart) return inspectPort(entry.device, ENXIO);
    if (!entry.readWrite) return inspectPort(entry.device, 0);
    return std::nullopt;
}

struct Grabber {
    const char* program;
    const char* what;
    const char* cure;
};

const Grabber kGrabbers[] = {
    {"brltty",
     "The braille display daemon brltty is running: it claims USB serial adapters it takes "
     "for braille displays, and the adapter's device vanishes a moment after it is plugged "
     "in.",
     "Stop it with: sudo systemctl stop brltty-udev.service brltty.service (and keep it from "
     "starting again with: sudo systemctl mask brltty-udev.service brltty.service), or "
     "remove the brltty package when no braille display is used; then plug the adapter in "
     "again."},
    {"ModemManager",
     "The modem manager daemon ModemManager is running: it probes every new serial port with "
     "AT commands, holding the port meanwhile and sending bytes the radio modem may take for "
     "data.",
     "Stop it with: sudo systemctl stop ModemManager (and keep it stopped with: sudo "
     "systemctl disable ModemManager), or remove the package when no mobile-broadband modem "
     "is used."},
};

std::string installedBinary(const std::string& program, const SystemRoots& roots) {
    for (const auto& folder : roots.programFolders) {
        const fs::path binary = fs::path(folder) / program;
        std::error_code ec;
        if (fs::is_regular_file(binary, ec)) return binary.string();
    }
    return {};
}

/// The processes under `procRoot` whose name is `program`.
std::vector<long> processesNamed(const std::string& program, const std::string& procRoot) {
    std::vector<long> pids;
    for (const auto& entry : entriesOf(procRoot)) {
        const std::string name = entry.filename().string();
        if (!isAllDigits(name) || name.size() > 18) continue;
        if (firstLine(entry / "comm") == program) pids.push_back(std::stol(name));
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

} // namespace

std::optional<UsbAdapter> usbAdapterOfDevice(const std::string& device,
                                             const std::string& sysRoot) {
    return usbAdapterOf(ttyName(device), sysRoot);
}

std::optional<UsbAdapter> usbAdapterOf(const std::string& ttyName, const std::string& sysRoot) {
    const std::string device = sysDeviceOf(ttyName, sysRoot);
    const std::string root = resolved(sysRoot);
    for (fs::path at = device; below(at, root); at = at.parent_path()) {
        if (!present(at / "idVendor")) continue;
        return UsbAdapter{firstLine(at / "idVendor"), firstLine(at / "idProduct"),
                          firstLine(at / "manufacturer"), firstLine(at / "product"),
                          firstLine(at / "serial")};
    }
    return std::nullopt;
}

std::vector<PortGrabber> activePortGrabbers(const SystemRoots& roots) {
    std::vector<PortGrabber> active;
    for (const Grabber& g : kGrabbers) {
        std::string binary = installedBinary(g.program, roots);
        if (binary.empty()) continue;
        std::vector<long> pids = processesNamed(g.program, roots.proc);
        if (pids.empty()) continue;
        active.push_back({g.program, std::move(binary), std::move(pids), g.what, g.cure});
    }
    return active;
}

PortInventory PortInventory::take(const PortMap& ports, const SystemRoots& roots) {
    PortInventory inventory;
    std::vector<std::string> seen; // each listed device's real path (its path when not there)
    std::vector<bool> noUart;
    const auto add = [&](int port, bool mapped, const std::string& device, bool mustList) {
        const std::string real = resolved(device);
        const std::string key = real.empty() ? device : real;
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
        const std::string name = ttyName(device);
        const bool withoutUart = portWithoutUart(name, roots.sys);
        if (!mustList && withoutUart) return;
        SerialPortEntry entry;
        entry.port = port;
        entry.mapped = mapped;
        entry.device = device;
        entry.exists = !real.empty();
        if (entry.exists) {
            entry.byId = byIdNames(device, roots.dev);
            entry.usb = usbAdapterOf(name, roots.sys);
            entry.driver = driverOf(sysDeviceOf(name, roots.sys), roots.sys);
            if (entry.driver.empty()) entry.driver = listedDriver(device, roots.proc);
            entry.readWrite =
                isSerialLineDevice(device) && ::access(device.c_str(), R_OK | W_OK) == 0;
        }
        seen.push_back(key);
        noUart.push_back(withoutUart);
        inventory.ports.push_back(std::move(entry));
    };
    for (const auto& [port, device] : ports.numbered())
        add(port, ports.isExplicit(port), device, true);
    for (const auto& device : PortMap::scanDevices(roots.dev))
        add(0, false, device, false);

    // The devices a port number may be turned to, as the advice lists them.
    PortChoice choice;
    for (std::size_t i = 0; i < inventory.ports.size(); ++i) {
        const SerialPortEntry& e = inventory.ports[i];
        if (e.port > 0 && e.exists && !noUart[i]) choice.found.emplace_back(e.port, e.device);
    }
    for (std::size_t i = 0; i < inventory.ports.size(); ++i) {
        SerialPortEntry& e = inventory.ports[i];
        e.problem = problemOf(e, noUart[i], &e.holder);
        if (!e.problem) continue;
        if (!e.holder) e.holder = e.problem->holder;
        choice.port = e.port;
        choice.device = e.device;
        e.advice = portAdvice(choice, *e.problem);
    }
    inventory.warnings = activePortGrabbers(roots);
    return inventory;
}

} // namespace telim
