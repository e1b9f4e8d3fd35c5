// The explicit port map ("1=/dev/pts/3,2=/dev/ttyUSB0", from TELIM_PORTS or the command line)
// as PortMap reads it. Properties: only ports 1..16 are ever mapped, and each mapped port's
// device is an entry "N=PATH" of the text; a port the text does not map is the device found
// on the machine for it; the map written back as a text reads as the same map.
#include "FuzzSupport.h"
#include "device/PortMap.h"
#include "model/Numbers.h"

#include <string>
#include <vector>

using namespace telim;
using namespace telim::fuzz;

namespace {

const std::vector<std::string> kFound = {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS0"};

/// True when the text has an entry "N=PATH" for the port and the device, N being the port's
/// number in decimal (leading zeros allowed).
bool hasEntry(const std::vector<std::string>& entries, int port, const std::string& device) {
    for (const std::string& entry : entries) {
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos || entry.compare(eq + 1, std::string::npos, device) != 0)
            continue;
        const std::string number = entry.substr(0, eq);
        const std::size_t first = number.find_first_not_of('0');
        if (!isAllDigits(number) || first == std::string::npos) continue;
        if (number.substr(first) == std::to_string(port)) return true;
    }
    return false;
}

/// True when the text has an entry "N=PATH" with N written as the port's number and PATH
/// not empty.
bool namesPort(const std::vector<std::string>& entries, int port) {
    const std::string prefix = std::to_string(port) + "=";
    for (const std::string& entry : entries)
        if (entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(textOf(data, size));
    const PortMap map(text, kFound);

    const std::vector<std::string> entries = splitText(text, ',');
    std::string written;
    for (int port = -1; port <= PortMap::kPorts + 2; ++port) {
        const bool inRange = port >= 1 && port <= PortMap::kPorts;
        const std::string device = map.device(port);
        if (inRange && namesPort(entries, port)) FUZZ_CHECK(map.isExplicit(port));
        if (map.isExplicit(port)) {
            FUZZ_CHECK(inRange && !device.empty());
            FUZZ_CHECK(hasEntry(entries, port, device));
            if (!written.empty()) written += ',';
            written += std::to_string(port) + "=" + device;
        } else if (port >= 1 && static_cast<std::size_t>(port) <= kFound.size()) {
            FUZZ_CHECK(device == kFound[static_cast<std::size_t>(port - 1)]);
        } else {
            FUZZ_CHECK(device.empty());
        }
    }

    // Written back as a text, the explicit entries read as the same map.
    const PortMap again(written, {});
    for (int port = 1; port <= PortMap::kPorts; ++port) {
        FUZZ_CHECK(again.isExplicit(port) == map.isExplicit(port));
        if (map.isExplicit(port)) FUZZ_CHECK(again.device(port) == map.device(port));
    }

    // An entry set from the command line wins over the text.
    PortMap withSet(text, kFound);
    withSet.set(1, "/dev/pts/99");
    FUZZ_CHECK(withSet.isExplicit(1) && withSet.device(1) == "/dev/pts/99");
    return 0;
}
