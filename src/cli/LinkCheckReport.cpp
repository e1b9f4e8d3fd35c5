/*
 * Renders a LinkCheck, the verdict on a link between configuration A and remote B, as a table or
 * as JSON. printLinkCheck writes the names, the channels each side may use and how they pair, a
 * padded table of every finding, the reasons of the rules that do not hold, the verdict, the fixes
 * to B's fields and the must-rules no fix to B can mend. linkCheckJson builds the same content as
 * an ordered object, and printLinkCheckJson prints it indented by two blanks.
 */
#include "cli/LinkCheckReport.h"

#include "cli/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>

namespace telim {

namespace {

Json fixJson(const RemoteFix& fix) {
    Json j = Json::object();
    j["channel"] = fix.channel;
    j["field"] = schemaField(fix.field).name;
    j["value"] = fix.value;
    return j;
}

} // namespace

std::string remoteFixText(const RemoteFix& fix) {
    // Channel 0 names a field without a channel prefix ("spacing25=true"); any other channel is
    // put in front with a dot ("1.sysCode=12").
    const std::string field = schemaField(fix.field).name;
    return (fix.channel == 0 ? field : std::to_string(fix.channel) + "." + field) + "=" + fix.value;
}

void printLinkCheck(std::ostream& out, const LinkCheck& check, const std::string& nameA,
                    const std::string& nameB) {
    out << "A: " << nameA << "\nB: " << nameB << "\n";
    out << "A may use " << channelWords(check.channelsA) << "; B may use "
        << channelWords(check.channelsB) << ".";
    if (check.pairs.empty()) {
        out << " No channels pair up.\n\n";
    } else {
        out << " They pair up on ";
        for (std::size_t i = 0; i < check.pairs.size(); ++i)
            out << (i ? ", " : "") << "A " << check.pairs[i].a << " with B " << check.pairs[i].b;
        out << ".\n\n";
    }
    // The rule column is as wide as its heading "Rule" or the longest title, plus two blanks of
    // gap: titles of 10 and 22 characters make it 24 wide.
    std::size_t titleWidth = 4;
    for (const RuleFinding& f : check.findings)
        titleWidth = std::max(titleWidth, std::string(f.rule->title).size());
    const auto pad = [](const std::string& text, std::size_t width) {
        // Text longer than the width is kept whole, never cut, and then pushes the columns after
        // it out of line.
        return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
    };
    // Result and Weight get fixed columns of 8, so a value of 8 characters or more runs into the
    // next column.
    out << pad("Result", 8) << pad("Weight", 8) << pad("Rule", titleWidth + 2) << "Found\n";
    for (const RuleFinding& f : check.findings)
        out << pad(resultWord(f), 8) << pad(ruleWeightName(f.weight), 8)
            << pad(f.rule->title, titleWidth + 2) << f.detail << "\n";

    // The heading "Why it matters:" comes only before the first rule that does not hold, and not
    // at all when every rule holds.
    bool anyFailing = false;
    for (const RuleFinding& f : check.findings) {
        if (f.holds) continue;
        if (!anyFailing) out << "\nWhy it matters:\n";
        anyFailing = true;
        out << "  " << f.rule->title << ": " << f.rule->reason << "\n";
    }
    out << "\n" << verdictText(check) << "\n";
    // These are the check's fixes for B as a whole; each finding also carries its own fixes, used
    // just below.
    const std::vector<RemoteFix> fixes = check.remoteFixes();
    if (!fixes.empty()) {
        out << "B agrees once these of its fields change:";
        for (const RemoteFix& fix : fixes)
            out << " " << remoteFixText(fix);
        out << "\n";
    }
    // A must-rule that fails with no fixes of its own is called out, since changing B's fields
    // cannot make it hold.
    for (const RuleFinding& f : check.findings)
        if (f.failsMust() && f.fixes.empty())
            out << "B alone cannot mend \"" << f.rule->title << "\".\n";
}

Json remoteFixesJson(const std::vector<RemoteFix>& fixes) {
    Json out = Json::array();
    for (const RemoteFix& fix : fixes)
        out.push_back(fixJson(fix));
    return out;
}

// Keys come out in the order they are set here, as Json keeps insertion order;
// printLinkCheckJson's documentation lists that order.
Json linkCheckJson(const LinkCheck& check, const std::string& nameA, const std::string& nameB) {
    Json j = Json::object();
    j["a"] = nameA;
    j["b"] = nameB;
    j["passes"] = check.passes();
    j["channelsA"] = check.channelsA;
    j["channelsB"] = check.channelsB;
    Json pairs = Json::array();
    for (const ChannelPair& p : check.pairs)
        pairs.push_back(Json{{"a", p.a}, {"b", p.b}});
    j["pairs"] = pairs;
    Json rules = Json::array();
    for (const RuleFinding& f : check.findings) {
        Json r = Json::object();
        r["rule"] = f.rule->key;
        r["weight"] = ruleWeightName(f.weight);
        r["holds"] = f.holds;
        r["title"] = f.rule->title;
        r["detail"] = f.detail;
        r["reason"] = f.rule->reason;
        r["fixes"] = remoteFixesJson(f.fixes);
        rules.push_back(r);
    }
    j["rules"] = rules;
    // The top-level "fixes" come from remoteFixes over the whole check, next to the per-rule
    // "fixes" above.
    j["fixes"] = remoteFixesJson(check.remoteFixes());
    return j;
}

void printLinkCheckJson(std::ostream& out, const LinkCheck& check, const std::string& nameA,
                        const std::string& nameB) {
    out << jsonText(linkCheckJson(check, nameA, nameB), 2) << "\n";
}

} // namespace telim
