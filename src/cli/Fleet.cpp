#include "cli/Fleet.h"

#include "cli/CommandDispatcher.h"
#include "cli/JsonText.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <thread>

#include <sys/ioctl.h>
#include <unistd.h>

namespace telim {

void LineProgress::setState(std::string state) {
    const std::lock_guard<std::mutex> lock(mutex_);
    state_ = std::move(state);
}

void LineProgress::setReason(std::string reason) {
    const std::lock_guard<std::mutex> lock(mutex_);
    reason_ = std::move(reason);
}

std::string LineProgress::reason() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return reason_;
}

std::string LineProgress::state() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

namespace {

constexpr auto kRedraw = std::chrono::milliseconds(100);

struct LineRun {
    LineTarget line;
    LineProgress progress;
    std::ostringstream out;
    std::ostringstream err;
    std::atomic<bool> done{false};
    int rc = 0;
};

bool stderrIsTerminal() {
    const char* term = std::getenv("TERM");
    return ::isatty(STDERR_FILENO) == 1 && term != nullptr && std::string(term) != "dumb";
}

/// True when the live table of `rows` rows (80 columns wide) can be drawn again in place on
/// standard error's terminal: it is taller than the table and at least 80 columns wide. A
/// size the terminal does not know (0) is taken to fit.
bool tableFitsTerminal(std::size_t rows) {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return true;
    const bool tallEnough = size.ws_row == 0 || rows < size.ws_row;
    const bool wideEnough = size.ws_col == 0 || size.ws_col >= 80;
    return tallEnough && wideEnough;
}

/// The last line said: what ended the line's work (the lines before it tell what came
/// first, a backup kept, say).
std::string lastLine(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
}

/// The word a line ends with: "done", "interrupted", "failed" (or the command's own).
std::string outcome(const LineRun& r, const FleetOptions& options) {
    if (options.describe) {
        std::string word = options.describe(r.rc);
        if (!word.empty()) return word;
    }
    if (r.rc == CommandDispatcher::kOk) return "done";
    if (r.rc == CommandDispatcher::kInterrupted) return "interrupted";
    return "failed";
}

std::string result(const LineRun& r, const FleetOptions& options) {
    if (!r.done) return "";
    const std::string word = outcome(r, options);
    const std::string said = r.progress.reason();
    const std::string why = said.empty() ? lastLine(r.err.str()) : said;
    return r.rc == CommandDispatcher::kOk || why.empty() ? word : word + ": " + why;
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() > width) text = text.substr(0, width - 1) + "~";
    return text + std::string(width - text.size(), ' ');
}

/// The live table: one row per line, drawn again in place.
class ProgressTable {
public:
    ProgressTable(std::ostream& err, const std::vector<std::unique_ptr<LineRun>>& runs,
                  const FleetOptions& options)
        : err_(err), runs_(runs), options_(options) {
        for (const auto& r : runs)
            labelWidth_ = std::max(labelWidth_, r->line.label().size());
    }
    void draw() {
        if (drawn_) err_ << "\x1b[" << runs_.size() << "A";
        for (const auto& r : runs_) {
            const std::string row =
                padded(r->line.label(), labelWidth_ + 2) + padded(r->progress.state(), 16) +
                padded(std::to_string(r->progress.bytes) + " bytes", 14) + result(*r, options_);
            err_ << "\r\x1b[2K" << padded(row, 79) << "\n";
        }
        err_.flush();
        drawn_ = true;
    }

private:
    std::ostream& err_;
    const std::vector<std::unique_ptr<LineRun>>& runs_;
    const FleetOptions& options_;
    std::size_t labelWidth_ = 0;
    bool drawn_ = false;
};

/// Prints a line for each change of state, for logs and pipes.
class ProgressLines {
public:
    ProgressLines(std::ostream& err, const std::vector<std::unique_ptr<LineRun>>& runs,
                  const FleetOptions& options)
        : err_(err), runs_(runs), options_(options), shown_(runs.size(), "waiting") {}
    void draw() {
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            const LineRun& r = *runs_[i];
            std::string now = r.done ? result(r, options_) : r.progress.state();
            if (now == shown_[i]) continue;
            shown_[i] = now;
            err_ << r.line.label() << ": " << now << "\n";
        }
        err_.flush();
    }

private:
    std::ostream& err_;
    const std::vector<std::unique_ptr<LineRun>>& runs_;
    const FleetOptions& options_;
    std::vector<std::string> shown_;
};

void printMessages(std::ostream& err, const LineRun& r) {
    std::istringstream lines(r.err.str());
    std::string line;
    while (std::getline(lines, line))
        err << r.line.label() << ": " << line << "\n";
}

void printJsonResults(std::ostream& out, const std::vector<std::unique_ptr<LineRun>>& runs) {
    out << "[\n";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const LineRun& r = *runs[i];
        std::string data = r.out.str();
        while (!data.empty() && (data.back() == '\n' || data.back() == ' '))
            data.pop_back();
        std::vector<std::string> messages;
        std::istringstream lines(r.err.str());
        for (std::string line; std::getline(lines, line);)
            messages.push_back(jsonString(line));
        out << "  {\"line\": " << jsonString(r.line.arguments())
            << ", \"label\": " << jsonString(r.line.label()) << ", \"exit\": " << r.rc
            << ", \"messages\": [";
        for (std::size_t m = 0; m < messages.size(); ++m)
            out << (m ? ", " : "") << messages[m];
        out << "],\n   \"result\": " << (data.empty() ? "null" : data) << "}"
            << (i + 1 < runs.size() ? "," : "") << "\n";
    }
    out << "]\n";
}

} // namespace

int runOnLines(const std::vector<LineTarget>& lines, const LineJob& job, std::ostream& out,
               std::ostream& err, const FleetOptions& options) {
    if (lines.size() == 1) {
        LineProgress progress;
        return job(lines.front(), progress, out, err);
    }
    std::vector<std::unique_ptr<LineRun>> runs;
    for (const LineTarget& line : lines) {
        runs.push_back(std::make_unique<LineRun>());
        runs.back()->line = line;
    }
    std::vector<std::thread> threads;
    threads.reserve(runs.size());
    for (auto& r : runs)
        threads.emplace_back([&job, run = r.get()] {
            run->rc = job(run->line, run->progress, run->out, run->err);
            run->done = true;
        });
    // A table that does not fit would scroll or wrap and be drawn over the wrong rows.
    const bool terminal = stderrIsTerminal() && tableFitsTerminal(runs.size());
    ProgressTable table(err, runs, options);
    ProgressLines plain(err, runs, options);
    const auto allDone = [&] {
        return std::all_of(runs.begin(), runs.end(), [](const auto& r) { return r->done.load(); });
    };
    for (;;) {
        const bool over = allDone();
        if (terminal) table.draw();
        else plain.draw();
        if (over) break;
        std::this_thread::sleep_for(kRedraw);
    }
    for (auto& t : threads)
        t.join();

    // What each line said, then its data, in the order the lines were given.
    std::size_t failed = 0;
    bool interrupted = false;
    bool allUsage = true;
    // "16 lines: 15 done, 1 failed (port 7)": how many ended each way, naming those that
    // did not succeed.
    std::vector<std::pair<std::string, std::vector<std::string>>> ends;
    for (const auto& r : runs) {
        // The table has shown how each line ended: on a terminal only the lines that did not
        // succeed say more; a log keeps everything.
        if (!terminal || r->rc != CommandDispatcher::kOk) printMessages(err, *r);
        const std::string word = outcome(*r, options);
        auto end =
            std::find_if(ends.begin(), ends.end(), [&](const auto& e) { return e.first == word; });
        if (end == ends.end()) end = ends.insert(ends.end(), {word, {}});
        end->second.push_back(r->line.label());
        failed += r->rc != CommandDispatcher::kOk ? 1 : 0;
        interrupted = interrupted || r->rc == CommandDispatcher::kInterrupted;
        allUsage = allUsage && r->rc == CommandDispatcher::kUsage;
    }
    if (options.json) {
        printJsonResults(out, runs);
    } else {
        for (const auto& r : runs) {
            const std::string data = r->out.str();
            if (data.empty()) continue;
            out << "# " << r->line.label() << "\n" << data;
            if (data.back() != '\n') out << "\n";
        }
    }
    out.flush();
    err << runs.size() << " lines:";
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const bool succeeded = ends[i].first == outcome(LineRun{}, options);
        err << (i ? ", " : " ") << ends[i].second.size() << " " << ends[i].first;
        if (succeeded) continue;
        for (std::size_t n = 0; n < ends[i].second.size(); ++n)
            err << (n ? ", " : " (") << ends[i].second[n];
        err << ")";
    }
    err << "\n";
    if (failed == 0) return CommandDispatcher::kOk;
    if (interrupted) return CommandDispatcher::kInterrupted;
    return allUsage ? CommandDispatcher::kUsage : CommandDispatcher::kFailed;
}

} // namespace telim
