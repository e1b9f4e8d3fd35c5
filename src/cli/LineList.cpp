/*
 * Turns --port and --device into the list of LineTargets a modem command works on. readLines
 * requires exactly one of the two options; a port list is split on commas and each part, a number
 * or a range, is expanded into one target per port, while a device list gives one target per
 * non-empty name. Ports must lie between 1 and PortMap::kPorts, and a line named twice is refused
 * after the whole list is read.
 */
#include "cli/LineList.h"

#include "device/PortMap.h"
#include "model/Numbers.h"

#include <algorithm>

namespace telim {

namespace {

// Every comma starts a new part, so "1,3,5-7" gives "1", "3", "5-7", while "a,,b" keeps an empty
// middle part and "" gives one empty part; callers refuse empty parts.
std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

std::optional<int> portNumber(const std::string& text) {
    // At most two digits, so "003" is refused even though it names a valid port, and stoi cannot
    // overflow.
    if (text.empty() || text.size() > 2 || !isAllDigits(text)) return std::nullopt;
    const int n = std::stoi(text);
    if (n < 1 || n > PortMap::kPorts) return std::nullopt;
    return n;
}

std::string readPorts(const std::string& list, std::vector<LineTarget>& lines) {
    std::string wrong = "--port takes port numbers from 1 to " + std::to_string(PortMap::kPorts) +
                        ", a range or a list (3, 1-16, 1,3,5-7); not '" + list + "'";
    for (const std::string& part : splitCommas(list)) {
        // For "5-7" the dash is at 1, giving 5, 6 and 7; without a dash substr takes the whole
        // part and last equals first. "7-5", "-3" and "5-" are refused, since a reversed range or
        // an empty side has no valid number.
        const std::size_t dash = part.find('-');
        const auto first = portNumber(part.substr(0, dash));
        const auto last = dash == std::string::npos ? first : portNumber(part.substr(dash + 1));
        if (!first || !last || *last < *first) return wrong;
        for (int p = *first; p <= *last; ++p)
            lines.push_back(LineTarget{p, {}});
    }
    return {};
}

} // namespace

std::string LineTarget::arguments() const {
    return port ? "--port " + std::to_string(*port) : "--device " + shellQuoted(device);
}

std::string LineTarget::label() const {
    return port ? "port " + std::to_string(*port) : device;
}

std::string readLines(const Options& opts, std::vector<LineTarget>& lines) {
    lines.clear();
    const auto ports = opts.value("--port");
    const auto devices = opts.value("--device");
    if (ports.has_value() == devices.has_value()) return "give either --port N or --device PATH";
    if (ports) {
        if (std::string problem = readPorts(*ports, lines); !problem.empty()) return problem;
    } else {
        for (const std::string& d : splitCommas(*devices)) {
            if (d.empty()) return "--device names a device, or several separated by commas";
            lines.push_back(LineTarget{std::nullopt, d});
        }
    }
    // Compares every pair, both port and device, so overlapping ranges are caught too: "1-3,2"
    // gives "port 2 is given twice".
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (lines[i].port == lines[j].port && lines[i].device == lines[j].device)
                return lines[i].label() + " is given twice";
    return {};
}

} // namespace telim
