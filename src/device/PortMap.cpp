/*
 * Maps port numbers 1..kPorts to device paths. The constructor parses the explicit "N=PATH" list
 * into explicit_, and scanDevices supplies found_ in a fixed order. device() prefers an explicit
 * entry and otherwise uses the N-th found device. numbered() runs every port through device(), so
 * explicit entries and found devices appear together, in port order.
 */
#include "device/PortMap.h"

#include "model/Numbers.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace telim {

namespace {

/// "ttyS10" sorts after "ttyS2": compare the text before the digits, then the number.
bool naturalLess(const std::string& a, const std::string& b) {
    // Splits off the trailing digits. At most nine are kept, so stol cannot overflow. A name
    // without digits gets -1, so it sorts before any numbered name with the same stem. For example
    // "ttyS10" gives ("ttyS", 10) and "ttyS2" gives ("ttyS", 2), so ttyS2 comes first.
    auto split = [](const std::string& s) {
        std::size_t i = s.size();
        while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9')
            --i;
        const std::string digits = s.substr(i).substr(0, 9);
        return std::make_pair(s.substr(0, i), digits.empty() ? -1L : std::stol(digits));
    };
    return split(a) < split(b);
}

// Group 0 (USB and ACM adapters) is listed before group 1 (ttyS). Any other name gets -1 and is
// not taken as a serial port.
int groupOf(const std::string& name) {
    if (name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0) return 0;
    if (name.rfind("ttyS", 0) == 0) return 1;
    return -1;
}

} // namespace

PortMap::PortMap(const std::string& explicitMap, std::vector<std::string> found)
    : found_(std::move(found)) {
    std::size_t start = 0;
    // The <= lets the entry after the last comma be read, or the whole text when it has no comma.
    // An empty text runs once with an empty entry, which has no '=' and is skipped.
    while (start <= explicitMap.size()) {
        std::size_t end = explicitMap.find(',', start);
        if (end == std::string::npos) end = explicitMap.size();
        const std::string entry = explicitMap.substr(start, end - start);
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            const std::string num = entry.substr(0, eq);
            const std::string path = entry.substr(eq + 1);
            // Allowing at most two digits keeps stoi from overflowing. A later entry for the same
            // number replaces an earlier one: "1=/dev/a,1=/dev/b" maps port 1 to /dev/b.
            if (isAllDigits(num) && num.size() <= 2 && !path.empty()) {
                const int n = std::stoi(num);
                if (n >= 1 && n <= kPorts) explicit_[n] = path;
            }
        }
        start = end + 1;
    }
}

PortMap PortMap::fromSystem() {
    const char* env = std::getenv("TELIM_PORTS");
    return PortMap(env ? env : "", scanDevices());
}

std::vector<std::string> PortMap::scanDevices(const std::string& devDir) {
    std::vector<std::string> names[2];
    std::error_code ec;
    // Errors go to ec, so a folder that is missing or cannot be opened yields no devices instead
    // of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(devDir, ec)) {
        const std::string name = entry.path().filename().string();
        const int g = groupOf(name);
        if (g >= 0) names[g].push_back(name);
    }
    std::vector<std::string> out;
    for (auto& group : names) {
        std::sort(group.begin(), group.end(), naturalLess);
        for (const auto& n : group)
            out.push_back(devDir + "/" + n);
    }
    return out;
}

std::string PortMap::device(int port) const {
    // Port 3 with no explicit entry gives found_[2], the third scanned device. Ports past the end
    // of found_ give "".
    if (auto f = explicit_.find(port); f != explicit_.end()) return f->second;
    if (port >= 1 && static_cast<std::size_t>(port) <= found_.size())
        return found_[static_cast<std::size_t>(port - 1)];
    return {};
}

std::vector<std::pair<int, std::string>> PortMap::numbered() const {
    std::vector<std::pair<int, std::string>> out;
    for (int port = 1; port <= kPorts; ++port)
        if (std::string dev = device(port); !dev.empty()) out.emplace_back(port, std::move(dev));
    return out;
}

void PortMap::set(int port, const std::string& path) {
    if (port >= 1 && port <= kPorts) explicit_[port] = path;
}

} // namespace telim
