#pragma once
// What the simulated modem has to say: one line per frame received and per answer scheduled,
// and the problems of malformed frames, which also stand in the log in their place.
#include "model/Bytes.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace telim {

/// A byte as the log shows it: "0x0D".
inline std::string hex2(unsigned value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", value & 0xFFu);
    return buf;
}

/// `count` bytes from `from` as they can be shown on a terminal: other bytes as '.'.
inline std::string printable(const Bytes& bytes, std::size_t from, std::size_t count) {
    std::string out;
    for (std::size_t i = from; i < from + count && i < bytes.size(); ++i)
        out.push_back(bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.');
    return out;
}

class SimLog {
public:
    /// A line of the log.
    void trace(std::string line) { trace_.push_back(std::move(line)); }

    /// A problem of a frame: kept for takeReports() and logged as "bad frame: ...".
    void report(std::string problem) {
        trace_.push_back("bad frame: " + problem);
        reports_.push_back(std::move(problem));
    }

    /// The log lines since the last call, oldest first.
    std::vector<std::string> takeTrace() { return std::exchange(trace_, {}); }

    /// The problems since the last call, oldest first.
    std::vector<std::string> takeReports() { return std::exchange(reports_, {}); }

private:
    std::vector<std::string> trace_;
    std::vector<std::string> reports_;
};

} // namespace telim
