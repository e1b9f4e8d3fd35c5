// `telimctl ports` against simulated modems on real pseudo-terminals: the JSON it prints
// reads as JSON, the probe finds each modem's sub-band on its own port, a port another
// telimctl holds is told as held by it, and a device that is not there comes with its cure.
#include "StartedSim.h"
#include "TelimctlFixture.h"
#include "device/PortLock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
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

/// A JSON value, as much as the tests look at.
struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    /// The member `key` (null when there is none).
    const Json& operator[](const std::string& key) const {
        static const Json none;
        const auto f = members.find(key);
        return f == members.end() ? none : f->second;
    }
    bool isNull() const { return type == Type::Null; }
};

/// Reads one JSON text; false when it is not exactly one well-formed value.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s_(text) {}
    bool read(Json& value) { return parse(value) && (blanks(), at_ == s_.size()); }

private:
    void blanks() {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_])))
            ++at_;
    }
    bool take(char c) {
        blanks();
        if (at_ >= s_.size() || s_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool word(const char* w) {
        const std::string ws = w;
        if (s_.compare(at_, ws.size(), ws) != 0) return false;
        at_ += ws.size();
        return true;
    }
    bool string(std::string& out) {
        if (!take('"')) return false;
        while (at_ < s_.size() && s_[at_] != '"') {
            const char c = s_[at_++];
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= s_.size()) return false;
            const char e = s_[at_++];
            if (e == 'u') {
                if (at_ + 4 > s_.size()) return false;
                out += static_cast<char>(std::stoi(s_.substr(at_, 4), nullptr, 16));
                at_ += 4;
            } else if (std::string("\"\\/").find(e) != std::string::npos) {
                out += e;
            } else if (e == 'n' || e == 't' || e == 'r' || e == 'b' || e == 'f') {
                out += ' ';
            } else {
                return false;
            }
        }
        return take('"');
    }
    bool parse(Json& v) {
        blanks();
        if (at_ >= s_.size()) return false;
        const char c = s_[at_];
        if (c == '{') {
            v.type = Json::Type::Object;
            ++at_;
            if (take('}')) return true;
            do {
                std::string key;
                Json member;
                if (!string(key) || !take(':') || !parse(member)) return false;
                v.members[key] = std::move(member);
            } while (take(','));
            return take('}');
        }
        if (c == '[') {
            v.type = Json::Type::Array;
            ++at_;
            if (take(']')) return true;
            do {
                v.items.emplace_back();
                if (!parse(v.items.back())) return false;
            } while (take(','));
            return take(']');
        }
        if (c == '"') {
            v.type = Json::Type::String;
            return string(v.text);
        }
        if (word("null")) return true;
        if (word("true") || word("false")) {
            v.type = Json::Type::Bool;
            v.boolean = c == 't';
            return true;
        }
        std::size_t used = 0;
        try {
            v.number = std::stod(s_.substr(at_), &used);
        } catch (const std::exception&) {
            return false;
        }
        v.type = Json::Type::Number;
        at_ += used;
        return true;
    }

    const std::string& s_;
    std::size_t at_ = 0;
};

/// `telimctl ports ARGS` with this port map; its JSON read (the test fails when it does
/// not read).
Json portsJson(const std::vector<std::string>& args, const std::string& portMap) {
    const TimedRun r = telimctlWithin(args, kDeadlineMs, {"TELIM_PORTS=" + portMap});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.rc, 0) << r.err;
    Json json;
    EXPECT_TRUE(JsonReader(r.out).read(json)) << "not JSON:\n" << r.out;
    return json;
}

/// The entry of `device` in the list of ports (null when it is not listed).
const Json& entryOf(const Json& report, const std::string& device) {
    static const Json none;
    for (const Json& e : report["ports"].items)
        if (e["device"].text == device) return e;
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
    ASSERT_EQ(report.type, Json::Type::Object);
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
        ASSERT_EQ(e.type, Json::Type::Object);
        EXPECT_EQ(e["port"].number, c.port);
        EXPECT_TRUE(e["mapped"].boolean);
        EXPECT_TRUE(e["exists"].boolean);
        EXPECT_TRUE(e["problem"].isNull());
        EXPECT_TRUE(e["holder"].isNull());
        EXPECT_TRUE(e["usb"].isNull()); // a pseudo-terminal
        EXPECT_EQ(e["probe"]["result"].text, c.result);
        if (c.subBand) {
            EXPECT_EQ(e["probe"]["subBand"].number, c.subBand);
        } else {
            EXPECT_TRUE(e["probe"]["subBand"].isNull());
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
    ASSERT_EQ(e.type, Json::Type::Object);
    EXPECT_EQ(e["problem"].text, "in-use");
    EXPECT_EQ(e["holder"]["program"].text, "telimctl");
    EXPECT_EQ(e["holder"]["pid"].number, holder.pid());
    EXPECT_NE(e["advice"].text.find(sim.path + " is in use by telimctl (process " +
                                    std::to_string(holder.pid()) + ")"),
              std::string::npos)
        << e["advice"].text;
    EXPECT_EQ(e["probe"]["result"].text, "skipped"); // a held port is left alone
}

TEST_F(TelimctlWithSim, ADeviceThatIsNotThereComesWithItsCure) {
    START_SIM_OR_SKIP(sim, {"--band", "9"});
    const std::string gone = path("ttyUSB-gone");
    const std::string map = "1=" + sim.path + ",2=" + gone;
    const std::string advice = "There is no device " + gone + ". Serial devices found: port 1 " +
                               sim.path + ". Choose another port.";

    const Json report = portsJson({"ports", "--json"}, map);
    const Json& e = entryOf(report, gone);
    ASSERT_EQ(e.type, Json::Type::Object);
    EXPECT_EQ(e["port"].number, 2);
    EXPECT_FALSE(e["exists"].boolean);
    EXPECT_FALSE(e["readWrite"].boolean);
    EXPECT_EQ(e["problem"].text, "no-device");
    EXPECT_EQ(e["advice"].text.rfind(advice, 0), 0u) << e["advice"].text;
    EXPECT_TRUE(e["probe"].isNull()); // not asked for

    // The table on standard output, the cure on standard error.
    const TimedRun table = telimctlWithin({"ports"}, kDeadlineMs, {"TELIM_PORTS=" + map});
    EXPECT_EQ(table.rc, 0);
    EXPECT_EQ(table.out.rfind("PORT ", 0), 0u) << table.out;
    EXPECT_NE(table.out.find(gone), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("missing"), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find("There is no device"), std::string::npos) << table.out;
    EXPECT_NE(table.err.find("Port 2: " + advice), std::string::npos) << table.err;
}
