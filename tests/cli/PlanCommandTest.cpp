// telimctl plan on the example network and plans broken from it: the verdict as exit code,
// the findings in words and as JSON, the files made (the same bytes `set` makes from the
// defaults with the same values), and nothing made when the plan fails.
#include "TelimctlRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace telim;
using test::CliRun;

namespace {

// TELIM_TEST_DATA is a path given at build time, and the example plan is read from the docs folder
// relative to it.
const std::string kExample = TELIM_TEST_DATA "/../../docs/examples/north-valley.toml";

std::string slurp(const std::string& path) {
    // The file is opened in binary mode, so that comparing files made by "plan make" and by "set"
    // compares their exact bytes.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class PlanCommand : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::TempFolder streams;

    CliRun telimctl(const std::vector<std::string>& args) const {
        return test::runTelimctl(args, streams);
    }
    /// The example with `from` replaced by `to`.
    std::string brokenExample(const std::string& from, const std::string& to) const {
        std::string text = slurp(kExample);
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return folder.put("broken.toml", text);
    }
};

TEST_F(PlanCommand, TheExampleHoldsAndMakesTheFilesSetWouldMake) {
    CliRun r = telimctl({"plan", "check", kExample});
    EXPECT_EQ(r.rc, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(North valley): 9 modems, 8 hops")) << r.out;
    EXPECT_TRUE(contains(r.out, "Every rule holds.")) << r.out;

    // The test does not create the output folder, and "plan make" is expected to write its files
    // into it.
    const std::string dir = folder.file("made");
    r = telimctl({"plan", "make", kExample, "-o", dir});
    ASSERT_EQ(r.rc, 0) << r.err;
    // The summary line goes to err, while out lists each made file as one path per line.
    EXPECT_TRUE(contains(r.err, "Made 9 configurations in " + dir)) << r.err;
    EXPECT_TRUE(contains(r.out, dir + "/pump-east-1.qcf\n")) << r.out;

    // The modem's file is what the window's rules make of the defaults and the plan's values.
    const std::string byHand = folder.file("by-hand.qcf");
    // Building the file by hand starts from sub-band 9's defaults and then sets the plan's values
    // for this modem. These are system code 12, channel 1 active on 869.437.50 for both receive
    // and transmit, no broadcast, acknowledgement on, and address 13 aiming at 1 through 2.
    ASSERT_EQ(telimctl({"defaults", "--sub-band", "9", "-o", byHand}).rc, 0);
    r = telimctl({"set", byHand, "all.sysCode=12", "1.active=true", "1.rxFreq=869.437.50",
                  "1.txFreq=869.437.50", "all.broad=false", "all.ack=true", "all.itsAdr=13",
                  "all.tarAdr=1", "all.digAdr=2"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(slurp(dir + "/pump-east-1.qcf"), slurp(byHand));

    // Made again: the files are there; --force replaces them.
    r = telimctl({"plan", "make", kExample, "-o", dir});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(contains(r.err, dir + "/master.qcf exists")) << r.err;
    EXPECT_TRUE(contains(r.err, "Nothing was written.")) << r.err;
    EXPECT_EQ(telimctl({"plan", "make", kExample, "-o", dir, "--force"}).rc, 0);
}

TEST_F(PlanCommand, AFailingPlanSaysWhatAndWhyAndMakesNothing) {
    // Pointing the modem at address 11 to target 9 names a target that no modem of the plan has,
    // so exactly one "must" finding fails.
    const std::string plan = brokenExample("address = 11\ntarget = 1", "address = 11\ntarget = 9");
    CliRun r = telimctl({"plan", "check", plan});
    EXPECT_EQ(r.rc, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "FAILS   must    works-inlet")) << r.out;
    EXPECT_TRUE(contains(r.out, "no modem of the plan has address 9 on system code 12")) << r.out;
    EXPECT_TRUE(contains(r.out, "Why it matters:\n  Target in the plan: ")) << r.out;
    EXPECT_TRUE(contains(r.out, "The plan fails: 1 \"must\" finding.")) << r.out;

    // The JSON form reports that same single finding under rule targetExists. It still lists all 9
    // modems, the sixth reached via master through 2, and the first with a null target.
    r = telimctl({"plan", "check", plan, "--json"});
    EXPECT_EQ(r.rc, 1);
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_FALSE(json["passes"].get<bool>());
    ASSERT_EQ(json["findings"].size(), 1u);
    EXPECT_EQ(json["findings"][0]["rule"], "targetExists");
    EXPECT_EQ(json["findings"][0]["subject"], "works-inlet");
    EXPECT_EQ(json["modems"].size(), 9u);
    EXPECT_EQ(json["modems"][5]["reachedBy"], "via master through 2");
    EXPECT_TRUE(json["modems"][0]["target"].is_null());

    const std::string dir = folder.file("made");
    // A failing plan makes nothing, so master.qcf must not exist afterwards even though no --force
    // was involved.
    r = telimctl({"plan", "make", plan, "-o", dir});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(contains(r.err, "Nothing was written.")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/master.qcf"));
}

TEST_F(PlanCommand, APlanThatCannotBeReadOrAWrongCommandLineIsAnError) {
    const std::string notToml = folder.put("bad.toml", "[network]\nsub_band = 99\n");
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"plan", "check", notToml}, "bad.toml:2: sub_band in [network] is 1 to 14"},
        {{"plan", "check", folder.file("missing.toml")}, "No such file or directory"},
        {{"plan"}, "say what to do: check or make"},
        {{"plan", "draw", kExample}, "'draw' is not check or make"},
        {{"plan", "check"}, "give one PLAN"},
        {{"plan", "make", kExample}, "plan make needs -o DIR"},
        {{"plan", "check", kExample, "-o", "x"}, "-o and --force belong to plan make"},
        {{"plan", "make", kExample, "-o", "x", "--json"}, "--json belongs to plan check"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE labels any failure with the message the case expects, since every case is
        // checked by the same two lines.
        SCOPED_TRACE(c.says);
        const CliRun r = telimctl(c.args);
        // Each case here is a read or usage error, so it must exit with 2 and not with the 1 that
        // a failing plan gives.
        EXPECT_EQ(r.rc, 2);
        EXPECT_TRUE(contains(r.err, c.says)) << r.err;
    }
}

} // namespace
