// Every exchange of telimctl with a misbehaving modem, one table per exchange: the remote
// read and write, the link test's text and signal cycles, the service commands, the
// configuration-mode switch and the link test's Step 1. Each row runs telimctl against a
// simulated modem of its own with one fault, and checks that the command ends, with its
// exit status and exactly the window's message; that the files given to it are as they
// were; and what the local modem holds afterwards (the simulator keeps it with --save).
// The rows of a table run side by side: each has its own simulator and files.
#include "TelimctlFixture.h"
#include "device/DeviceMessages.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

using telim::e2e::channelData;
using telim::e2e::SimProcess;
using telim::e2e::slurp;
using telim::e2e::TimedRun;

// "Nothing hangs": a local or service command ends well within this...
constexpr int kDeadlineMs = 20000;
// ...a remote one too (five attempts of a remote write take 8.5 s)...
constexpr int kRemoteDeadlineMs = 30000;
// ...and a link test (Step 1, the cycles, Exit / Restore with its reopening).
constexpr int kLinkTestDeadlineMs = 60000;

// A sub-band 9 modem that answers after a fixed 20 ms: with no random delays to draw, a
// seed alone decides which answers the drop fault loses.
std::vector<std::string> modem(std::vector<std::string> more) {
    std::vector<std::string> args{"--band", "9", "--delay", "20"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const char* const kNoAnswer = "No answer from MODEM unit";
const char* const kGone = "Device unavailable, change serial port";
const char* const kServiceNoAnswer =
    "No answer from MODEM unit. Is the radiomodem in configuration ?";
const char* const kServiceIncorrect = "Incorrect answer. Check the connection and try again";
const char* const kRead = "All Channels are succesfully read";
const char* const kRemoteWritten = "All Channels are succesfully Write";
const char* const kLocalWritten = "All channels are successfully written";

/// One telimctl run against a simulator of its own.
struct RowRun {
    TimedRun cli;
    std::string device;
    /// The local modem's configuration file, written by the simulator when it stopped.
    std::string saved;
};

/// Starts a simulator with `simArgs` (its configuration kept in `savePath` when it stops),
/// runs telimctl with `args` ("DEV" stands for the simulator's device), then stops it.
RowRun runRow(std::vector<std::string> simArgs, const std::string& savePath,
              std::vector<std::string> args, int deadlineMs,
              const std::vector<std::string>& env = {}) {
    RowRun r;
    simArgs.insert(simArgs.end(), {"--save", savePath});
    SimProcess sim(simArgs);
    r.device = sim.nextLine();
    if (r.device.empty()) return r;
    for (auto& a : args)
        if (a == "DEV") a = r.device;
    r.cli = telim::e2e::telimctlWithin(args, deadlineMs, env);
    sim.signal(SIGTERM);
    sim.waitExit(5000);
    r.saved = slurp(savePath);
    return r;
}

/// Runs `run` for every row at once; the results in the rows' order.
template <class Row>
std::vector<RowRun> inParallel(const std::vector<Row>& rows,
                               const std::function<RowRun(const Row&, std::size_t)>& run) {
    std::vector<std::future<RowRun>> running;
    for (std::size_t i = 0; i < rows.size(); ++i)
        running.push_back(std::async(std::launch::async, run, std::cref(rows[i]), i));
    std::vector<RowRun> done;
    for (auto& f : running)
        done.push_back(f.get());
    return done;
}

/// Checks every row; a fatal failure ends the checks of its row only.
void eachRow(std::size_t count, const std::function<void(std::size_t)>& check) {
    for (std::size_t i = 0; i < count; ++i)
        check(i);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string::npos ? nl : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

/// True when `text` has the expected lines; an expected line ending in '*' is a prefix.
bool linesMatch(const std::string& text, const std::vector<std::string>& expected) {
    const auto got = lines(text);
    if (got.size() != expected.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const std::string& e = expected[i];
        const bool prefix = !e.empty() && e.back() == '*';
        if (prefix ? got[i].rfind(e.substr(0, e.size() - 1), 0) != 0 : got[i] != e) return false;
    }
    return true;
}

std::string withNewline(const std::string& message) {
    return message.empty() ? "" : message + "\n";
}

/// What a vanished device adds on the line after its message: the device and what to do.
bool isVanishedAdvice(const std::string& line) {
    return line.find(" went away while in use: ") != std::string::npos &&
           line.find("switch on again.") != std::string::npos;
}

/// The standard error without the vanished-device advice lines (checked on their own).
std::string withoutAdvice(const std::string& err) {
    std::string out;
    for (const std::string& line : lines(err))
        if (!isVanishedAdvice(line)) out += line + "\n";
    return out;
}

/// A command that ended in time with `rc` and its message on standard error (with, for a
/// vanished device, its advice after it); standard output carries data only, and these
/// commands save what they read into a file.
void expectEnding(const RowRun& r, int rc, const std::string& message) {
    EXPECT_FALSE(r.cli.timedOut);
    EXPECT_EQ(r.cli.rc, rc);
    EXPECT_EQ(r.cli.out, "");
    EXPECT_EQ(withoutAdvice(r.cli.err), withNewline(message));
    if (message == kGone) {
        const auto err = lines(r.cli.err);
        ASSERT_EQ(err.size(), 2u) << r.cli.err;
        EXPECT_TRUE(isVanishedAdvice(err[1])) << err[1];
    }
}

/// The files in the folder of configurations that a link test could not write back.
std::vector<std::filesystem::path> keptFiles(const std::filesystem::path& dataHome) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dataHome / "telim" / "kept", ec))
        out.push_back(e.path());
    return out;
}

/// What a link test prints on standard output (its cycles, in the window's words, and a
/// summary) when Exit / Restore succeeds. `cycles` has a letter per cycle: '+' an echo or a
/// report of -80 dBm and 3.60 V, '-' nothing came back, '~' an answer that is not the echo,
/// '?' a report of any values.
std::vector<std::string> linkTestOutput(bool signal, const std::string& cycles) {
    std::vector<std::string> out;
    int received = 0;
    for (std::size_t i = 0; i < cycles.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string head = "cycle " + n + ": ";
        const char c = cycles[i];
        received += c != '-' && c != '~';
        const std::string counts = " (TX " + n + ", RX " + std::to_string(received) + ")";
        if (c == '-') out.push_back(head + "No data received" + (signal ? "" : counts));
        else if (c == '~') out.push_back(head + "not the echo, ignored (*");
        else if (!signal) out.push_back(head + "received *");
        else if (c == '+')
            out.push_back(head + "remote RSSI -80 dBm, battery 3.60 V, local RSSI -80 dBm");
        else out.push_back(head + "remote RSSI *");
    }
    const int sent = static_cast<int>(cycles.size());
    char loss[32];
    std::snprintf(loss, sizeof loss, "%.1f", 100.0 * (sent - received) / sent);
    out.push_back("sent " + std::to_string(sent) + ", received " + std::to_string(received) +
                  ", loss " + loss + " %");
    if (signal && received > 0)
        out.push_back(cycles.find('?') == std::string::npos
                          ? "remote RSSI min/avg/max -80.0/-80.0/-80.0 dBm, local RSSI "
                            "min/avg/max -80.0/-80.0/-80.0 dBm"
                          : "remote RSSI min/avg/max *");
    return out;
}

/// What a link test says on standard error when Step 1 and Exit / Restore succeed.
std::string linkTestMessages() {
    return std::string("Step 1: configuration kept, link-test configuration written\n") +
           "Exit / Restore: " + kLocalWritten + "\n";
}

struct CycleRow {
    const char* fault; // on everything a remote modem answers; "" for none
    const char* cycles;
};

class FaultTables : public telim::e2e::TelimctlWithSim {
protected:
    /// The configuration a simulator started with `simArgs` holds before anyone writes it.
    std::string startConfiguration(const std::vector<std::string>& simArgs) {
        std::vector<std::string> args = simArgs;
        args.insert(args.end(), {"--save", path("start.qcf")});
        SimProcess idle(args);
        if (idle.nextLine().empty()) return {};
        idle.signal(SIGTERM);
        idle.waitExit(5000);
        return slurp(path("start.qcf"));
    }

    /// A copy of `source` named `name`, for one row; its path.
    std::string copyFor(const std::string& source, const std::string& name) {
        std::filesystem::copy_file(source, path(name),
                                   std::filesystem::copy_options::overwrite_existing);
        return path(name);
    }

    /// A configuration file of the defaults of a sub-band at a spacing.
    std::string defaults(int subBand, const char* spacing, const std::string& name) {
        const TimedRun r =
            telim::e2e::telimctlWithin({"defaults", "--sub-band", std::to_string(subBand),
                                        "--spacing", spacing, "-o", path(name)},
                                       kDeadlineMs);
        EXPECT_EQ(r.rc, 0) << r.err;
        return path(name);
    }

    // A faulty link ends no link test: every cycle is counted, and Exit / Restore gives the
    // modem its own configuration back.
    void checkLinkTestCycles(bool signal, const std::vector<CycleRow>& rows,
                             const std::string& start) {
        const auto runs =
            inParallel<CycleRow>(rows, [&, signal](const CycleRow& row, std::size_t i) {
                std::vector<std::string> sim = modem({"--seed", "3", "--remote", "7"});
                if (*row.fault)
                    sim.insert(sim.end(), {"--fault", row.fault, "--fault-on", "remote"});
                std::vector<std::string> args{"link-test", "--device", "DEV", "--target",
                                              "7",         "--cycles", "3"};
                if (signal) args.push_back("--rssi");
                const std::string n = std::to_string(i);
                return runRow(sim, path("saved" + n + ".qcf"), args, kLinkTestDeadlineMs,
                              {"XDG_DATA_HOME=" + path("data" + n)});
            });
        eachRow(rows.size(), [&](std::size_t i) {
            const CycleRow& row = rows[i];
            const RowRun& r = runs[i];
            SCOPED_TRACE(std::string(signal ? "signal" : "text") + " cycles, fault " +
                         (*row.fault ? row.fault : "none"));
            ASSERT_FALSE(r.device.empty());
            EXPECT_FALSE(r.cli.timedOut);
            EXPECT_EQ(r.cli.rc, 0);
            EXPECT_TRUE(linesMatch(r.cli.out, linkTestOutput(signal, row.cycles))) << r.cli.out;
            EXPECT_EQ(r.cli.err, linkTestMessages());
            EXPECT_EQ(channelData(path("saved" + std::to_string(i) + ".qcf")), start)
                << "the modem did not get its configuration back";
            EXPECT_TRUE(keptFiles(path("data" + std::to_string(i))).empty());
        });
    }
};

// ---- remote read -------------------------------------------------------------------------------

// The remote modem 7 misbehaves (its own fault= key). Each attempt waits 1 s; an answer that
// is not final (short, from another sender, with a record that fails its checksum, or random
// bytes) is a new attempt, and the fifth ends in "No answer from MODEM unit". The -o file,
// there before with --force, is replaced only by a read that succeeds.
TEST_F(FaultTables, RemoteReadEndsInItsMessage) {
    struct Row {
        const char* fault; // the remote modem's, "" for none
        const char* seed;
        int rc;
        const char* message; // stdout when it succeeds, else stderr
    };
    const std::vector<Row> rows = {
        {"", "1", 0, kRead},
        {"silent", "1", 1, kNoAnswer},
        // 1.5 s late: the next attempt's wait takes it.
        {"late=1500", "1", 0, kRead},
        {"short", "1", 1, kNoAnswer},
        {"bad-checksum", "1", 1, kNoAnswer},
        // The image says sub-band 15: that ends the read at once.
        {"wrong-band", "1", 1, "Error: band is  15; not supported in this version"},
        {"garbage", "1", 1, kNoAnswer},
        // Seed 2 loses the first three answers: the fourth attempt reads.
        {"drop", "2", 0, kRead},
        {"wrong-sender", "1", 1, kNoAnswer},
        {"hangup", "1", 1, kGone},
        // wrong-echo: a read answer echoes nothing.
    };
    const std::string start = startConfiguration(modem({}));
    ASSERT_FALSE(start.empty());
    const std::string before = defaults(14, "25", "before.qcf");
    const auto runs = inParallel<Row>(rows, [&](const Row& row, std::size_t i) {
        const std::string remote = std::string("7") + (*row.fault ? ":fault=" : "") + row.fault;
        return runRow(modem({"--seed", row.seed, "--remote", remote}),
                      path("saved" + std::to_string(i) + ".qcf"),
                      {"remote-read", "--device", "DEV", "--system", "1", "--target", "7", "-o",
                       copyFor(before, "out" + std::to_string(i) + ".qcf"), "--force"},
                      kRemoteDeadlineMs);
    });
    const std::string read = channelData(path("out0.qcf")); // the row without a fault
    EXPECT_NE(read, channelData(before));
    eachRow(rows.size(), [&](std::size_t i) {
        const Row& row = rows[i];
        const RowRun& r = runs[i];
        SCOPED_TRACE(std::string("remote read, fault ") + (*row.fault ? row.fault : "none"));
        ASSERT_FALSE(r.device.empty());
        expectEnding(r, row.rc, row.message);
        const std::string out = path("out" + std::to_string(i) + ".qcf");
        if (row.rc == 0) EXPECT_EQ(channelData(out), read);
        else EXPECT_EQ(slurp(out), slurp(before)) << "a failed read replaced the -o file";
        EXPECT_EQ(r.saved, start) << "the local modem's configuration changed";
    });
}

// ---- remote write ------------------------------------------------------------------------------

// The remote modem 7 misbehaves. Each attempt waits 1.7 s; only the echo of channel 1's
// first six bytes from the target is accepted, anything else is a new attempt, up to five.
// The file written is never changed, and the local modem's configuration neither: the
// frames go over the air.
TEST_F(FaultTables, RemoteWriteEndsInItsMessage) {
    struct Row {
        const char* fault;
        const char* seed;
        int rc;
        const char* message;
    };
    // Every attempt went out unanswered: the remote modem may have stored any of them.
    const std::string unanswered =
        std::string(kNoAnswer) + "\n" + telim::kUnacknowledgedRemoteWriteAdvice;
    const char* noAnswer = unanswered.c_str();
    const std::vector<Row> rows = {
        {"", "1", 0, kRemoteWritten},
        {"silent", "1", 1, noAnswer},
        // 2.5 s late: the next attempt's wait takes it.
        {"late=2500", "1", 0, kRemoteWritten},
        {"short", "1", 1, noAnswer},
        // One byte more than the echo: the remote modem's radio is of another variant.
        {"wrong-band", "1", 1, "Bands do not match, please read data before write"},
        {"garbage", "1", 1, noAnswer},
        // Seed 2 loses the first three answers: the fourth attempt is acknowledged.
        {"drop", "2", 0, kRemoteWritten},
        {"wrong-sender", "1", 1, noAnswer},
        {"wrong-echo", "1", 1, noAnswer},
        {"hangup", "1", 1, kGone},
        // bad-checksum: a write answer carries no checksum.
    };
    const std::string start = startConfiguration(modem({}));
    ASSERT_FALSE(start.empty());
    // Sub-band 9 at 12.5 kHz: not what the remote modem holds.
    const std::string mine = defaults(9, "12.5", "mine.qcf");
    const auto runs = inParallel<Row>(rows, [&](const Row& row, std::size_t i) {
        const std::string remote = std::string("7") + (*row.fault ? ":fault=" : "") + row.fault;
        return runRow(modem({"--seed", row.seed, "--remote", remote}),
                      path("saved" + std::to_string(i) + ".qcf"),
                      // The faults are for the write: no backup read before it.
                      {"remote-write", "--device", "DEV", "--system", "1", "--target", "7",
                       "--no-backup", copyFor(mine, "mine" + std::to_string(i) + ".qcf")},
                      kRemoteDeadlineMs);
    });
    eachRow(rows.size(), [&](std::size_t i) {
        const Row& row = rows[i];
        const RowRun& r = runs[i];
        SCOPED_TRACE(std::string("remote write, fault ") + (*row.fault ? row.fault : "none"));
        ASSERT_FALSE(r.device.empty());
        expectEnding(r, row.rc, row.message);
        EXPECT_EQ(slurp(path("mine" + std::to_string(i) + ".qcf")), slurp(mine));
        EXPECT_EQ(r.saved, start) << "a remote write reached the local modem's configuration";
    });
}

// ---- the link test's cycles --------------------------------------------------------------------

TEST_F(FaultTables, LinkTestTextCyclesCountEveryFault) {
    const std::vector<CycleRow> rows = {
        {"", "+++"},
        {"silent", "---"},
        // 800 ms late, in the next cycle: an echo carries no cycle number, so cycle 1's
        // echo counts for cycle 2.
        {"late", "-++"},
        // An answer that is not the echo is told, and not counted.
        {"short", "~~~"},
        {"garbage", "~~~"},
        // Seed 3 loses the first and the third echo.
        {"drop", "-+-"},
        {"wrong-sender", "~~~"},
        {"wrong-echo", "~~~"},
        // bad-checksum, wrong-band: an echo carries no checksum and no band.
        // hangup: AVanishedDeviceEndsEveryExchangeAlike.
    };
    const std::string start = startConfiguration(modem({}));
    ASSERT_FALSE(start.empty());
    checkLinkTestCycles(false, rows, channelData(path("start.qcf")));
}

TEST_F(FaultTables, LinkTestSignalCyclesCountEveryFault) {
    const std::vector<CycleRow> rows = {
        {"", "+++"},
        {"silent", "---"},
        // 800 ms late: cycle 1's report counts for cycle 2.
        {"late", "-++"},
        {"short", "---"},
        // Four random bytes are a report: it carries no checksum, and its first byte (the
        // sender) is not used.
        {"garbage", "???"},
        // Seed 3 loses the first and the third report.
        {"drop", "-+-"},
        // wrong-sender: the report's first byte is not used. wrong-echo: a report echoes
        // nothing. bad-checksum, wrong-band: a report carries no checksum and no band.
        // hangup: AVanishedDeviceEndsEveryExchangeAlike.
    };
    const std::string start = startConfiguration(modem({}));
    ASSERT_FALSE(start.empty());
    checkLinkTestCycles(true, rows, channelData(path("start.qcf")));
}

// ---- the service commands ----------------------------------------------------------------------

// The service window's commands take their answer 300 ms after the command; there is no
// second attempt.
TEST_F(FaultTables, ServiceCommandsEndInTheirMessage) {
    struct Row {
        const char* command;
        const char* fault; // on the service commands; "" for none
        int rc;
        const char* said;    // stderr
        const char* printed; // stdout (what was read), when it succeeds
    };
    const char* const powerLevels = "Succesfully completed: See power levels stored values";
    const char* const lbt = "Succesfully completed";
    const char* const irClear = "Succesfully completed: IR Calibration flag deleted";
    std::vector<Row> rows;
    struct Done {
        const char* command;
        const char* said;
        const char* printed;
    };
    for (const auto& [command, done, read] :
         {Done{"power-levels", powerLevels, "power levels (low, mid, high): 10, 20, 30"},
          Done{"lbt", lbt, "LBT threshold -45 dBm (raw 170)"}, Done{"ir-clear", irClear, ""}}) {
        const Row table[] = {
            {command, "", 0, done, read},
            {command, "silent", 1, kServiceNoAnswer, ""},
            // 800 ms: after the 300 ms wait.
            {command, "late", 1, kServiceNoAnswer, ""},
            {command, "short", 1, kServiceIncorrect, ""},
            {command, "garbage", 1, kServiceIncorrect, ""},
            // Every answer lost: with no second attempt, one lost answer is no answer.
            {command, "drop=1", 1, kServiceNoAnswer, ""},
            // bad-checksum, wrong-band: these answers carry no checksum and no band.
            // wrong-sender, wrong-echo: only remote modems answer with an address or echo.
            // hangup: AVanishedDeviceEndsEveryExchangeAlike.
        };
        rows.insert(rows.end(), std::begin(table), std::end(table));
    }
    const std::string start = startConfiguration(modem({}));
    ASSERT_FALSE(start.empty());
    const auto runs = inParallel<Row>(rows, [&](const Row& row, std::size_t i) {
        std::vector<std::string> sim = modem({});
        if (*row.fault) sim.insert(sim.end(), {"--fault", row.fault, "--fault-on", "service"});
        return runRow(sim, path("saved" + std::to_string(i) + ".qcf"),
                      {"service", "--device", "DEV", row.command}, kDeadlineMs);
    });
    eachRow(rows.size(), [&](std::size_t i) {
        const Row& row = rows[i];
        const RowRun& r = runs[i];
        SCOPED_TRACE(std::string(row.command) + ", fault " + (*row.fault ? row.fault : "none"));
        ASSERT_FALSE(r.device.empty());
        EXPECT_FALSE(r.cli.timedOut);
        EXPECT_EQ(r.cli.rc, row.rc);
        EXPECT_EQ(r.cli.out, withNewline(row.printed));
        EXPECT_EQ(r.cli.err, withNewline(row.said));
        EXPECT_EQ(r.saved, start) << "a service command changed the modem's configuration";
    });
}

// ---- the configuration-mode switch -------------------------------------------------------------

// "Turn ON" before a read: a modem that never acknowledges is polled 60 times, then taken as
// switched on, as the window does; the read then shows whether it is.
TEST_F(FaultTables, TurnOnEndsInItsMessage) {
    struct Row {
        const char* fault; // on the configuration-mode command
        int rc;
        const char* message;
    };
    const std::vector<Row> rows = {
        // The modem enters configuration mode but its acknowledge is lost or spoilt.
        {"silent", 0, kRead}, {"short", 0, kRead},  {"garbage", 0, kRead},
        {"drop=1", 0, kRead}, {"hangup", 1, kGone},
        // late: every poll's command is acknowledged late, and the backlog of acknowledges
        // runs into the read's answer; what the read says depends on the timing.
        // bad-checksum, wrong-band: the acknowledge carries no checksum, and its band is
        // not judged. wrong-sender, wrong-echo: only remote modems.
    };
    const std::string start = startConfiguration(modem({}));
    ASSERT_FALSE(start.empty());
    const auto runs = inParallel<Row>(rows, [&](const Row& row, std::size_t i) {
        const std::string n = std::to_string(i);
        return runRow(modem({"--fault", row.fault, "--fault-on", "config"}),
                      path("saved" + n + ".qcf"),
                      {"read", "--device", "DEV", "-o", path("read" + n + ".qcf")}, kDeadlineMs);
    });
    eachRow(rows.size(), [&](std::size_t i) {
        const Row& row = rows[i];
        const RowRun& r = runs[i];
        SCOPED_TRACE(std::string("Turn ON, fault ") + row.fault);
        ASSERT_FALSE(r.device.empty());
        expectEnding(r, row.rc, row.message);
        const std::string read = path("read" + std::to_string(i) + ".qcf");
        if (row.rc == 0) EXPECT_EQ(channelData(read), channelData(path("start.qcf")));
        else EXPECT_FALSE(std::filesystem::exists(read));
        EXPECT_EQ(r.saved, start);
    });
}

// ---- the link test's Step 1 --------------------------------------------------------------------

// Step 1 reads the modem's configuration, keeps it and writes the link-test one. When the
// read fails nothing was written: the link test ends with Step 1's message alone, and the
// modem holds what it held. When the write fails the modem may hold either: its own
// configuration is written back or, when that cannot be done, kept in the user's data
// folder.
TEST_F(FaultTables, ALinkTestWhoseStepOneFailsLeavesTheModemItsConfiguration) {
    struct Row {
        const char* fault;
        const char* on; // read or write
        const char* message;
    };
    const std::vector<Row> rows = {
        {"silent", "read", kNoAnswer},
        {"wrong-band", "read", "Error: band is  15; not supported in this version"},
        // The simulated modem stores the image, then its acknowledge is lost or spoilt.
        {"silent", "write", kNoAnswer},
        // The message comes first, as the window's message box says it.
        {"wrong-band", "write", "Bands do not match, please reinsert values and press WRITE again"},
    };
    const std::string start = startConfiguration(modem({}));
    ASSERT_FALSE(start.empty());
    const auto runs = inParallel<Row>(rows, [&](const Row& row, std::size_t i) {
        const std::string n = std::to_string(i);
        return runRow(modem({"--remote", "7", "--fault", row.fault, "--fault-on", row.on}),
                      path("saved" + n + ".qcf"),
                      {"link-test", "--device", "DEV", "--target", "7", "--cycles", "2"},
                      kLinkTestDeadlineMs, {"XDG_DATA_HOME=" + path("data" + n)});
    });
    eachRow(rows.size(), [&](std::size_t i) {
        const Row& row = rows[i];
        const RowRun& r = runs[i];
        SCOPED_TRACE(std::string("Step 1, fault ") + row.fault + " on " + row.on);
        ASSERT_FALSE(r.device.empty());
        EXPECT_FALSE(r.cli.timedOut);
        EXPECT_EQ(r.cli.rc, 1);
        const auto err = lines(r.cli.err);
        ASSERT_FALSE(err.empty());
        if (std::string(row.fault) == "wrong-band" && std::string(row.on) == "write") {
            ASSERT_GE(err.size(), 2u) << r.cli.err;
            EXPECT_EQ(err[0], row.message) << r.cli.err;
            EXPECT_EQ(err[1], "Step 1 failed.") << r.cli.err;
        } else {
            EXPECT_EQ(err[0], std::string("Step 1 failed: ") + row.message) << r.cli.err;
        }
        EXPECT_EQ(r.cli.out.find("cycle "), std::string::npos) << r.cli.out;
        const auto kept = keptFiles(path("data" + std::to_string(i)));
        if (std::string(row.on) == "read") {
            EXPECT_EQ(err.size(), 1u) << r.cli.err;
            EXPECT_EQ(r.saved, start);
            EXPECT_TRUE(kept.empty());
        } else if (channelData(path("saved" + std::to_string(i) + ".qcf")) !=
                   channelData(path("start.qcf"))) {
            ASSERT_EQ(kept.size(), 1u) << "the modem's own configuration is lost\n" << r.cli.err;
            EXPECT_EQ(channelData(kept[0].string()), channelData(path("start.qcf")));
            EXPECT_NE(r.cli.err.find(kept[0].string()), std::string::npos) << r.cli.err;
        }
    });
}

// ---- a device that vanishes --------------------------------------------------------------------

// The hangup fault: the modem sends half of its answer, then its device goes away. Every
// exchange ends at once with the port's message and exit status 1; a write whose answer was
// cut also says that the modem may hold a partial configuration. A link test runs no cycle
// on the dead line, and keeps the modem's own configuration in the user's data folder, as
// Exit / Restore cannot write it back. (The hang-up rows of the remote read and write and of
// Turn ON are in their tables.)
TEST_F(FaultTables, AVanishedDeviceEndsEveryExchangeAlike) {
    struct Row {
        const char* exchange;
        const char* faultOn;
        std::vector<std::string> args; // after "--device DEV"
        enum { Alone, PartialWarning, LinkTest } says;
    };
    const std::string nine = defaults(9, "12.5", "nine.qcf");
    const std::string other = defaults(14, "25", "other.qcf");
    const std::vector<Row> rows = {
        {"read", "read", {"read", "-o", "OUT", "--force"}, Row::Alone},
        {"write", "write", {"write", "--no-backup", "FILE"}, Row::PartialWarning},
        {"text cycles", "remote", {"link-test", "--target", "7", "--cycles", "3"}, Row::LinkTest},
        {"signal cycles",
         "remote",
         {"link-test", "--target", "7", "--cycles", "3", "--rssi"},
         Row::LinkTest},
        {"power-levels", "service", {"service", "power-levels"}, Row::Alone},
        {"lbt", "service", {"service", "lbt"}, Row::Alone},
        {"ir-clear", "service", {"service", "ir-clear"}, Row::Alone},
    };
    const std::string start = startConfiguration(modem({}));
    ASSERT_FALSE(start.empty());
    const auto runs = inParallel<Row>(rows, [&](const Row& row, std::size_t i) {
        const std::string n = std::to_string(i);
        std::vector<std::string> args{row.args[0], "--device", "DEV"};
        for (std::size_t a = 1; a < row.args.size(); ++a) {
            const std::string& arg = row.args[a];
            args.push_back(arg == "OUT"    ? copyFor(other, "out" + n + ".qcf")
                           : arg == "FILE" ? copyFor(nine, "file" + n + ".qcf")
                                           : arg);
        }
        return runRow(modem({"--remote", "7", "--fault", "hangup", "--fault-on", row.faultOn}),
                      path("saved" + n + ".qcf"), args,
                      row.says == Row::LinkTest ? kLinkTestDeadlineMs : kDeadlineMs,
                      {"XDG_DATA_HOME=" + path("data" + n)});
    });
    eachRow(rows.size(), [&](std::size_t i) {
        const Row& row = rows[i];
        const RowRun& r = runs[i];
        const std::string n = std::to_string(i);
        SCOPED_TRACE(std::string("hangup during ") + row.exchange);
        ASSERT_FALSE(r.device.empty());
        EXPECT_FALSE(r.cli.timedOut);
        EXPECT_EQ(r.cli.rc, 1);
        const auto err = lines(r.cli.err);
        switch (row.says) {
        case Row::Alone:
            ASSERT_EQ(err.size(), 2u) << r.cli.err;
            EXPECT_EQ(err[0], kGone);
            EXPECT_TRUE(isVanishedAdvice(err[1])) << err[1];
            break;
        case Row::PartialWarning:
            ASSERT_EQ(err.size(), 2u) << r.cli.err;
            EXPECT_EQ(err[0], kGone);
            EXPECT_NE(err[1].find("partial configuration"), std::string::npos) << err[1];
            EXPECT_NE(err[1].find("read it before use"), std::string::npos) << err[1];
            break;
        case Row::LinkTest: {
            ASSERT_GE(err.size(), 2u);
            EXPECT_EQ(err[0], "Step 1: configuration kept, link-test configuration written");
            EXPECT_EQ(err[1], std::string("Link test stopped: ") + kGone) << r.cli.err;
            // Cycle 1's answer was cut: no frame goes out on the dead line.
            EXPECT_EQ(r.cli.out.find("cycle 2:"), std::string::npos) << r.cli.out;
            EXPECT_NE(r.cli.out.find("sent 1, received 0"), std::string::npos) << r.cli.out;
            const auto kept = keptFiles(path("data" + n));
            if (kept.empty()) {
                // The simulated modem's new line may come back under the same name (the
                // system reuses pseudo-terminal numbers, as a re-plugged adapter gets its
                // name back): Exit / Restore then writes the configuration back there.
                EXPECT_NE(r.cli.err.find("Exit / Restore: All channels are successfully written"),
                          std::string::npos)
                    << "neither restored nor kept\n"
                    << r.cli.out << r.cli.err;
                break;
            }
            ASSERT_EQ(kept.size(), 1u) << r.cli.err;
            EXPECT_EQ(channelData(kept[0].string()), channelData(path("start.qcf")));
            break;
        }
        }
        if (std::filesystem::exists(path("out" + n + ".qcf"))) {
            EXPECT_EQ(slurp(path("out" + n + ".qcf")), slurp(other)) << "the -o file changed";
        }
        if (std::filesystem::exists(path("file" + n + ".qcf"))) {
            EXPECT_EQ(slurp(path("file" + n + ".qcf")), slurp(nine)) << "the file written changed";
        }
        if (row.says == Row::Alone) {
            EXPECT_EQ(r.saved, start) << "the modem's configuration changed";
        }
    });
}

} // namespace
