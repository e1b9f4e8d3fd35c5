// telimctl against the simulated modem over a real pseudo-terminal: the exchanges the
// window's buttons run, every fault ending in its message, and a whole link test.
#include "TelimctlFixture.h"
#include "device/PortLock.h"
#include "files/ConfigFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using telim::e2e::channelData;
using telim::e2e::CliRun;
using telim::e2e::SimProcess;
using telim::e2e::slurp;
using telim::e2e::telimctl;
using telim::e2e::TelimctlWithSim;

// Writes a configuration that differs from the modem's own, reads it back and compares it. The
// comparison only counts if the write really changed the modem.
TEST_F(TelimctlWithSim, WriteThenReadBackGivesTheSameConfiguration) {
    SimProcess sim({"--band", "9"});
    ASSERT_TRUE(sim.started());
    // The first line the simulator prints is the pseudo-terminal path that each telimctl call is
    // given as --device. An empty line means the simulator did not come up, and its error output
    // is shown.
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty()) << sim.errorOutput();
    // A configuration unlike the modem's: sub-band 9 at 12.5 kHz.
    ASSERT_EQ(telimctl("defaults --sub-band 9 --spacing 12.5 -o " + path("mine.qcf")).rc, 0);
    // --no-backup keeps the run to the write alone, so the output can be matched exactly.
    CliRun w = telimctl("write --device " + dev + " --no-backup " + path("mine.qcf"));
    ASSERT_EQ(w.rc, 0) << w.out;
    EXPECT_EQ(w.out, "All channels are successfully written\n");
    CliRun r = telimctl("read --device " + dev + " -o " + path("back.qcf"));
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out, "All Channels are succesfully read\n");
    // channelData compares only the last 266 bytes of each file. For a 280-byte file that is bytes
    // 14 to 279, so the sub-band and port at the front may differ between the two files without
    // failing the test.
    EXPECT_EQ(channelData(path("back.qcf")), channelData(path("mine.qcf")));
    // A third exchange reads the modem again without a file. It checks that the written sub-band 9
    // at 12.5 kHz comes back as this receive frequency.
    CliRun shown = telimctl("read --device " + dev + " --json");
    ASSERT_EQ(shown.rc, 0);
    EXPECT_NE(shown.out.find("\"rxFreq\": \"869.412.50\""), std::string::npos) << shown.out;
}

// Each simulator fault, injected on one command only, must make telimctl exit with 1 and print its
// own message.
TEST_F(TelimctlWithSim, EveryFaultEndsInItsMessage) {
    struct Case {
        const char* faults;
        const char* command; // read or write
        const char* message;
    };
    const Case cases[] = {
        {"silent", "read", "No answer from MODEM unit"},
        {"late", "read", "No answer from MODEM unit"},
        {"short", "read", "String lenght error: bytes are  144"},
        {"bad-checksum", "read", "Checksum Error: not programmed radiomodem"},
        {"wrong-band", "read", "Error: band is  15; not supported in this version"},
        {"garbage", "read", "Checksum Error: not programmed radiomodem"},
        {"hangup", "read", "Device unavailable, change serial port"},
        {"silent", "write", "No answer from MODEM unit"},
        {"short", "write", "The number of the answer byte are  1 Expected 2 byte"},
        {"wrong-band", "write", "Bands do not match, please reinsert values and press WRITE again"},
    };
    // The file to write is made once before the loop. Every write case reuses it.
    ASSERT_EQ(telimctl("defaults --sub-band 9 -o " + path("nine.qcf")).rc, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.faults) + " on " + c.command);
        // A new simulator for each case, so one fault cannot leak into the next. It is destroyed
        // at the end of the iteration.
        SimProcess sim({"--band", "9", "--fault", c.faults, "--fault-on", c.command});
        const std::string dev = sim.nextLine();
        ASSERT_FALSE(dev.empty());
        // A write needs the file to send; a read prints to stdout and takes no file.
        const std::string args = std::string(c.command) + " --device " + dev +
                                 (std::string(c.command) == "write" ? " " + path("nine.qcf") : "");
        const CliRun r = telimctl(args);
        EXPECT_EQ(r.rc, 1) << r.out;
        // The message is looked for anywhere in the combined stdout and stderr, not at the start.
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

// A port that cannot be used: the message, then on a line of its own the cause and the
// cure naming the device; "choose another port or device" as --device named it.
TEST_F(TelimctlWithSim, APortThatCannotBeUsedSaysWhyAndWhatToDo) {
    // The simulator is started only for its device path, which the lock part of this test needs.
    SimProcess sim({"--band", "9"});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty());
    // Two ports that can never be opened: a path with no file behind it, and a character device
    // that is not a terminal.
    const struct {
        std::string device;
        std::string advice;
    } cases[] = {
        {path("no-such-tty"), "There is no device " + path("no-such-tty") + ". "},
        {"/dev/null", "/dev/null is not a serial line. Choose another port or device."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const CliRun r = telimctl("read --device " + c.device);
        EXPECT_EQ(r.rc, 1);
        // rfind with position 0 equals 0 only when the output starts with the whole string. So the
        // message and the advice must be the first two lines, in that order.
        EXPECT_EQ(r.out.rfind("Device unavailable, change serial port\n" + c.advice, 0), 0u)
            << r.out;
        // For the missing device the expected advice stops after the first sentence. This find
        // checks that the rest still ends with the usual cure.
        EXPECT_NE(r.out.find("port or device."), std::string::npos) << r.out;
    }
    // A port another program holds (here this test, through the port's lock file).
    telim::PortLock held;
    // This test process takes the port's lock itself. telimctl must then name the holder by this
    // process's id.
    ASSERT_TRUE(held.acquire(dev));
    const CliRun r = telimctl("read --device " + dev);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find(dev + " is in use by "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos)
        << r.out;
    // After release the same read must succeed, which shows the lock was the only thing that
    // refused it.
    held.release();
    EXPECT_EQ(telimctl("read --device " + dev).rc, 0);
}

// A link test changes the modem's settings while it runs; at the end they must be back as they
// were.
TEST_F(TelimctlWithSim, LinkTestLeavesTheModemWithItsOriginalConfiguration) {
    // The modem's configuration as it starts, saved by a simulator that did nothing.
    {
        // A simulator that is only started and ended records the untouched configuration. The
        // block ends it before the real simulator starts.
        SimProcess idle({"--band", "14", "--save", path("start.qcf")});
        ASSERT_FALSE(idle.nextLine().empty());
        idle.signal(SIGTERM);
        ASSERT_EQ(idle.waitExit(5000), 0);
    }
    // The --save file is read only after this simulator has exited with 0, at the end of the test.
    SimProcess sim({"--band", "14", "--save", path("after.qcf")});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty());
    const CliRun r =
        telimctl("link-test --device " + dev + " --target 7 --cycles 2 --csv " + path("log.csv"));
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("Exit / Restore: All channels are successfully written"),
              std::string::npos)
        << r.out;
    // No remote modem is configured, so both cycles are sent and none is echoed.
    EXPECT_NE(r.out.find("sent 2, received 0"), std::string::npos) << r.out;
    sim.signal(SIGTERM);
    ASSERT_EQ(sim.waitExit(5000), 0);
    EXPECT_EQ(channelData(path("after.qcf")), channelData(path("start.qcf")));
    const std::string csv = slurp(path("log.csv"));
    // With --cycles 2 the log must hold exactly three newline-terminated lines. A missing or extra
    // row changes the count.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;
}

// The modem goes away in the middle of a link test: the test stops at once, and as Exit /
// Restore cannot write the kept configuration back, the configuration is kept in the
// user's data folder with the command that writes it back; the exit status is 1.
TEST_F(TelimctlWithSim, ALinkTestThatCannotRestoreKeepsTheConfiguration) {
    {
        // Same baseline as the previous test, on band 9.
        SimProcess idle({"--band", "9", "--save", path("start.qcf")});
        ASSERT_FALSE(idle.nextLine().empty());
        idle.signal(SIGTERM);
        ASSERT_EQ(idle.waitExit(5000), 0);
    }
    SimProcess sim({"--band", "9"});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty());
    const std::string data = path("data");
    // popen runs through a shell, so the variable prefix applies to telimctl alone. It points the
    // user's data folder into this test's folder.
    const std::string cmd = "XDG_DATA_HOME=" + data + " " + TELIMCTL_PATH + " link-test --device " +
                            dev + " --target 7 --cycles 10 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char line[4096];
    // fgets hands over whole lines as telimctl prints them, so the prefix test sees each line from
    // its start.
    while (std::fgets(line, sizeof line, p)) {
        out += line;
        // Killing the simulator as soon as cycle 2 is reported makes the line go dead in the
        // middle of the test.
        if (std::string(line).rfind("cycle 2:", 0) == 0) sim.signal(SIGKILL);
    }
    const int status = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    // One further cycle may already be under way when the kill lands. A fourth cycle would mean
    // the run went on over a dead line.
    EXPECT_EQ(out.find("cycle 4:"), std::string::npos) << "cycles go on on a dead line\n" << out;
    EXPECT_NE(out.find("Exit / Restore failed"), std::string::npos) << out;
    const std::string marker = "telimctl write --device " + dev + " ";
    const std::size_t at = out.find(marker);
    ASSERT_NE(at, std::string::npos) << out;
    // Takes the rest of the line after the marker as the kept file's path. With "telimctl write
    // --device /dev/pts/5 /d/telim/kept/link-test-x.qcf\n", kept is
    // "/d/telim/kept/link-test-x.qcf".
    const std::string kept =
        out.substr(at + marker.size(), out.find('\n', at) - at - marker.size());
    EXPECT_EQ(kept.rfind(data + "/telim/kept/link-test-", 0), 0u) << kept;
    ASSERT_TRUE(std::filesystem::exists(kept)) << kept;
    // The kept file must hold the configuration the modem had before the link test started.
    EXPECT_EQ(channelData(kept), channelData(path("start.qcf")));
}

// Ended by Ctrl+C, a termination signal or a hang-up while it waits for the modem,
// telimctl says that nothing changed, leaves no private folder and no lock file behind, and
// ends with 130.
TEST_F(TelimctlWithSim, ASignalLeavesNoTemporaryFolder) {
    // A silent simulator keeps telimctl waiting, which gives time to send the signal while the
    // session is in progress.
    SimProcess sim({"--band", "9", "--fault", "silent"});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty());
    // The same run is repeated for each signal, each with an empty folder of its own as TMPDIR.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        const std::filesystem::path tmp = dir / ("tmp" + std::to_string(sig));
        std::filesystem::create_directory(tmp);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child sets TMPDIR only for itself and runs telimctl without a shell, so the signal
        // reaches telimctl directly. _exit skips the exit handlers and stdio buffers the child
        // shares with the test.
        if (pid == 0) {
            ::setenv("TMPDIR", tmp.c_str(), 1);
            ::execl(TELIMCTL_PATH, TELIMCTL_PATH, "read", "--device", dev.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The session's folder exists while the switch waits for the silent modem.
        for (int i = 0; i < 200 && std::filesystem::is_empty(tmp); ++i)
            ::usleep(10000);
        // The loop waits at most 200 × 10 ms = 2 s. Without a folder in TMPDIR, the later
        // emptiness check would prove nothing.
        ASSERT_FALSE(std::filesystem::is_empty(tmp)) << "telimctl made no folder";
        ::kill(pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A signal that kills telimctl outright gives no exit code. So this holds only if telimctl
        // catches the signal and exits with 130 itself.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
        const std::string lock = telim::PortLock::lockFilePath(dev);
        // An empty path means no lock file is used for this device, and then there is nothing to
        // check.
        if (!lock.empty()) {
            EXPECT_FALSE(std::filesystem::exists(lock)) << lock;
        }
    }
}

// The two runs must not share a kept configuration; each restored file is compared with its own
// modem's start.
TEST_F(TelimctlWithSim, LinkTestsSideBySideEachRestoreTheirOwnModem) {
    // Batch provisioning: two modems of different bands tested at the same time. Each run
    // keeps its modem's configuration apart from the other's and writes back its own.
    SimProcess sim9({"--band", "9", "--save", path("after9.qcf")});
    SimProcess sim14({"--band", "14", "--save", path("after14.qcf")});
    const std::string dev9 = sim9.nextLine(), dev14 = sim14.nextLine();
    ASSERT_FALSE(dev9.empty());
    ASSERT_FALSE(dev14.empty());
    // Each modem's starting configuration is read into its own file before either link test
    // starts.
    for (const auto& [dev, file] :
         {std::pair{dev9, "start9.qcf"}, std::pair{dev14, "start14.qcf"}}) {
        const CliRun read = telimctl("read --device " + dev + " -o " + path(file));
        ASSERT_EQ(read.rc, 0) << read.out;
    }
    const std::string args = " --target 7 --cycles 3";
    // One run goes on another thread while the other runs on this one. telimctl() keeps no shared
    // state, so the two can overlap.
    auto run9 = std::async(std::launch::async,
                           [&] { return telimctl("link-test --device " + dev9 + args); });
    const CliRun r14 = telimctl("link-test --device " + dev14 + args);
    // get() waits for the other run, so both results are in before they are checked.
    const CliRun r9 = run9.get();
    for (const CliRun* r : {&r9, &r14}) {
        EXPECT_EQ(r->rc, 0) << r->out;
        EXPECT_NE(r->out.find("Exit / Restore: All channels are successfully written"),
                  std::string::npos)
            << r->out;
    }
    // Both simulators are ended and waited for before their saved files are read.
    sim9.signal(SIGTERM);
    sim14.signal(SIGTERM);
    ASSERT_EQ(sim9.waitExit(5000), 0);
    ASSERT_EQ(sim14.waitExit(5000), 0);
    EXPECT_EQ(channelData(path("after9.qcf")), channelData(path("start9.qcf")));
    EXPECT_EQ(channelData(path("after14.qcf")), channelData(path("start14.qcf")));
}

TEST_F(TelimctlWithSim, RemoteReadAndWriteThroughTwoDigipeaters) {
    // The remote modem 7 listens on system code 5, band 9, and the simulator is given digipeaters
    // 3 and 4.
    SimProcess sim({"--band", "9", "--remote", "7:sys=5,band=9", "--digipeater", "3,4"});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty()) << sim.errorOutput();
    // The same addressing serves every remote exchange below.
    const std::string air = " --system 5 --digi 3,4 --target 7";
    CliRun r = telimctl("remote-read --device " + dev + air + " -o " + path("remote.qcf"));
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out, "All Channels are succesfully read\n");
    // Write a configuration of the same variant back, and read it again.
    ASSERT_EQ(telimctl("defaults --sub-band 9 --spacing 12.5 -o " + path("mine.qcf")).rc, 0);
    r = telimctl("remote-write --device " + dev + air + " " + path("mine.qcf"));
    ASSERT_EQ(r.rc, 0) << r.out;
    // The remote modem's configuration is kept before the write.
    EXPECT_EQ(r.out.rfind("Backup kept: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nAll Channels are succesfully Write\n"), std::string::npos) << r.out;
    r = telimctl("remote-read --device " + dev + air + " --json");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("\"rxFreq\": \"869.412.50\""), std::string::npos);
    // The dialog's checks refuse before anything is sent; an unknown digipeater is silence.
    r = telimctl("remote-read --device " + dev + " --system 5 --target 255");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("Incorrect parameter, allowed value: number from 1 to 254"),
              std::string::npos)
        << r.out;
}

TEST_F(TelimctlWithSim, CheckReadsBothEndsAndNamesWhatKeepsThemApart) {
    // The remote modem listens to system code 5; the local one keeps its code 1.
    SimProcess sim({"--band", "9", "--remote", "7:sys=5", "--remote", "8"});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty()) << sim.errorOutput();
    // Exit code 1 means both ends were read but a required check fails.
    CliRun r = telimctl("check --device " + dev + " --system 5 --target 7");
    EXPECT_EQ(r.rc, 1) << r.out;
    // The report names A, the local modem, then B, the remote one reached through the same device.
    EXPECT_NE(r.out.find("A: local modem on " + dev + "\nB: remote modem 7 (system 5) by " + dev),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("FAILS   must    Same system code"), std::string::npos) << r.out;
    // The report names the field change that would make B agree: the local code 1.
    EXPECT_NE(r.out.find("B agrees once these of its fields change: 1.sysCode=1"),
              std::string::npos)
        << r.out;
    // Modem 8 takes the local modem's code: the two can talk. A file may stand for A.
    r = telimctl("check --device " + dev + " --system 1 --target 8");
    EXPECT_EQ(r.rc, 0) << r.out;
    ASSERT_EQ(telimctl("defaults --sub-band 9 -o " + path("a.qcf")).rc, 0);
    // A file given before --device stands for A in place of the local modem.
    r = telimctl("check " + path("a.qcf") + " --device " + dev + " --system 1 --target 8 --json");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("\"passes\": true"), std::string::npos) << r.out;
    // Nobody at address 9: the check cannot be made.
    r = telimctl("check --device " + dev + " --system 1 --target 9");
    // No modem answers at 9, so nothing can be compared. That gives exit code 2, apart from the 1
    // of a failing check.
    EXPECT_EQ(r.rc, 2) << r.out;
}

TEST_F(TelimctlWithSim, LinkTestCountsTheRemoteEchoes) {
    // The remote echoes every cycle and reports fixed RSSI and battery values.
    SimProcess sim({"--band", "9", "--remote", "7:sys=1,rssi=-70,battery=3.6"});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty());
    CliRun r = telimctl("link-test --device " + dev + " --target 7 --cycles 3");
    EXPECT_EQ(r.rc, 0) << r.out;
    // Three sent and three echoed gives 0.0 % loss.
    EXPECT_NE(r.out.find("sent 3, received 3, loss 0.0 %"), std::string::npos) << r.out;
    r = telimctl("link-test --device " + dev + " --target 7 --cycles 2 --rssi");
    EXPECT_EQ(r.rc, 0) << r.out;
    // --rssi adds the remote's reported values; the battery voltage is printed with two decimals.
    EXPECT_NE(r.out.find("remote RSSI -70 dBm, battery 3.60 V"), std::string::npos) << r.out;
}

TEST_F(TelimctlWithSim, ServiceFunctions) {
    // The simulator reports the given power levels and raw LBT value, and telimctl must print them
    // in its own form.
    SimProcess sim({"--band", "9", "--power-levels", "11,22,33", "--lbt-raw", "171"});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty());
    struct Case {
        const char* what;
        const char* printed;
    };
    const Case cases[] = {
        {"power-levels", "power levels (low, mid, high): 11, 22, 33"},
        {"lbt", "LBT threshold -44 dBm (raw 171)"},
        {"ir-clear", "Succesfully completed: IR Calibration flag deleted"},
    };
    for (const auto& c : cases) {
        const CliRun r = telimctl(std::string("service --device ") + dev + " " + c.what);
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find(c.printed), std::string::npos) << r.out;
    }
    // A second simulator fails service exchanges only. The first one's cases are left untouched.
    SimProcess silent({"--band", "9", "--fault", "silent", "--fault-on", "service"});
    const std::string dev2 = silent.nextLine();
    // dev2 is not checked for being empty. If it were, the exit code and message checks below
    // would fail instead.
    const CliRun r = telimctl("service --device " + dev2 + " lbt");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("No answer from MODEM unit. Is the radiomodem in configuration ?"),
              std::string::npos)
        << r.out;
}

TEST_F(TelimctlWithSim, RemoteReadCommandByteMatchesTheModemFamily) {
    // The simulator is set to read byte 9, and telimctl is told to use byte 9 too. The read only
    // succeeds if the two agree.
    SimProcess sim({"--band", "9", "--remote", "7", "--remote-read-byte", "9"});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty());
    const CliRun r =
        telimctl("remote-read --device " + dev + " --system 1 --target 7 --read-command-byte 9");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("All Channels are succesfully read"), std::string::npos) << r.out;
}
