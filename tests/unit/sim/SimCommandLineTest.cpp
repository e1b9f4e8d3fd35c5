// The simulator's command line: options to settings, and the usage errors.
#include "sim/SimCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace telim;
using Args = std::vector<std::string>;

TEST(SimCommandLine, DefaultsWithoutOptions) {
    const auto r = SimCommandLine::parse({});
    ASSERT_EQ(r.outcome, SimCommandLine::Outcome::Run);
    const SimSettings& s = r.settings;
    EXPECT_EQ(s.band, 9);
    EXPECT_FALSE(s.secondFamily);
    EXPECT_TRUE(s.loadFile.empty());
    EXPECT_TRUE(s.saveFile.empty());
    EXPECT_TRUE(s.faults.empty());
    EXPECT_EQ(s.timing.delayMinMs, 20);
    EXPECT_EQ(s.timing.delayMaxMs, 60);
    EXPECT_FALSE(s.timing.lineRate);
    EXPECT_EQ(s.timing.idleGapMs, 50);
    EXPECT_EQ(s.exitAfterSeconds, 0);
    EXPECT_FALSE(s.verbose);
}

TEST(SimCommandLine, OptionsSetTheirSettings) {
    const auto r =
        SimCommandLine::parse({"--band",     "14",           "--second-family", "--save=out.qcf",
                               "--fault",    "late,short=2", "--fault",         "drop=10%",
                               "--fault-on", "read",         "--late-ms",       "500",
                               "--delay",    "5-9",          "--line-rate",     "--idle-gap",
                               "30",         "--seed",       "4294967295",      "--exit-after",
                               "2.5",        "--link",       "/tmp/modem",      "-v"});
    ASSERT_EQ(r.outcome, SimCommandLine::Outcome::Run) << r.error;
    const SimSettings& s = r.settings;
    EXPECT_EQ(s.band, 14);
    EXPECT_TRUE(s.secondFamily);
    EXPECT_EQ(s.saveFile, "out.qcf");
    EXPECT_EQ(s.faults.describe(), "late=500,short=2,drop=0.1 on read");
    EXPECT_EQ(s.timing.delayMinMs, 5);
    EXPECT_EQ(s.timing.delayMaxMs, 9);
    EXPECT_TRUE(s.timing.lineRate);
    EXPECT_EQ(s.timing.idleGapMs, 30);
    EXPECT_EQ(s.seed, 4294967295u);
    EXPECT_DOUBLE_EQ(s.exitAfterSeconds, 2.5);
    EXPECT_EQ(s.linkPath, "/tmp/modem");
    EXPECT_TRUE(s.verbose);

    const auto one = SimCommandLine::parse({"--delay=0", "--file", "a.qcf"});
    ASSERT_EQ(one.outcome, SimCommandLine::Outcome::Run) << one.error;
    EXPECT_EQ(one.settings.timing.delayMinMs, 0);
    EXPECT_EQ(one.settings.timing.delayMaxMs, 0);
    EXPECT_EQ(one.settings.loadFile, "a.qcf");
}

TEST(SimCommandLine, HelpAndVersion) {
    EXPECT_EQ(SimCommandLine::parse({"--band", "3", "--help"}).outcome,
              SimCommandLine::Outcome::Help);
    EXPECT_EQ(SimCommandLine::parse({"-h"}).outcome, SimCommandLine::Outcome::Help);
    EXPECT_EQ(SimCommandLine::parse({"--version"}).outcome, SimCommandLine::Outcome::Version);
    // The help names every option and every fault.
    const std::string help = SimCommandLine::helpText();
    for (const char* word :
         {"--band",       "--second-family", "--file",  "--save",     "--delay",   "--line-rate",
          "--idle-gap",   "--seed",          "--fault", "--fault-on", "--late-ms", "--link",
          "--exit-after", "--verbose",       "silent",  "late",       "short",     "bad-checksum",
          "wrong-band",   "garbage",         "hangup",  "drop"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST(SimCommandLine, UsageErrors) {
    struct Case {
        Args args;
        const char* error;
    };
    const Case cases[] = {
        {{"--band", "0"}, "--band needs a sub-band 1..14, not \"0\""},
        {{"--band", "15"}, "--band needs a sub-band 1..14"},
        {{"--band"}, "--band needs a sub-band 1..14"},
        {{"--band", "9x"}, "--band needs a sub-band"},
        {{"--band", "2", "--file", "x.qcf"}, "--band and --file exclude each other"},
        {{"--file"}, "--file needs a configuration file"},
        {{"--fault", "loud"}, "--fault: unknown fault \"loud\""},
        {{"--fault-on", "erase"}, "--fault-on: unknown exchange \"erase\""},
        {{"--late-ms", "x"}, "--late-ms needs milliseconds"},
        {{"--delay", "60-20"}, "--delay needs MS or MIN-MAX"},
        {{"--delay", "-5"}, "--delay needs MS or MIN-MAX"},
        {{"--exit-after", "0"}, "--exit-after needs a number of seconds above 0"},
        {{"--exit-after", "soon"}, "--exit-after needs a number"},
        {{"--seed", "4294967296"}, "--seed needs a number"},
        {{"--verbose=yes"}, "--verbose takes no value"},
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"9"}, "unknown option \"9\""},
    };
    for (const auto& c : cases) {
        const auto r = SimCommandLine::parse(c.args);
        EXPECT_EQ(r.outcome, SimCommandLine::Outcome::UsageError) << c.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}
