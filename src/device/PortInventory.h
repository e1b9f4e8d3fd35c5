#pragma once
// Every serial device the program could use, with what the system knows of it: the port
// number standing for it, its stable names under /dev/serial/by-id, the USB adapter behind
// it (from sysfs), its driver, whether this user can open it and who holds it, and the
// cause and the cure of whatever stands in the way. Also the programs of the machine that
// take serial adapters away from everyone else while they run.
#include "device/PortAdvice.h"
#include "device/PortLock.h"
#include "device/PortMap.h"

#include <optional>
#include <string>
#include <vector>

namespace telim {

/// Where the system's facts are read; a test puts a tree of its own in their place.
struct SystemRoots {
    std::string sys = "/sys";
    std::string dev = "/dev";
    std::string proc = "/proc";
    /// The folders an installed program's binary is found in.
    std::vector<std::string> programFolders = {"/usr/bin", "/usr/sbin", "/bin", "/sbin"};
};

/// The USB device behind a serial line, as it describes itself.
struct UsbAdapter {
    std::string vendorId;     // "0403" (four hexadecimal digits)
    std::string productId;    // "6001"
    std::string manufacturer; // "" when the device tells none
    std::string product;
    std::string serial;
};

/// One candidate serial device.
struct SerialPortEntry {
    int port = 0;                     // the port number (1..16) standing for it, 0 when none
    bool mapped = false;              // that number comes from the explicit map (TELIM_PORTS)
    std::string device;               // "/dev/ttyUSB0", "/dev/pts/3"
    std::vector<std::string> byId;    // the names under /dev/serial/by-id that lead to it
    std::optional<UsbAdapter> usb;    // none when no USB device is behind it
    std::string driver;               // "ftdi_sio", "cdc_acm", "pty_slave"; "" when unknown
    bool exists = false;              // the device is there
    bool readWrite = false;           // a serial line this user may open for reading and writing
    std::optional<PortHolder> holder; // the program holding it now
    /// What stands in the way of using it; none when it is free and may be opened.
    std::optional<PortFacts> problem;
    std::string advice; // the cause and the cure, in words naming the device ("" when none)

    bool usable() const { return !problem.has_value(); }
};

/// A program that takes serial adapters for itself while it runs.
struct PortGrabber {
    std::string program;    // its process name ("brltty", "ModemManager")
    std::string binary;     // where it is installed
    std::vector<long> pids; // its running processes
    std::string what;       // what it does to serial adapters
    std::string cure;       // how to stop it
};

struct PortInventory {
    std::vector<SerialPortEntry> ports;
    /// The port-grabbing programs that are installed and running.
    std::vector<PortGrabber> warnings;

    /// The devices of `ports` (the numbered ones, those that are not there included), then
    /// the other serial devices under roots.dev with hardware behind them; the facts read
    /// under `roots`.
    static PortInventory take(const PortMap& ports, const SystemRoots& roots = {});
    /// The machine's own: the port map of TELIM_PORTS and /dev.
    static PortInventory ofSystem() { return take(PortMap::fromSystem()); }
};

/// The USB device behind the terminal `ttyName` ("ttyUSB0"): the first folder holding
/// idVendor on the way up from sysfs's class/tty/NAME/device. None when there is none.
std::optional<UsbAdapter> usbAdapterOf(const std::string& ttyName, const std::string& sysRoot);

/// The USB device behind the serial device `device` (links followed: a /dev/serial/by-id
/// name does); none when there is none.
std::optional<UsbAdapter> usbAdapterOfDevice(const std::string& device,
                                             const std::string& sysRoot = SystemRoots{}.sys);

/// The known port-grabbing programs that are installed (a binary in roots.programFolders)
/// and running (a process of that name under roots.proc).
std::vector<PortGrabber> activePortGrabbers(const SystemRoots& roots);

} // namespace telim
