// A network plan checked: the example network holds, and each way of breaking it is found
// on the modem or hop it concerns, with the rule that names it.
#include "engine/NetworkPlanCheck.h"

#include "model/ChannelSchema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace telim {
namespace {

// Reads the example plan from the docs folder, found relative to TELIM_TEST_DATA. If the file
// cannot be opened, nothing is streamed and the text returned is empty.
std::string exampleText() {
    std::ifstream in(TELIM_TEST_DATA "/../../docs/examples/north-valley.toml");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The example with each `from` replaced by its `to` (each must be there).
NetworkPlan variant(const std::vector<std::pair<std::string, std::string>>& edits) {
    // Each test case starts again from the untouched example, so edits made for one case never
    // reach another.
    std::string text = exampleText();
    for (const auto& [from, to] : edits) {
        // Only the first occurrence of from is replaced. Edits are applied in list order, so a
        // later from may match text that an earlier edit put there.
        const auto at = text.find(from);
        // A from that is not found fails the test, but the remaining edits are still applied and
        // the plan is still parsed.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    NetworkPlanRead read = parseNetworkPlan(text, "plan.toml");
    EXPECT_TRUE(read.plan) << read.problem;
    // When parsing fails, a default NetworkPlan comes back, so the calling case goes on to report
    // its own expectations instead of dereferencing an empty optional.
    return read.plan ? *read.plan : NetworkPlan{};
}

// Formats one schema field the way fieldText shows it. The ConfigFileData bytes are loaded into a
// fresh table through applyTo, and the configuration's own sub-band is passed alongside.
std::string field(const ConfigFileData& data, FieldId id) {
    ChannelTable table;
    data.applyTo(table);
    return fieldText(schemaField(id), StoredConfiguration{table, data.subBand}, 0);
}

TEST(NetworkPlanCheck, TheExampleNetworkHoldsAndEachModemIsMadeAsPlanned) {
    // An empty edit list gives the example exactly as stored.
    const NetworkPlan plan = variant({});
    const PlanCheck check = checkNetworkPlan(plan);
    EXPECT_TRUE(check.passes());
    // The streamed detail is evaluated only when the expectation fails, which means findings is
    // non-empty, so front() is never taken on an empty vector.
    EXPECT_TRUE(check.findings.empty()) << check.findings.front().detail;
    // Four outstations and two relays to the master, two outstations to each relay.
    EXPECT_EQ(check.hops.size(), 8u);
    // These are ASSERTs, not EXPECTs, so the test stops before the indexing and dereferences below
    // can touch a missing configuration.
    ASSERT_EQ(check.configurations.size(), plan.modems.size());
    for (const auto& c : check.configurations)
        ASSERT_TRUE(c);
    const ConfigFileData& pump = *check.configurations[5];
    // Checking the name pins index 5 to a single modem. If the example's modems are reordered, the
    // test fails here instead of comparing fields of the wrong modem.
    ASSERT_EQ(plan.modems[5].name, "pump-east-1");
    EXPECT_EQ(pump.subBand, 9);
    EXPECT_EQ(field(pump, FieldId::SysCode), "12");
    EXPECT_EQ(field(pump, FieldId::ItsAdr), "13");
    EXPECT_EQ(field(pump, FieldId::TarAdr), "1");
    EXPECT_EQ(field(pump, FieldId::DigAdr), "2");
    // The transmit frequency is compared as fieldText formats it, with a dot before the kilohertz
    // and the hertz groups.
    EXPECT_EQ(field(pump, FieldId::TxFreq), "869.437.50");
    EXPECT_EQ(field(pump, FieldId::Broad), "false");
    EXPECT_EQ(field(*check.configurations[4], FieldId::Power), "M") << "its own value";
    EXPECT_EQ(field(*check.configurations[0], FieldId::RxAddForTx), "true");
    // The master's configuration, at index 0, carries port 1 in the file it would be written to.
    EXPECT_EQ(check.configurations[0]->port, 1);
}

TEST(NetworkPlanCheck, EachBreakIsFoundWhereItIs) {
    // Each case gives the edits to apply to the example, the rule key and subject that some
    // finding must carry, a piece of that finding's detail, and whether the whole check must still
    // pass.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits;
        const char* rule;
        const char* subject;
        const char* detail;
        bool passes;
    } cases[] = {
        {"a name twice",
         {{"name = \"pump-west\"", "name = \"pump-east-2\""}},
         "names",
         "pump-east-2",
         "another modem of the plan has this name",
         false},
        {"an address twice",
         {{"address = 15", "address = 14"}},
         "uniqueAddress",
         "reservoir-west",
         "address 14 on system code 12 is also pump-east-2's",
         false},
        {"a target nobody has",
         {{"address = 11\ntarget = 1", "address = 11\ntarget = 9"}},
         "targetExists",
         "works-inlet",
         "no modem of the plan has address 9 on system code 12",
         false},
        {"a digipeater nobody is",
         {{"address = 16\ntarget = 1\ndigipeater = 3", "address = 16\ntarget = 1\ndigipeater = 4"}},
         "digipeaterExists",
         "pump-west",
         "no modem of the plan has address 4",
         false},
        {"two relays relaying for each other",
         {{"address = 2\ntarget = 1", "address = 2\ntarget = 1\ndigipeater = 3"},
          {"address = 3\ntarget = 1", "address = 3\ntarget = 1\ndigipeater = 2"}},
         "relayPath",
         "pump-east-1",
         "its path to master comes back to address 2",
         false},
        {"a relay relaying to nobody",
         {{"address = 2\ntarget = 1", "address = 2\ntarget = 1\ndigipeater = 7"}},
         "relayPath",
         "pump-east-1",
         "no modem of the plan has address 7, a hop of its path to master",
         false},
        {"a value the window refuses",
         {{"set = [\"all.power=M\"]", "set = [\"all.power=X\"]"}},
         "values",
         "reservoir-north",
         "power",
         false},
        {"a value the window changes",
         {{"set = [\"all.power=M\"]", "set = [\"all.pwSavOff=300\"]"}},
         "values",
         "reservoir-north",
         "channel 1 pwSavOff=300: changed: ",
         false},
        {"a hop whose frequencies do not pair",
         {{"address = 14\ntarget = 1\ndigipeater = 2",
           "address = 14\ntarget = 1\ndigipeater = 2\nset = [\"1.txFreq=869.462.50\"]"}},
         "frequencies",
         "pump-east-2 -> relay-east",
         "",
         false},
        {"via a modem on no line",
         {{"address = 11\ntarget = 1\nvia = \"master\"",
           "address = 11\ntarget = 1\nvia = \"relay-east\""}},
         "reach",
         "works-inlet",
         "via names relay-east, which is no modem of the plan on a port or device",
         false},
        {"date and time at one end only",
         {{"address = 16\ntarget = 1\ndigipeater = 3",
           "address = 16\ntarget = 1\ndigipeater = 3\nset = [\"all.rtcUpd=true\"]"}},
         "dateTime",
         "pump-west -> master",
         "",
         true},
    };
    // SCOPED_TRACE puts the case name on every failure message raised inside this loop iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanCheck check = checkNetworkPlan(variant(c.edits));
        EXPECT_EQ(check.passes(), c.passes);
        bool found = false;
        // A case holds when any single finding matches its key and subject and contains the detail
        // as a substring. An empty detail matches every detail, because find of an empty string
        // returns 0. Other findings may appear alongside the matched one.
        for (const PlanFinding& f : check.findings)
            found = found || (f.key == c.rule && f.subject == c.subject &&
                              f.detail.find(c.detail) != std::string::npos);
        EXPECT_TRUE(found) << c.rule << " on " << c.subject;
        // Every finding must carry a reason, not only the one the case looks for. This includes
        // the dateTime case, whose finding does not stop the check from passing.
        for (const PlanFinding& f : check.findings)
            EXPECT_FALSE(f.reason.empty()) << f.key;
    }
}

} // namespace
} // namespace telim
