/*
 * Keeps a history of configuration files in a per-user folder. Each entry is a .qcf file named
 * STAMP-TAG-sbN[-CCC] plus a NAME.info file of key=value lines. keepInHistory claims a fresh name
 * by exclusive creation and writes both files. historyEntries lists the folder newest first,
 * filling each entry from its .info, then its name, then the file itself. findHistoryEntry picks
 * one entry by path, exact name or unique prefix. Each call looks up the folder again through
 * historyFolder.
 */
#include "files/ConfigHistory.h"

#include "files/AtomicFileWriter.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileCodec.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace telim {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSuffix = ".qcf";
constexpr const char* kInfoSuffix = ".info";
// The stamp is 8 date digits, a dash, 6 time digits, a dash and 3 millisecond digits; nameParts
// expects the dashes at positions 8 and 15.
constexpr std::size_t kStampLength = 19; // YYYYmmdd-HHMMSS-mmm
// The bare name is tried first, then -001 to -999, so one stamp, tag and sub-band has at most 1000
// names.
constexpr int kMaxCounter = 999;         // entries of one line within one millisecond

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

template <class Number> std::optional<Number> numberIn(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    // Trailing characters, an out-of-range value or an empty text give nullopt: "12x" fails and
    // "12" gives 12.
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return value;
}

// ---- Names: STAMP-TAG-sbN[-CCC].

struct NameParts {
    std::int64_t timeMs = 0;
    std::string tag;
    int subBand = 0;
};

std::string stampOf(std::int64_t timeMs) {
    std::int64_t seconds = timeMs / 1000;
    std::int64_t millis = timeMs % 1000;
    // Before the epoch, % gives a negative remainder: -1 ms becomes second -1 and millisecond 999,
    // so the three digits stay within 000 to 999.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const auto when = static_cast<std::time_t>(seconds);
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    // The stamp is in the process's local time zone; nameParts reads it back with mktime in that
    // same zone.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    char millisText[8];
    std::snprintf(millisText, sizeof millisText, "-%03d", static_cast<int>(millis));
    return std::string(text) + millisText;
}

std::optional<int> subBandPart(const std::string& part) {
    // Accepts "sb" followed by one or two digits: "sb5" gives 5 and "sb14" gives 14, while "sb"
    // and "sb123" do not match.
    if (part.size() < 3 || part.compare(0, 2, "sb") != 0 || !allDigits(part.substr(2)) ||
        part.size() > 4)
        return std::nullopt;
    return std::stoi(part.substr(2));
}

std::optional<NameParts> nameParts(const std::string& name) {
    if (name.size() < kStampLength + 2 || name[kStampLength] != '-') return std::nullopt;
    const std::string stamp = name.substr(0, kStampLength);
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const bool dash = i == 8 || i == 15;
        if (dash ? stamp[i] != '-' : std::isdigit(static_cast<unsigned char>(stamp[i])) == 0)
            return std::nullopt;
    }
    std::string rest = name.substr(kStampLength + 1);
    auto lastPart = [&rest]() {
        const auto dash = rest.rfind('-');
        return dash == std::string::npos ? std::string() : rest.substr(dash + 1);
    };
    auto dropLastPart = [&rest]() { rest.erase(rest.rfind('-')); };
    // Parts are taken from the right, so a tag may itself contain dashes. In STAMP-port3-sb5-002,
    // 002 is dropped as the counter, sb5 gives 5, and port3 is left as the tag.
    std::optional<int> subBand = subBandPart(lastPart());
    if (!subBand && allDigits(lastPart())) {
        dropLastPart(); // the counter
        subBand = subBandPart(lastPart());
    }
    if (!subBand) return std::nullopt;
    dropLastPart();
    // A name with no tag between the stamp and sbN is not one of the history's names.
    if (rest.empty()) return std::nullopt;

    std::tm local{};
    local.tm_year = std::stoi(stamp.substr(0, 4)) - 1900;
    local.tm_mon = std::stoi(stamp.substr(4, 2)) - 1;
    local.tm_mday = std::stoi(stamp.substr(6, 2));
    local.tm_hour = std::stoi(stamp.substr(9, 2));
    local.tm_min = std::stoi(stamp.substr(11, 2));
    local.tm_sec = std::stoi(stamp.substr(13, 2));
    // -1 lets mktime decide daylight saving for the local stamp; the milliseconds are added back
    // afterwards.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    return NameParts{static_cast<std::int64_t>(seconds) * 1000 + std::stoi(stamp.substr(16, 3)),
                     rest, *subBand};
}

// ---- The NAME.info file: key=value lines; backslash, CR and LF escaped in the values.

std::string escaped(const std::string& value) {
    std::string out;
    for (const char c : value) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string unescaped(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end is kept as it is. Any escape other than n or r yields its
        // second character, so a doubled backslash gives one backslash.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char c = value[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::string infoPathOf(const std::string& qcfPath) {
    // qcfPath must end in .qcf: its last four characters are replaced, so NAME.qcf becomes
    // NAME.info.
    return qcfPath.substr(0, qcfPath.size() - std::strlen(kSuffix)) + kInfoSuffix;
}

std::map<std::string, std::string> readInfo(const std::string& path) {
    std::map<std::string, std::string> values;
    // A missing or unreadable file gives an empty map, and entryOf then falls back to the name or
    // the data.
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const auto eq = text.find('=');
        // Lines with no "=" or an empty key are skipped, and a repeated key keeps its last value.
        // Only the first "=" splits, so a value may contain more.
        if (eq == std::string::npos || eq == 0) continue;
        values[text.substr(0, eq)] = unescaped(text.substr(eq + 1));
    }
    return values;
}

std::string infoText(const HistoryEntry& e) {
    // Free-text values are escaped so that each stays on one line. timeMs is the value read back;
    // time is only a readable copy.
    return "line=" + escaped(e.line.text()) + "\n" + "origin=" + escaped(e.origin) + "\n" +
           "subBand=" + std::to_string(e.subBand) + "\n" + "timeMs=" + std::to_string(e.timeMs) +
           "\n" + "time=" + historyIsoTime(e.timeMs) + "\n";
}

// ---- The folder.

bool makeFolder(const std::string& folder, std::string& problem) {
    std::error_code ec;
    // Parent folders get the default mode; only the history folder itself is made 0700. An
    // existing folder is accepted, and the stat below confirms it is a folder, following links.
    fs::create_directories(fs::path(folder).parent_path(), ec);
    if (ec) {
        problem = "the history folder " + folder + " cannot be made: " + ec.message();
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = "the history folder " + folder + " cannot be made: " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        problem = "the history folder " + folder + " is not a folder";
        return false;
    }
    return true;
}

std::int64_t modifiedMs(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    // 0 when the file cannot be examined; nanoseconds are cut to whole milliseconds.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

HistoryEntry entryOf(const std::string& path, const std::string& name) {
    HistoryEntry e;
    e.name = name;
    e.path = path;
    const auto info = readInfo(infoPathOf(path));
    const auto parts = nameParts(name);
    auto value = [&info](const char* key) -> const std::string* {
        const auto f = info.find(key);
        return f == info.end() ? nullptr : &f->second;
    };

    // Each field comes from the .info file first, then from the name. Time falls back to the
    // file's modification time, and the sub-band to reading the file itself.
    if (const std::string* v = value("timeMs"); v && numberIn<std::int64_t>(*v))
        e.timeMs = *numberIn<std::int64_t>(*v);
    else if (parts) e.timeMs = parts->timeMs;
    else e.timeMs = modifiedMs(path);

    if (const std::string* v = value("line")) e.line = HistoryLine::stored(*v);
    else if (parts && parts->tag.rfind("port", 0) == 0 && allDigits(parts->tag.substr(4)))
        e.line = HistoryLine::stored("--port " + parts->tag.substr(4));

    if (const std::string* v = value("subBand"); v && numberIn<int>(*v)) {
        e.subBand = *numberIn<int>(*v);
    } else if (parts) {
        e.subBand = parts->subBand;
    } else {
        // This last fallback reads and decodes the whole configuration file; a file that fails to
        // load leaves the sub-band unset.
        const ConfigFileResult read = ConfigFile::read(path);
        if (read.ok()) e.subBand = read.data().subBand;
    }

    if (const std::string* v = value("origin")) e.origin = *v;
    return e;
}

} // namespace

std::string historyFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // Only absolute paths count: a relative XDG_DATA_HOME is ignored and HOME is tried next. With
    // neither, the result is empty and every caller reports that.
    if (data && *data == '/') return (fs::path(data) / "telim" / "history").string();
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return (fs::path(home) / ".local/share/telim/history").string();
    return {};
}

std::optional<HistoryEntry> keepInHistory(const ConfigFileData& data, const HistoryLine& line,
                                          const std::string& origin, std::string& problem) {
    const auto now =
        std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return keepInHistory(data, line, origin, now.time_since_epoch().count(), problem);
}

std::optional<HistoryEntry> keepInHistory(const ConfigFileData& data, const HistoryLine& line,
                                          const std::string& origin, std::int64_t timeMs,
                                          std::string& problem) {
    const std::string folder = historyFolder();
    if (folder.empty()) {
        problem = "neither XDG_DATA_HOME nor HOME names a folder for the history";
        return std::nullopt;
    }
    // Checked before the folder is made, so a refused entry leaves nothing on disk and no name is
    // claimed.
    if (!ConfigFileCodec::canEncode(data)) {
        problem = "sub-band " + std::to_string(data.subBand) + " or port " +
                  std::to_string(data.port) + " cannot be stored in a configuration file";
        return std::nullopt;
    }
    if (!makeFolder(folder, problem)) return std::nullopt;

    // The name is taken by creating its .qcf file (O_EXCL): a keeper in another thread or
    // process that chose the same name goes on to the next counter.
    const std::string base =
        stampOf(timeMs) + "-" + line.nameTag() + "-sb" + std::to_string(data.subBand);
    HistoryEntry entry;
    // The loop ends as soon as a path is claimed; counter 0 uses the bare name.
    for (int counter = 0; entry.path.empty(); ++counter) {
        if (counter > kMaxCounter) {
            problem = "no free name for " + base + " in " + folder;
            return std::nullopt;
        }
        char suffix[8] = "";
        if (counter > 0) std::snprintf(suffix, sizeof suffix, "-%03d", counter);
        const std::string name = base + suffix;
        const std::string path = (fs::path(folder) / (name + kSuffix)).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // A name already taken, by this or another process, moves on to the next counter; any
        // other error ends the keeping.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            problem = path + ": " + std::strerror(errno);
            return std::nullopt;
        }
        ::close(fd);
        struct stat st {};
        // The claimed .qcf is given up when NAME.info already exists, so that older file is never
        // read as this entry's description.
        if (::lstat(infoPathOf(path).c_str(), &st) == 0) { // a left-over NAME.info stays
            ::unlink(path.c_str());
            continue;
        }
        entry.name = name;
        entry.path = path;
    }
    entry.timeMs = timeMs;
    entry.line = line;
    entry.subBand = data.subBand;
    entry.origin = origin;

    // ConfigFile::write renames its temporary file over the empty placeholder and so keeps its
    // 0600 bits. The .info is written only after the data is in place.
    FileWriteResult written = ConfigFile::write(entry.path, data);
    std::string failedPath = entry.path;
    if (written.ok) {
        written = AtomicFileWriter::write(infoPathOf(entry.path), infoText(entry));
        failedPath = infoPathOf(entry.path);
    }
    if (!written.ok) {
        ::unlink(entry.path.c_str());
        problem = failedPath + ": " + written.description;
        return std::nullopt;
    }
    return entry;
}

std::vector<HistoryEntry> historyEntries() {
    std::vector<HistoryEntry> out;
    const std::string folder = historyFolder();
    if (folder.empty()) return out;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        const std::string file = item.path().filename().string();
        // Only regular files ending in .qcf that have a name before the suffix count; .info files
        // and everything else are passed over.
        if (!endsWith(file, kSuffix) || file.size() == std::strlen(kSuffix) ||
            !item.is_regular_file(ec))
            continue;
        out.push_back(entryOf(item.path().string(), file.substr(0, file.size() - 4)));
    }
    std::sort(out.begin(), out.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
        // Newest first; equal times are ordered by name, also descending, so the order does not
        // depend on the order of the folder listing.
        return a.timeMs != b.timeMs ? a.timeMs > b.timeMs : a.name > b.name;
    });
    return out;
}

std::optional<HistoryEntry> findHistoryEntry(const std::string& nameOrPath, std::string& problem) {
    const std::string folder = historyFolder();
    if (folder.empty()) {
        problem = "neither XDG_DATA_HOME nor HOME names a folder for the history";
        return std::nullopt;
    }
    if (nameOrPath.empty()) {
        problem = "no entry named \"\"";
        return std::nullopt;
    }
    const std::vector<HistoryEntry> entries = historyEntries();
    // A path with a slash must be the .qcf or the .info of a listed entry. fs::equivalent compares
    // the files themselves, so relative paths and links match.
    if (nameOrPath.find('/') != std::string::npos) {
        std::error_code ec;
        for (const HistoryEntry& e : entries)
            if (fs::equivalent(nameOrPath, e.path, ec) ||
                fs::equivalent(nameOrPath, infoPathOf(e.path), ec))
                return e;
        problem = nameOrPath + " is not a file of the history (" + folder + ")";
        return std::nullopt;
    }

    std::string name = nameOrPath;
    // A trailing .qcf or .info is dropped, so the file name of either file finds its entry.
    for (const std::string end : {kSuffix, kInfoSuffix})
        if (endsWith(name, end) && name.size() > end.size()) name.resize(name.size() - end.size());
    std::vector<const HistoryEntry*> begun;
    for (const HistoryEntry& e : entries) {
        // An exact name wins over longer names that begin with it: with entries A-1 and A-12,
        // "A-1" finds A-1 rather than being ambiguous.
        if (e.name == name) return e;
        if (e.name.rfind(name, 0) == 0) begun.push_back(&e);
    }
    // A single name beginning with the text is enough. Several give their count and the first
    // three in sorted order, then "...".
    if (begun.size() == 1) return *begun.front();
    if (begun.empty()) {
        problem =
            "no entry of the history in " + folder + " has a name that is or begins with " + name;
        return std::nullopt;
    }
    problem = std::to_string(begun.size()) + " entries begin with " + name + ":";
    constexpr std::size_t kShown = 3;
    for (std::size_t i = 0; i < begun.size() && i < kShown; ++i)
        problem += " " + begun[i]->name;
    if (begun.size() > kShown) problem += " ...";
    problem += "; give more of the name";
    return std::nullopt;
}

bool historyEntryOnLine(const HistoryEntry& entry, const HistoryLine& line) {
    if (line.isUnknown()) return false;
    if (!entry.line.isUnknown()) return entry.line == line;
    // An entry whose stored text names no line never matches; only an entry with no line text at
    // all is judged by the tag in its name.
    if (!entry.line.text().empty()) return false; // it keeps text that names no line
    // Without its .info file an entry tells its line by its name only.
    const auto parts = nameParts(entry.name);
    return parts && parts->tag == line.nameTag();
}

std::string historyTimeText(std::int64_t timeMs) {
    // Milliseconds are dropped; the text shows local time to the second.
    const auto when = static_cast<std::time_t>(timeMs / 1000);
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string historyIsoTime(std::int64_t timeMs) {
    const auto when = static_cast<std::time_t>(timeMs / 1000);
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string iso = text; // the offset as +HH:MM
    // strftime gives the offset as +HHMM; inserting a colon before its last two digits turns +0200
    // into +02:00.
    if (iso.size() >= 5) iso.insert(iso.size() - 2, ":");
    return iso;
}

bool historyEntryIsRemote(const HistoryEntry& entry) {
    // An entry counts as remote whenever its origin text contains "remote" anywhere.
    return entry.origin.find("remote") != std::string::npos;
}

} // namespace telim
