#pragma once
// A network plan checked: each modem's configuration made through the engine (the defaults
// of the plan's sub-band and spacing, the network's values, its own address, target and
// digipeater, then its own values, each entered with the window's rules), the network's own
// rules, and the link rules on every hop of every path the plan says carries frames: a
// modem to its target, through its digipeater (and that one's, if it has one).
#include "engine/LinkRules.h"
#include "files/ConfigFileData.h"
#include "files/NetworkPlan.h"

#include <optional>
#include <string>
#include <vector>

namespace telim {

/// One rule found failing (or, for a link, holding) on a modem or a hop.
struct PlanFinding {
    std::string key; ///< "uniqueAddress", "relayPath", a link rule's key ("frequencies")
    RuleWeight weight = RuleWeight::Must;
    bool holds = false;
    std::string subject; ///< "pump-3", or a hop "pump-3 -> relay-east"
    std::string title;   ///< what the rule asks
    std::string detail;  ///< what was found
    std::string reason;  ///< why it matters
    bool failsMust() const { return !holds && weight == RuleWeight::Must; }
};

/// A hop of a path: the modem that sends and the one that hears it (indices into the plan's
/// modems).
struct PlanHop {
    std::size_t from = 0;
    std::size_t to = 0;
};

struct PlanCheck {
    /// Each modem's configuration, in the plan's order; none when a value was refused.
    std::vector<std::optional<ConfigFileData>> configurations;
    /// The hops the link rules were checked on, each once.
    std::vector<PlanHop> hops;
    /// What fails, modem by modem and hop by hop, in the order of the plan.
    std::vector<PlanFinding> findings;
    /// True when no "must" rule fails.
    bool passes() const;
};

/// The network's own rules, for the help and the JSON: key, title and reason.
struct PlanRule {
    const char* key;
    const char* title;
    const char* reason;
};
const std::vector<PlanRule>& networkRules();

PlanCheck checkNetworkPlan(const NetworkPlan& plan);

/// "The plan holds: 9 modems, 8 hops; no "must" rule fails." or "The plan fails: 2 "must"
/// rules fail."
std::string planVerdictText(const NetworkPlan& plan, const PlanCheck& check);

} // namespace telim
