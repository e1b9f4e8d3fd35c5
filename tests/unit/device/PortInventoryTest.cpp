// The port inventory read from a system tree built in a test folder (sysfs, /dev and /proc
// as the kernel lays them out): the USB adapter behind each line, its stable names, the
// driver, what stands in the way of opening it, and the programs that take adapters away.
#include "device/PortInventory.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace telim {
namespace {

namespace fs = std::filesystem;

/// A sysfs, /dev and /proc of a machine, and the folders its programs are installed in.
class FakeSystem {
public:
    FakeSystem() {
        roots_.sys = folder_.file("sys");
        roots_.dev = folder_.file("dev");
        roots_.proc = folder_.file("proc");
        roots_.programFolders = {folder_.file("usr/bin"), folder_.file("usr/sbin")};
        for (const auto& f : {roots_.sys, roots_.dev, roots_.proc})
            fs::create_directories(f);
    }
    const SystemRoots& roots() const { return roots_; }
    std::string dev(const std::string& name) const { return roots_.dev + "/" + name; }

    /// A file under the tree with this content (its folders made).
    void put(const std::string& path, const std::string& content = {}) const {
        fs::create_directories(fs::path(folder_.file(path)).parent_path());
        std::ofstream(folder_.file(path)) << content;
    }
    /// A link at `path` (under the tree) to `target`, as written (relative or not).
    void link(const std::string& path, const std::string& target) const {
        fs::create_directories(fs::path(folder_.file(path)).parent_path());
        fs::create_symlink(target, folder_.file(path));
    }
    /// A terminal as sysfs shows it: class/tty/NAME is its folder below `deviceDir`, and
    /// its "device" leads to `deviceDir`; `driver` ("bus/name") is bound to `deviceDir`.
    void tty(const std::string& name, const std::string& deviceDir,
             const std::string& driver) const {
        const std::string ttyDir = "sys/" + deviceDir + "/tty/" + name;
        put(ttyDir + "/dev", "188:0\n");
        link(ttyDir + "/device", "../..");
        link("sys/class/tty/" + name, "../../" + deviceDir + "/tty/" + name);
        if (!driver.empty()) bind(deviceDir, driver);
        put("dev/" + name); // a plain file: the tree holds no real device
    }
    /// Binds `driver` ("bus/name") to the sysfs folder `deviceDir`.
    void bind(const std::string& deviceDir, const std::string& driver) const {
        const auto slash = driver.find('/');
        put("sys/bus/" + driver.substr(0, slash) + "/drivers/" + driver.substr(slash + 1) +
            "/uevent");
        const auto depth = std::count(deviceDir.begin(), deviceDir.end(), '/') + 1;
        std::string up;
        for (long i = 0; i < depth; ++i)
            up += "../";
        link("sys/" + deviceDir + "/driver",
             up + "bus/" + driver.substr(0, slash) + "/drivers/" + driver.substr(slash + 1));
    }
    /// A USB device at `usbDir` describing itself.
    void usbDevice(const std::string& usbDir, const UsbAdapter& a) const {
        const std::string d = "sys/" + usbDir + "/";
        put(d + "idVendor", a.vendorId + "\n");
        put(d + "idProduct", a.productId + "\n");
        if (!a.manufacturer.empty()) put(d + "manufacturer", a.manufacturer + "\n");
        if (!a.product.empty()) put(d + "product", a.product + "\n");
        if (!a.serial.empty()) put(d + "serial", a.serial + "\n");
        bind(usbDir, "usb/usb");
    }
    /// A running process.
    void process(long pid, const std::string& name) const {
        put("proc/" + std::to_string(pid) + "/comm", name + "\n");
    }

private:
    test::TempFolder folder_;
    SystemRoots roots_;
};

const SerialPortEntry* entryFor(const PortInventory& inventory, const std::string& device) {
    for (const auto& e : inventory.ports)
        if (e.device == device) return &e;
    return nullptr;
}

constexpr const char* kHub = "devices/pci0000:00/0000:00:14.0/usb1";

/// Two USB adapters (a USB serial converter and a CDC ACM modem), an on-board port and a
/// serial-core port without a UART, each laid out as the kernel lays it out.
class PortInventoryTree : public ::testing::Test {
protected:
    FakeSystem sys;
    const UsbAdapter ftdi{"0403", "6001", "FTDI", "FT232R USB UART", "A10KZP5P"};
    const UsbAdapter acm{"2341", "0043", "", "", ""};

    void SetUp() override {
        const std::string h = kHub;
        sys.usbDevice(h + "/1-2", ftdi);
        bind(h + "/1-2/1-2:1.0", "usb/usb-serial-interface");
        sys.tty("ttyUSB0", h + "/1-2/1-2:1.0/ttyUSB0", "usb-serial/ftdi_sio");
        sys.usbDevice(h + "/1-3", acm);
        sys.tty("ttyACM0", h + "/1-3/1-3:1.0", "usb/cdc_acm");
        // Newer kernels put the serial core's own port and controller in between.
        sys.bind("devices/pnp0/00:01", "pnp/serial");
        sys.bind("devices/pnp0/00:01/00:01:0", "serial-base/ctrl");
        sys.tty("ttyS0", "devices/pnp0/00:01/00:01:0/00:01:0.0", "serial-base/port");
        sys.put("sys/devices/pnp0/00:01/00:01:0/00:01:0.0/tty/ttyS0/type", "4\n");
        sys.tty("ttyS1", "devices/platform/serial8250/serial8250:0/serial8250:0.1", "");
        sys.put("sys/devices/platform/serial8250/serial8250:0/serial8250:0.1/tty/ttyS1/type",
                "0\n");
        sys.link("dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KZP5P-if00-port0", "../../ttyUSB0");
        sys.link("dev/serial/by-id/usb-Arduino_Uno_7563-if00", "../../ttyACM0");
    }
    void bind(const std::string& dir, const std::string& driver) { sys.bind(dir, driver); }
    PortInventory take(const std::string& explicitMap, bool numberFound = true) const {
        return PortInventory::take(PortMap(explicitMap, numberFound
                                                            ? PortMap::scanDevices(sys.roots().dev)
                                                            : std::vector<std::string>{}),
                                   sys.roots());
    }
};

TEST_F(PortInventoryTree, EachLineIsDescribedByTheDeviceBehindIt) {
    const PortInventory inventory = take("");
    const struct {
        const char* name;
        int port;
        std::optional<UsbAdapter> usb;
        const char* driver;
        std::vector<std::string> byId;
    } cases[] = {
        {"ttyACM0", 1, acm, "cdc_acm", {"usb-Arduino_Uno_7563-if00"}},
        {"ttyUSB0", 2, ftdi, "ftdi_sio", {"usb-FTDI_FT232R_USB_UART_A10KZP5P-if00-port0"}},
        {"ttyS0", 3, std::nullopt, "serial", {}}, // no USB parent; past the serial core's own
        {"ttyS1", 4, std::nullopt, "", {}},
    };
    ASSERT_EQ(inventory.ports.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SerialPortEntry* e = entryFor(inventory, sys.dev(c.name));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->port, c.port);
        EXPECT_FALSE(e->mapped);
        EXPECT_TRUE(e->exists);
        EXPECT_EQ(e->driver, c.driver);
        ASSERT_EQ(e->usb.has_value(), c.usb.has_value());
        if (c.usb) {
            EXPECT_EQ(e->usb->vendorId, c.usb->vendorId);
            EXPECT_EQ(e->usb->productId, c.usb->productId);
            EXPECT_EQ(e->usb->manufacturer, c.usb->manufacturer);
            EXPECT_EQ(e->usb->product, c.usb->product);
            EXPECT_EQ(e->usb->serial, c.usb->serial);
        }
        std::vector<std::string> byId;
        for (const auto& n : c.byId)
            byId.push_back(sys.dev("serial/by-id/" + n));
        EXPECT_EQ(e->byId, byId);
    }
}

// The tree's devices are plain files: each is listed, and said to be no serial line; a
// serial-core port without a UART has no device behind it, whatever its node says.
TEST_F(PortInventoryTree, WhatStandsInTheWayIsToldWithItsCure) {
    const PortInventory inventory = take("5=" + sys.dev("ttyUSB9"));
    const struct {
        const char* name;
        bool exists;
        PortProblem problem;
        std::string advice;
    } cases[] = {
        {"ttyUSB0", true, PortProblem::NotSerial,
         sys.dev("ttyUSB0") + " is not a serial line. Choose another port."},
        {"ttyS1", true, PortProblem::NoDevice, "There is no device " + sys.dev("ttyS1") + ". "},
        {"ttyUSB9", false, PortProblem::NoDevice,
         "There is no device " + sys.dev("ttyUSB9") + ". Serial devices found: port 1 " +
             sys.dev("ttyACM0") + ", port 2 " + sys.dev("ttyUSB0") + ", port 3 " +
             sys.dev("ttyS0") + ". Choose another port."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SerialPortEntry* e = entryFor(inventory, sys.dev(c.name));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->exists, c.exists);
        EXPECT_FALSE(e->readWrite);
        EXPECT_FALSE(e->usable());
        ASSERT_TRUE(e->problem.has_value());
        EXPECT_EQ(e->problem->problem, c.problem);
        EXPECT_EQ(e->advice.rfind(c.advice, 0), 0u) << e->advice;
    }
    const SerialPortEntry* missing = entryFor(inventory, sys.dev("ttyUSB9"));
    EXPECT_EQ(missing->port, 5);
    EXPECT_TRUE(missing->mapped);
    EXPECT_TRUE(missing->byId.empty());
    EXPECT_FALSE(missing->usb.has_value());
}

// A port mapped to a stable name is the device that name leads to: listed once, under the
// name the map gives, with the facts of the real device.
TEST_F(PortInventoryTree, AStableNameInTheMapIsTheDeviceItLeadsTo) {
    const std::string stable = sys.dev("serial/by-id/usb-FTDI_FT232R_USB_UART_A10KZP5P-if00-port0");
    const PortInventory inventory = take("1=" + stable);
    int listed = 0;
    for (const auto& e : inventory.ports)
        listed += e.device == stable || e.device == sys.dev("ttyUSB0");
    EXPECT_EQ(listed, 1);
    const SerialPortEntry* e = entryFor(inventory, stable);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->port, 1);
    EXPECT_TRUE(e->mapped);
    ASSERT_TRUE(e->usb.has_value());
    EXPECT_EQ(e->usb->serial, "A10KZP5P");
    EXPECT_EQ(e->driver, "ftdi_sio");
    EXPECT_EQ(e->byId, std::vector<std::string>{stable});
}

// Devices no port number stands for are listed when hardware is behind them; a
// serial-core port without a UART is left out.
TEST_F(PortInventoryTree, UnnumberedPortsWithoutAUartAreLeftOut) {
    const PortInventory inventory = take("", false);
    std::vector<std::string> devices;
    for (const auto& e : inventory.ports) {
        EXPECT_EQ(e.port, 0) << e.device;
        devices.push_back(e.device);
    }
    EXPECT_EQ(devices,
              (std::vector<std::string>{sys.dev("ttyACM0"), sys.dev("ttyUSB0"), sys.dev("ttyS0")}));
}

/// A pseudo-terminal, as the simulated modem offers: a real serial line.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            path_ = ::ptsname(master_);
    }
    ~PseudoTerminal() {
        if (master_ >= 0) ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    const std::string& path() const { return path_; }

private:
    int master_ = -1;
    std::string path_;
};

TEST(PortInventory, AFreeLineIsUsableAndAHeldOneNamesItsHolder) {
    const PseudoTerminal pty;
    if (pty.path().empty()) GTEST_SKIP() << "no pseudo-terminals here";
    if (PortLock::lockFilePath(pty.path()).empty()) GTEST_SKIP() << "no lock folder";
    FakeSystem sys;
    SystemRoots roots = sys.roots();
    roots.proc = "/proc"; // the terminal drivers the system lists
    const PortMap map("1=" + pty.path(), {});
    const PortInventory free = PortInventory::take(map, roots);
    ASSERT_EQ(free.ports.size(), 1u);
    EXPECT_TRUE(free.ports[0].usable()) << free.ports[0].advice;
    EXPECT_TRUE(free.ports[0].readWrite);
    EXPECT_FALSE(free.ports[0].holder.has_value());
    EXPECT_EQ(free.ports[0].advice, "");
    if (std::ifstream("/proc/tty/drivers")) {
        EXPECT_EQ(free.ports[0].driver, "pty_slave");
    }

    PortLock lock;
    ASSERT_TRUE(lock.acquire(pty.path()));
    const PortInventory held = PortInventory::take(map, roots);
    ASSERT_EQ(held.ports.size(), 1u);
    const SerialPortEntry& e = held.ports[0];
    EXPECT_FALSE(e.usable());
    ASSERT_TRUE(e.holder.has_value());
    EXPECT_EQ(e.holder->pid, static_cast<long>(::getpid()));
    ASSERT_TRUE(e.problem.has_value());
    EXPECT_EQ(e.problem->problem, PortProblem::InUse);
    EXPECT_NE(e.advice.find(pty.path() + " is in use by "), std::string::npos) << e.advice;
}

/// What the inventory said of port 1, one fact a line: read-write, problem, group, advice.
std::vector<std::string> port1Facts(const PortMap& map, const SystemRoots& roots) {
    const PortInventory inventory = PortInventory::take(map, roots);
    if (inventory.ports.empty()) return {};
    const SerialPortEntry& e = inventory.ports[0];
    return {e.readWrite ? "1" : "0",
            e.problem ? std::to_string(static_cast<int>(e.problem->problem)) : "-",
            e.problem ? e.problem->group : "", e.advice};
}

/// port1Facts as seen by the user "nobody" (a child process that has become that user).
std::vector<std::string> port1FactsAsNobody(const PortMap& map, const SystemRoots& roots) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        std::string text;
        for (const auto& fact : port1Facts(map, roots))
            text += fact + "\n";
        const ssize_t written = ::write(fds[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::vector<std::string> facts;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        facts.push_back(line);
    return facts;
}

// A line this user may not open: said so, with the group that may and how to join it.
TEST(PortInventory, ALineThisUserMayNotOpenNamesTheGroupThatMay) {
    const PseudoTerminal pty;
    if (pty.path().empty()) GTEST_SKIP() << "no pseudo-terminals here";
    FakeSystem sys;
    const PortMap map("1=" + pty.path(), {});
    std::vector<std::string> facts;
    if (::geteuid() == 0) {
        // Root may open anything: ask as "nobody", the line given to the group tty.
        const group* tty = ::getgrnam("tty");
        if (tty == nullptr) GTEST_SKIP() << "no group tty";
        ASSERT_EQ(::chown(pty.path().c_str(), 0, tty->gr_gid), 0);
        ASSERT_EQ(::chmod(pty.path().c_str(), 0660), 0);
        facts = port1FactsAsNobody(map, sys.roots());
        ASSERT_EQ(facts.size(), 4u);
        EXPECT_EQ(facts[2], "tty");
        EXPECT_EQ(facts[3], "Permission denied on " + pty.path() +
                                ": only members of the group tty may use it. Join the group "
                                "with: sudo usermod -aG tty nobody, then log out and in again.");
    } else {
        ASSERT_EQ(::chmod(pty.path().c_str(), 0), 0);
        facts = port1Facts(map, sys.roots());
        ASSERT_EQ(facts.size(), 4u);
        EXPECT_EQ(facts[3].rfind("Permission denied on " + pty.path() + ": ", 0), 0u) << facts[3];
    }
    EXPECT_EQ(facts[0], "0"); // not read-write
    EXPECT_EQ(facts[1], std::to_string(static_cast<int>(PortProblem::PermissionDenied)));
}

TEST(PortInventory, AGrabberIsToldOfOnlyWhenInstalledAndRunning) {
    const struct {
        const char* what;
        std::vector<std::string> installed; // under the tree: "usr/bin/brltty"
        std::vector<std::pair<long, std::string>> running;
        std::vector<std::string> warned;
    } cases[] = {
        {"brltty installed and running", {"usr/bin/brltty"}, {{812, "brltty"}}, {"brltty"}},
        {"brltty installed only", {"usr/bin/brltty"}, {{812, "bash"}}, {}},
        {"brltty running from elsewhere", {}, {{812, "brltty"}}, {}},
        {"ModemManager and brltty",
         {"usr/sbin/ModemManager", "usr/bin/brltty"},
         {{90, "ModemManager"}, {812, "brltty"}, {813, "brltty"}},
         {"brltty", "ModemManager"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystem sys;
        for (const auto& binary : c.installed)
            sys.put(binary, "#!/bin/sh\n");
        for (const auto& [pid, name] : c.running)
            sys.process(pid, name);
        sys.put("proc/self/comm", "brltty\n"); // not a process number
        const auto warnings = activePortGrabbers(sys.roots());
        std::vector<std::string> warned;
        for (const auto& w : warnings)
            warned.push_back(w.program);
        EXPECT_EQ(warned, c.warned);
    }
    FakeSystem sys;
    sys.put("usr/bin/brltty");
    sys.process(812, "brltty");
    sys.process(813, "brltty");
    const auto warnings = PortInventory::take(PortMap("", {}), sys.roots()).warnings;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].pids, (std::vector<long>{812, 813}));
    EXPECT_NE(warnings[0].what.find("claims USB serial adapters"), std::string::npos);
    EXPECT_NE(warnings[0].what.find("vanishes"), std::string::npos);
    EXPECT_NE(warnings[0].cure.find("sudo systemctl stop brltty-udev.service brltty.service"),
              std::string::npos);
}

} // namespace
} // namespace telim
