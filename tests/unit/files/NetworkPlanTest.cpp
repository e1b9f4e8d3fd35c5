// The plan file's form: the example network reads whole; a plan that is not one is refused
// with the line and what is wrong, before anything is made of it.
#include "files/NetworkPlan.h"

#include <gtest/gtest.h>

#include <string>

namespace telim {
namespace {

// TELIM_TEST_DATA must expand to a string literal, since it is joined to the rest of the path by
// literal concatenation.
const std::string kExample = TELIM_TEST_DATA "/../../docs/examples/north-valley.toml";

TEST(NetworkPlan, TheExampleNetworkReadsWhole) {
    const NetworkPlanRead read = readNetworkPlan(kExample);
    // read.problem is shown only when no plan came back, giving the parser's reason.
    ASSERT_TRUE(read.plan) << read.problem;
    const NetworkPlan& plan = *read.plan;
    EXPECT_EQ(plan.name, "North valley");
    EXPECT_EQ(plan.subBand, 9);
    EXPECT_TRUE(plan.spacing25);
    EXPECT_FALSE(plan.secondFamily);
    EXPECT_EQ(plan.systemCode, 12);
    EXPECT_EQ(plan.set.size(), 5u);
    ASSERT_EQ(plan.modems.size(), 9u);
    // modem() returns nullptr for a name not in the plan, so each lookup is asserted before it is
    // dereferenced.
    const PlanModem* master = plan.modem("master");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->role, PlanRole::Master);
    EXPECT_EQ(master->port, 1);
    EXPECT_FALSE(master->target);
    const PlanModem* pump = plan.modem("pump-east-1");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->role, PlanRole::Outstation) << "the role an entry does not give";
    EXPECT_EQ(pump->address, 13);
    EXPECT_EQ(pump->target, 1);
    EXPECT_EQ(pump->digipeater, 2);
    EXPECT_EQ(pump->via, "master");
    EXPECT_EQ(pump->viaDigis, (std::vector<int>{2}));
    EXPECT_FALSE(pump->local());
    // The line fields record where each entry sits in the file, and the pump's entry is expected
    // below the master's.
    EXPECT_GT(pump->line, master->line);
    EXPECT_EQ(plan.modem("nobody"), nullptr);
}

TEST(NetworkPlan, APlanThatIsNotOneSaysWhereAndWhy) {
    const std::string network = "[network]\nsub_band = 9\nsystem_code = 1\n";
    const std::string modem = "[[modem]]\nname = \"a\"\naddress = 1\n";
    const struct {
        const char* name;
        std::string text;
        // A part that the problem text must contain, not the whole message.
        const char* says;
    } cases[] = {
        {"not TOML", "[network\n", "plan.toml:1: "},
        {"no network", modem, "plan.toml: the plan has no [network] table"},
        {"no modems", network, "the plan has no [[modem]] entries"},
        {"a misspelt key", network + "sytem_code = 3\n" + modem,
         "plan.toml:4: unknown key 'sytem_code' in [network]"},
        {"sub-band out of range", "[network]\nsub_band = 15\nsystem_code = 1\n" + modem,
         "plan.toml:2: sub_band in [network] is 1 to 14"},
        {"spacing", network + "spacing = 20\n" + modem, "spacing in [network] is 25 or 12.5"},
        {"set is not a list of texts", network + "set = [\"1.ack=true\", 3]\n" + modem,
         "set in [network] is a list of texts"},
        {"a name that is no file name", network + "[[modem]]\nname = \"../up\"\naddress = 1\n",
         "plan.toml:5: the name '../up' is not a file name"},
        {"an address in quotes", network + "[[modem]]\nname = \"a\"\naddress = \"1\"\n",
         "plan.toml:6: address in modem 'a' is a whole number"},
        {"no address", network + "[[modem]]\nname = \"a\"\n", "modem 'a' needs its own address"},
        {"a role of its own", network + modem + "role = \"boss\"\n",
         "the role of modem 'a' is master, digipeater or outstation"},
        {"port and device", network + modem + "port = 1\ndevice = \"/dev/ttyUSB0\"\n",
         "modem 'a' has a port and a device"},
        {"local and over the air", network + modem + "port = 2\nvia = \"b\"\n",
         "modem 'a' is on a local line and reached over the air"},
        {"via_digis without via", network + modem + "via_digis = [2]\n",
         "modem 'a' has via_digis without via"},
        {"a port out of range", network + modem + "port = 17\n", "port in modem 'a' is 1 to 16"},
    };
    // Matching by substring lets a case check just the key, table or line it is about.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the file name used in messages, so no file on disk is needed.
        const NetworkPlanRead read = parseNetworkPlan(c.text, "plan.toml");
        EXPECT_FALSE(read.plan);
        EXPECT_NE(read.problem.find(c.says), std::string::npos) << read.problem;
    }
}

TEST(NetworkPlan, AFileThatCannotBeReadIsSaid) {
    // The message is the path, then the system's text for the error.
    EXPECT_EQ(readNetworkPlan("/nonexistent/plan.toml").problem,
              "/nonexistent/plan.toml: No such file or directory");
    // /dev/null exists but is not a regular file, and the reader is expected to refuse it with
    // that reason.
    EXPECT_NE(readNetworkPlan("/dev/null").problem.find("Not a regular file"), std::string::npos);
}

} // namespace
} // namespace telim
