#pragma once
// What `telimctl check` prints: the rules of a link between two configurations with their
// verdicts, what was found and why it matters, as a table or as JSON.
#include "cli/JsonText.h"
#include "engine/LinkRules.h"

#include <iosfwd>
#include <string>

namespace telim {

/// "1.sysCode=12", "spacing25=true": a fix as `telimctl set` names a field.
std::string remoteFixText(const RemoteFix& fix);

/// The check as a table, with the reasons of the failing rules and the verdict.
void printLinkCheck(std::ostream& out, const LinkCheck& check, const std::string& nameA,
                    const std::string& nameB);

/// The check as a JSON object (see printLinkCheckJson).
Json linkCheckJson(const LinkCheck& check, const std::string& nameA, const std::string& nameB);

/// Fixes as JSON: [{"channel", "field", "value"}].
Json remoteFixesJson(const std::vector<RemoteFix>& fixes);

/// The check as JSON: {"a", "b", "passes", "channelsA", "channelsB", "pairs", "rules":
/// [{"rule", "weight", "holds", "title", "detail", "reason", "fixes"}], "fixes"}.
void printLinkCheckJson(std::ostream& out, const LinkCheck& check, const std::string& nameA,
                        const std::string& nameB);

} // namespace telim
