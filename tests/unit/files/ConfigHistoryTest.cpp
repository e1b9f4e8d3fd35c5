/*
 * Tests the configuration history. keepInHistory saves a configuration as NAME.qcf with a
 * NAME.info sidecar in XDG_DATA_HOME/telim/history, or else in HOME/.local/share/telim/history.
 * NAME is made from the local time to the millisecond, the line and the sub-band, with a -NNN
 * counter added when a name is taken. historyEntries lists entries newest first, taking what a
 * sidecar lacks from the name, the file's content and its time. findHistoryEntry resolves a name,
 * a unique prefix or a path inside the folder. historyEntryOnLine and historyEntryIsRemote sort
 * entries by line and by origin. Each fixture test gets its own empty XDG_DATA_HOME through
 * EnvVar.
 */
#include "files/ConfigHistory.h"

#include "files/ConfigFile.h"
#include "files/HistoryLine.h"

#include "EnvVar.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace telim;
using telim::test::goldenPath;
using telim::test::slurp;
using telim::test::TempFolder;

namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or removes it, for nullptr) for the lifetime of the object.
using test::EnvVar;

// A history of its own: XDG_DATA_HOME in a new temporary folder.
class ConfigHistoryTest : public ::testing::Test {
protected:
    // The history folder that keepInHistory must use under this test's XDG_DATA_HOME.
    std::string folder() const { return dir.file("telim/history"); }
    std::string inFolder(const std::string& name) const { return folder() + "/" + name; }

    // dir is declared before dataHome, so it is built first and its path exists when dataHome is
    // initialized. It is also destroyed last, after the variable has been restored.
    TempFolder dir;
    EnvVar dataHome{"XDG_DATA_HOME", dir.path().c_str()};
};

// The fill byte lets a test tell saved configurations apart by content. The parallel test uses a
// different fill for each thread.
ConfigFileData configuration(int subBand, int port, std::uint8_t fill = 0x11) {
    ConfigFileData d;
    d.subBand = subBand;
    d.port = port;
    for (auto& record : d.records)
        record.fill(fill);
    return d;
}

// Milliseconds since 1970 of a local time.
std::int64_t localMs(int year, int month, int day, int hour, int minute, int second, int ms) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A tm_isdst of -1 lets mktime decide daylight saving itself, so the value matches the local
    // clock fields that history names show. The milliseconds are added to mktime's whole seconds.
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t)) * 1000 + ms;
}

// Local time 09:41:07.123, which makes every name kept at this time begin with the date as
// YYYYMMDD, then -094107-123-.
const std::int64_t kDecember13 = localMs(2026, 12, 13, 9, 41, 7, 123);

HistoryEntry kept(const ConfigFileData& data, const HistoryLine& line, const std::string& origin,
                  std::int64_t timeMs) {
    // Fails the test with the problem text when nothing is kept, and returns an empty entry so the
    // test can go on.
    std::string problem;
    const auto entry = keepInHistory(data, line, origin, timeMs, problem);
    EXPECT_TRUE(entry.has_value()) << problem;
    return entry.value_or(HistoryEntry{});
}

std::vector<std::string> namesOf(const std::vector<HistoryEntry>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const auto& e : entries)
        names.push_back(e.name);
    return names;
}

} // namespace

TEST_F(ConfigHistoryTest, NameTellsTimeLineAndSubBandAndTheSidecarTheRest) {
    struct Case {
        HistoryLine line;
        std::string origin;
        std::string name;
        std::string info; // the line as NAME.info holds it
    };
    // In the name, the device path loses its slashes to "-" with "/dev/" giving "dev-", a port
    // gives "portN", and stored text has each run of other characters collapsed to one "-". An
    // unknown line gives "line". The .info keeps the line in command-line form, quotes a path that
    // holds a space, and escapes a newline as \n and a backslash as \\. The device's port number
    // appears only in the .info.
    const Case cases[] = {
        {HistoryLine::onDevice("/dev/ttyUSB0"), "before write",
         "20261213-094107-123-dev-ttyUSB0-sb9", "--device /dev/ttyUSB0"},
        {HistoryLine::onPort(3), "before remote write", "20261213-094107-123-port3-sb9",
         "--port 3"},
        {HistoryLine::onDevice("/dev/odd name", 4), "read", "20261213-094107-123-dev-odd-name-sb9",
         "--device '/dev/odd name' --port-number 4"},
        {HistoryLine::onDevice("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"),
         "written",
         "20261213-094107-123-dev-serial-by-id-usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-sb9",
         "--device /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
        {HistoryLine::stored("a line\nwith = and \\ in it"), "link test",
         "20261213-094107-123-a-line-with-and-in-it-sb9", "a line\\nwith = and \\\\ in it"},
        {HistoryLine(), "read", "20261213-094107-123-line-sb9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.text());
        const ConfigFileData data = configuration(9, 4);
        const HistoryEntry e = kept(data, c.line, c.origin, kDecember13);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.path, inFolder(c.name + ".qcf"));
        // The .qcf is a plain configuration file.
        const ConfigFileResult read = ConfigFile::read(e.path);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.data(), data);
        // The sidecar holds key=value lines in a fixed order: line, origin, subBand, timeMs and
        // time.
        EXPECT_EQ(slurp(inFolder(c.name + ".info")),
                  "line=" + c.info + "\norigin=" + c.origin + "\nsubBand=9\ntimeMs=" +
                      std::to_string(kDecember13) + "\ntime=" + historyIsoTime(kDecember13) + "\n");

        std::string problem;
        const auto found = findHistoryEntry(c.name, problem);
        ASSERT_TRUE(found.has_value()) << problem;
        EXPECT_EQ(found->name, c.name);
        EXPECT_EQ(found->path, e.path);
        EXPECT_EQ(found->timeMs, kDecember13);
        // The line comes back from the sidecar equal to the one kept, and with the same text.
        EXPECT_EQ(found->line, c.line);
        EXPECT_EQ(found->line.text(), c.line.text());
        EXPECT_EQ(found->subBand, 9);
        EXPECT_EQ(found->origin, c.origin);
    }
    struct stat st {};
    ASSERT_EQ(::stat(folder().c_str(), &st), 0);
    // The history folder is made readable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(historyTimeText(kDecember13), "2026-12-13 09:41:07");
    EXPECT_EQ(historyIsoTime(kDecember13).substr(0, 19), "2026-12-13T09:41:07");
}

// Sixteen modems written in parallel threads, each keeping its backups: every entry gets a
// name of its own, no entry replaces another, and names sort as the entries were kept.
TEST_F(ConfigHistoryTest, ParallelKeepingNeverSharesOrReplacesAName) {
    constexpr int kThreads = 16;
    constexpr int kEach = 4;
    struct Kept {
        HistoryEntry entry;
        ConfigFileData data;
    };
    // The first run gives every thread one timestamp, so each name after the first needs a
    // counter. The second run uses the overload that reads the clock.
    for (const bool sameMillisecond : {true, false}) {
        SCOPED_TRACE(sameMillisecond ? "all in one millisecond" : "on the clock");
        TempFolder own;
        EnvVar ownData("XDG_DATA_HOME", own.path().c_str());
        std::vector<std::vector<Kept>> keptBy(kThreads);
        std::vector<std::string> problems(kThreads);
        std::vector<std::thread> threads;
        threads.reserve(kThreads);
        const HistoryLine port3 = HistoryLine::onPort(3);
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value and the rest by reference. Each thread writes only its own
            // slots of keptBy and problems, so they need no lock.
            threads.emplace_back([&, t] {
                for (int k = 0; k < kEach; ++k) {
                    const ConfigFileData data =
                        configuration(9, t * kEach + k, static_cast<std::uint8_t>(0x20 + t));
                    std::string problem;
                    const auto e =
                        sameMillisecond
                            ? keepInHistory(data, port3, "before write", kDecember13, problem)
                            : keepInHistory(data, port3, "before write", problem);
                    if (e) keptBy[t].push_back({*e, data});
                    else problems[t] += problem;
                }
            });
        }
        for (auto& thread : threads)
            thread.join();

        std::set<std::string> names;
        for (int t = 0; t < kThreads; ++t) {
            EXPECT_EQ(problems[t], "");
            for (const Kept& k : keptBy[t]) {
                names.insert(k.entry.name);
                const ConfigFileResult read = ConfigFile::read(k.entry.path);
                ASSERT_TRUE(read.ok()) << k.entry.path;
                EXPECT_EQ(read.data(), k.data) << k.entry.name << " holds another's configuration";
            }
        }
        // Sixty-four kept entries must give sixty-four distinct names.
        EXPECT_EQ(names.size(), std::size_t{kThreads * kEach});

        const std::vector<HistoryEntry> listed = historyEntries();
        ASSERT_EQ(listed.size(), std::size_t{kThreads * kEach});
        for (std::size_t i = 1; i < listed.size(); ++i) {
            EXPECT_GE(listed[i - 1].timeMs, listed[i].timeMs);
            // Names strictly descend in the listing, so later entries sort before earlier ones
            // even within one millisecond.
            EXPECT_GT(listed[i - 1].name, listed[i].name) << "names sort as they were kept";
        }
        if (sameMillisecond) {
            // The first name without a counter, then -001 ... -063.
            std::vector<std::string> expected{"20261213-094107-123-port3-sb9"};
            for (int n = 1; n < kThreads * kEach; ++n) {
                char counter[8];
                std::snprintf(counter, sizeof counter, "-%03d", n);
                expected.push_back(expected.front() + counter);
            }
            std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(namesOf(listed), expected);
        }
    }
}

TEST_F(ConfigHistoryTest, WithoutItsSidecarAnEntryIsToldByItsName) {
    const HistoryLine usb0 = HistoryLine::onDevice("/dev/ttyUSB0");
    const HistoryLine port3 = HistoryLine::onPort(3);
    const HistoryEntry onDevice = kept(configuration(9, 1), usb0, "read", kDecember13);
    const HistoryEntry onPort = kept(configuration(5, 3), port3, "written", kDecember13 + 1);
    const HistoryEntry twice = kept(configuration(5, 3), port3, "written", kDecember13 + 1);
    // The same line and time as onPort makes the second entry take the counter -001.
    ASSERT_EQ(twice.name, onPort.name + "-001");
    ASSERT_TRUE(fs::remove(inFolder(onDevice.name + ".info")));
    ASSERT_TRUE(fs::remove(inFolder(onPort.name + ".info")));
    // The sidecar of twice is overwritten with bytes that are not key=value text. It is listed
    // just like the two entries whose sidecars were removed.
    dir.put("telim/history/" + twice.name + ".info",
            std::string("\x01\xff", 2) + std::string(1, '\0') + "garbage");

    const std::vector<HistoryEntry> listed = historyEntries();
    // The three entries are listed newest first by their names, whether or not they have a
    // sidecar.
    ASSERT_EQ(namesOf(listed), (std::vector<std::string>{twice.name, onPort.name, onDevice.name}));
    for (const HistoryEntry& e : listed) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.origin, "");
        // With no usable sidecar, the time is still found, since the name holds it to the
        // millisecond.
        EXPECT_NE(e.timeMs, 0);
    }
    EXPECT_EQ(listed[2].timeMs, kDecember13);
    EXPECT_EQ(listed[2].subBand, 9);
    // "dev-ttyUSB0" does not tell the path: the entry is on every device of that name.
    EXPECT_TRUE(listed[2].line.isUnknown());
    EXPECT_EQ(listed[2].line.text(), "");
    EXPECT_TRUE(historyEntryOnLine(listed[2], usb0));
    // Device paths are compared with doubled and trailing slashes ignored.
    EXPECT_TRUE(historyEntryOnLine(listed[2], HistoryLine::onDevice("/dev//ttyUSB0/")));
    EXPECT_FALSE(historyEntryOnLine(listed[2], HistoryLine::onDevice("/dev/ttyUSB1")));
    EXPECT_FALSE(historyEntryOnLine(listed[2], HistoryLine()));
    for (const HistoryEntry* e : {&listed[0], &listed[1]}) {
        EXPECT_EQ(e->timeMs, kDecember13 + 1);
        EXPECT_EQ(e->subBand, 5);
        // A port name such as "port3" gives the exact line back, unlike a device name.
        EXPECT_EQ(e->line, port3);
        EXPECT_EQ(e->line.text(), "--port 3");
        EXPECT_TRUE(historyEntryOnLine(*e, port3));
    }
}

TEST_F(ConfigHistoryTest, FilesDroppedInByHandAreListedWithWhatCanBeTold) {
    const HistoryEntry ours =
        kept(configuration(9, 1), HistoryLine::onPort(1), "before write", kDecember13);
    const std::string byHand =
        dir.put("telim/history/my backup.qcf", slurp(goldenPath("sb09-port12.qcf")));
    const std::string junk = dir.put("telim/history/notes.qcf", "not a configuration\r\n");
    // One hour earlier than ours. utimensat sets both the access and the change time to it,
    // splitting milliseconds into seconds and nanoseconds.
    const std::int64_t handTime = kDecember13 - 3'600'000;
    for (const std::string& path : {byHand, junk}) {
        const timespec at{handTime / 1000, (handTime % 1000) * 1'000'000};
        const timespec times[2] = {at, at};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    // Neither entries nor configurations: left aside.
    dir.put("telim/history/readme.txt", "x");
    // A name with .qcf.tmp- after it, an .info without a .qcf, and a folder named .qcf are all
    // left out of the listing.
    dir.put("telim/history/" + ours.name + ".qcf.tmp-1-2", "x");
    dir.put("telim/history/orphan.info", "line=--port 9\n");
    fs::create_directory(inFolder("folder.qcf"));

    const std::vector<HistoryEntry> listed = historyEntries();
    // Ours is an hour newer and comes first. The two hand files share one time, and each is listed
    // under its name without .qcf.
    ASSERT_EQ(namesOf(listed), (std::vector<std::string>{ours.name, "notes", "my backup"}));
    EXPECT_EQ(listed[2].path, byHand);
    EXPECT_EQ(listed[2].timeMs, handTime);
    // The sub-band of a file dropped in by hand is read from its content. The junk file, which
    // cannot be read, gets 0.
    EXPECT_EQ(listed[2].subBand, 9);
    EXPECT_TRUE(listed[2].line.isUnknown());
    EXPECT_EQ(listed[2].line.text(), "");
    EXPECT_EQ(listed[2].origin, "");
    EXPECT_EQ(listed[1].subBand, 0);
    EXPECT_FALSE(historyEntryOnLine(listed[2], HistoryLine::onPort(12)));
}

TEST_F(ConfigHistoryTest, FindsByNamePrefixOrPath) {
    const HistoryEntry port3 =
        kept(configuration(9, 3), HistoryLine::onPort(3), "read", kDecember13);
    const HistoryEntry port3again =
        kept(configuration(9, 3), HistoryLine::onPort(3), "read", kDecember13);
    const HistoryEntry port4 =
        kept(configuration(9, 4), HistoryLine::onPort(4), "read", kDecember13);
    ASSERT_EQ(port3again.name, port3.name + "-001");
    ASSERT_EQ(port3.name, "20261213-094107-123-port3-sb9");

    struct Case {
        std::string asked;
        std::string found;   // the entry's name, or "" when none is found
        std::string problem; // a piece of the problem when none is found
    };
    const std::string outside = dir.put("elsewhere.qcf", "x");
    // An exact name is found even when it is also the prefix of another name, as port3 is of
    // port3-001. A unique prefix, a name with .qcf, a full path, the .info path or a path with
    // "./" all lead to the entry. A prefix that several names share is refused with their count,
    // and a path outside the folder or missing is refused.
    const Case cases[] = {
        {port3.name, port3.name, ""}, // exact, though it begins another name too
        {port3again.name, port3again.name, ""},
        {"20261213-094107-123-port4", port4.name, ""},
        {port4.name + ".qcf", port4.name, ""},
        {port4.path, port4.name, ""},
        {inFolder(port4.name + ".info"), port4.name, ""},
        {folder() + "/./" + port4.name + ".qcf", port4.name, ""},
        {"20261213-094107-123-port", "", "3 entries begin with 20261213-094107-123-port:"},
        {"20261213-094107-123-port3-", "", "2 entries begin with"},
        {"20270101", "", "is or begins with 20270101"},
        {"", "", "no entry named"},
        {outside, "", "is not a file of the history"},
        {inFolder("missing.qcf"), "", "is not a file of the history"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        std::string problem;
        const auto found = findHistoryEntry(c.asked, problem);
        if (c.found.empty()) {
            EXPECT_FALSE(found.has_value());
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        } else {
            ASSERT_TRUE(found.has_value()) << problem;
            EXPECT_EQ(found->name, c.found);
        }
    }
}

// An entry's line as its NAME.info keeps it, against the line a user asks for.
TEST_F(ConfigHistoryTest, TellsEntriesOfALine) {
    struct Case {
        std::string kept;
        std::string asked;
        bool on;
    };
    // The first member is kept text as HistoryLine::stored reads it, the second what a user types.
    // A bare path matches --device, and --port-number is ignored when matching. Quotes of either
    // kind, leading zeros, "=" instead of a space and extra slashes all still match. An empty kept
    // text makes the entry's name "port3" decide.
    const Case cases[] = {
        {"--device /dev/ttyUSB0", "/dev/ttyUSB0", true},
        {"--device /dev/ttyUSB0", "--device /dev/ttyUSB0", true},
        {"--device /dev/ttyUSB0", "--device=/dev//ttyUSB0", true},
        {"--device /dev/ttyUSB0 --port-number 3", "/dev/ttyUSB0", true},
        {"--device /dev/ttyUSB0", "/dev/ttyUSB01", false},
        {"--device /dev/ttyUSB0", "3", false},
        {"--device '/dev/odd name'", "/dev/odd name", true},
        {"--device '/dev/odd name'", "--device '/dev/odd name'", true},
        {"--device \"/dev/odd name\"", "/dev/odd name", true}, // written by hand
        {"/dev/ttyUSB0", "--device /dev/ttyUSB0", true},
        {"--port 3", "3", true},
        {"--port 3", "--port 03", true},
        {"--port 3", "--port=3", true},
        {"--port 03", "3", true}, // written by hand
        {"--port 3 --port-number 5", "3", true},
        {"--port 3", "--port 13", false},
        {"--port 3", "--device /dev/ttyUSB0", false},
        // Kept text that names no line is on no line, whatever the name says ...
        {"--port 99", "3", false},
        {"--bogus", "3", false},
        // ... but without any, the name tells the line.
        {"", "3", true},
        {"", "--port 13", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept + " / " + c.asked);
        HistoryEntry e;
        e.name = "20261213-094107-123-port3-sb9";
        e.line = HistoryLine::stored(c.kept);
        // The asked text is parsed as a user would type it. Every case here must parse.
        const std::optional<HistoryLine> asked = HistoryLine::parse(c.asked);
        ASSERT_TRUE(asked.has_value());
        EXPECT_EQ(historyEntryOnLine(e, *asked), c.on);
        // An unknown line is no line: no entry is on it.
        EXPECT_FALSE(historyEntryOnLine(e, HistoryLine()));
    }
}

TEST(ConfigHistoryFolder, FollowsXdgDataHomeElseHome) {
    TempFolder dir;
    const std::string data = dir.file("data");
    const std::string home = dir.file("home");
    struct Case {
        const char* xdg;
        const char* home;
        std::string folder;
    };
    // A relative XDG_DATA_HOME is ignored the same way as an empty or unset one, and HOME is used
    // instead. With both unset, the folder is empty, and keeping, listing and finding all fail.
    const Case cases[] = {
        {data.c_str(), home.c_str(), data + "/telim/history"},
        {"relative/data", home.c_str(), home + "/.local/share/telim/history"},
        {"", home.c_str(), home + "/.local/share/telim/history"},
        {nullptr, home.c_str(), home + "/.local/share/telim/history"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar homeVar("HOME", c.home);
        EXPECT_EQ(historyFolder(), c.folder);
        std::string problem;
        const auto e = keepInHistory(configuration(9, 1), HistoryLine::onPort(1), "read", problem);
        if (c.folder.empty()) {
            EXPECT_FALSE(e.has_value());
            EXPECT_NE(problem.find("neither XDG_DATA_HOME nor HOME"), std::string::npos);
            EXPECT_TRUE(historyEntries().empty());
            EXPECT_FALSE(findHistoryEntry("x", problem).has_value());
        } else {
            ASSERT_TRUE(e.has_value()) << problem;
            EXPECT_EQ(fs::path(e->path).parent_path(), c.folder);
            ASSERT_EQ(historyEntries().size(), 1u);
            // The folder is removed so the next case starts with no entries.
            fs::remove_all(c.folder);
        }
    }
}

// A history that cannot be written says why, names the place and leaves nothing behind.
TEST_F(ConfigHistoryTest, AFolderThatCannotBeWrittenGivesAProblem) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        ConfigFileData data;
        std::string problem;
    };
    // Root ignores permission bits, so the read-only case could not fail for it and is skipped.
    const bool root = ::geteuid() == 0; // permissions do not stop root
    // Each problem names the history folder or the file it could not make. A read-only folder
    // gives the .qcf path with the system's text. Sub-band 100 is refused as a configuration that
    // cannot be stored, before any file is made.
    const Case cases[] = {
        {"a file in the place of the data folder's telim", [&] { dir.put("telim", "x"); },
         configuration(9, 1), "the history folder " + folder() + " cannot be made: "},
        {"a file in the place of the history folder",
         [&] {
             fs::create_directory(dir.file("telim"));
             dir.put("telim/history", "x");
         },
         configuration(9, 1), "the history folder " + folder() + " is not a folder"},
        {"a read-only history folder",
         [&] {
             fs::create_directories(folder());
             ::chmod(folder().c_str(), 0500);
         },
         configuration(9, 1), folder() + "/20261213-094107-123-port1-sb9.qcf: Permission denied"},
        {"a configuration no file can hold", [] {}, configuration(100, 1),
         "sub-band 100 or port 1 cannot be stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (root && std::string(c.what) == "a read-only history folder") continue;
        c.prepare();
        std::string problem;
        const auto e =
            keepInHistory(c.data, HistoryLine::onPort(1), "before write", kDecember13, problem);
        EXPECT_FALSE(e.has_value());
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // After each failure the history lists nothing, so no partly made entry was left behind.
        EXPECT_TRUE(historyEntries().empty());
        std::error_code ec;
        // Owner permissions are restored first so that remove_all can delete the read-only folder.
        // The error_code overloads keep a missing path from throwing.
        fs::permissions(folder(), fs::perms::owner_all, ec);
        fs::remove_all(dir.file("telim"), ec);
    }
}

TEST(ConfigHistoryOrigins, RemoteConfigurationsAreToldFromLocalOnes) {
    // The three origins that contain "remote" count as remote. The local origins and an empty
    // origin do not.
    const std::pair<const char*, bool> cases[] = {
        {"before remote write", true}, {"remote read", true}, {"remote written", true},
        {"before write", false},       {"read", false},       {"written", false},
        {"link test", false},          {"", false},
    };
    for (const auto& [origin, remote] : cases) {
        HistoryEntry e;
        e.origin = origin;
        EXPECT_EQ(historyEntryIsRemote(e), remote) << origin;
    }
}
