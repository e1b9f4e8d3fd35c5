#pragma once
// What the simulated modem has to say: one line per frame received and per answer scheduled,
// and the problems of malformed frames, which also stand in the log in their place.
#include <string>
#include <utility>
#include <vector>

namespace telim {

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
