// Ctrl+C or a termination signal in the middle of a write: the frame on the line finishes,
// telimctl says what the modem now holds (and that is what it holds), names the backup and
// the command that puts it back, leaves no lock behind, and ends with 130.
#include "SimProcess.h"
#include "TelimctlFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace telim::e2e {
namespace {

/// How often `kind` was sent in the trace so far (its lines: TIME LINE -> KIND ...).
int sentCount(const std::string& trace, const std::string& kind) {
    int n = 0;
    for (std::size_t at = trace.find("\t->\t" + kind + "\t"); at != std::string::npos;
         at = trace.find("\t->\t" + kind + "\t", at + 1))
        ++n;
    return n;
}

/// True when a process other than this one could lock the device as picocom does.
bool portIsFree(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

std::string sysCodeOfChannel1(const std::string& json) {
    const std::size_t at = json.find("\"sysCode\": ");
    if (at == std::string::npos) return "";
    const std::size_t begin = at + 11;
    return json.substr(begin, json.find_first_of(",\n", begin) - begin);
}

class Interrupted : public TelimctlWithSim {};

TEST_F(Interrupted, AWriteSaysWhatTheModemHoldsAndItIsSo) {
    const struct {
        const char* moment;
        int signal;
        const char* kind; // the frame whose sending is the moment
        int count;        // ... the count-th of its kind
        const char* says;
        bool written; // the modem holds the new configuration afterwards
        bool backup;  // the restore command is named
    } cases[] = {
        {"during the backup read", SIGINT, "read-request", 1,
         "Interrupted: the modem's configuration was not changed.", false, false},
        {"during the write", SIGINT, "write-frame", 1,
         "Interrupted: the modem holds the new configuration (written and acknowledged, not read "
         "back).",
         true, true},
        {"during the write, terminated", SIGTERM, "write-frame", 1,
         "Interrupted: the modem holds the new configuration (written and acknowledged, not read "
         "back).",
         true, true},
        {"during the read-back", SIGINT, "read-request", 2,
         "Interrupted: the modem holds the new configuration (written and read back).", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        SimProcess sim({"--band", "9"});
        const std::string dev = sim.nextLine();
        ASSERT_FALSE(dev.empty());
        const std::string file = path("new.qcf");
        std::filesystem::remove(file);
        ASSERT_EQ(telimctl("read --device " + dev + " -o " + file).rc, 0);
        const CliRun before = telimctl("read --json --device " + dev);
        const std::string oldCode = sysCodeOfChannel1(before.out);
        const std::string newCode = oldCode == "77" ? "78" : "77";
        ASSERT_EQ(telimctl("set " + file + " 1.sysCode=" + newCode).rc, 0);

        const std::string trace = path("write.trace");
        std::filesystem::remove(trace);
        bool sent = false;
        const TimedRun r =
            telimctlWithin({"write", "--verify", "--device", dev, "--trace", trace, file}, 20000,
                           {"XDG_DATA_HOME=" + path("data")}, [&](pid_t pid) {
                               if (!sent && sentCount(slurp(trace), c.kind) >= c.count) {
                                   ::kill(pid, c.signal);
                                   sent = true;
                               }
                           });
        ASSERT_TRUE(sent) << r.err;
        EXPECT_EQ(r.rc, 130) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("telimctl restore ") != std::string::npos &&
                      r.err.find("puts it back.") != std::string::npos,
                  c.backup)
            << r.err;
        // Never half a frame: the write frame went out whole, or not at all.
        const std::string lines = slurp(trace);
        if (sentCount(lines, "write-frame") > 0) {
            EXPECT_NE(lines.find("write-frame\t145\t"), std::string::npos) << lines;
        }
        EXPECT_TRUE(portIsFree(dev)) << "the locks went with telimctl";
        const CliRun after = telimctl("read --json --device " + dev);
        ASSERT_EQ(after.rc, 0) << after.out;
        EXPECT_EQ(sysCodeOfChannel1(after.out), c.written ? newCode : oldCode);
    }
}

} // namespace
} // namespace telim::e2e
