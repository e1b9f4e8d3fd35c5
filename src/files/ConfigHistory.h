#pragma once
// The user's history of configurations: before every write to a modem the configuration
// it held is read and kept here, so that any write can be undone; configurations read,
// written and kept by a link test are kept too. The folder is
// $XDG_DATA_HOME/telim/history, else ~/.local/share/telim/history (made private, 0700,
// when the first entry is kept).
//
// An entry is NAME.qcf, a plain configuration file any tool opens, and NAME.info beside it:
// "key=value" lines with the line it came from (as the user names it: "--port 3"), the time
// and the origin. The name is the local time to the millisecond, the line and the sub-band,
// e.g.
// 20261213-094107-123-dev-ttyUSB0-sb9, with "-001", "-002" ... added when entries of one
// line are kept within the same millisecond, so names sort as the entries were kept.
#include "files/ConfigFileData.h"
#include "files/HistoryLine.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace telim {

struct HistoryEntry {
    /// The entry's identifier: the file name without ".qcf".
    std::string name;
    /// The configuration file.
    std::string path;
    /// When it was kept, in milliseconds since 1970 (the file's time for a file dropped in
    /// by hand).
    std::int64_t timeMs = 0;
    /// The port or device it came from, written as its NAME.info keeps it
    /// ("--device /dev/ttyUSB0", "--port 3"); unknown when it cannot be told.
    HistoryLine line;
    /// The sub-band of the configuration; 0 when it cannot be told.
    int subBand = 0;
    /// Why it was kept: "before write", "before remote write", "read", "written",
    /// "remote read", "remote written", "link test", "unsaved at exit" (what the window
    /// showed, changed and not saved, when it ended); "" when it cannot be told.
    std::string origin;

    std::time_t when() const { return static_cast<std::time_t>(timeMs / 1000); }
};

/// The history folder ("" when neither XDG_DATA_HOME nor HOME names one).
std::string historyFolder();

/// Keeps a configuration in the history, stamped with the current time. Never replaces an
/// entry, and may be called from several threads (and processes) at once. Returns the new
/// entry, or nullopt with `problem` said (nothing is left behind then).
std::optional<HistoryEntry> keepInHistory(const ConfigFileData& data, const HistoryLine& line,
                                          const std::string& origin, std::string& problem);

/// The same, stamped with the time `timeMs` (milliseconds since 1970).
std::optional<HistoryEntry> keepInHistory(const ConfigFileData& data, const HistoryLine& line,
                                          const std::string& origin, std::int64_t timeMs,
                                          std::string& problem);

/// Every .qcf file of the folder, newest first. An entry whose NAME.info is missing or
/// unreadable is told from its name (and a file dropped in by hand from its content and
/// its time).
std::vector<HistoryEntry> historyEntries();

/// The entry named exactly `nameOrPath`, the only one whose name begins with it, or the
/// one whose .qcf or .info file it is the path of. nullopt with `problem` said when there
/// is none, or when more than one name begins with it.
std::optional<HistoryEntry> findHistoryEntry(const std::string& nameOrPath, std::string& problem);

/// True when the entry came from `line` (an unknown line is no line: false). An entry that
/// keeps no line at all tells it by its name.
bool historyEntryOnLine(const HistoryEntry& entry, const HistoryLine& line);

/// The origin of an entry kept before a remote modem was written: it belongs to the remote
/// modem, never to the local one.
inline constexpr const char* kRemoteBackupOrigin = "before remote write";

/// True when the entry holds a remote modem's configuration ("before remote write",
/// "remote read", "remote written"): it goes back over the air, not into the local modem.
bool historyEntryIsRemote(const HistoryEntry& entry);

/// "2026-12-13 09:41:07": when an entry was kept, in local time.
std::string historyTimeText(std::int64_t timeMs);

/// "2026-12-13T09:41:07+01:00": the same in ISO 8601, with the offset from UTC.
std::string historyIsoTime(std::int64_t timeMs);

} // namespace telim
