// The link rules on small pairs of configurations: each rule fails on the pair built to
// break it, the fixes it names make B agree, and a pair that agrees passes.
#include "engine/LinkRules.h"
#include "engine/ConfigurationEngine.h"
#include "model/RecordFields.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace telim {
namespace {

/// "3.sysCode=12" sets channel 3's field; "all.ack=true" all six; "spacing25=true" and
/// "secondFamily=true" set the bits of the whole configuration; "active=1,2" the active
/// channels.
using Edits = std::vector<std::string>;

/// Sub-band `subBand`'s defaults with the edits, entered through the window's rules: the
/// spacing and the model family first (they change what the other values mean), then the
/// channels' values in the order given.
ConfigFileData configuration(int subBand, const Edits& edits) {
    bool spacing25 = subBand != 1;
    bool secondFamily = false;
    std::vector<std::pair<std::string, std::string>> values;
    for (const std::string& edit : edits) {
        const auto eq = edit.find('=');
        const std::string key = edit.substr(0, eq), value = edit.substr(eq + 1);
        if (key == "spacing25") spacing25 = value == "true";
        else if (key == "secondFamily") secondFamily = value == "true";
        else values.emplace_back(key, value);
    }
    ConfigurationEngine engine;
    engine.loadDefaults(subBand, spacing25);
    if (secondFamily) {
        std::string problem;
        ConfigFileData data = *engine.configuration(problem);
        ChannelTable table;
        data.applyTo(table);
        field::kSecondFamily.setOn(table.channel(0), true);
        engine.load(ConfigFileData::fromTable(data.subBand, data.port, table));
    }
    for (const auto& [key, value] : values) {
        const auto dot = key.find('.');
        const std::string channel = key.substr(0, dot), name = key.substr(dot + 1);
        const SchemaField* f = findChannelField(name);
        EXPECT_NE(f, nullptr) << name;
        if (!f) continue;
        for (int r = 0; r < 6; ++r)
            if (channel == "all" || channel == std::to_string(r + 1)) {
                const FieldEntryResult result = engine.enter(r, *f, value);
                EXPECT_TRUE(result.accepted) << key << "=" << value << ": " << result.message;
            }
    }
    std::string problem;
    const auto data = engine.configuration(problem);
    EXPECT_TRUE(data) << problem;
    return data ? *data : ConfigFileData{};
}

/// A pair that agrees: the defaults of sub-band 1, channel 1 active on both and not
/// broadcasting, A at address 1 sending to 2, B at 2 sending to 1.
const Edits kA = {"1.active=true", "1.broad=false", "1.itsAdr=1", "1.tarAdr=2"};
const Edits kB = {"1.active=true", "1.broad=false", "1.itsAdr=2", "1.tarAdr=1"};

Edits plus(Edits base, const Edits& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

std::set<std::string> failing(const LinkCheck& check) {
    std::set<std::string> keys;
    for (const RuleFinding& f : check.findings)
        if (!f.holds) keys.insert(f.rule->key);
    return keys;
}

const RuleFinding& finding(const LinkCheck& check, LinkRuleId id) {
    return check.findings.at(static_cast<std::size_t>(id));
}

TEST(LinkRules, TheRulesAreListedOncePerIdInTheirOrder) {
    const auto& rules = linkRules();
    std::set<std::string> keys;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(rules[i].id), i) << rules[i].key;
        EXPECT_TRUE(keys.insert(rules[i].key).second) << rules[i].key;
        EXPECT_NE(std::string(rules[i].reason), "");
        EXPECT_NE(std::string(rules[i].source), "");
    }
}

TEST(LinkRules, TheGuideExplainsEveryRuleUnderItsKey) {
    // TELIM_TEST_DATA is tests/data; the guide is in docs/help of the same tree.
    const std::string guide =
        test::slurp(std::string(TELIM_TEST_DATA) + "/../../docs/help/link-check.html");
    ASSERT_FALSE(guide.empty());
    for (const LinkRule& rule : linkRules()) {
        EXPECT_NE(guide.find(std::string("id=\"") + rule.key + "\""), std::string::npos)
            << rule.key;
        EXPECT_NE(guide.find(rule.reason), std::string::npos) << rule.key;
    }
}

TEST(LinkRules, APairThatAgreesPassesOnItsActiveChannel) {
    const LinkCheck check = checkLink(configuration(1, kA), configuration(1, kB));
    EXPECT_TRUE(check.passes());
    EXPECT_EQ(failing(check), std::set<std::string>{});
    EXPECT_EQ(check.channelsA, std::vector<int>{1});
    EXPECT_EQ(check.pairs, (std::vector<ChannelPair>{{1, 1}}));
    EXPECT_TRUE(check.remoteFixes().empty());
}

TEST(LinkRules, WithNoActiveChannelEveryChannelOfTheSubBandMayPairUp) {
    // The defaults give each channel its own frequency: channel n pairs with channel n.
    const LinkCheck check =
        checkLink(configuration(1, {"all.broad=false", "all.itsAdr=1", "all.tarAdr=2"}),
                  configuration(1, {"all.broad=false", "all.itsAdr=2", "all.tarAdr=1"}));
    EXPECT_TRUE(check.passes()) << finding(check, LinkRuleId::Frequencies).detail;
    ASSERT_EQ(check.channelsA.size(), check.pairs.size());
    for (const ChannelPair& p : check.pairs)
        EXPECT_EQ(p.a, p.b);
}

struct Broken {
    const char* name;
    Edits a;
    Edits b;
    std::set<std::string> fails; ///< the rules that fail
    bool passes;                 ///< no "must" among them
    bool mendable;               ///< B's fixes alone make every "must" hold
    int subBandA = 1;
    int subBandB = 1;
};

void PrintTo(const Broken& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const Broken kBroken[] = {
    {"frequencies", kA, plus(kB, {"1.rxFreq=433.112.50"}), {"frequencies"}, false, true, 2, 2},
    {"frequencies on another active channel", kA, plus(kB, {"1.active=false", "2.active=true"}),
     {"frequencies"}, false, true},
    {"band", kA, kB, {"frequencies", "modelFamily", "spacing"}, false, false, 1, 5},
    {"model family", kA, plus(kB, {"secondFamily=true"}), {"modelFamily"}, false, false},
    {"spacing", kA, plus(kB, {"spacing25=false"}), {"spacing"}, false, true, 2, 2},
    {"system code", kA, plus(kB, {"1.sysCode=7"}), {"systemCode"}, false, true},
    {"system code with the address from B's terminal", plus(kA, {"1.sysCode=7"}),
     plus(kB, {"1.addFromDte=true"}), {"systemCode"}, true, true},
    {"A's target", plus(kA, {"1.tarAdr=9"}), kB, {"addressAToB"}, false, true},
    {"B's target", kA, plus(kB, {"1.tarAdr=9"}), {"addressBToA"}, false, true},
    {"A broadcasts", plus(kA, {"1.tarAdr=9", "1.broad=true"}), kB, {"broadcast"}, true, true},
    {"A answers the last sender, B addresses A", plus(kA, {"1.rxAddForTx=true"}), kB, {}, true,
     true},
    {"both answer the last sender", plus(kA, {"1.rxAddForTx=true"}),
     plus(kB, {"1.rxAddForTx=true"}), {"addressAToB", "addressBToA"}, true, true},
    {"A relays through a third modem", plus(kA, {"1.digAdr=5"}), kB, {"digipeaterOfA"}, false,
     false},
    {"B relays through a third modem", kA, plus(kB, {"1.digAdr=5"}), {"digipeaterOfB"}, false,
     true},
    {"B relays through A", kA, plus(kB, {"1.digAdr=1"}), {}, true, true},
    {"acknowledge on one end", plus(kA, {"1.ack=true"}), kB, {"acknowledge"}, true, true},
    {"echo on one end", kA, plus(kB, {"1.echo=true"}), {"echo"}, true, true},
    {"date and time on one end", plus(kA, {"1.rtcUpd=true"}), kB, {"dateTime"}, true, true},
    {"same own address", plus(kA, {"1.itsAdr=2", "1.tarAdr=2"}), plus(kB, {"1.tarAdr=2"}),
     {"sameAddress"}, true, true},
    {"power save", kA, plus(kB, {"1.pwSavOff=20"}), {"powerSave"}, true, true},
};
// clang-format on

class BrokenPairs : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenPairs, FailTheirRuleAndBsFixesMendWhatBCanMend) {
    const Broken& c = GetParam();
    const ConfigFileData a = configuration(c.subBandA, c.a);
    const ConfigFileData b = configuration(c.subBandB, c.b);
    const LinkCheck check = checkLink(a, b);
    EXPECT_EQ(failing(check), c.fails);
    EXPECT_EQ(check.passes(), c.passes);
    for (const RuleFinding& f : check.findings) {
        if (!f.holds) {
            EXPECT_NE(f.detail, "") << f.rule->key;
        }
    }

    // B takes the fixes as the remote modem would (values through the window's rules).
    std::vector<RemoteFix> applied;
    std::string problem;
    const auto agreeing = agreeingRemote(a, b, applied, problem);
    ASSERT_TRUE(agreeing) << problem;
    EXPECT_EQ(applied.empty(), check.remoteFixes().empty());
    const LinkCheck mended = checkLink(a, *agreeing);
    EXPECT_EQ(mended.passes(), c.mendable) << "after the fixes";
    for (const RuleFinding& f : mended.findings) {
        if (f.weight == RuleWeight::Should && c.mendable) {
            EXPECT_TRUE(f.holds || f.fixes.empty()) << f.rule->key << ": " << f.detail;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LinkRules, BrokenPairs, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<Broken>& param) {
                             std::string n;
                             for (const char ch : std::string(param.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) n += ch;
                             return n;
                         });

TEST(LinkRules, OnSubBandOneBCannotTakeFrequenciesOfAnotherSpacing) {
    // Its frequencies are fixed by the channel plan: only the code would unlock them.
    const ConfigFileData a = configuration(1, kA);
    const ConfigFileData b = configuration(1, plus(kB, {"spacing25=true"}));
    std::vector<RemoteFix> applied;
    std::string problem;
    EXPECT_FALSE(agreeingRemote(a, b, applied, problem));
    EXPECT_EQ(problem, "channel 1 rxFreq: the frequencies are fixed on sub-band 1");
}

TEST(LinkRules, FixesTakeAsValuesWhatAHolds) {
    const LinkCheck typed = checkLink(configuration(2, plus(kA, {"1.sysCode=12"})),
                                      configuration(2, plus(kB, {"1.rxFreq=433.112.50"})));
    const std::vector<RemoteFix> frequencies = {
        {1, FieldId::RxFreq, "433.087.50"},
        {1, FieldId::TxFreq, "433.087.50"},
        {1, FieldId::SysCode, "12"},
    };
    EXPECT_EQ(typed.remoteFixes(), frequencies);
    // Where B has a channel that pairs up, B is to use it: its active channel moves.
    const LinkCheck moved = checkLink(
        configuration(1, kA), configuration(1, plus(kB, {"1.active=false", "3.active=true"})));
    const std::vector<RemoteFix> active = {
        {3, FieldId::Active, "false"},
        {1, FieldId::Active, "true"},
    };
    EXPECT_EQ(moved.remoteFixes(), active);
}

} // namespace
} // namespace telim
