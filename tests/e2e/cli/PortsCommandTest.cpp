// `telimctl ports` against simulated modems on real pseudo-terminals: the JSON it prints
// reads as JSON, the probe finds each modem's sub-band on its own port, a port another
// telimctl holds is told as held by it, and a device that is not there comes with its cure.
#include "StartedSim.h"
#include "TelimctlFixture.h"
#include "device/PortLock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using telim::e2e::Clock;
using telim::e2e::telimctlWithin;
using telim::e2e::TelimctlWithSim;
using telim::e2e::TimedRun;

namespace {

constexpr int kDeadlineMs = 60000; // a hung command fails the test instead of hanging it

using Json = nlohmann::json;

/// `telimctl ports ARGS` with this port map; its JSON read (the test fails when it does
/// not read).
Json portsJson(const std::vector<std::string>& args, const std::string& portMap) {
    const TimedRun r = telimctlWithin(args, kDeadlineMs, {"TELIM_PORTS=" + portMap});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.rc, 0) << r.err;
    Json json = Json::parse(r.out, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << "not JSON:\n" << r.out;
    return json;
}

/// The entry of `device` in the list of ports (null when it is not listed).
const Json& entryOf(const Json& report, const std::string& device) {
    static const Json none;
    if (!report.is_object() || !report.contains("ports")) return none;
    for (const Json& e : report.at("ports"))
        if (e.at("device") == device) return e;
    return none;
}

/// A telimctl run in the background, holding its port until it is ended.
class BackgroundTelimctl {
public:
    BackgroundTelimctl(const std::vector<std::string>& args, const std::string& tmp) {
        pid_ = ::fork();
        if (pid_ != 0) return;
        ::setenv("TMPDIR", tmp.c_str(), 1);
        ::setenv("XDG_DATA_HOME", tmp.c_str(), 1);
        std::vector<std::string> all{TELIMCTL_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd : {0, 1, 2})
            ::dup2(null, fd);
        ::execv(TELIMCTL_PATH, argv.data());
        ::_exit(127);
    }
    ~BackgroundTelimctl() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM); // it puts the modem back as it was, then ends
        const auto until = Clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            ::usleep(10000);
        }
    }
    BackgroundTelimctl(const BackgroundTelimctl&) = delete;
    BackgroundTelimctl& operator=(const BackgroundTelimctl&) = delete;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

} // namespace

// Every modem on its own port, probed at once: each port tells its own modem's sub-band,
// and a line where no modem answers says so.
TEST_F(TelimctlWithSim, ProbeFindsEachModemsSubBandOnItsPort) {
    START_SIM_OR_SKIP(nine, {"--band", "9"});
    const ::telim::e2e::Started fourteen = ::telim::e2e::startSim({"--band", "14"});
    const ::telim::e2e::Started silent =
        ::telim::e2e::startSim({"--band", "9", "--fault", "silent"});
    ASSERT_FALSE(fourteen.path.empty());
    ASSERT_FALSE(silent.path.empty());
    const Json report = portsJson({"ports", "--json", "--probe"},
                                  "1=" + nine.path + ",2=" + fourteen.path + ",3=" + silent.path);
    ASSERT_TRUE(report.is_object());
    const struct {
        int port;
        std::string device;
        const char* result;
        int subBand; // 0: none
    } cases[] = {
        {1, nine.path, "modem", 9},
        {2, fourteen.path, "modem", 14},
        {3, silent.path, "no-answer", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const Json& e = entryOf(report, c.device);
        ASSERT_TRUE(e.is_object());
        EXPECT_EQ(e.at("port"), c.port);
        EXPECT_EQ(e.at("mapped"), true);
        EXPECT_EQ(e.at("exists"), true);
        EXPECT_TRUE(e.at("problem").is_null());
        EXPECT_TRUE(e.at("holder").is_null());
        EXPECT_TRUE(e.at("usb").is_null()); // a pseudo-terminal
        EXPECT_EQ(e.at("probe").at("result"), c.result);
        if (c.subBand) {
            EXPECT_EQ(e.at("probe").at("subBand"), c.subBand);
        } else {
            EXPECT_TRUE(e.at("probe").at("subBand").is_null());
        }
    }
    // Probed ports are free again once the command has ended.
    EXPECT_FALSE(telim::PortLock::holderOf(nine.path).has_value());
}

TEST_F(TelimctlWithSim, APortAnotherTelimctlHoldsIsToldAsHeldByIt) {
    START_SIM_OR_SKIP(sim, {"--band", "9"});
    // A link test of many cycles holds the port until it is ended.
    const BackgroundTelimctl holder(
        {"link-test", "--device", sim.path, "--target", "7", "--cycles", "100000"}, dir.string());
    ASSERT_GT(holder.pid(), 0);
    bool held = false;
    for (const auto until = Clock::now() + std::chrono::seconds(20); !held && Clock::now() < until;
         ::usleep(20000)) {
        const auto h = telim::PortLock::holderOf(sim.path);
        held = h && h->pid == holder.pid();
    }
    ASSERT_TRUE(held) << "the link test never took its port";

    const Json report = portsJson({"ports", "--json", "--probe"}, "1=" + sim.path);
    const Json& e = entryOf(report, sim.path);
    ASSERT_TRUE(e.is_object());
    EXPECT_EQ(e.at("problem"), "in-use");
    EXPECT_EQ(e.at("holder").at("program"), "telimctl");
    EXPECT_EQ(e.at("holder").at("pid"), holder.pid());
    const std::string advice = e.at("advice").get<std::string>();
    EXPECT_NE(advice.find(sim.path + " is in use by telimctl (process " +
                          std::to_string(holder.pid()) + ")"),
              std::string::npos)
        << advice;
    EXPECT_EQ(e.at("probe").at("result"), "skipped"); // a held port is left alone
}

TEST_F(TelimctlWithSim, ADeviceThatIsNotThereComesWithItsCure) {
    START_SIM_OR_SKIP(sim, {"--band", "9"});
    const std::string gone = path("ttyUSB-gone");
    const std::string map = "1=" + sim.path + ",2=" + gone;
    const std::string advice = "There is no device " + gone + ". Serial devices found: port 1 " +
                               sim.path + ". Choose another port.";

    const Json report = portsJson({"ports", "--json"}, map);
    const Json& e = entryOf(report, gone);
    ASSERT_TRUE(e.is_object());
    EXPECT_EQ(e.at("port"), 2);
    EXPECT_EQ(e.at("exists"), false);
    EXPECT_EQ(e.at("readWrite"), false);
    EXPECT_EQ(e.at("problem"), "no-device");
    EXPECT_EQ(e.at("advice").get<std::string>().rfind(advice, 0), 0u) << e.at("advice");
    EXPECT_TRUE(e.at("probe").is_null()); // not asked for

    // The table on standard output, the cure on standard error.
    const TimedRun table = telimctlWithin({"ports"}, kDeadlineMs, {"TELIM_PORTS=" + map});
    EXPECT_EQ(table.rc, 0);
    EXPECT_EQ(table.out.rfind("PORT ", 0), 0u) << table.out;
    EXPECT_NE(table.out.find(gone), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("missing"), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find("There is no device"), std::string::npos) << table.out;
    EXPECT_NE(table.err.find("Port 2: " + advice), std::string::npos) << table.err;
}
