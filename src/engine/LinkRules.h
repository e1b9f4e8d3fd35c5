#pragma once
// Whether two modems can talk to each other. The rules say which settings of two
// configurations A and B must agree for a radio link between them (a failing "must" rule
// means the link cannot work), which should (likely trouble), and what is worth a note;
// they are checked on the channels each modem may use. Each failing rule names the
// fields of B that would make it hold, with A's counterpart values: what "make the remote
// agree" writes.
#include "files/ConfigFileData.h"
#include "model/ChannelSchema.h"

#include <optional>
#include <string>
#include <vector>

namespace telim {

/// How much a failing rule weighs.
enum class RuleWeight {
    Must,   ///< the link cannot work
    Should, ///< likely trouble
    Note,   ///< worth knowing
};

/// "must", "should", "note".
const char* ruleWeightName(RuleWeight weight);

enum class LinkRuleId {
    Frequencies,
    ModelFamily,
    Spacing,
    SystemCode,
    AddressAToB,
    AddressBToA,
    DigipeaterOfA,
    DigipeaterOfB,
    Acknowledge,
    Echo,
    DateTime,
    SameAddress,
    Broadcast,
    PowerSave,
};

struct LinkRule {
    LinkRuleId id;
    /// The rule's key: in `check --json` and as its anchor in the help ("frequencies").
    const char* key;
    RuleWeight weight;
    /// What the rule asks, as a table shows it ("Each receives what the other transmits").
    const char* title;
    /// Why it matters, in a technician's words.
    const char* reason;
    /// What in the configuration it reads.
    const char* source;
};

/// Every rule, in the order a check lists them.
const std::vector<LinkRule>& linkRules();
const LinkRule& linkRule(LinkRuleId id);

/// One field of B given A's value: a step of making B agree.
struct RemoteFix {
    int channel = 0; ///< 1..6; 0 for a value of the whole configuration (spacing25)
    FieldId field = FieldId::Count;
    std::string value; ///< as `telimctl set` takes it ("12", "true", "169.406.25")
    bool operator==(const RemoteFix& o) const {
        return channel == o.channel && field == o.field && value == o.value;
    }
};

/// A rule checked on two configurations.
struct RuleFinding {
    const LinkRule* rule = nullptr;
    bool holds = true;
    /// The weight here: a rule the options make uncertain weighs less than its own.
    RuleWeight weight = RuleWeight::Must;
    /// What was found, naming channels and values.
    std::string detail;
    /// B's fields that make the rule hold; empty when B alone cannot mend it.
    std::vector<RemoteFix> fixes;
    /// True when the rule fails with the weight "must".
    bool failsMust() const { return !holds && weight == RuleWeight::Must; }
};

/// A channel of A and a channel of B (1..6) on which each receives what the other sends.
struct ChannelPair {
    int a = 0;
    int b = 0;
    bool operator==(const ChannelPair& o) const { return a == o.a && b == o.b; }
};

struct LinkCheck {
    /// The channels each modem may use (1..6): its active channels, or, with none active,
    /// every channel its sub-band offers (the modem's inputs choose among them).
    std::vector<int> channelsA;
    std::vector<int> channelsB;
    /// The pairs of channels whose frequencies pair up; the channel rules are checked on
    /// them, or on A's first channel and its counterpart in B when there is none.
    std::vector<ChannelPair> pairs;
    std::vector<RuleFinding> findings; ///< one per rule, in the order of linkRules()
    /// True when no "must" rule fails.
    bool passes() const;
    /// The fields of B that the failing rules name, each once, in the order of the rules.
    std::vector<RemoteFix> remoteFixes() const;
};

/// The system code and own address a modem holding `data` answers to: those of its main
/// channel (the first active one, or channel 1 when none is active).
struct AnsweringIdentity {
    int system = 0;
    int address = 0;
};
AnsweringIdentity answeringIdentity(const ConfigFileData& data);

/// "channel 2", "channels 1, 2".
std::string channelWords(const std::vector<int>& channels);

/// How a finding shows in a table: "ok", or how it fails: "FAILS" (must), "warn" (should),
/// "note".
const char* resultWord(const RuleFinding& finding);
/// How a failing rule of `weight` shows in a table: "FAILS", "warn" or "note".
const char* failingWord(RuleWeight weight);

/// "The link can work: no "must" rule fails." or "The link cannot work: 2 "must" rules
/// fail."
std::string verdictText(const LinkCheck& check);

/// A's fixes entered into B through the window's rules (the spacing first, then each field
/// in order). Returns B as it would then be stored; nullopt when a value is refused, with
/// "channel N FIELD: why" in `problem`.
std::optional<ConfigFileData>
withRemoteFixes(const ConfigFileData& b, const std::vector<RemoteFix>& fixes, std::string& problem);

/// B made to agree with A: the fixes of a check entered, then those of a check of the
/// result (a new spacing may bring frequencies to mend), until none is left or three rounds
/// are done. `applied` gets every fix entered; nullopt when a value is refused (see
/// withRemoteFixes).
std::optional<ConfigFileData> agreeingRemote(const ConfigFileData& a, const ConfigFileData& b,
                                             std::vector<RemoteFix>& applied, std::string& problem);

/// Checks the link between A and B (A: the local modem or the one on screen; B: the remote).
LinkCheck checkLink(const ConfigFileData& a, const ConfigFileData& b);

} // namespace telim
