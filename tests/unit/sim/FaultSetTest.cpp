// The fault list typed after --fault and --fault-on: names, values, scopes and the errors.
#include "sim/FaultSet.h"

#include <gtest/gtest.h>

#include <string>

using namespace telim;

// Each fault's name must turn back into the same fault, and a set built from that one name must
// hold that fault and no other. This is checked for every entry of kAllFaults against every other
// entry.
TEST(FaultSet, EveryNameReadsBackAsItsFault) {
    for (Fault f : kAllFaults) {
        EXPECT_EQ(faultFromName(faultName(f)), f);
        FaultSet set;
        // A null reason pointer is allowed when the list is expected to parse.
        ASSERT_TRUE(set.addList(faultName(f), nullptr));
        for (Fault g : kAllFaults)
            EXPECT_EQ(set.has(g), f == g) << faultName(g);
    }
    // Name lookup is case-sensitive: "Silent" is not "silent". An empty name matches nothing.
    EXPECT_FALSE(faultFromName("Silent").has_value());
    EXPECT_FALSE(faultFromName("").has_value());
}

// Each field is what the set reports after the list is added. A fault that takes a value but is
// not given one keeps its default: late 800, short 1, drop 0.5.
TEST(FaultSet, ListsWithValues) {
    struct Case {
        const char* list;
        const char* describe;
        int lateMs;
        int shortBy;
        double drop;
    };
    // describe() uses a fixed order, not the order typed ("short=7,late=0" gives
    // "late=0,short=7"). Spaces around names and '=' are trimmed. A percentage is divided by 100
    // ("30%" gives 0.3). A repeated name counts once. Bare "late" prints its default as
    // "late=800".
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

// A list with any bad entry is refused as a whole. Even "late," adds nothing, though "late" alone
// is valid, and the reason names the first problem.
TEST(FaultSet, BadListsAreRefusedWholeWithAReason) {
    struct Case {
        const char* list;
        const char* reason;
    };
    // Limits taken from the reasons: late 0..600000 ms, short 1..1000 bytes, drop 0..1 or a
    // percentage, with nan refused. Faults without a value refuse "=N".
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
        // Filling the set first lets the last check catch a list that was applied in part before
        // it failed.
        ASSERT_TRUE(set.addList("hangup", nullptr));
        std::string why;
        EXPECT_FALSE(set.addList(c.list, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(set.describe(), "hangup"); // unchanged
    }
}

// The scope names the exchange kinds a fault acts on. describe() appends the kinds in a fixed
// order (config,read,write,remote,service), whatever order was typed. Naming all five kinds acts
// like "all" and adds no suffix.
TEST(FaultSet, ScopeLimitsTheFaultsToExchangeKinds) {
    struct Case {
        const char* scope;
        bool config, read, write, remote, service;
        const char* suffix;
    };
    const Case cases[] = {
        {"all", true, true, true, true, true, ""},
        {"read", false, true, false, false, false, " on read"},
        {"write,config", true, false, true, false, false, " on config,write"},
        {"config,read,write", true, true, true, false, false, " on config,read,write"},
        {"remote", false, false, false, true, false, " on remote"},
        {"service,remote,read,write,config", true, true, true, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        FaultSet set;
        set.add(Fault::Silent);
        ASSERT_TRUE(set.setScopeList(c.scope, nullptr));
        EXPECT_EQ(set.has(Fault::Silent, ExchangeKind::Config), c.config);
        EXPECT_EQ(set.has(Fault::Silent, ExchangeKind::Read), c.read);
        EXPECT_EQ(set.has(Fault::Silent, ExchangeKind::Write), c.write);
        EXPECT_EQ(set.has(Fault::Silent, ExchangeKind::Remote), c.remote);
        EXPECT_EQ(set.has(Fault::Silent, ExchangeKind::Service), c.service);
        // Late was never added, so no scope can make it present.
        EXPECT_FALSE(set.has(Fault::Late, ExchangeKind::Read));
        EXPECT_EQ(set.describe(), std::string("silent") + c.suffix);
    }
    FaultSet set;
    std::string why;
    // An unknown kind or an empty list is refused. The default scope "all" survives both failures,
    // as the Write check shows.
    EXPECT_FALSE(set.setScopeList("reads", &why));
    EXPECT_NE(why.find("unknown exchange \"reads\""), std::string::npos);
    EXPECT_FALSE(set.setScopeList("", &why));
    EXPECT_TRUE(set.actsOn(ExchangeKind::Write)); // unchanged
}

// limitTo widens a narrowed scope instead of replacing it. The first call narrows "all" to Read,
// the second adds Write, and actOnAll goes back to every kind.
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

// forExchange gives an empty set when the kind is outside the scope. Otherwise it gives a copy
// with the same values and the scope reset to every kind.
TEST(FaultSet, ForExchangeKeepsWhatActsThereAndMergeTakesTheOtherSettings) {
    FaultSet global;
    ASSERT_TRUE(global.addList("late=300,drop=0.5,wrong-echo", nullptr));
    ASSERT_TRUE(global.setScopeList("remote", nullptr));
    const FaultSet onRead = global.forExchange(ExchangeKind::Read);
    EXPECT_TRUE(onRead.empty());
    FaultSet onRemote = global.forExchange(ExchangeKind::Remote);
    EXPECT_EQ(onRemote.describe(), "late=300,drop=0.5,wrong-echo");
    EXPECT_TRUE(onRemote.has(Fault::Late, ExchangeKind::Config)); // acts everywhere now

    FaultSet own;
    ASSERT_TRUE(own.addList("drop=0.1,wrong-sender,short=4", nullptr));
    ASSERT_TRUE(own.setScopeList("read", nullptr)); // a merged set's scope is not looked at
    // merge unites the faults and takes the other set's values where it sets them (short=4,
    // drop=0.1). Late keeps 300 because the other set has no late.
    onRemote.merge(own);
    EXPECT_EQ(onRemote.describe(), "late=300,short=4,drop=0.1,wrong-sender,wrong-echo");
}

// A new set describes itself as "none". The setters clamp: -1 ms becomes 0, a short of 0 becomes
// 1, a drop of 2.0 becomes 1.0.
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
