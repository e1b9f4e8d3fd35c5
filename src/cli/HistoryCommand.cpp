/*
 * Implements telimctl history, starting with rewriting the arguments so that a --line value spelt
 * as two words becomes one value. It then parses the options, reads every history entry, keeps
 * only those on the requested line and prints them as a table or a JSON array on out. Notes about
 * an empty history go to err after the listing. The exit status is usage for bad options, failed
 * when no history folder can be named or out cannot be written, and ok otherwise.
 */
#include "cli/HistoryCommand.h"

#include "cli/JsonText.h"
#include "cli/Options.h"
#include "cli/TextTable.h"
#include "files/ConfigHistory.h"
#include "files/HistoryLine.h"

#include <optional>
#include <ostream>

namespace telim {

namespace {

// With no entries it prints [] on one line; otherwise one object per line, separated by commas. A
// sub-band of 0 or below is written as null.
void printJson(const std::vector<HistoryEntry>& entries, std::ostream& out) {
    if (entries.empty()) {
        out << "[]\n";
        return;
    }
    out << "[\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HistoryEntry& e = entries[i];
        out << "  {\"name\": " << jsonString(e.name) << ", \"path\": " << jsonString(e.path)
            << ", \"time\": " << jsonString(historyIsoTime(e.timeMs))
            << ", \"timeMs\": " << e.timeMs << ", \"line\": " << jsonStringOrNull(e.line.text())
            << ", \"subBand\": " << (e.subBand > 0 ? std::to_string(e.subBand) : "null")
            << ", \"origin\": " << jsonStringOrNull(e.origin) << "}"
            << (i + 1 < entries.size() ? ",\n" : "\n");
    }
    out << "]\n";
}

void printTable(const std::vector<HistoryEntry>& entries, std::ostream& out) {
    TextTable table({"NAME", "TIME", "LINE", "SUB-BAND", "ORIGIN"});
    // Empty line or origin text shows as a dash, and so does a sub-band of 0 or below, so no cell
    // is blank.
    auto orDash = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
    for (const HistoryEntry& e : entries)
        table.addRow({e.name, historyTimeText(e.timeMs), orDash(e.line.text()),
                      e.subBand > 0 ? std::to_string(e.subBand) : "-", orDash(e.origin)});
    table.print(out);
}

} // namespace

int HistoryCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    // "--line --port 3" as three words is the same as "--line '--port 3'".
    CommandDispatcher::Args words;
    // The three words are joined only when a third word follows. Example: --line --port 3 --json
    // becomes --line, "--port '3'", --json. Each ' inside the value is written as '\'' within the
    // single quotes.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool lineOption = args[i] == "--line" && i + 2 < args.size() &&
                                (args[i + 1] == "--port" || args[i + 1] == "--device");
        words.push_back(args[i]);
        if (lineOption) {
            std::string value = "'";
            for (const char c : args[i + 2])
                value += c == '\'' ? std::string("'\\''") : std::string(1, c);
            words.push_back(args[i + 1] + " " + value + "'");
            i += 2;
        }
    }
    // --line is read as a value with opts.value and --json as a flag with opts.has.
    const Options opts(words, {"--line"}, {"--json"});
    std::string problem = opts.error();
    const auto line = opts.value("--line");
    // wanted is empty both when --line is absent and when its value does not parse; line tells
    // those two cases apart below.
    const auto wanted = line ? HistoryLine::parse(*line) : std::nullopt;
    // Only the first problem found is reported, because each later check runs only while problem
    // is still empty.
    if (problem.empty() && !opts.positional().empty())
        problem = "unexpected '" + opts.positional().front() + "'";
    if (problem.empty() && line && !wanted)
        problem = "--line takes a port or a device: \"3\", \"--port 3\", \"/dev/ttyUSB0\" or "
                  "\"--device /dev/ttyUSB0\"";
    if (!problem.empty()) {
        err << "telimctl history: " << problem << "\nusage: telimctl history " << kUsage << "\n";
        return CommandDispatcher::kUsage;
    }

    // An empty folder name means neither XDG_DATA_HOME nor HOME supplied one. That is reported as
    // a failure, not a usage error.
    const std::string folder = historyFolder();
    if (folder.empty()) {
        err << "telimctl history: neither XDG_DATA_HOME nor HOME names a folder for the "
               "history\n";
        return CommandDispatcher::kFailed;
    }
    std::vector<HistoryEntry> entries = historyEntries();
    // This is taken before filtering, so the notes below can tell an empty history from a filter
    // that matched nothing.
    const bool anyKept = !entries.empty();
    if (wanted) {
        std::vector<HistoryEntry> onLine;
        for (HistoryEntry& e : entries)
            if (historyEntryOnLine(e, *wanted)) onLine.push_back(std::move(e));
        entries = std::move(onLine);
    }

    if (opts.has("--json")) printJson(entries, out);
    else printTable(entries, out);
    out.flush();

    // The listing is already flushed, so an empty table or [] still reaches out before the note on
    // err. In the second note, line is set because entries can only empty here through the filter.
    if (!anyKept)
        err << "telimctl history: nothing kept yet in " << folder
            << "; every write to a modem keeps the configuration it replaces there\n";
    else if (entries.empty())
        err << "telimctl history: nothing kept for " << *line << " in " << folder << "\n";
    // A write error on out makes the status failed even though the listing was built.
    return out ? CommandDispatcher::kOk : CommandDispatcher::kFailed;
}

} // namespace telim
