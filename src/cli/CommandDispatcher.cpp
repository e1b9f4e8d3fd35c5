/*
 * Keeps the registered sub-commands in order, dispatches a command line to the matching handler,
 * and formats the command list, usage lines and help texts for an 80-column terminal. wrapHelp
 * passes each line to wrapLine, which chooses a verbatim, hanging-indent or plain layout; the
 * plain and hanging-indent layouts end in wrapWords, a greedy word filler. usageOf also uses
 * wrapWords, after masking the blanks inside brackets so that groups are never split.
 */
#include "cli/CommandDispatcher.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace telim {

namespace {

// Example: indent 2 and "--port-number P" (15 characters) reach column 17 and are padded with 7
// blanks; an option reaching column 23 or more puts its description on the next line.
constexpr std::size_t kOptionColumn = 24;

/// Appends `words` to `out`, each line starting with `indent` (the first line's indent is
/// already written: `column` is where it stands).
void wrapWords(std::string& out, const std::string& words, std::size_t column, std::size_t indent,
               std::size_t width) {
    std::istringstream in(words);
    std::string word;
    bool lineEmpty = true;
    while (in >> word) {
        // Greedy fill: a word starts a new line only when the line already holds a word and the
        // blank plus the word would pass width, e.g. column 75 + 1 + 5 = 81 > 80; a word longer
        // than the width still stands alone and overflows.
        if (!lineEmpty && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    // Each paragraph ends in a newline; words that are all blank give just the newline.
    out += "\n";
}

std::string wrapLine(const std::string& line, std::size_t width) {
    // The count of leading blanks, clamped by min to the line's length when the line is all blank
    // (find gives npos).
    const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
    // Blank lines and lines indented four or more (examples) are copied as they are, never
    // wrapped.
    if (indent == line.size() || indent >= 4) return line + "\n";
    std::string out(indent, ' ');
    // "  --option ARG  what it does": the description hangs at the option column.
    const std::size_t gap = line[indent] == '-' ? line.find("  ", indent) : std::string::npos;
    if (gap != std::string::npos) {
        const std::string option = line.substr(indent, gap - indent);
        // The description starts at the first non-blank after the gap, so any run of two or more
        // blanks separates option and text.
        const std::string text = line.substr(line.find_first_not_of(' ', gap));
        out += option;
        std::size_t column = indent + option.size();
        // Example: indent 2 and "--port N" give column 10, padded with 14 blanks to 24; from
        // column 23 on, the description moves to a new line at column 24.
        if (column + 2 > kOptionColumn) {
            out += "\n" + std::string(kOptionColumn, ' ');
        } else {
            out += std::string(kOptionColumn - column, ' ');
        }
        wrapWords(out, text, kOptionColumn, kOptionColumn, width);
        return out;
    }
    // A plain paragraph's continuation lines keep its own indent.
    wrapWords(out, line.substr(indent), indent, indent, width);
    return out;
}

} // namespace

std::string wrapHelp(const std::string& text, std::size_t width) {
    std::string out;
    std::istringstream in(text);
    std::string line;
    // getline drops each newline and wrapLine adds one back, so a trailing newline in `text` adds
    // no empty line.
    while (std::getline(in, line))
        out += wrapLine(line, width);
    return out;
}

void CommandDispatcher::add(std::string name, std::string usage, std::string summary,
                            std::string help, Handler handler) {
    commands_.push_back({std::move(name), std::move(usage), std::move(summary), std::move(help),
                         std::move(handler)});
}

const CommandDispatcher::Command* CommandDispatcher::find(const std::string& name) const {
    const auto it = std::find_if(commands_.begin(), commands_.end(),
                                 [&](const Command& c) { return c.name == name; });
    return it == commands_.end() ? nullptr : &*it;
}

int CommandDispatcher::run(const Args& args, std::ostream& out, std::ostream& err) const {
    // An empty command line prints the list on err and is a usage error.
    if (args.empty()) {
        printUsage(err);
        return kUsage;
    }
    const std::string& name = args.front();
    // The help forms print on out and succeed; only an unknown name after "help" is an error.
    if (name == "help" || name == "--help" || name == "-h") {
        if (args.size() < 2) {
            printUsage(out);
            return kOk;
        }
        if (args[1] == "--all") {
            printAllHelp(out);
            return kOk;
        }
        if (find(args[1]) == nullptr) {
            err << program_ << ": no command '" << args[1] << "'\n";
            printUsage(err);
            return kUsage;
        }
        printHelp(args[1], out);
        return kOk;
    }
    const Command* command = find(name);
    if (command == nullptr) {
        err << program_ << ": unknown command '" << name << "'\n";
        printUsage(err);
        return kUsage;
    }
    const Args rest(args.begin() + 1, args.end());
    // --help or -h before a "--" shows the command's help instead of running it; after "--" they
    // reach the handler as ordinary arguments.
    for (const std::string& a : rest) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            printHelp(name, out);
            return kOk;
        }
    }
    return command->handler(rest, out, err);
}

void CommandDispatcher::printUsage(std::ostream& out) const {
    out << "usage: " << program_ << " COMMAND [OPTIONS]\n\ncommands:\n";
    // Summaries start in one column: two blanks, the name, then blanks up to the longest name plus
    // two; wrapped summary lines align under that column.
    std::size_t width = 0;
    for (const auto& c : commands_)
        width = std::max(width, c.name.size());
    for (const auto& c : commands_) {
        std::string line = "  " + c.name + std::string(width - c.name.size() + 2, ' ');
        std::string wrapped;
        wrapWords(wrapped, c.summary, line.size(), line.size(), 80);
        out << line << wrapped;
    }
    out << "\n'" << program_ << " help COMMAND' or '" << program_
        << " COMMAND --help' explains a command\nand each of its options.\n";
}

void CommandDispatcher::printHelp(const std::string& name, std::ostream& out) const {
    const Command* c = find(name);
    if (c == nullptr) return;
    out << usageOf(name) << "\n";
    if (!c->help.empty()) out << "\n" << wrapHelp(c->help);
}

void CommandDispatcher::printAllHelp(std::ostream& out) const {
    for (const auto& c : commands_) {
        // Names starting with "--" are left out of the full help.
        if (c.name.rfind("--", 0) == 0) continue;
        printHelp(c.name, out);
        out << "\n";
    }
}

std::string CommandDispatcher::usageOf(const std::string& name) const {
    const Command* c = find(name);
    if (c == nullptr) return "";
    std::string head = "usage: " + program_ + " " + c->name;
    if (c->usage.empty()) return head;
    // A group in brackets or parentheses ("[--port P]") is never cut.
    std::string usage = c->usage;
    // Blanks inside brackets or parentheses become '\x01' so that wrapWords treats each group as
    // one word, and are turned back into blanks afterwards; depth counts nesting, so "[--digi
    // A,B,...]" stays whole.
    int depth = 0;
    for (char& ch : usage) {
        depth += (ch == '[' || ch == '(') ? 1 : (ch == ']' || ch == ')') ? -1 : 0;
        if (ch == ' ' && depth > 0) ch = '\x01';
    }
    std::string out = head + " ";
    // Continuation lines align one column past "usage: PROGRAM NAME".
    wrapWords(out, usage, head.size() + 1, head.size() + 1, 80);
    out.pop_back(); // the newline
    std::replace(out.begin(), out.end(), '\x01', ' ');
    return out;
}

} // namespace telim
