// Link checks against simulated pairs: for every rule a remote modem can break, a remote
// that breaks it; check names it and fails, --make-remote-agree mends it over the air
// (a backup first, a verified read-back after) and the check then passes. What B alone
// cannot mend is named and nothing is written.
#include "TelimctlFixture.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace telim::e2e {
namespace {

constexpr int kDeadlineMs = 90000;

struct BrokenPair {
    const char* name;
    /// A: the values set into sub-band 9's defaults (a file), or none: the local modem.
    std::vector<std::string> a;
    /// The remote modem (address 7) as the simulator's --remote takes it.
    std::string remote;
    /// The system code B listens to before the check.
    const char* system;
    /// The rule that fails, as the table names it.
    const char* fails;
    /// True when B alone can mend it: after --make-remote-agree, B is reached at this
    /// system code and address.
    bool mendable;
    const char* systemAfter;
    const char* targetAfter;
};

void PrintTo(const BrokenPair& c, std::ostream* os) {
    *os << c.name;
}

const BrokenPair kPairs[] = {
    {"OtherActiveChannel",
     {"1.active=true"},
     "7:takes-identity,active=2",
     "1",
     "Each receives what the other transmits",
     true,
     "1",
     "7"},
    {"SystemCode", {}, "7:takes-identity,sys=5", "5", "Same system code", true, "1", "7"},
    {"Spacing",
     {},
     "7:takes-identity,spacing25=false",
     "1",
     "Same channel spacing",
     true,
     "1",
     "7"},
    {"AToB",
     {"all.broad=false"},
     "7:takes-identity",
     "1",
     "A sends to B's own address",
     true,
     "1",
     "2"},
    {"BToA",
     {},
     "7:takes-identity,broad=false,tarAdr=9",
     "1",
     "B sends to A's own address",
     true,
     "1",
     "7"},
    {"DigipeaterOfB",
     {},
     "7:takes-identity,digAdr=5",
     "1",
     "B relays through no third modem",
     true,
     "1",
     "7"},
    {"ModelFamily",
     {},
     "7:takes-identity,second-family",
     "1",
     "Same band and model family",
     false,
     "",
     ""},
    {"DigipeaterOfA",
     {"all.digAdr=5"},
     "7:takes-identity",
     "1",
     "A relays through no third modem",
     false,
     "",
     ""},
};

class LinkCheckWithSim : public TelimctlWithSim, public ::testing::WithParamInterface<BrokenPair> {
protected:
    TimedRun run(std::vector<std::string> args) {
        return telimctlWithin(args, kDeadlineMs, {"XDG_DATA_HOME=" + path("data")});
    }
};

TEST_P(LinkCheckWithSim, CheckNamesTheRuleAndTheRemoteIsMadeToAgree) {
    const BrokenPair& c = GetParam();
    SimProcess sim({"--band", "9", "--remote", c.remote});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty()) << sim.errorOutput();
    std::vector<std::string> check{"check"};
    if (!c.a.empty()) {
        const std::string a = path("a.qcf");
        ASSERT_EQ(run({"defaults", "--sub-band", "9", "-o", a}).rc, 0);
        std::vector<std::string> set{"set", a};
        set.insert(set.end(), c.a.begin(), c.a.end());
        const TimedRun s = run(set);
        ASSERT_EQ(s.rc, 0) << s.err;
        check.push_back(a);
    }
    const std::vector<std::string> line{"--device", dev};
    check.insert(check.end(), line.begin(), line.end());
    const auto at = [&](const char* system, const char* target) {
        std::vector<std::string> args = check;
        args.insert(args.end(), {"--system", system, "--target", target});
        return args;
    };

    TimedRun r = run(at(c.system, "7"));
    ASSERT_EQ(r.rc, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(std::string("FAILS   must    ") + c.fails), std::string::npos) << r.out;

    std::vector<std::string> agree = at(c.system, "7");
    agree.push_back("--make-remote-agree");
    r = run(agree);
    if (!c.mendable) {
        EXPECT_EQ(r.rc, 1) << r.out << r.err;
        EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Writing into B"), std::string::npos) << r.err;
        return;
    }
    EXPECT_EQ(r.rc, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("Backup kept: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Verified: the modem holds what was written"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("After the write:"), std::string::npos) << r.out;

    // Checked again from scratch, at the address and code B now answers to.
    r = run(at(c.systemAfter, c.targetAfter));
    EXPECT_EQ(r.rc, 0) << r.out << r.err;
}

TEST_F(TelimctlWithSim, MakingTheRemoteAgreeReportsBeforeWrittenAndAfterAsJson) {
    SimProcess sim({"--band", "9", "--remote", "7:takes-identity,digAdr=5"});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty()) << sim.errorOutput();
    const TimedRun r = telimctlWithin({"check", "--device", dev, "--system", "1", "--target", "7",
                                       "--make-remote-agree", "--json"},
                                      kDeadlineMs, {"XDG_DATA_HOME=" + path("data")});
    ASSERT_EQ(r.rc, 0) << r.out << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["before"]["passes"], false);
    EXPECT_EQ(j["written"].size(), 6u) << r.out; // digAdr=0 on each channel
    EXPECT_EQ(j["written"][0],
              nlohmann::json::parse(R"({"channel": 1, "field": "digAdr", "value": "0"})"));
    EXPECT_EQ(j["after"]["passes"], true);
}

INSTANTIATE_TEST_SUITE_P(EveryRuleBBreaks, LinkCheckWithSim, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<BrokenPair>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace telim::e2e
