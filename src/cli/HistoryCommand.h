/*
 * Declares the history command in the same static shape as the other commands: name, usage,
 * summary and help strings, and a run taking the arguments and two streams. The help text covers
 * where the history folder is and what each entry holds. It also explains how to pass an entry to
 * telimctl restore by name, unique prefix or path. The JSON keys it lists are the ones printJson
 * writes.
 */
#pragma once
// `telimctl history [--json] [--line PORT_OR_DEVICE]`: lists the configurations kept in the
// history (files/ConfigHistory.h), newest first, as a table or as JSON.
#include "cli/CommandDispatcher.h"

namespace telim {

class HistoryCommand {
public:
    static constexpr const char* kName = "history";
    static constexpr const char* kUsage = "[--json] [--line PORT_OR_DEVICE]";
    static constexpr const char* kSummary = "list the configurations kept before writes";
    // The example entry name shows NAME's layout: the time to the millisecond, then the line with
    // each slash turned into a hyphen, then sb and the sub-band, all joined by hyphens.
    static constexpr const char* kHelp =
        "Lists the configurations kept in the history, newest first. Before every write to a "
        "modem, telimctl reads the configuration the modem holds and keeps it in the "
        "history, so that any write can be undone; configurations read, written and kept by "
        "a link test are kept there too.\n"
        "The history is the folder $XDG_DATA_HOME/telim/history, else "
        "~/.local/share/telim/history. Each entry is NAME.qcf, a configuration file that "
        "telimctl show and the window open, and NAME.info beside it with the line, the time "
        "and the origin. NAME is the time to the millisecond, the line and the sub-band.\n"
        "\n"
        "  --line PORT_OR_DEVICE  only the entries of one port or device, named as 3, "
        "/dev/ttyUSB0, or as the modem commands take it: \"--port 3\", "
        "\"--device /dev/ttyUSB0\"\n"
        "  --json  a JSON array, one object per entry with the keys name, path, time (ISO "
        "8601, local time with its offset from UTC), timeMs (milliseconds since 1970), line, "
        "subBand and origin; what cannot be told is null\n"
        "\n"
        "To undo a write, find the entry kept before it and write it back with telimctl "
        "restore ENTRY, where ENTRY is the entry's name, a unique beginning of it, or the "
        "path of its .qcf file:\n"
        "    telimctl history --line /dev/ttyUSB0\n"
        "    telimctl restore 20261213-094107-123-dev-ttyUSB0-sb9";

    // Returns usage for bad options, failed when there is no history folder or out fails, and ok
    // otherwise, even when no entry matched.
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
