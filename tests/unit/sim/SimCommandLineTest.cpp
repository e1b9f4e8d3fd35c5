// The simulator's command line: options to settings, and the usage errors.
#include "sim/SimCommandLine.h"
#include "sim/RemoteModemSetup.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace telim;
using Args = std::vector<std::string>;

// An empty argument list runs with the defaults: sub-band 9, delays 20..60 ms, idle gap 50 ms, no
// faults, no file, no exit timer.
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

// Options work both as "--opt value" and "--opt=value". The two --fault options add to one set.
// --late-ms gives late its value (500, not the default 800). --fault-on narrows the scope of the
// whole set. The seed takes the largest 32-bit unsigned value.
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

    // A single number for --delay sets both the least and the greatest delay.
    const auto one = SimCommandLine::parse({"--delay=0", "--file", "a.qcf"});
    ASSERT_EQ(one.outcome, SimCommandLine::Outcome::Run) << one.error;
    EXPECT_EQ(one.settings.timing.delayMinMs, 0);
    EXPECT_EQ(one.settings.timing.delayMaxMs, 0);
    EXPECT_EQ(one.settings.loadFile, "a.qcf");
}

// --help wins even after other valid options, and -h is its short form.
TEST(SimCommandLine, HelpAndVersion) {
    EXPECT_EQ(SimCommandLine::parse({"--band", "3", "--help"}).outcome,
              SimCommandLine::Outcome::Help);
    EXPECT_EQ(SimCommandLine::parse({"-h"}).outcome, SimCommandLine::Outcome::Help);
    EXPECT_EQ(SimCommandLine::parse({"--version"}).outcome, SimCommandLine::Outcome::Version);
    // The help names every option and every fault.
    const std::string help = SimCommandLine::helpText();
    // Each word must appear somewhere in the help text: every option, every fault name, and the
    // keys a --remote setup accepts.
    for (const char* word : {"--band",        "--second-family",
                             "--file",        "--save",
                             "--delay",       "--line-rate",
                             "--idle-gap",    "--seed",
                             "--fault",       "--fault-on",
                             "--late-ms",     "--link",
                             "--exit-after",  "--verbose",
                             "silent",        "late",
                             "short",         "bad-checksum",
                             "wrong-band",    "garbage",
                             "hangup",        "drop",
                             "wrong-sender",  "wrong-echo",
                             "--remote",      "--digipeater",
                             "--remote-band", "--remote-read-byte",
                             "--lbt-raw",     "--power-levels",
                             "--stream",      "--stream-interval",
                             "sys=",          "local-rssi=",
                             "noise=",        "battery=",
                             "loss=",         "pwsavoff=",
                             "fault="})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

// Each argument list must end in a usage error whose message holds the given text. Only a part is
// matched, so a reason can say more. Among the limits: sub-band 1..14, remote address 1..254,
// digipeater 1..255, three power levels 0..255. --band and --file cannot be used together. The
// seed must fit 32 bits (4294967296 is one too many). A bare word such as "9" counts as an unknown
// option. --stream-interval needs --stream and more than 0 ms.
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
        {{"--remote", "0"}, "--remote 0: a remote modem needs an address 1..254"},
        {{"--remote", "255"}, "needs an address 1..254, not \"255\""},
        {{"--remote", "7", "--remote", "7:sys=2"}, "two remote modems with the address 7"},
        {{"--remote", "7:colour=red"}, "unknown key \"colour\""},
        {{"--remote"}, "--remote needs ADDR"},
        {{"--digipeater", "0"}, "--digipeater needs addresses 1..255"},
        {{"--digipeater", "3,,4"}, "--digipeater needs addresses 1..255"},
        {{"--remote-band", "15"}, "--remote-band needs a sub-band 1..14"},
        {{"--remote-read-byte", "256"}, "--remote-read-byte needs a byte value 0..255"},
        {{"--lbt-raw", "0"}, "--lbt-raw needs a raw threshold 1..255"},
        {{"--power-levels", "10,20"}, "--power-levels needs three levels 0..255"},
        {{"--power-levels", "10,20,256"}, "--power-levels needs three levels"},
        {{"--stream", ""}, "--stream needs a text"},
        {{"--stream", "a\\q"}, "--stream: unknown escape"},
        {{"--stream", "a\\x4"}, "--stream: unknown escape"},
        {{"--stream-interval", "50"}, "--stream-interval goes with --stream TEXT"},
        {{"--stream", "A", "--stream-interval", "0"}, "--stream-interval needs milliseconds"},
    };
    for (const auto& c : cases) {
        const auto r = SimCommandLine::parse(c.args);
        EXPECT_EQ(r.outcome, SimCommandLine::Outcome::UsageError) << c.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

TEST(SimCommandLine, AirAndServiceOptions) {
    const auto r = SimCommandLine::parse(
        {"--remote", "7", "--remote=12:sys=5,rssi=-95.5,fault=silent", "--digipeater", "3, 4",
         "--digipeater=200", "--remote-band", "4", "--remote-read-byte", "0", "--power-levels",
         "0,128,255", "--lbt-raw", "171", "--stream", "T=1\\r\\n\\x00\\\\", "--stream-interval",
         "25"});
    ASSERT_EQ(r.outcome, SimCommandLine::Outcome::Run) << r.error;
    const SimSettings& s = r.settings;
    ASSERT_EQ(s.remotes.size(), 2u);
    EXPECT_EQ(s.remotes[0].address, 7);
    EXPECT_EQ(s.remotes[1].address, 12);
    EXPECT_EQ(s.remotes[1].systemCode, 5);
    EXPECT_EQ(s.remotes[1].faults.describe(), "silent");
    EXPECT_EQ(s.digipeaters, (std::vector<std::uint8_t>{3, 4, 200}));
    EXPECT_EQ(s.remoteBand, 4);
    EXPECT_EQ(s.remoteReadByte, 0);
    EXPECT_EQ(s.service.powerLevels, (std::array<int, 3>{0, 128, 255}));
    EXPECT_EQ(s.service.lbtRaw, 171);
    // The decoded stream holds a zero byte, so the expected string is built with an explicit
    // length of 7. Built from the literal alone, it would stop at that byte.
    EXPECT_EQ(s.streamText, std::string("T=1\r\n\0\\", 7));
    EXPECT_EQ(s.streamIntervalMs, 25);

    // Defaults when none of the air or service options is given.
    const auto none = SimCommandLine::parse({});
    EXPECT_TRUE(none.settings.remotes.empty());
    EXPECT_EQ(none.settings.remoteBand, 0);
    EXPECT_EQ(none.settings.remoteReadByte, 3);
    EXPECT_EQ(none.settings.service.powerLevels, (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(none.settings.service.lbtRaw, 170);
    EXPECT_TRUE(none.settings.streamText.empty());
    EXPECT_EQ(none.settings.streamIntervalMs, 100);
}

// A bare address leaves the optional fields unset and keeps the defaults: rssi -80 dBm, battery
// 3.6 V, no loss, pwsavoff 0, no faults.
TEST(RemoteModemSetup, KeysSetTheirValuesAndTheRestKeepsDefaults) {
    std::string why;
    const auto bare = RemoteModemSetup::parse("7", &why);
    ASSERT_TRUE(bare) << why;
    EXPECT_EQ(bare->address, 7);
    EXPECT_FALSE(bare->systemCode.has_value());
    EXPECT_FALSE(bare->subBand.has_value());
    EXPECT_FALSE(bare->localRssiDbm.has_value());
    EXPECT_DOUBLE_EQ(bare->rssiDbm, -80.0);
    EXPECT_DOUBLE_EQ(bare->batteryVolts, 3.6);
    EXPECT_DOUBLE_EQ(bare->lossRate, 0.0);
    EXPECT_EQ(bare->pwSavOff, 0);
    EXPECT_TRUE(bare->faults.empty());

    // Spaces after the colon and commas are allowed. A flag key (second-family) takes no value.
    // "fault=" can be repeated and its faults add up. The value of "fault=drop=0.3" is everything
    // after the first '='. loss=20% gives 0.2.
    const auto full = RemoteModemSetup::parse(
        "254: sys=0, band=14, second-family, rssi=-85.5, local-rssi=-100, noise=2.5, "
        "battery=3.45, loss=20%, pwsavoff=240, fault=wrong-echo, fault=drop=0.3",
        &why);
    ASSERT_TRUE(full) << why;
    EXPECT_EQ(full->address, 254);
    EXPECT_EQ(full->systemCode, 0);
    EXPECT_EQ(full->subBand, 14);
    EXPECT_TRUE(full->secondFamily);
    EXPECT_DOUBLE_EQ(full->rssiDbm, -85.5);
    // localRssiDbm is optional, so value_or supplies something to compare.
    EXPECT_DOUBLE_EQ(full->localRssiDbm.value_or(0), -100.0);
    EXPECT_DOUBLE_EQ(full->noiseDb, 2.5);
    EXPECT_DOUBLE_EQ(full->batteryVolts, 3.45);
    EXPECT_DOUBLE_EQ(full->lossRate, 0.2);
    EXPECT_EQ(full->pwSavOff, 240);
    EXPECT_EQ(full->faults.describe(), "drop=0.3,wrong-echo");
}

// Each text must be refused with no setup and a reason that holds the given part. Limits: sys
// 0..255, band 1..14, local-rssi -200..20 dBm, noise 0..60 dB, battery 0..12 V, loss 0..1,
// pwsavoff 0..255.
TEST(RemoteModemSetup, BadTextsAreRefusedWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // In "fault=silent,late" the comma ends the key, so "late" is read as a key of its own without
    // a value. One "fault=" holds one fault.
    const Case cases[] = {
        {"", "needs an address 1..254"},
        {"7x", "needs an address 1..254, not \"7x\""},
        {"7:", "empty key"},
        {"7:sys", "sys needs a value"},
        {"7:sys=256", "sys= needs a system code 0..255"},
        {"7:band=0", "band= needs a sub-band 1..14"},
        {"7:rssi=loud", "rssi= needs dBm"},
        {"7:rssi=-85..5", "rssi= needs dBm"},
        {"7:local-rssi=30", "local-rssi= needs dBm -200..20"},
        {"7:noise=-1", "noise= needs dB 0..60"},
        {"7:battery=13", "battery= needs volts 0..12"},
        {"7:loss=1.5", "loss= needs a share"},
        {"7:loss=-10%", "loss= needs a share"},
        {"7:pwsavoff=256", "pwsavoff= needs 10 ms steps 0..255"},
        {"7:second-family=yes", "second-family takes no value"},
        {"7:fault=loud", "fault=: unknown fault \"loud\""},
        {"7:fault=silent,late", "late needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_FALSE(RemoteModemSetup::parse(c.text, &why).has_value());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}
