/*
 * Checks a network plan. Each modem's configuration is built through a ConfigurationEngine, and
 * the checker then applies the network's own rules and a chosen set of link rules to it.
 * Checker::run fixes the order of the steps: duplicate names, configurations, each modem's
 * answering system code, addresses and digipeaters, the paths to targets (which collect the hops
 * and run the end-to-end rules), the hop rules, and finally whether each modem can be reached for
 * reading. Every step appends to one PlanCheck, so findings appear in that step order. Modems are
 * referred to by their index in the plan, and addresses are matched only among modems that share a
 * system code.
 */
#include "engine/NetworkPlanCheck.h"

#include "engine/ConfigurationEngine.h"
#include "engine/FieldAssignment.h"

#include "model/RecordFields.h"

#include <algorithm>
#include <set>

namespace telim {

namespace {

// Each failing check copies the title and reason of its entry here into the finding, looked up by
// key through networkRule.
const std::vector<PlanRule> kNetworkRules = {
    {"names", "Names unique",
     "A modem's name is how the plan refers to it and the name of its file: two modems of one "
     "name cannot both be made."},
    {"values", "Values the window takes",
     "A value the window refuses or changes is not what the modem would hold: the plan and "
     "the modem would never agree."},
    {"uniqueAddress", "Own addresses unique",
     "Two modems with the same own address on one system code both take the frames meant "
     "for one of them."},
    {"targetExists", "Target in the plan",
     "A modem sends to its target: an address that no modem of the plan has reaches nobody."},
    {"digipeaterExists", "Digipeater in the plan",
     "A modem sends through its digipeater: an address that no modem of the plan has relays "
     "nothing."},
    {"relayPath", "Relay path without loop or gap",
     "Frames go from digipeater to digipeater: a path that comes back to a modem never "
     "arrives, and a hop to no modem is lost."},
    {"reach", "Reached for reading",
     "The plan's modems are read on their local line, or over the air through the modem "
     "named in via: a via that names no local modem of the plan cannot be followed."},
};

/// The link rules checked on every hop, and those checked end to end (a modem and its
/// target).
const std::set<std::string> kHopRules = {"frequencies", "modelFamily", "spacing", "systemCode"};
// linkFindings keeps only failing link findings whose key is in the set it is given. Link rules in
// neither set, such as the addressing and digipeater rules, are never reported for a plan.
const std::set<std::string> kEndToEndRules = {"acknowledge", "echo", "dateTime"};

const PlanRule& networkRule(const std::string& key) {
    // Linear search over the table. An unknown key falls back to the first entry, so it would be
    // reported under "Names unique".
    for (const PlanRule& r : kNetworkRules)
        if (key == r.key) return r;
    return kNetworkRules.front();
}

class Checker {
public:
    explicit Checker(const NetworkPlan& plan) : plan_(plan) {}

    // The order is required: systems_ must be filled from the configurations before addresses()
    // and paths() call sameSystem, and hops() reads the hop list that paths() builds.
    PlanCheck run() {
        names();
        for (const PlanModem& m : plan_.modems)
            check_.configurations.push_back(configurationOf(m));
        for (const auto& data : check_.configurations)
            systems_.push_back(systemOf(data));
        addresses();
        paths();
        hops();
        reach();
        return std::move(check_);
    }

private:
    // Records one failing network rule on one modem, with holds false and the title and reason
    // taken from kNetworkRules.
    void fail(const char* key, RuleWeight weight, const std::string& subject,
              const std::string& detail) {
        const PlanRule& rule = networkRule(key);
        check_.findings.push_back(
            {rule.key, weight, false, subject, rule.title, detail, rule.reason});
    }

    // Only the second and later holders of a name are reported: three modems with one name give
    // two findings, and the first of them gets none.
    void names() {
        std::set<std::string> seen;
        for (const PlanModem& m : plan_.modems)
            if (!seen.insert(m.name).second)
                fail("names", RuleWeight::Must, m.name, "another modem of the plan has this name");
    }

    /// The modem's configuration made as the plan says; none when a value was refused.
    std::optional<ConfigFileData> configurationOf(const PlanModem& m) {
        ConfigurationEngine engine;
        engine.setPort(m.port.value_or(1));
        std::string problem;
        // The flag is set on channel 0 of the engine's current configuration and loaded back
        // before loadDefaults runs, so the defaults are laid over a configuration that already
        // carries it.
        if (plan_.secondFamily) {
            // The model family is the hardware's: the defaults keep the flag they find.
            if (auto data = engine.configuration(problem)) {
                ChannelTable table;
                data->applyTo(table);
                schemaField(FieldId::SecondFamily).at.set(table.channel(0), 1);
                engine.load(ConfigFileData::fromTable(data->subBand, data->port, table));
            }
        }
        engine.loadDefaults(plan_.subBand, plan_.spacing25);
        // Values are entered in this order: the plan's system code, the network's settings, the
        // modem's own address, its target (only when it has one) and its digipeater, then the
        // modem's own settings. The modem's own settings come last, so they are entered after, and
        // can change, any of the others.
        std::vector<std::string> values = {"all.sysCode=" + std::to_string(plan_.systemCode)};
        values.insert(values.end(), plan_.set.begin(), plan_.set.end());
        values.push_back("all.itsAdr=" + std::to_string(m.address));
        if (m.target) values.push_back("all.tarAdr=" + std::to_string(*m.target));
        values.push_back("all.digAdr=" + std::to_string(m.digipeater));
        values.insert(values.end(), m.set.begin(), m.set.end());
        bool refused = false;
        for (const std::string& text : values) {
            FieldAssignment a;
            // A text that does not parse is reported and skipped, but the remaining values are
            // still entered, so every problem of the modem shows in one check.
            if (std::string p = parseFieldAssignment(text, a); !p.empty()) {
                fail("values", RuleWeight::Must, m.name, p);
                refused = true;
                continue;
            }
            // A value without a row (negative a.row) is entered on every row from 0 to kRows - 1;
            // a value with a row is entered on that row only.
            const int first = a.row >= 0 ? a.row : 0;
            const int last = a.row >= 0 ? a.row : ChannelGrid::kRows - 1;
            for (int r = first; r <= last; ++r) {
                const FieldEntryResult entered = engine.enter(r, *a.field, a.value);
                const std::string where =
                    "channel " + std::to_string(r + 1) + " " + a.field->name + "=" + a.value + ": ";
                // A refusal and a repair both fail the plan, because a repaired value (for example
                // a number above the maximum, stored as the maximum) is not what the plan asks.
                // The break stops only the remaining rows of this value.
                if (!entered.accepted) {
                    fail("values", RuleWeight::Must, m.name, where + "refused: " + entered.message);
                    refused = true;
                    break;
                }
                if (entered.repaired) {
                    fail("values", RuleWeight::Must, m.name, where + "changed: " + entered.message);
                    refused = true;
                    break;
                }
            }
        }
        // The configuration is still taken after a refusal, so the engine's own problem is
        // reported as well. A refused modem nevertheless yields nullopt, and linkFindings then
        // skips every pair that involves it.
        auto data = engine.configuration(problem);
        if (!data) fail("values", RuleWeight::Must, m.name, problem);
        if (refused) return std::nullopt;
        return data;
    }

    /// The system code a modem holding `data` answers on: its configuration's, else the
    /// plan's; none when the terminal gives it (Address from DTE on the channel it answers
    /// on).
    std::optional<int> systemOf(const std::optional<ConfigFileData>& data) const {
        // Without a configuration, the plan's system code is used.
        if (!data) return plan_.systemCode;
        ChannelTable table;
        data->applyTo(table);
        // Address from DTE is read on the main channel. When it is set, nullopt is returned, which
        // makes sameSystem match this modem with every other.
        const int channel = mainChannelIndex(table.channel(0));
        if (schemaField(FieldId::AddFromDte).at.get(table.channel(channel)) != 0)
            return std::nullopt;
        return answeringIdentity(*data).system;
    }

    bool sameSystem(std::size_t a, std::size_t b) const {
        const auto& sa = systems_[a];
        const auto& sb = systems_[b];
        // An unknown system code on either side counts as a match, so such a modem can clash with,
        // or be found by, a modem on any code.
        return !sa || !sb || *sa == *sb;
    }

    std::string systemWords(std::size_t i) const {
        const auto& system = systems_[i];
        return system ? "on system code " + std::to_string(*system)
                      : "on the system code the terminal gives";
    }

    /// The modem of the plan with own address `address` on the system code of modem `from`
    /// (the first such); -1 when there is none.
    int byAddress(int address, std::size_t from) const {
        // The search can return `from` itself, for example for a modem whose digipeater is its own
        // address. addresses() accepts that, and paths() then reports it as a loop.
        for (std::size_t i = 0; i < plan_.modems.size(); ++i)
            if (plan_.modems[i].address == address && sameSystem(i, from))
                return static_cast<int>(i);
        return -1;
    }

    void addresses() {
        for (std::size_t i = 0; i < plan_.modems.size(); ++i) {
            const PlanModem& m = plan_.modems[i];
            // Each modem is compared only with earlier ones, and the break keeps one finding per
            // modem. Addresses 4, 4, 4 on one code give findings on the second and third modems,
            // each naming the first.
            for (std::size_t j = 0; j < i; ++j)
                if (plan_.modems[j].address == m.address && sameSystem(i, j)) {
                    fail("uniqueAddress", RuleWeight::Must, m.name,
                         "address " + std::to_string(m.address) + " " + systemWords(i) +
                             " is also " + plan_.modems[j].name + "'s");
                    break;
                }
            // Digipeater 0 means none. Any other address must belong to a modem on the same system
            // code.
            if (m.digipeater != 0 && byAddress(m.digipeater, i) < 0)
                fail("digipeaterExists", RuleWeight::Must, m.name,
                     "no modem of the plan has address " + std::to_string(m.digipeater));
        }
    }

    void addHop(std::size_t from, std::size_t to) {
        // Direction is ignored when checking for duplicates: B -> A is dropped when A -> B is
        // already listed, so its hop rules run once, in the direction found first.
        for (const PlanHop& h : check_.hops)
            if ((h.from == from && h.to == to) || (h.from == to && h.to == from)) return;
        check_.hops.push_back({from, to});
    }

    std::string hopName(std::size_t from, std::size_t to) const {
        return plan_.modems[from].name + " -> " + plan_.modems[to].name;
    }

    /// Each modem's path to its target: the hops it takes, the loops and gaps it has.
    void paths() {
        // Example: A (address 1, digipeater 5, target 9), B (5, digipeater 7), C (7, digipeater
        // 0), D (9). The walk visits 5 and then 7, stops at digipeater 0, and appends D. The path
        // A, B, C, D gives the hops A -> B, B -> C and C -> D. The walk also stops as soon as the
        // next address is the target's.
        for (std::size_t i = 0; i < plan_.modems.size(); ++i) {
            const PlanModem& m = plan_.modems[i];
            if (!m.target) continue;
            const int target = byAddress(*m.target, i);
            if (target < 0) {
                fail("targetExists", RuleWeight::Must, m.name,
                     "no modem of the plan has address " + std::to_string(*m.target) + " " +
                         systemWords(i));
                continue;
            }
            const int targetAddress = plan_.modems[static_cast<std::size_t>(target)].address;
            std::vector<std::size_t> path = {i};
            // visited starts with the sender's own address, so a chain of digipeaters leading back
            // to the sender counts as a loop.
            std::set<int> visited = {m.address};
            bool whole = true;
            for (int next = m.digipeater; next != 0 && next != targetAddress;) {
                const int relay = byAddress(next, i);
                if (relay < 0) {
                    // A digipeater of the modem itself is named by digipeaterExists.
                    if (next != m.digipeater)
                        fail("relayPath", RuleWeight::Must, m.name,
                             "no modem of the plan has address " + std::to_string(next) +
                                 ", a hop of its path to " +
                                 plan_.modems[static_cast<std::size_t>(target)].name);
                    whole = false;
                    break;
                }
                if (!visited.insert(next).second) {
                    fail("relayPath", RuleWeight::Must, m.name,
                         "its path to " + plan_.modems[static_cast<std::size_t>(target)].name +
                             " comes back to address " + std::to_string(next));
                    whole = false;
                    break;
                }
                path.push_back(static_cast<std::size_t>(relay));
                next = plan_.modems[static_cast<std::size_t>(relay)].digipeater;
            }
            // A path broken by a gap or a loop adds no hops and skips the end-to-end rules between
            // the modem and its target.
            if (!whole) continue;
            path.push_back(static_cast<std::size_t>(target));
            for (std::size_t k = 0; k + 1 < path.size(); ++k)
                addHop(path[k], path[k + 1]);
            endToEnd(i, static_cast<std::size_t>(target));
        }
    }

    void linkFindings(std::size_t a, std::size_t b, const std::set<std::string>& keys) {
        const auto& ca = check_.configurations[a];
        const auto& cb = check_.configurations[b];
        // A modem whose configuration was refused has none, so no link findings are made for its
        // pairs. The findings that are copied keep the weight checkLink gave them, with the hop as
        // their subject.
        if (!ca || !cb) return;
        const LinkCheck link = checkLink(*ca, *cb);
        for (const RuleFinding& f : link.findings)
            if (!f.holds && keys.count(f.rule->key))
                check_.findings.push_back({f.rule->key, f.weight, false, hopName(a, b),
                                           f.rule->title, f.detail, f.rule->reason});
    }

    void endToEnd(std::size_t from, std::size_t to) { linkFindings(from, to, kEndToEndRules); }

    // Runs after paths(), so every hop of every whole path is checked exactly once with the hop
    // rules.
    void hops() {
        for (const PlanHop& h : check_.hops)
            linkFindings(h.from, h.to, kHopRules);
    }

    void reach() {
        for (const PlanModem& m : plan_.modems) {
            if (m.local()) continue;
            // A missing via is only a note, so on its own it never makes the plan fail.
            if (m.via.empty()) {
                fail("reach", RuleWeight::Note, m.name,
                     "neither a port, a device nor via: drift and write cannot read it");
                continue;
            }
            const PlanModem* through = plan_.modem(m.via);
            if (!through || !through->local())
                fail("reach", RuleWeight::Must, m.name,
                     "via names " + m.via + ", which is no modem of the plan on a port or device");
            // These addresses are matched against every modem of the plan whatever its system
            // code, unlike the byAddress lookup used for targets and digipeaters.
            for (const int digi : m.viaDigis)
                if (std::none_of(plan_.modems.begin(), plan_.modems.end(),
                                 [digi](const PlanModem& o) { return o.address == digi; }))
                    fail("reach", RuleWeight::Must, m.name,
                         "via_digis names address " + std::to_string(digi) +
                             ", which no modem of the plan has");
        }
    }

    const NetworkPlan& plan_;
    PlanCheck check_;
    std::vector<std::optional<int>> systems_; ///< each modem's system code (systemOf)
};

} // namespace

bool PlanCheck::passes() const {
    // Findings of weight should or note never make the plan fail, and neither do must findings
    // whose holds is true.
    return std::none_of(findings.begin(), findings.end(),
                        [](const PlanFinding& f) { return f.failsMust(); });
}

const std::vector<PlanRule>& networkRules() {
    return kNetworkRules;
}

PlanCheck checkNetworkPlan(const NetworkPlan& plan) {
    return Checker(plan).run();
}

std::string planVerdictText(const NetworkPlan& plan, const PlanCheck& check) {
    // Counts must failures only. For example, one failing must finding and two notes give "The
    // plan fails: 1 "must" finding.".
    const auto failing = std::count_if(check.findings.begin(), check.findings.end(),
                                       [](const PlanFinding& f) { return f.failsMust(); });
    if (failing == 0)
        return "The plan holds: " + std::to_string(plan.modems.size()) + " modems, " +
               std::to_string(check.hops.size()) + " hops; no \"must\" rule fails.";
    return "The plan fails: " + std::to_string(failing) + " \"must\" " +
           (failing == 1 ? "finding" : "findings") + ".";
}

} // namespace telim
