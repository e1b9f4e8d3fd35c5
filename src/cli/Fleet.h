#pragma once
// Many modems at once, in one process: a command's work on one line runs for every line
// given (`--port 1-16`), each in a thread of its own with its own session, side by side.
// On a terminal that has room for it a live table shows one row per line (state, bytes,
// result); otherwise each change of state is a plain line. Then what each line printed, and a
// summary.
#include "cli/LineList.h"

#include <atomic>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

namespace telim {

/// What one line's work is doing now; written by its thread, read by the table.
class LineProgress {
public:
    void setState(std::string state);
    std::string state() const;
    /// Bytes sent and received on the line so far.
    std::atomic<long long> bytes{0};
    /// What ended the line's work when it failed (the window's message), for its row.
    void setReason(std::string reason);
    std::string reason() const;

private:
    mutable std::mutex mutex_;
    std::string state_ = "waiting";
    std::string reason_;
};

/// One line's work: data on `out`, messages on `err`; returns the exit code.
using LineJob = std::function<int(const LineTarget& line, LineProgress& progress, std::ostream& out,
                                  std::ostream& err)>;

struct FleetOptions {
    /// Each line's data is one JSON value: the lines' results are printed as one array.
    bool json = false;
    /// The word a line's exit code ends its row with ("done", "failed"); "" keeps those.
    std::function<std::string(int rc)> describe;
};

/// Runs `job` on every line. One line runs here on `out` and `err` as a command always
/// did; several run in parallel. Exit code: 0 when every line succeeded, 130 when one was
/// interrupted, otherwise 1 (or 2 when every line's command line was wrong).
int runOnLines(const std::vector<LineTarget>& lines, const LineJob& job, std::ostream& out,
               std::ostream& err, const FleetOptions& options = {});

} // namespace telim
