// telimctl as a technician's script calls it, against simulated modems: data alone on
// standard output, the help of every command, many modems in one command, the history of
// backups and restore, write --verify, output files checked before the modem is spoken to,
// link tests (also ended by Ctrl+C), diff and the trace.
#include "TelimctlFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/ioctl.h>

using telim::e2e::channelData;
using telim::e2e::Clock;
using telim::e2e::environmentWith;
using telim::e2e::SimProcess;
using telim::e2e::slurp;
using telim::e2e::telimctlWithin;
using telim::e2e::TelimctlWithSim;
using telim::e2e::TimedRun;

namespace {

constexpr int kDeadlineMs = 60000; // only to end a hung run

/// A strict JSON check (RFC 8259, UTF-8): one value, nothing after it. The library takes a
/// zero byte for the end of the text.
bool validJson(const std::string& text) {
    return text.find('\0') == std::string::npos && nlohmann::json::accept(text);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(by, from);
        parts.push_back(text.substr(from, at - from));
        if (at == std::string::npos) return parts;
        from = at + by.size();
    }
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::size_t matches(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

/// Every capture of the first group of `pattern` in `text`.
std::vector<std::string> captures(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1]);
    return found;
}

/// The line of `text` that starts with `start`; empty when none does.
std::string lineStarting(const std::string& text, const std::string& start) {
    for (const std::string& line : linesOf(text))
        if (line.rfind(start, 0) == 0) return line;
    return {};
}

/// A simulator started for a test, with its device.
struct Modem {
    std::unique_ptr<SimProcess> sim;
    std::string dev;
};

Modem startModem(const std::vector<std::string>& args) {
    Modem m{std::make_unique<SimProcess>(args), {}};
    if (m.sim->started()) m.dev = m.sim->nextLine();
    return m;
}

/// Stops a simulator started with --save, so that the file holds its configuration.
void stopAndSave(Modem& m) {
    m.sim->signal(SIGTERM);
    EXPECT_EQ(m.sim->waitExit(5000), 0);
}

/// telimctl running in the background, to be signalled while it works: its standard
/// output is followed line by line.
class BackgroundCli {
public:
    BackgroundCli(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        std::vector<std::string> all{TELIMCTL_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> vars = env;
        std::vector<char*> envp;
        for (auto& v : vars)
            envp.push_back(v.data());
        for (char** e = environ; *e; ++e)
            envp.push_back(*e); // the first of a name wins: ours come first
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        ::close(err[1]);
        fds_[0] = {out[0], POLLIN, 0};
        fds_[1] = {err[0], POLLIN, 0};
    }
    ~BackgroundCli() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (const pollfd& p : fds_)
            if (p.fd >= 0) ::close(p.fd);
    }
    BackgroundCli(const BackgroundCli&) = delete;
    BackgroundCli& operator=(const BackgroundCli&) = delete;

    bool started() const { return pid_ > 0; }
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }
    void signal(int sig) { ::kill(pid_, sig); }

    /// Waits until a line of standard output starts with `start`; false at the deadline or
    /// when the output ended without one.
    bool waitForLine(const std::string& start, int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (!lineStarting(out_, start).size())
            if (!pump(until)) return false;
        return true;
    }

    /// Reads to the end and waits for the program: its exit code, -1 when a signal (or the
    /// deadline) ended it.
    int finish(int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (pump(until)) {
        }
        if (fds_[0].fd >= 0 || fds_[1].fd >= 0) ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Reads what comes on either pipe; false once both ended or at the deadline.
    bool pump(Clock::time_point until) {
        if (fds_[0].fd < 0 && fds_[1].fd < 0) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        if (::poll(fds_, 2, static_cast<int>(left)) < 0 && errno != EINTR) return false;
        std::string* texts[2] = {&out_, &err_};
        for (int i = 0; i < 2; ++i) {
            if (fds_[i].fd < 0 || fds_[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fds_[i].fd, buf, sizeof buf);
            if (n > 0) {
                texts[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds_[i].fd);
                fds_[i].fd = -1;
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    bool ended_ = false;
    pollfd fds_[2] = {{-1, 0, 0}, {-1, 0, 0}};
    std::string out_, err_;
};

class ScriptsAndFleets : public TelimctlWithSim {
protected:
    std::string data = path("data"); // XDG_DATA_HOME: the history of backups goes there

    TimedRun run(const std::vector<std::string>& args) const {
        return telimctlWithin(args, kDeadlineMs, {"XDG_DATA_HOME=" + data});
    }

    /// Runs several telimctl commands side by side, as independent modems allow.
    std::vector<TimedRun> runAll(const std::vector<std::vector<std::string>>& commands) const {
        std::vector<std::future<TimedRun>> running;
        for (const auto& args : commands)
            running.push_back(std::async(std::launch::async, [this, args] { return run(args); }));
        std::vector<TimedRun> done;
        for (auto& r : running)
            done.push_back(r.get());
        return done;
    }

    /// Runs groups of commands side by side, the commands of a group one after the other
    /// (those of one modem): the results in the order given.
    std::vector<TimedRun> runInTurn(const std::vector<std::vector<std::string>>& commands,
                                    const std::vector<std::string>& groups) const {
        std::map<std::string, std::vector<std::size_t>> order;
        for (std::size_t i = 0; i < commands.size(); ++i)
            order[groups[i]].push_back(i);
        std::vector<TimedRun> done(commands.size());
        std::vector<std::future<void>> running;
        for (const auto& group : order)
            running.push_back(std::async(std::launch::async, [&, indices = group.second] {
                for (const std::size_t i : indices)
                    done[i] = run(commands[i]);
            }));
        for (auto& r : running)
            r.get();
        return done;
    }

    /// A sub-band 9 configuration at 12.5 kHz (the simulator starts at 25 kHz), with the
    /// fields `sets` entered ("1.sysCode=12").
    std::string makeFile(const std::string& name, const std::vector<std::string>& sets = {}) {
        const std::string file = path(name);
        const TimedRun d = run({"defaults", "--sub-band", "9", "--spacing", "12.5", "-o", file});
        EXPECT_EQ(d.rc, 0) << d.err;
        if (!sets.empty()) {
            std::vector<std::string> args{"set", file};
            args.insert(args.end(), sets.begin(), sets.end());
            const TimedRun s = run(args);
            EXPECT_EQ(s.rc, 0) << s.err;
        }
        return file;
    }

    /// The channel data the modem on `dev` holds, read by telimctl.
    std::string heldBy(const std::string& dev) {
        const std::string file = path("held-" + std::to_string(++reads_) + ".qcf");
        const TimedRun r = run({"read", "--device", dev, "-o", file});
        EXPECT_EQ(r.rc, 0) << r.err;
        return channelData(file);
    }

    /// The history as `history --json` lists it: each entry's name, line and file.
    struct Entry {
        std::string name, line, file;
    };
    std::vector<Entry> history() {
        const TimedRun h = run({"history", "--json"});
        EXPECT_EQ(h.rc, 0) << h.err;
        EXPECT_TRUE(validJson(h.out)) << h.out;
        const auto names = captures(h.out, R"re("name": "([^"]*)")re");
        const auto lines = captures(h.out, R"re("line": "([^"]*)")re");
        const auto files = captures(h.out, R"re("path": "([^"]*)")re");
        EXPECT_EQ(names.size(), lines.size());
        EXPECT_EQ(names.size(), files.size());
        std::vector<Entry> entries;
        for (std::size_t i = 0; i < names.size() && i < lines.size() && i < files.size(); ++i)
            entries.push_back({names[i], lines[i], files[i]});
        return entries;
    }

private:
    int reads_ = 0;
};

// ---------------------------------------------------------------------------------------
// Standard output carries the data alone; the messages go to standard error.

TEST_F(ScriptsAndFleets, StandardOutputCarriesTheDataAlone) {
    Modem a = startModem({"--band", "9"});
    Modem b = startModem({"--band", "9"});
    Modem broken = startModem({"--band", "9", "--fault", "bad-checksum", "--fault-on", "read"});
    ASSERT_FALSE(a.dev.empty());
    ASSERT_FALSE(b.dev.empty());
    ASSERT_FALSE(broken.dev.empty());
    const std::string file = makeFile("mine.qcf");
    const auto runs = runAll({
        {"read", "--device", a.dev, "--json"},
        {"write", "--device", b.dev, file},
        {"read", "--device", broken.dev, "--json"},
    });
    const TimedRun &read = runs[0], &write = runs[1], &failed = runs[2];

    ASSERT_EQ(read.rc, 0) << read.err;
    EXPECT_TRUE(validJson(read.out)) << read.out;
    EXPECT_EQ(matches(read.out, R"("rxHz": \d+[,\n])"), 6u) << read.out;
    EXPECT_EQ(matches(read.out, R"("txHz": \d+[,\n])"), 6u) << read.out;
    EXPECT_EQ(read.err, "All Channels are succesfully read\n");

    EXPECT_EQ(write.rc, 0) << write.err;
    EXPECT_EQ(write.out, "");
    EXPECT_TRUE(has(write.err, "All channels are successfully written\n")) << write.err;

    // A read that fails prints no half of a document: nothing at all.
    EXPECT_EQ(failed.rc, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_TRUE(has(failed.err, "Checksum Error: not programmed radiomodem")) << failed.err;

    // Several modems: one JSON document for all, the progress on standard error.
    const TimedRun both = run({"read", "--device", a.dev + "," + b.dev, "--json"});
    ASSERT_EQ(both.rc, 0) << both.err;
    EXPECT_TRUE(validJson(both.out)) << both.out;
    EXPECT_EQ(matches(both.out, R"("rxHz": \d+[,\n])"), 12u) << both.out;
    EXPECT_TRUE(has(both.err, "2 lines: 2 done")) << both.err;
}

// ---------------------------------------------------------------------------------------
// Help: both ways the same, on standard output, within 80 columns, every option of the
// usage explained.

TEST(ScriptsAndFleetsHelp, EveryCommandExplainsItselfTheSameBothWays) {
    const TimedRun overview = telimctlWithin({"help"}, kDeadlineMs);
    ASSERT_EQ(overview.rc, 0) << overview.err;
    std::vector<std::string> commands;
    for (const std::string& line : linesOf(overview.out)) {
        std::smatch m;
        if (std::regex_match(line, m, std::regex("  ([-a-z]+)  +\\S.*"))) commands.push_back(m[1]);
    }
    for (const char* known : {"read", "write", "diff", "restore", "history", "link-test"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), known), commands.end()) << known;

    const auto columns = [](const std::string& line) {
        return std::count_if(line.begin(), line.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    for (const std::string& line : linesOf(overview.out))
        EXPECT_LE(columns(line), 80) << line;

    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const TimedRun asked = telimctlWithin({command, "--help"}, kDeadlineMs);
        const TimedRun helped = telimctlWithin({"help", command}, kDeadlineMs);
        EXPECT_EQ(asked.rc, 0) << asked.err;
        EXPECT_EQ(helped.rc, 0) << helped.err;
        EXPECT_EQ(asked.out, helped.out);
        EXPECT_EQ(asked.err, "");
        const std::string& text = asked.out;
        ASSERT_EQ(text.rfind("usage: telimctl " + command, 0), 0u) << text;
        for (const std::string& line : linesOf(text))
            EXPECT_LE(columns(line), 80) << line;

        // The usage runs to the first empty line; the rest explains it.
        const std::size_t blank = text.find("\n\n");
        ASSERT_NE(blank, std::string::npos) << text;
        const std::string usage = text.substr(0, blank), body = text.substr(blank);
        const std::regex option(R"((^|[\s\[(|])(--?[a-zA-Z][-a-zA-Z0-9]*))");
        for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
             it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[2];
            if (name == command) continue;
            EXPECT_TRUE(std::regex_search(
                body, std::regex("(^|[^-a-zA-Z0-9])" + name + "($|[^-a-zA-Z0-9])")))
                << name << " of the usage is not explained\n"
                << text;
        }
        // An existing trace file is refused with "use --force to replace it": a command
        // that offers --trace explains --force too.
        if (has(body, "--trace")) {
            EXPECT_TRUE(has(text, "--force")) << "--trace without --force\n" << text;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Many modems in one command.

TEST_F(ScriptsAndFleets, WriteAndReadManyModemsAtOnce) {
    Modem modems[3] = {startModem({"--band", "9"}), startModem({"--band", "9"}),
                       startModem({"--band", "9"})};
    for (const Modem& m : modems)
        ASSERT_FALSE(m.dev.empty());
    const std::string &a = modems[0].dev, &b = modems[1].dev, &c = modems[2].dev;
    const std::string mine = makeFile("mine.qcf");

    const TimedRun w = run({"write", "--device", a + "," + b + "," + c, "--verify", mine});
    ASSERT_EQ(w.rc, 0) << w.err;
    EXPECT_EQ(w.out, "");
    EXPECT_EQ(linesOf(w.err).back(), "3 lines: 3 done") << w.err;
    for (const std::string& dev : {a, b, c})
        EXPECT_TRUE(has(w.err, dev + ": Verified: the modem holds what was written")) << w.err;
    // A backup for each modem, under its own line.
    std::multiset<std::string> lines;
    for (const auto& e : history())
        lines.insert(e.line);
    EXPECT_EQ(lines,
              (std::multiset<std::string>{"--device " + a, "--device " + b, "--device " + c}));

    // Read them all into a file each: {port} is the device's name.
    const std::filesystem::path into = dir / "site";
    std::filesystem::create_directory(into);
    const TimedRun r =
        run({"read", "--device", a + "," + b + "," + c, "-o", (into / "m-{port}.qcf").string()});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(into)) {
        names.insert(e.path().filename().string());
        EXPECT_EQ(channelData(e.path().string()), channelData(mine)) << e.path();
    }
    EXPECT_EQ(names.size(), 3u);
    for (const std::string& dev : {a, b, c})
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return has(n, std::filesystem::path(dev).filename().string());
        })) << dev;

    // Without {port} two modems would write one file: refused before anything is done.
    const TimedRun clash = run({"read", "--device", a + "," + b, "-o", path("one.qcf")});
    EXPECT_EQ(clash.rc, 2);
    EXPECT_TRUE(has(clash.err, "{port}")) << clash.err;
    EXPECT_FALSE(std::filesystem::exists(path("one.qcf")));
}

// One line failing does not stop the others; the summary names each line that failed, and
// each line's progress says why it failed.
TEST_F(ScriptsAndFleets, AFleetWithFailingLinesWritesTheOthersAndNamesTheFailed) {
    Modem good1 = startModem({"--band", "9"});
    Modem good2 = startModem({"--band", "9"});
    Modem mismatch = startModem({"--band", "9", "--fault", "wrong-band", "--fault-on", "write"});
    Modem unreadable = startModem({"--band", "9", "--fault", "bad-checksum", "--fault-on", "read",
                                   "--save", path("unreadable.qcf")});
    for (const Modem* m : {&good1, &good2, &mismatch, &unreadable})
        ASSERT_FALSE(m->dev.empty());
    const std::string missing = path("no-such-tty");
    const std::string other = makeFile("other.qcf", {"1.sysCode=12"});

    const TimedRun w = run(
        {"write", "--verify", "--device",
         good1.dev + "," + missing + "," + good2.dev + "," + mismatch.dev + "," + unreadable.dev,
         other});
    EXPECT_EQ(w.rc, 1) << w.err;
    EXPECT_EQ(w.out, "");
    const std::string summary = linesOf(w.err).back();
    const std::string head = "5 lines: 2 done, 3 failed (";
    ASSERT_EQ(summary.rfind(head, 0), 0u) << w.err;
    const auto named = split(summary.substr(head.size(), summary.size() - head.size() - 1), ", ");
    EXPECT_EQ(std::set<std::string>(named.begin(), named.end()),
              (std::set<std::string>{missing, mismatch.dev, unreadable.dev}))
        << summary;

    EXPECT_EQ(heldBy(good1.dev), channelData(other));
    EXPECT_EQ(heldBy(good2.dev), channelData(other));
    stopAndSave(unreadable); // written, only its read-back failed
    EXPECT_EQ(channelData(path("unreadable.qcf")), channelData(other));

    const struct {
        std::string label;
        const char* why;
    } failures[] = {
        {missing, "Device unavailable, change serial port"},
        {mismatch.dev, "Bands do not match"},
        {unreadable.dev, "Verify failed"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.label);
        EXPECT_TRUE(has(w.err, f.label + ": " + f.why)) << w.err;
        // The progress line a log shows: "LINE: failed: " and the cause, not a message
        // that came before it.
        const std::string progress = lineStarting(w.err, f.label + ": failed: ");
        EXPECT_TRUE(has(progress, f.why)) << "progress line: " << progress << "\n" << w.err;
    }
}

namespace {

/// What telimctl `args` wrote on its standard error, a terminal (TERM=xterm) `rows` by
/// `cols` in size (0: a size the terminal does not know); standard output is dropped.
std::string stderrOnTerminal(std::vector<std::string> args, unsigned short rows,
                             unsigned short cols) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return "no terminal";
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname(master) == nullptr) {
        ::close(master);
        return "no terminal";
    }
    const std::string terminal = ::ptsname(master);
    winsize size{};
    size.ws_row = rows;
    size.ws_col = cols;
    ::ioctl(master, TIOCSWINSZ, &size);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
    args.insert(args.begin(), TELIMCTL_PATH);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> vars{"TERM=xterm"};
    const std::vector<char*> envp = environmentWith(vars);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    std::string shown;
    if (spawned == 0) {
        // Until the program has closed the terminal (EIO), or a deadline for a hung run.
        const auto until = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
        for (;;) {
            pollfd p{master, POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) {
                ::kill(pid, SIGKILL);
                break;
            }
            if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
            char buf[4096];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) shown.append(buf, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR) break;
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(master);
    return shown;
}

} // namespace

TEST(ScriptsAndFleetsProgress, TheLiveTableIsDrawnOnlyOnATerminalWithRoomForIt) {
    // Four lines that fail at once (no such devices): the progress shows all the same.
    const telim::test::TempFolder folder;
    std::string devices;
    for (const char* name : {"a", "b", "c", "d"})
        devices += (devices.empty() ? "" : ",") + folder.file(std::string("no-tty-") + name);
    const struct {
        const char* name;
        unsigned short rows, cols;
        bool table;
    } cases[] = {
        {"room enough", 40, 100, true},
        {"size unknown", 0, 0, true},
        {"fewer rows than lines", 4, 100, false},
        {"narrower than a row", 40, 60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = stderrOnTerminal({"read", "--device", devices}, c.rows, c.cols);
        const bool redrawn = shown.find("\x1b[2K") != std::string::npos;
        EXPECT_EQ(redrawn, c.table) << shown;
        if (!c.table) {
            EXPECT_NE(shown.find(folder.file("no-tty-d") + ": failed: "), std::string::npos)
                << shown;
        }
        EXPECT_NE(shown.find("4 lines: 4 failed ("), std::string::npos) << shown;
    }
}

// ---------------------------------------------------------------------------------------
// Backups before writes, and restore.

TEST_F(ScriptsAndFleets, AWriteKeepsWhatTheModemHeldAndRestorePutsItBack) {
    const std::string original = makeFile("original.qcf", {"1.sysCode=33", "1.tarAdr=7"});
    Modem modem = startModem({"--file", original});
    Modem unprogrammed = startModem({"--band", "9", "--fault", "bad-checksum", "--fault-on", "read",
                                     "--save", path("unprogrammed.qcf")});
    ASSERT_FALSE(modem.dev.empty());
    ASSERT_FALSE(unprogrammed.dev.empty());
    const std::string mine = makeFile("mine.qcf");
    const std::string other = makeFile("other.qcf", {"1.sysCode=12"});

    const auto writes = runAll(
        {{"write", "--device", modem.dev, mine}, {"write", "--device", unprogrammed.dev, mine}});
    const TimedRun &w = writes[0], &blind = writes[1];
    ASSERT_EQ(w.rc, 0) << w.err;
    auto entries = history();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].line, "--device " + modem.dev);
    EXPECT_TRUE(has(w.err, "Backup kept: " + entries[0].name)) << w.err;
    EXPECT_EQ(channelData(entries[0].file), channelData(original));
    const std::string kept = entries[0].name;

    // A modem whose configuration cannot be read is written all the same, without backup.
    EXPECT_EQ(blind.rc, 0) << blind.err;
    EXPECT_TRUE(has(blind.err, "No backup was kept: the modem's configuration could not be read "
                               "(Checksum Error: not programmed radiomodem)"))
        << blind.err;
    stopAndSave(unprogrammed);
    EXPECT_EQ(channelData(path("unprogrammed.qcf")), channelData(mine));

    // --no-backup keeps nothing.
    const TimedRun nb = run({"write", "--device", modem.dev, "--no-backup", other});
    ASSERT_EQ(nb.rc, 0) << nb.err;
    EXPECT_FALSE(has(nb.err, "Backup kept")) << nb.err;
    EXPECT_EQ(history().size(), 1u);
    EXPECT_EQ(heldBy(modem.dev), channelData(other));

    // restore: to the entry's own line, keeping what it replaces first.
    const TimedRun r = run({"restore", kept});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(heldBy(modem.dev), channelData(original));
    entries = history();
    ASSERT_EQ(entries.size(), 2u);
    const auto newer = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry& e) { return e.name != kept; });
    ASSERT_NE(newer, entries.end());
    EXPECT_EQ(channelData(newer->file), channelData(other));
    EXPECT_EQ(run({"restore", "no-such-entry"}).rc, 1);
}

// ---------------------------------------------------------------------------------------
// write --verify: a read-back that fails is a failed write.

TEST_F(ScriptsAndFleets, VerifyReportsAReadBackThatFails) {
    const struct Case {
        std::vector<std::string> fault;
        bool backup;
        const char* why;
    } cases[] = {
        {{"--fault", "bad-checksum", "--fault-on", "read"}, true, "Checksum Error"},
        {{"--fault", "garbage", "--fault-on", "read"}, false, ""},
        {{"--fault", "late", "--fault-on", "read"}, false, "No answer from MODEM unit"},
        {{"--fault", "short", "--fault-on", "read"}, false, "String lenght error"},
    };
    std::vector<Modem> modems;
    std::vector<std::vector<std::string>> commands;
    const std::string mine = makeFile("mine.qcf");
    for (const Case& c : cases) {
        std::vector<std::string> args{"--band", "9"};
        args.insert(args.end(), c.fault.begin(), c.fault.end());
        modems.push_back(startModem(args));
        ASSERT_FALSE(modems.back().dev.empty());
        commands.push_back({"write", "--device", modems.back().dev, "--verify", mine});
        if (!c.backup) commands.back().push_back("--no-backup");
    }
    const auto runs = runAll(commands);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].fault[1]);
        EXPECT_EQ(runs[i].rc, 1) << runs[i].err;
        EXPECT_TRUE(has(runs[i].err, "All channels are successfully written")) << runs[i].err;
        const std::string verify = lineStarting(runs[i].err, "Verify failed");
        EXPECT_FALSE(verify.empty()) << runs[i].err;
        EXPECT_TRUE(has(verify, cases[i].why)) << verify;
        EXPECT_EQ(has(runs[i].err, "No backup was kept"), cases[i].backup) << runs[i].err;
    }
}

// ---------------------------------------------------------------------------------------
// Output files are checked before the modem is spoken to.

TEST_F(ScriptsAndFleets, OutputFilesAreCheckedBeforeTheModemIsSpokenTo) {
    Modem modem = startModem({"--band", "9", "-v"}); // -v logs every frame received
    ASSERT_FALSE(modem.dev.empty());
    const std::string existing = folder.put("existing.qcf", "keep me");
    const std::string mine = makeFile("mine.qcf");
    const std::string oldReport = folder.put("site.html", "keep me");
    const struct {
        std::vector<std::string> args;
        std::string why;
    } cases[] = {
        {{"read", "--device", modem.dev, "-o", existing}, existing + " exists"},
        {{"read", "--device", modem.dev, "-o", "/nonexistent-folder/x.qcf"},
         "the folder /nonexistent-folder does not exist"},
        {{"link-test", "--device", modem.dev, "--target", "7", "--csv", existing},
         existing + " exists"},
        {{"link-test", "--device", modem.dev, "--target", "7", "--csv",
          "/nonexistent-folder/x.csv"},
         "the folder /nonexistent-folder does not exist"},
        {{"write", "--device", modem.dev, "--trace", existing, mine}, existing + " exists"},
#ifdef TELIM_WITH_REPORT
        // A report is two files: the HTML one of the name given as a PDF exists.
        {{"link-test", "--device", modem.dev, "--target", "7", "--report", path("site.pdf")},
         oldReport + " exists"},
#endif
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " ... " + c.args[c.args.size() - 1]);
        const std::string trace = path("trace-" + std::to_string(++n) + ".txt");
        std::vector<std::string> args = c.args;
        if (args[0] != "write") args.insert(args.end(), {"--trace", trace});
        const TimedRun r = run(args);
        EXPECT_EQ(r.rc, 1) << r.err;
        EXPECT_TRUE(has(r.err, c.why)) << r.err;
        EXPECT_FALSE(std::filesystem::exists(trace)) << "the line was opened";
        EXPECT_EQ(slurp(existing), "keep me");
        EXPECT_EQ(slurp(oldReport), "keep me");
    }
    EXPECT_FALSE(has(modem.sim->errorOutput(), "received")) << modem.sim->errorOutput();
    // The log does show a modem spoken to.
    ASSERT_EQ(run({"read", "--device", modem.dev, "-o", path("read.qcf")}).rc, 0);
    EXPECT_TRUE(modem.sim->errorOutputHas("received configuration-mode frame"));
}

// ---------------------------------------------------------------------------------------
// Link tests from a script: the minimum success, JSON, and Ctrl+C.

TEST_F(ScriptsAndFleets, LinkTestPassesOrFailsByTheMinimumSuccess) {
    // A modem each, as the tests run side by side.
    Modem alone = startModem({"--band", "9"}); // no one on the air
    Modem echoing = startModem({"--band", "9", "--remote", "7"});
    Modem echoingToo = startModem({"--band", "9", "--remote", "7"});
    Modem wrongEcho = startModem({"--band", "9", "--remote", "7:fault=wrong-echo"});
    for (const Modem* m : {&alone, &echoing, &echoingToo, &wrongEcho})
        ASSERT_FALSE(m->dev.empty());
    const auto test = [](const Modem& m, const char* pct, std::vector<std::string> more) {
        std::vector<std::string> args{"link-test", "--device", m.dev,           "--target", "7",
                                      "--cycles",  "3",        "--min-success", pct};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const auto runs = runAll({
        test(alone, "50", {}),
        test(echoing, "90", {}),
        test(echoingToo, "90", {"--json", "--text", "HELLO"}),
        test(wrongEcho, "90", {"--json"}),
    });
    for (const TimedRun& r : runs)
        EXPECT_TRUE(has(r.err, "Exit / Restore: All channels are successfully written")) << r.err;

    const TimedRun& none = runs[0];
    EXPECT_EQ(none.rc, 1) << none.err;
    for (const char* n : {"1", "2", "3"})
        EXPECT_EQ(lineStarting(none.out, std::string("cycle ") + n + ": "),
                  std::string("cycle ") + n + ": No data received (TX " + n + ", RX 0)")
            << none.out;
    EXPECT_TRUE(has(none.err, "Link test failed: 0.0 % of the frames were answered, below the "
                              "minimum of 50 %"))
        << none.err;

    // The default text comes back: each cycle says so.
    const TimedRun& echoed = runs[1];
    EXPECT_EQ(echoed.rc, 0) << echoed.err;
    EXPECT_TRUE(has(echoed.out, "sent 3, received 3, loss 0.0 %")) << echoed.out;
    for (const char* n : {"1", "2", "3"})
        EXPECT_EQ(lineStarting(echoed.out, std::string("cycle ") + n + ": ")
                      .rfind(std::string("cycle ") + n + ": received \"", 0),
                  0u)
            << echoed.out;

    const struct {
        const TimedRun& r;
        int rc;
        std::vector<std::string> keys;
    } json[] = {
        {runs[2],
         0,
         {R"("sent": 3,)", R"("received": 3,)", R"("successPercent": 100(\.0*)?,)",
          R"("passed": true,)", R"("restored": true,)", R"("text": "received \\"HELLO\\"")"}},
        {runs[3],
         1,
         {R"("sent": 3,)", R"("received": 0,)", R"("successPercent": 0(\.0*)?,)",
          R"("passed": false,)", R"("restored": true,)"}},
    };
    for (const auto& j : json) {
        EXPECT_EQ(j.r.rc, j.rc) << j.r.err;
        EXPECT_TRUE(validJson(j.r.out)) << j.r.out;
        for (const std::string& key : j.keys)
            EXPECT_GE(matches(j.r.out, key), 1u) << key << "\n" << j.r.out;
    }
}

// Ctrl+C while the cycles run: Exit / Restore writes the kept configuration back, then
// telimctl ends with 130. With an answering remote modem and with none.
TEST_F(ScriptsAndFleets, CtrlCDuringALinkTestRestoresTheConfiguration) {
    const std::string original = makeFile("original.qcf", {"1.tarAdr=9", "2.sysCode=4"});
    std::vector<Modem> modems;
    modems.push_back(startModem({"--file", original, "--remote", "7"}));
    modems.push_back(startModem({"--file", original}));
    std::vector<std::string> before;
    std::vector<std::unique_ptr<BackgroundCli>> tests;
    for (const Modem& m : modems) {
        ASSERT_FALSE(m.dev.empty());
        before.push_back(heldBy(m.dev));
        tests.push_back(std::make_unique<BackgroundCli>(
            std::vector<std::string>{"link-test", "--device", m.dev, "--target", "7", "--cycles",
                                     "1000"},
            std::vector<std::string>{"XDG_DATA_HOME=" + data}));
        ASSERT_TRUE(tests.back()->started());
    }
    for (auto& t : tests) {
        ASSERT_TRUE(t->waitForLine("cycle ", kDeadlineMs)) << t->out() << t->err();
        t->signal(SIGINT);
    }
    for (std::size_t i = 0; i < tests.size(); ++i) {
        SCOPED_TRACE(modems[i].dev);
        BackgroundCli& t = *tests[i];
        EXPECT_EQ(t.finish(kDeadlineMs), 130) << t.err();
        EXPECT_TRUE(has(t.err(), "Exit / Restore: All channels are successfully written"))
            << t.err();
        EXPECT_TRUE(has(t.out(), "sent ")) << t.out(); // the summary of the cycles run
        EXPECT_EQ(heldBy(modems[i].dev), before[i]);
    }
}

// ---------------------------------------------------------------------------------------
// diff: files and modems.

TEST_F(ScriptsAndFleets, DiffComparesFilesAndModems) {
    Modem modem = startModem({"--band", "9"});
    Modem silent = startModem({"--band", "9", "--fault", "silent", "--fault-on", "read"});
    Modem unreadable = startModem({"--band", "9", "--fault", "bad-checksum", "--fault-on", "read"});
    for (const Modem* m : {&modem, &silent, &unreadable})
        ASSERT_FALSE(m->dev.empty());
    const std::string mine = makeFile("mine.qcf");
    const std::string same = makeFile("same.qcf");
    const std::string other = makeFile("other.qcf", {"1.sysCode=12"});
    const std::string bad = folder.put("bad.qcf", "not a configuration\n");
    ASSERT_EQ(run({"write", "--device", modem.dev, mine}).rc, 0);

    const struct {
        std::string modem; // the modem compared, or none
        std::vector<std::string> ab;
        int rc;
        std::string shows;
    } cases[] = {
        {"", {mine, same}, 0, "hold the same configuration"},
        {"", {mine, other}, 1, "channel 1 sysCode: 1 -> 12"},
        {"", {mine, path("missing.qcf")}, 2, ""},
        {"", {bad, mine}, 2, ""},
        {"", {dir.string(), mine}, 2, ""},
        {modem.dev, {"--device", modem.dev, mine}, 0, "hold the same configuration"},
        {modem.dev, {"--device", modem.dev, other}, 1, "channel 1 sysCode: 1 -> 12"},
        {silent.dev, {"--device", silent.dev, mine}, 2, ""},
        {unreadable.dev, {mine, "--device", unreadable.dev}, 2, ""},
    };
    // Each case as text and as JSON; the commands of one modem one after the other.
    std::vector<std::vector<std::string>> commands;
    std::vector<std::string> groups;
    for (const auto& c : cases) {
        commands.push_back({"diff"});
        commands.back().insert(commands.back().end(), c.ab.begin(), c.ab.end());
        commands.push_back(commands.back());
        commands.back().push_back("--json");
        groups.insert(groups.end(), 2, c.modem);
    }
    const auto runs = runInTurn(commands, groups);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const TimedRun &text = runs[2 * i], &json = runs[2 * i + 1];
        SCOPED_TRACE(c.ab[0] + " " + c.ab[1]);
        EXPECT_EQ(text.rc, c.rc) << text.out << text.err;
        EXPECT_EQ(json.rc, c.rc) << json.out << json.err;
        if (c.rc == 2) {
            EXPECT_NE(text.err, "");
            EXPECT_EQ(json.out, "");
            continue;
        }
        EXPECT_TRUE(has(text.out, c.shows)) << text.out;
        EXPECT_TRUE(validJson(json.out)) << json.out;
        EXPECT_TRUE(has(json.out, c.rc == 0 ? "\"equal\": true" : "\"equal\": false")) << json.out;
        if (c.rc == 1) {
            EXPECT_EQ(
                matches(json.out, R"re(\{"channel": 1, "field": "sysCode", "a": 1, "b": 12\})re"),
                1u)
                << json.out;
        }
    }

    // The file changed after it was written: the modem differs from it.
    ASSERT_EQ(run({"set", mine, "1.tarAdr=9"}).rc, 0);
    const TimedRun changed = run({"diff", "--device", modem.dev, mine});
    EXPECT_EQ(changed.rc, 1);
    EXPECT_TRUE(has(changed.out, "channel 1 tarAdr: 2 -> 9")) << changed.out;
}

// ---------------------------------------------------------------------------------------
// --trace: one row per event, six columns separated by tabs.

TEST_F(ScriptsAndFleets, TheTraceHasARowPerEventInSixColumns) {
    Modem a = startModem({"--band", "9"});
    Modem b = startModem({"--band", "9"});
    Modem cut = startModem({"--band", "9", "--fault", "short", "--fault-on", "read"});
    for (const Modem* m : {&a, &b, &cut})
        ASSERT_FALSE(m->dev.empty());
    const struct {
        std::vector<std::string> devices;
        int rc;
        std::string answerCount;
    } cases[] = {
        {{a.dev, b.dev}, 0, "145"},
        {{cut.dev}, 1, "144"},
    };
    std::vector<std::vector<std::string>> commands;
    for (const auto& c : cases) {
        std::string list;
        for (const std::string& d : c.devices)
            list += (list.empty() ? "" : ",") + d;
        commands.push_back({"read", "--device", list, "--trace",
                            path("trace-" + std::to_string(commands.size()) + ".txt")});
    }
    const auto runs = runAll(commands);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(commands[i][2]);
        EXPECT_EQ(runs[i].rc, c.rc) << runs[i].err;
        const auto rows = linesOf(slurp(commands[i][4]));
        ASSERT_GT(rows.size(), 1u);
        EXPECT_EQ(rows[0].rfind("#", 0), 0u) << rows[0];
        std::map<std::string, double> last;                    // per line: the time so far
        std::map<std::string, std::set<std::string>> answered; // per line: kind and count
        for (std::size_t n = 1; n < rows.size(); ++n) {
            const auto cols = split(rows[n], "\t");
            ASSERT_EQ(cols.size(), 6u) << rows[n];
            const std::string &line = cols[1], &way = cols[2], &kind = cols[3];
            const double ms = std::stod(cols[0]);
            if (last.count(line)) {
                EXPECT_GE(ms, last[line]) << rows[n];
            }
            last[line] = ms;
            if (way == "->" || way == "<-") {
                // COUNT is the number of bytes shown.
                const std::size_t shown = cols[5].empty() ? 0 : split(cols[5], " ").size();
                EXPECT_EQ(std::to_string(shown), cols[4]) << rows[n];
            }
            answered[line].insert(kind.substr(0, kind.find(' ')) + "/" + cols[4]);
        }
        EXPECT_EQ(last.size(), c.devices.size());
        for (const std::string& d : c.devices) {
            SCOPED_TRACE(d);
            for (const std::string& kind : std::vector<std::string>{
                     "config-mode-command/48", "read-request/4", "read-answer/" + c.answerCount})
                EXPECT_EQ(answered[d].count(kind), 1u) << kind;
        }
    }
}

} // namespace
