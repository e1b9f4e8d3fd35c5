#pragma once
// Which device a port number (1..16) stands for. In order: an explicit map
// ("1=/dev/pts/3,2=/dev/ttyUSB0", from TELIM_PORTS or the command line); then the N-th
// serial port found on the machine, USB and ACM adapters first, in a stable order.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace telim {

class PortMap {
public:
    static constexpr int kPorts = 16;

    /// A map from an explicit text ("1=/dev/pts/3,2=/dev/ttyUSB0"); entries that are not
    /// "N=PATH" with N in 1..16 are ignored. `found` lists the machine's serial devices.
    PortMap(const std::string& explicitMap, std::vector<std::string> found);
    /// The map from the environment (TELIM_PORTS) and the devices under /dev.
    static PortMap fromSystem();
    /// The serial devices under `devDir`: ttyUSB*, ttyACM* first, then ttyS*, each group
    /// in natural order (ttyS2 before ttyS10).
    static std::vector<std::string> scanDevices(const std::string& devDir = "/dev");

    /// The ports that stand for a device, with it, in port order.
    std::vector<std::pair<int, std::string>> numbered() const;
    /// Device path of port number `port`, or "" when none is known.
    std::string device(int port) const;
    /// Sets an explicit entry (command line).
    void set(int port, const std::string& path);
    /// True when the port's device comes from an explicit entry.
    bool isExplicit(int port) const { return explicit_.count(port) != 0; }

private:
    std::map<int, std::string> explicit_;
    std::vector<std::string> found_;
};

} // namespace telim
