#pragma once
// What the modem commands share beyond one session: the options that name lines, the
// protocol trace of a run, and the write that keeps a backup first and can verify itself.
#include "cli/Fleet.h"
#include "cli/LineList.h"
#include "cli/Options.h"
#include "files/ConfigFileData.h"

#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace telim {

class ModemSession;
class ProtocolTrace;

/// The options every modem command understands (--port, --device, --port-number,
/// --trace), with `more`.
std::set<std::string> withLineOptions(std::set<std::string> more);

/// The --trace FILE of a run: one file for every line of it.
class LineTrace {
public:
    LineTrace();
    ~LineTrace();
    LineTrace(const LineTrace&) = delete;
    LineTrace& operator=(const LineTrace&) = delete;
    /// Opens the trace file when --trace was given (refused when it exists without
    /// --force). Returns 0, or the exit code with the message on `err`.
    int open(const Options& opts, std::ostream& err);
    /// Puts a session's line under the trace (nothing without --trace).
    void attach(ModemSession& session, const LineTarget& line);

private:
    std::unique_ptr<ProtocolTrace> trace_;
};

/// Writes `file` into the modem on every line: opens it with the window's checks, switches
/// on, keeps the modem's configuration in the history (origin `backupOrigin`, unless
/// --no-backup), writes, and with --verify reads back and compares. Options: --verify,
/// --no-backup, --port-number, --trace.
int writeOnLines(const std::vector<LineTarget>& lines, const std::string& file,
                 const std::string& backupOrigin, const Options& opts, std::ostream& out,
                 std::ostream& err);

/// Keeps what the session's form holds (just read from the modem) in the history, as of
/// the session's line; tells on `err` under which name, or that no backup was kept and why.
/// Returns the entry's name ("" when none was kept).
std::string keepBackup(ModemSession& session, const std::string& origin, std::ostream& err);

/// Compares what was written with what the modem holds now; false (with the differences
/// on `err`) when they disagree.
bool verifyWritten(ModemSession& session, const ConfigFileData& written, std::ostream& err);

/// The second half of verifyWritten, after a read that brought the modem's configuration
/// into the session (a remote read, say): true when it holds what was written.
bool heldAsWritten(ModemSession& session, const ConfigFileData& written, std::ostream& err);

} // namespace telim
