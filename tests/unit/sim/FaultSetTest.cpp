// The fault list typed after --fault and --fault-on: names, values, scopes and the errors.
#include "sim/FaultSet.h"

#include <gtest/gtest.h>

#include <string>

using namespace telim;

TEST(FaultSet, EveryNameReadsBackAsItsFault) {
    for (Fault f : kAllFaults) {
        EXPECT_EQ(faultFromName(faultName(f)), f);
        FaultSet set;
        ASSERT_TRUE(set.addList(faultName(f), nullptr));
        for (Fault g : kAllFaults)
            EXPECT_EQ(set.has(g), f == g) << faultName(g);
    }
    EXPECT_FALSE(faultFromName("Silent").has_value());
    EXPECT_FALSE(faultFromName("").has_value());
}

TEST(FaultSet, ListsWithValues) {
    struct Case {
        const char* list;
        const char* describe;
        int lateMs;
        int shortBy;
        double drop;
    };
    const Case cases[] = {
        {"silent", "silent", 800, 1, 0.5},
        {"late", "late=800", 800, 1, 0.5},
        {"late=250", "late=250", 250, 1, 0.5},
        {"short=7,late=0", "late=0,short=7", 0, 7, 0.5},
        {" drop = 0.25 , bad-checksum", "bad-checksum,drop=0.25", 800, 1, 0.25},
        {"drop=30%", "drop=0.3", 800, 1, 0.3},
        {"drop=100%", "drop=1", 800, 1, 1.0},
        {"wrong-band,garbage,hangup", "wrong-band,garbage,hangup", 800, 1, 0.5},
        {"silent,silent", "silent", 800, 1, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        FaultSet set;
        std::string why;
        ASSERT_TRUE(set.addList(c.list, &why)) << why;
        EXPECT_EQ(set.describe(), c.describe);
        EXPECT_EQ(set.lateMs(), c.lateMs);
        EXPECT_EQ(set.shortBy(), c.shortBy);
        EXPECT_DOUBLE_EQ(set.dropRate(), c.drop);
    }
}

TEST(FaultSet, BadListsAreRefusedWholeWithAReason) {
    struct Case {
        const char* list;
        const char* reason;
    };
    const Case cases[] = {
        {"slient", "unknown fault \"slient\" (known: silent, late, short, bad-checksum"},
        {"", "empty fault name"},
        {"late,", "empty fault name"},
        {"late=abc", "late=MS needs milliseconds"},
        {"late=-5", "late=MS needs milliseconds"},
        {"late=600001", "late=MS needs milliseconds 0..600000"},
        {"short=0", "short=N needs a byte count 1..1000"},
        {"short=", "short=N needs a byte count"},
        {"drop=1.5", "drop=P needs a share 0..1 or a percentage"},
        {"drop=150%", "drop=P needs a share"},
        {"drop=nan", "drop=P needs a share"},
        {"silent=3", "fault \"silent\" takes no value"},
        {"garbage=1", "fault \"garbage\" takes no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        FaultSet set;
        ASSERT_TRUE(set.addList("hangup", nullptr));
        std::string why;
        EXPECT_FALSE(set.addList(c.list, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(set.describe(), "hangup"); // unchanged
    }
}

TEST(FaultSet, ScopeLimitsTheFaultsToExchangeKinds) {
    struct Case {
        const char* scope;
        bool config, read, write;
        const char* suffix;
    };
    const Case cases[] = {
        {"all", true, true, true, ""},
        {"read", false, true, false, " on read"},
        {"write,config", true, false, true, " on config,write"},
        {"config,read,write", true, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        FaultSet set;
        set.add(Fault::Silent);
        ASSERT_TRUE(set.setScopeList(c.scope, nullptr));
        EXPECT_EQ(set.has(Fault::Silent, ExchangeKind::Config), c.config);
        EXPECT_EQ(set.has(Fault::Silent, ExchangeKind::Read), c.read);
        EXPECT_EQ(set.has(Fault::Silent, ExchangeKind::Write), c.write);
        EXPECT_FALSE(set.has(Fault::Late, ExchangeKind::Read));
        EXPECT_EQ(set.describe(), std::string("silent") + c.suffix);
    }
    FaultSet set;
    std::string why;
    EXPECT_FALSE(set.setScopeList("reads", &why));
    EXPECT_NE(why.find("unknown exchange \"reads\""), std::string::npos);
    EXPECT_FALSE(set.setScopeList("", &why));
    EXPECT_TRUE(set.actsOn(ExchangeKind::Write)); // unchanged
}

TEST(FaultSet, LimitToAddsKindsAndActOnAllResets) {
    FaultSet set;
    set.limitTo(ExchangeKind::Read);
    EXPECT_FALSE(set.actsOn(ExchangeKind::Write));
    set.limitTo(ExchangeKind::Write);
    EXPECT_TRUE(set.actsOn(ExchangeKind::Read));
    EXPECT_TRUE(set.actsOn(ExchangeKind::Write));
    EXPECT_FALSE(set.actsOn(ExchangeKind::Config));
    set.actOnAll();
    EXPECT_TRUE(set.actsOn(ExchangeKind::Config));
}

TEST(FaultSet, SettersClampTheirValues) {
    FaultSet set;
    EXPECT_EQ(set.describe(), "none");
    EXPECT_TRUE(set.empty());
    set.setLateMs(-1);
    EXPECT_EQ(set.lateMs(), 0);
    set.setShortBy(0);
    EXPECT_EQ(set.shortBy(), 1);
    set.setDropRate(2.0);
    EXPECT_DOUBLE_EQ(set.dropRate(), 1.0);
    set.add(Fault::Drop);
    set.remove(Fault::Drop);
    EXPECT_TRUE(set.empty());
}
