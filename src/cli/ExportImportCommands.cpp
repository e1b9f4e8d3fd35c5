/*
 * Converts .qcf configurations to and from JSON and CSV exports. Export reads a file and writes
 * every field as text, along with raw hex: the file's head and each channel record. Import parses
 * either format into Imported. It then rebuilds the configuration line from the raw hex alone, and
 * replays only the field values that differ from that line through a ConfigurationEditor, in a
 * fixed stage order. Global values other than the port must match the raw line. The file is
 * written directly when there are no edits, or through the editor's saveAs when there are.
 */
#include "cli/ExportImportCommands.h"

#include "cli/ConfigurationEditor.h"
#include "cli/ConfigurationReport.h"
#include "cli/JsonReader.h"
#include "cli/Options.h"
#include "cli/SaveAs.h"
#include "engine/FieldDifferences.h"
#include "files/AtomicFileWriter.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileCodec.h"
#include "files/RegularFile.h"
#include "model/Bytes.h"
#include "model/Numbers.h"
#include "model/TextCase.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <vector>

namespace telim {

namespace {

constexpr int kChannels = ChannelTable::kChannels;
/// An export is a few kilobytes: anything over this is not one.
constexpr std::size_t kMaxInputBytes = 1 << 20;
// Each stored byte is written as two hex digits, e.g. byte 0x0A becomes "0A".
constexpr std::size_t kRecordHexDigits = 2 * ConfigFileData::kStoredBytes;

/// Keys `show --json` prints beside the fields, computed from them ("rxHz"): read, never
/// written.
bool isReadOnlyKey(std::string_view key) {
    // A key is read-only when it equals the extraName of any schema field; fields without an
    // extraName never match.
    const auto& schema = channelSchema();
    return std::any_of(schema.begin(), schema.end(), [&](const SchemaField& f) {
        return f.extraName != nullptr && key == f.extraName;
    });
}

bool isGlobalField(std::string_view name) {
    const auto& names = telim::globalFieldNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string globalFieldList() {
    std::string names;
    for (const std::string& name : telim::globalFieldNames())
        names += std::string(names.empty() ? "" : ", ") + name;
    return names;
}

// ---- what both formats carry --------------------------------------------------------------

/// The start of the file's line: "qCfFoRmAt", the sub-band in two digits, the port.
std::string headRaw(const ConfigFileData& data) {
    const std::string line = ConfigFileCodec::encodeLine(data);
    // Drops the trailing kHexChars record digits of the encoded line, leaving only the head: the
    // magic, the sub-band and the port.
    return line.substr(0, line.size() - ConfigFileCodec::kHexChars);
}

std::string recordRaw(const ConfigFileData& data, int c) {
    const auto& rec = data.records[static_cast<std::size_t>(c)];
    return hexUpper(Bytes(rec.begin(), rec.end()));
}

/// A field's value as an export writes it: a code without text is left out.
std::optional<std::string> exportedText(const SchemaField& f, const ConfigurationReport& report,
                                        int c) {
    std::string text = report.text(f, c);
    // rfind at position 0 is a prefix test, so only text beginning with "code " is left out.
    if (text.rfind("code ", 0) == 0) return std::nullopt;
    return text;
}

/// What an import file holds: the raw text, and the values given (absent: as stored).
struct Imported {
    // head and raw hold the raw hex texts; globals and fields hold given values keyed by name, one
    // map per channel.
    std::optional<std::string> head;
    std::array<std::optional<std::string>, kChannels> raw;
    std::map<std::string, std::string> globals;
    std::array<std::map<std::string, std::string>, kChannels> fields;
};

// ---- export --------------------------------------------------------------------------------

std::string exportJson(const ConfigFileData& data) {
    // Starts from the report's JSON and adds a "raw" hex string to each channel and at the top, so
    // an import can rebuild the bytes.
    Json object = ConfigurationReport(data).json();
    for (int c = 0; c < kChannels; ++c)
        object["channels"][static_cast<std::size_t>(c)]["raw"] = recordRaw(data, c);
    object["raw"] = headRaw(data);
    return jsonText(object, 2) + "\n";
}

std::string csvCell(const std::string& text) {
    // Quotes only cells holding a comma, quote or line break, doubling inner quotes: he said "x"
    // becomes "he said ""x""".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string exportCsv(const ConfigFileData& data) {
    const ConfigurationReport report(data);
    std::vector<std::string> header{"channel"};
    for (const std::string& name : globalFieldNames())
        header.push_back(name);
    for (const SchemaField* f : channelFields())
        header.emplace_back(f->name);
    header.emplace_back("raw");

    std::vector<std::vector<std::string>> rows{header};
    // The row "file" holds the global values, empty cells under the channel columns, and the
    // head's raw text.
    std::vector<std::string> file{"file"};
    for (const std::string& name : globalFieldNames())
        file.push_back(globalFieldText(data, name));
    // Pads one empty cell per channel field column so the file row matches the header's width.
    file.resize(file.size() + channelFields().size());
    file.push_back(headRaw(data));
    rows.push_back(file);
    for (int c = 0; c < kChannels; ++c) {
        std::vector<std::string> row{std::to_string(c + 1)};
        // Channel rows leave the global columns empty; import skips empty cells, so these pads
        // never count as misplaced values.
        row.resize(row.size() + globalFieldNames().size());
        for (const SchemaField* f : channelFields())
            row.push_back(exportedText(*f, report, c).value_or(""));
        row.push_back(recordRaw(data, c));
        rows.push_back(row);
    }
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            out += (i > 0 ? "," : "") + csvCell(row[i]);
        // Rows end in CR LF.
        out += "\r\n";
    }
    return out;
}

// ---- reading the input ---------------------------------------------------------------------

bool readInput(const std::string& path, std::string& text, std::ostream& err) {
    const OpenedFile opened = openRegularFile(path);
    if (opened.file == nullptr) {
        err << path << ": "
            << (opened.notRegular ? kNotRegularFileMessage : std::strerror(opened.errorNumber))
            << "\n";
        return false;
    }
    // Reads in 64 KiB chunks; a chunk shorter than the buffer means end of file or an error, and
    // ferror tells the two apart.
    std::vector<char> buffer(64 * 1024);
    bool failed = false;
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), opened.file);
        text.append(buffer.data(), n);
        // Stops once the text passes the limit, so at most one chunk beyond kMaxInputBytes is ever
        // held.
        if (text.size() > kMaxInputBytes) break;
        if (n < buffer.size()) {
            failed = std::ferror(opened.file) != 0;
            break;
        }
    }
    // errno is saved before fclose, which may change it.
    const int readError = errno;
    std::fclose(opened.file);
    if (failed) {
        err << path << ": " << std::strerror(readError) << "\n";
        return false;
    }
    if (text.size() > kMaxInputBytes) {
        err << path << ": larger than 1 MiB: not an exported configuration\n";
        return false;
    }
    return true;
}

/// A JSON scalar as text (a number as the JSON library writes it); nullopt for null; sets
/// `problem` for an array or object.
std::optional<std::string> scalarText(const Json& v, const std::string& where,
                                      std::string& problem) {
    // null means not given; strings are returned as they are; numbers and booleans are returned as
    // the library's JSON text, e.g. true as "true".
    if (v.is_null()) return std::nullopt;
    if (v.is_string()) return v.get<std::string>();
    if (v.is_primitive()) return jsonText(v);
    problem = where + ": a value is expected, not an array or an object";
    return std::nullopt;
}

std::optional<std::string> rawText(const Json& v, const std::string& where, std::string& problem) {
    // A null raw counts as absent with no problem; any other non-string sets problem.
    if (v.is_string()) return v.get<std::string>();
    if (!v.is_null()) problem = where + ": raw is a string of hexadecimal digits";
    return std::nullopt;
}

bool fromJson(const std::string& text, Imported& in, std::string& problem) {
    JsonError error;
    const std::optional<Json> top = readJson(text, error);
    if (!top) {
        problem = error.text();
        return false;
    }
    if (!top->is_object()) {
        problem = "the JSON is not an object (export writes one)";
        return false;
    }
    const Json* channels = nullptr;
    // Stops at the first member that sets problem. The channels member is only remembered here and
    // checked after the loop, so key order does not matter.
    for (const auto& member : top->items()) {
        const std::string& key = member.key();
        const Json& value = member.value();
        if (key == "channels") {
            channels = &value;
        } else if (key == "raw") {
            in.head = rawText(value, "raw", problem);
        } else if (isGlobalField(key)) {
            if (auto t = scalarText(value, key, problem)) in.globals[key] = *t;
        } else {
            problem =
                "unknown key \"" + key + "\" (the keys: " + globalFieldList() + ", channels, raw)";
        }
        if (!problem.empty()) return false;
    }
    // Exactly kChannels entries are required; a missing, non-array or wrongly sized "channels"
    // fails.
    if (channels == nullptr || !channels->is_array() || channels->size() != kChannels) {
        problem = "\"channels\" must be an array of the 6 channels";
        return false;
    }
    for (int c = 0; c < kChannels; ++c) {
        const Json& channel = (*channels)[static_cast<std::size_t>(c)];
        const std::string where = "channel " + std::to_string(c + 1);
        if (!channel.is_object()) {
            problem = where + ": not an object";
            return false;
        }
        for (const auto& member : channel.items()) {
            const std::string& key = member.key();
            const Json& value = member.value();
            if (key == "raw") {
                in.raw[static_cast<std::size_t>(c)] = rawText(value, where, problem);
            } else if (findChannelField(key) != nullptr) {
                if (auto t = scalarText(value, where + " " + key, problem))
                    in.fields[static_cast<std::size_t>(c)][key] = *t;
            } else if (!isReadOnlyKey(key)) {
                problem = where + ": unknown key \"" + key +
                          "\" (the keys: " + channelFieldNames() + ", raw)";
            }
            if (!problem.empty()) return false;
        }
    }
    return true;
}

struct CsvRow {
    // The line the row starts on, used in messages; a quoted cell spanning lines makes later rows
    // start further down.
    int line = 0;
    std::vector<std::string> cells;
};

/// Splits CSV text into rows (RFC 4180: commas, double quotes doubled inside quoted
/// cells, CR LF or LF line ends). Blank lines are skipped.
bool splitCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& problem) {
    // Spreadsheets write a byte-order mark before UTF-8 CSV.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::size_t i = 0;
    int line = 1;
    while (i < text.size()) {
        CsvRow row;
        row.line = line;
        for (;;) {
            std::string cell;
            // Quoted cell: a doubled quote adds one quote, and a single quote closes the cell.
            // Line breaks inside are kept, and they advance the line count.
            if (i < text.size() && text[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        problem =
                            "line " + std::to_string(row.line) + ": a quoted cell is not closed";
                        return false;
                    }
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            cell += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n') ++line;
                    cell += text[i++];
                }
                // After the closing quote only a comma, CR, LF or the end of the text may follow.
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    problem = "line " + std::to_string(line) +
                              ": text after the closing double quote of a cell";
                    return false;
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    if (text[i] == '"') {
                        problem = "line " + std::to_string(line) +
                                  ": a double quote inside a cell that does not start with one";
                        return false;
                    }
                    cell += text[i++];
                }
            }
            row.cells.push_back(std::move(cell));
            // A comma starts another cell in the same row; anything else ends the row.
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        // CR, LF and CR LF each end a row, so a line of one row never spills into the next.
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
        ++line;
        // A row is blank only when it has one empty cell, e.g. an empty line or a lone ""; a line
        // of ",," has three cells and is kept.
        const bool blank = row.cells.size() == 1 && row.cells[0].empty();
        if (!blank) rows.push_back(std::move(row));
    }
    return true;
}

std::string trimmedCell(const std::string& s) {
    // Only spaces and tabs are trimmed: "  3\t" becomes "3", and all blanks become "".
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool fromCsv(const std::string& text, Imported& in, std::string& problem) {
    std::vector<CsvRow> rows;
    if (!splitCsv(text, rows, problem)) return false;
    if (rows.empty()) {
        problem = "no header row";
        return false;
    }
    const std::vector<std::string>& header = rows[0].cells;
    // rows is non-empty and every row holds at least one cell, so header[0] exists.
    if (header[0] != "channel") {
        problem = "line " + std::to_string(rows[0].line) +
                  ": the header row must start with the column 'channel'";
        return false;
    }
    for (std::size_t k = 0; k < header.size(); ++k) {
        const std::string& name = header[k];
        // A name already present among the columns before k is a duplicate.
        if (std::find(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(k), name) !=
            header.begin() + static_cast<std::ptrdiff_t>(k)) {
            problem = "the column '" + name + "' appears twice";
            return false;
        }
        if (name != "channel" && name != "raw" && !isGlobalField(name) && !findChannelField(name) &&
            !isReadOnlyKey(name)) {
            problem = "unknown column '" + name + "' (the columns: channel, " + globalFieldList() +
                      ", " + channelFieldNames() + ", raw)";
            return false;
        }
    }
    bool haveFile = false;
    std::array<bool, kChannels> haveChannel{};
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        const std::string at = "line " + std::to_string(row.line);
        // Every row must have exactly as many cells as the header.
        if (row.cells.size() != header.size()) {
            problem = at + ": " + std::to_string(row.cells.size()) + " cells, the header has " +
                      std::to_string(header.size());
            return false;
        }
        const std::string key = trimmedCell(row.cells[0]);
        const bool fileRow = key == "file";
        int c = -1;
        if (!fileRow) {
            // The channel key must be a single digit from 1 to 6 after trimming: " 2 " is accepted
            // and "02" is not.
            if (key.size() != 1 || key[0] < '1' || key[0] > '6') {
                problem = at + ": the channel is 'file' or 1 to 6, not '" + key + "'";
                return false;
            }
            c = key[0] - '1';
        }
        // Points at the seen flag for this row's key, so a second row for the same channel or a
        // second "file" row fails.
        bool& seen = fileRow ? haveFile : haveChannel[static_cast<std::size_t>(c)];
        if (seen) {
            problem = at + ": a second row '" + key + "'";
            return false;
        }
        seen = true;
        for (std::size_t k = 1; k < header.size(); ++k) {
            const std::string& name = header[k];
            const std::string value = trimmedCell(row.cells[k]);
            // Empty cells mean "keep the stored value", and read-only columns are skipped whatever
            // they hold.
            if (value.empty() || isReadOnlyKey(name)) continue;
            const bool global = isGlobalField(name);
            if (name == "raw") {
                if (fileRow) in.head = value;
                else in.raw[static_cast<std::size_t>(c)] = value;
            } else if (global != fileRow) {
                problem = at + ": " + name + " belongs in " +
                          (global ? "the row 'file'" : "a channel's row");
                return false;
            } else if (global) {
                in.globals[name] = value;
            } else {
                in.fields[static_cast<std::size_t>(c)][name] = value;
            }
        }
    }
    // The file row and every channel row must all be present.
    if (!haveFile) {
        problem = "no row 'file' (it carries subBand, port, spacing25, secondFamily)";
        return false;
    }
    for (int c = 0; c < kChannels; ++c) {
        if (!haveChannel[static_cast<std::size_t>(c)]) {
            problem = "no row for channel " + std::to_string(c + 1);
            return false;
        }
    }
    return true;
}

// ---- import --------------------------------------------------------------------------------

/// "true" or "false" for the words a flag may be written with.
std::optional<std::string> flagWord(const std::string& word) {
    // Comparison ignores letter case, so "Yes", "ON" and "1" all give "true".
    const std::string w = asciiLower(word);
    if (w == "true" || w == "yes" || w == "on" || w == "1") return "true";
    if (w == "false" || w == "no" || w == "off" || w == "0") return "false";
    return std::nullopt;
}

bool isHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string upper(std::string s) {
    // Hex given in lower case is accepted and written upper case.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

/// The configuration line the raw text makes; "" with `problem` when it makes none.
std::string rawLine(const Imported& in, std::string& problem) {
    if (!in.head) {
        problem = "no raw at the top (the file row): export writes it";
        return {};
    }
    const std::string& head = *in.head;
    const std::string_view magic = ConfigFileCodec::kMagic;
    const std::string_view numbers =
        std::string_view(head).substr(std::min(head.size(), magic.size()));
    // The head must be the magic followed by 3 or 4 digits, e.g. magic + "0712" for sub-band 07
    // and port 12.
    if (head.compare(0, magic.size(), magic) != 0 || numbers.size() < 3 || numbers.size() > 4 ||
        !isAllDigits(numbers)) {
        problem = "raw at the top: '" + std::string(magic) +
                  "', the sub-band in two digits and the port are expected, not '" + head + "'";
        return {};
    }
    // The line is the head followed by each channel's record hex, in channel order; a missing or
    // malformed record fails the whole import.
    std::string line = head;
    for (int c = 0; c < kChannels; ++c) {
        const auto& raw = in.raw[static_cast<std::size_t>(c)];
        const std::string where = "channel " + std::to_string(c + 1) + " raw: ";
        if (!raw) {
            problem = where + "missing (export writes the channel's 22 bytes)";
            return {};
        }
        if (raw->size() != kRecordHexDigits || !isHex(*raw)) {
            problem = where + "the channel's 22 bytes as 44 hexadecimal digits are expected";
            return {};
        }
        line += upper(*raw);
    }
    return line;
}

struct Edit {
    // row is the zero-based channel index.
    int row;
    const SchemaField* field;
    std::string value; // normalized
};

/// The order the edits are entered in: active boxes cleared, option boxes cleared, option
/// boxes set, values, active boxes set. A box cleared first enables what it disabled; a
/// value entered before its channel joins an active group is still shown.
int editStage(const Edit& e) {
    // Stages: active false 0, flag false 1, flag true 2, any other value 3, active true 4.
    const bool on = e.value == "true";
    switch (e.field->entry) {
    case FieldEntry::Active: return on ? 4 : 0;
    case FieldEntry::Flag: return on ? 2 : 1;
    default: return 3;
    }
}

int importConfiguration(const Imported& in, const std::string& inName, const std::string& out,
                        bool force, std::ostream& err) {
    std::string problem;
    const std::string line = rawLine(in, problem);
    if (line.empty()) {
        err << inName << ": " << problem << "\n";
        return CommandDispatcher::kFailed;
    }
    // The raw line alone is the starting configuration; field values only change it through the
    // edits below.
    const ConfigFileResult parsed = ConfigFileCodec::parseLine(line);
    if (!parsed.ok()) {
        const ConfigFileError& e = parsed.error();
        // The status text is preferred, and the message box text is used when the status text is
        // empty.
        err << inName << ": raw: " << (e.statusText.empty() ? e.messageBoxText : e.statusText)
            << "\n";
        return CommandDispatcher::kFailed;
    }
    const ConfigFileData& start = parsed.data();
    const ConfigurationReport report(start);

    // The global values: only the port can change as the window changes it.
    std::optional<int> port;
    for (const auto& [name, given] : in.globals) {
        const std::string stored = globalFieldText(start, name);
        std::string value = given;
        // Values are normalized before comparing with the stored text: a flag word becomes "true"
        // or "false", and up to six digits lose leading zeros ("007" → "7"). The digit bound keeps
        // atoi within int range.
        if (name == "spacing25" || name == "secondFamily") {
            const auto flag = flagWord(given);
            if (!flag) {
                err << inName << ": " << name << ": '" << given << "' is not true or false\n";
                return CommandDispatcher::kFailed;
            }
            value = *flag;
        } else if (isAllDigits(given) && given.size() <= 6) {
            value = std::to_string(std::atoi(given.c_str()));
        } else {
            err << inName << ": " << name << ": '" << given << "' is not a number\n";
            return CommandDispatcher::kFailed;
        }
        // A value equal to the stored one is no change; any other changed global fails, and a
        // changed port is remembered.
        if (value == stored) continue;
        if (name != "port") {
            err << inName << ": " << name << ": " << stored << " -> " << given
                << " cannot be imported: the window's menu for it starts again from the "
                   "defaults (telimctl defaults)\n";
            return CommandDispatcher::kFailed;
        }
        port = std::atoi(value.c_str());
    }

    std::vector<Edit> edits;
    for (int c = 0; c < kChannels; ++c) {
        for (const SchemaField* fp : channelFields()) {
            const SchemaField& f = *fp;
            const auto& given = in.fields[static_cast<std::size_t>(c)];
            const auto it = given.find(f.name);
            if (it == given.end()) continue;
            // normalizedValue sets problem when it rejects the given text.
            const auto value = normalizedValue(f, it->second, problem);
            if (!value) {
                err << inName << ": channel " << c + 1 << " " << f.name << ": " << problem << "\n";
                return CommandDispatcher::kFailed;
            }
            // Only values that differ from the raw line's report text become edits, so an unedited
            // export imports with no edits.
            if (*value != report.text(f, c)) edits.push_back({c, &f, *value});
        }
    }
    // stable_sort keeps channel and field order within each stage.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return editStage(a) < editStage(b); });

    // Taken as File/Open takes a file: the window's checks and messages.
    ConfigurationEditor editor(err);
    editor.load(start, inName);

    if (edits.empty() && !port) {
        // Nothing edited: the raw bytes as they were.
        if (const FileWriteResult w = ConfigFile::write(out, start); !w.ok) {
            err << out << ": " << w.description << "\n";
            return CommandDispatcher::kFailed;
        }
        return CommandDispatcher::kOk;
    }
    // The port is set before any field edit; each failure stops before saveAs, so nothing is
    // written.
    if (port && !editor.setPort(*port)) return CommandDispatcher::kFailed;
    for (const Edit& e : edits) {
        if (!editor.set(e.row, *e.field, e.value)) {
            err << "nothing was written\n";
            return CommandDispatcher::kFailed;
        }
    }
    return editor.saveAs(out, force) ? CommandDispatcher::kOk : CommandDispatcher::kFailed;
}

std::optional<std::string> outputOption(const Options& opts) {
    // -o is used when given; --output only when -o is absent.
    auto output = opts.value("-o");
    if (!output) output = opts.value("--output");
    return output;
}

} // namespace

int ExportCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    const Options opts(args, {"-o", "--output"}, {"--csv", "--json", "--force"});
    std::string problem = opts.error();
    if (problem.empty() && opts.positional().size() != 1)
        problem = opts.positional().empty() ? "FILE is required" : "one FILE only";
    // has equal to has means both or neither were given; exactly one format is required.
    if (problem.empty() && opts.has("--csv") == opts.has("--json"))
        problem = "give --csv or --json";
    if (!problem.empty()) {
        err << "telimctl export: " << problem << "\nusage: telimctl export " << kUsage << "\n";
        return CommandDispatcher::kUsage;
    }
    const std::string& path = opts.positional()[0];
    const auto output = outputOption(opts);
    if (output) {
        // The output target is checked before the input is read, so an unusable target stops the
        // command early.
        if (std::string p = outputFileProblem(*output, opts.has("--force")); !p.empty()) {
            err << p << "\n";
            return CommandDispatcher::kFailed;
        }
    }
    const ConfigFileResult result = ConfigFile::read(path);
    if (!result.ok()) {
        const ConfigFileError& e = result.error();
        err << path << ": " << (e.statusText.empty() ? e.messageBoxText : e.statusText) << "\n";
        return CommandDispatcher::kFailed;
    }
    const std::string text =
        opts.has("--csv") ? exportCsv(result.data()) : exportJson(result.data());
    if (output) {
        // With -o the text is written through AtomicFileWriter; otherwise it goes to out, and the
        // stream state after the flush gives the status.
        const FileWriteResult w = AtomicFileWriter::write(*output, text);
        if (!w.ok) err << *output << ": " << w.description << "\n";
        return w.ok ? CommandDispatcher::kOk : CommandDispatcher::kFailed;
    }
    out << text;
    out.flush();
    return out ? CommandDispatcher::kOk : CommandDispatcher::kFailed;
}

int ImportCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    (void)out;
    const Options opts(args, {"-o", "--output"}, {"--force"});
    const auto output = outputOption(opts);
    std::string problem = opts.error();
    if (problem.empty() && opts.positional().size() != 1)
        problem = opts.positional().empty() ? "IN is required" : "one IN file only";
    if (problem.empty() && !output) problem = "-o OUT.qcf is required";
    if (!problem.empty()) {
        err << "telimctl import: " << problem << "\nusage: telimctl import " << kUsage << "\n";
        return CommandDispatcher::kUsage;
    }
    const std::string& path = opts.positional()[0];
    const bool force = opts.has("--force");
    // The file written, and the name checked against --force, is the output name as
    // ConfigFile::completedName completes it.
    const std::string target = ConfigFile::completedName(*output);
    if (std::string p = outputFileProblem(target, force); !p.empty()) {
        err << p << "\n";
        return CommandDispatcher::kFailed;
    }
    std::string text;
    if (!readInput(path, text, err)) return CommandDispatcher::kFailed;
    // A .json or .csv extension (any letter case) decides the format. Otherwise text whose first
    // non-blank character is '{' is read as JSON, and anything else as CSV.
    bool json = endsWithIgnoringCase(path, ".json");
    if (!json && !endsWithIgnoringCase(path, ".csv")) {
        const auto first = text.find_first_not_of(" \t\r\n");
        json = first != std::string::npos && text[first] == '{';
    }
    Imported in;
    if (!(json ? fromJson(text, in, problem) : fromCsv(text, in, problem))) {
        err << path << ": " << problem << "\n";
        return CommandDispatcher::kFailed;
    }
    return importConfiguration(in, path, target, force, err);
}

} // namespace telim
