// telimctl check on files: the verdict as exit code, the rules in words and as JSON, and
// the errors of its command line.
#include "TelimctlRun.h"
#include "TempFolder.h"
#include "cli/JsonText.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace telim;
using test::CliRun;

namespace {

class CheckCommand : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::TempFolder streams;

    // Every run goes through runTelimctl with the same streams folder, and the returned CliRun
    // carries the exit code (rc) and the out and err text that the tests check.
    CliRun telimctl(const std::vector<std::string>& args) const {
        return test::runTelimctl(args, streams);
    }

    /// Sub-band 1's defaults with `values` set (as `telimctl set` takes them).
    std::string file(const std::string& name, const std::vector<std::string>& values) const {
        // The "defaults" run uses --force, so writing a name a second time replaces the file.
        // EXPECT_EQ is used rather than ASSERT_EQ because gtest's ASSERT_* macros only work in
        // functions that return void.
        const std::string path = folder.file(name);
        CliRun r = telimctl({"defaults", "--sub-band", "1", "--force", "-o", path});
        EXPECT_EQ(r.rc, 0) << r.err;
        std::vector<std::string> set{"set", path};
        set.insert(set.end(), values.begin(), values.end());
        r = telimctl(set);
        EXPECT_EQ(r.rc, 0) << r.err;
        return path;
    }

    // siteA is channel 1 with address 1 aiming at 2, and siteB mirrors it with 2 aiming at 1, so
    // the unchanged pair agrees.
    std::string siteA() const {
        return file("a.qcf", {"1.active=true", "1.broad=false", "1.itsAdr=1", "1.tarAdr=2"});
    }
    std::string siteB(std::vector<std::string> more = {}) const {
        std::vector<std::string> values{"1.active=true", "1.broad=false", "1.itsAdr=2",
                                        "1.tarAdr=1"};
        // The extra values come after the base ones, so "1.tarAdr=9" in the JSON test replaces the
        // base 1.tarAdr=1.
        values.insert(values.end(), more.begin(), more.end());
        return file("b.qcf", values);
    }
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CheckCommand, AgreeingFilesPassAndOneMustRuleFailsTheCheck) {
    const std::string a = siteA();
    CliRun r = telimctl({"check", a, siteB()});
    EXPECT_EQ(r.rc, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "The link can work")) << r.out;
    EXPECT_TRUE(contains(r.out, "They pair up on A 1 with B 1")) << r.out;

    // A system code of 7 against A's 1 breaks a "must" rule and turns rc into 1. ack=true only
    // breaks a "should" rule, so the count stays at 1, yet the fix list names both fields.
    r = telimctl({"check", a, siteB({"1.sysCode=7", "1.ack=true"})});
    EXPECT_EQ(r.rc, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "FAILS   must    Same system code")) << r.out;
    EXPECT_TRUE(contains(r.out, "A channel 1 has system code 1, B channel 1 7")) << r.out;
    EXPECT_TRUE(contains(r.out, "warn    should  Both or neither acknowledge")) << r.out;
    EXPECT_TRUE(contains(r.out, "The link cannot work: 1 \"must\" rule fails.")) << r.out;
    EXPECT_TRUE(contains(r.out, "B agrees once these of its fields change: 1.sysCode=1 "
                                "1.ack=false"))
        << r.out;
    // A failing verdict is reported on out alone, and err stays empty because a failed check is
    // not a usage error.
    EXPECT_EQ(r.err, "");
}

TEST_F(CheckCommand, JsonGivesEveryRuleWithItsVerdictAndTheFixes) {
    const CliRun r = telimctl({"check", siteA(), siteB({"1.tarAdr=9"}), "--json"});
    // ASSERT stops the test here, so the JSON is parsed only when the exit code shows a failed
    // check.
    ASSERT_EQ(r.rc, 1) << r.out << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j["passes"], false);
    EXPECT_EQ(j["channelsA"], Json::array({1}));
    EXPECT_EQ(j["pairs"], Json::parse(R"([{"a": 1, "b": 1}])"));
    std::vector<std::string> failing;
    for (const Json& rule : j["rules"]) {
        for (const char* key : {"rule", "weight", "holds", "title", "detail", "reason", "fixes"})
            EXPECT_TRUE(rule.contains(key)) << key;
        // Only addressBToA should fail, because B's target 9 no longer matches A's address 1.
        if (!rule["holds"].get<bool>()) failing.push_back(rule["rule"].get<std::string>());
    }
    EXPECT_EQ(failing, std::vector<std::string>{"addressBToA"});
    // The fix gives its value as the string "1", not as a number.
    EXPECT_EQ(j["fixes"], Json::parse(R"([{"channel": 1, "field": "tarAdr", "value": "1"}])"));
}

TEST_F(CheckCommand, AWrongCommandLineOrAnUnreadableFileIsAnError) {
    const std::string a = siteA();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Each of these must exit with 2, not the 1 of a failed check, and must print nothing on out.
    // The missing file is named in the message, and --system and --target still need a --port or
    // --device.
    const Case cases[] = {
        {{"check", a}, "give two configurations"},
        {{"check", a, a, a}, "give two configurations"},
        {{"check", a, a, "--digi", "3"}, "--digi belongs to a remote modem"},
        {{"check", a, folder.file("missing.qcf")}, "missing.qcf"},
        {{"check", a, "--system", "1", "--target", "5"}, "give either --port N or --device PATH"},
    };
    for (const Case& c : cases) {
        const CliRun r = telimctl(c.args);
        EXPECT_EQ(r.rc, 2) << c.args.back();
        EXPECT_TRUE(contains(r.err, c.says)) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
