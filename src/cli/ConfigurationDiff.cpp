#include "cli/ConfigurationDiff.h"

#include "cli/ConfigurationFields.h"
#include "cli/ConfigurationReport.h"
#include "cli/JsonText.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ostream>

namespace telim {

namespace {

std::string headerText(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
    return text;
}

/// A difference's value in `report` (the object of `show --json`): a global value at the
/// top, a channel's in "channels"; `text` for a field show does not print (the header).
Json shownValue(const Json& report, const FieldDifference& d, const std::string& text) {
    const Json& holder =
        d.channel == 0 ? report : report.at("channels").at(static_cast<std::size_t>(d.channel - 1));
    const auto value = holder.find(d.field);
    return value != holder.end() ? *value : Json(text);
}

} // namespace

std::vector<FieldDifference> compareConfigurations(const ConfigFileData& a,
                                                   const ConfigFileData& b) {
    std::vector<FieldDifference> out;
    const ConfigurationReport ra(a), rb(b);
    for (const GlobalField& g : globalFields()) {
        std::string ta = g.text(ra), tb = g.text(rb);
        if (ta != tb) out.push_back({0, g.name, std::move(ta), std::move(tb)});
    }
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        if (a.subBand == b.subBand && a.byte(c, 1) != b.byte(c, 1))
            out.push_back({c + 1, "header", headerText(a.byte(c, 1)), headerText(b.byte(c, 1))});
        for (const ChannelField& f : channelFields()) {
            std::string ta = f.text(ra.channel(c)), tb = f.text(rb.channel(c));
            if (ta != tb) out.push_back({c + 1, f.name, std::move(ta), std::move(tb)});
        }
    }
    return out;
}

void printDifferences(std::ostream& out, const std::vector<FieldDifference>& differences,
                      const std::string& nameA, const std::string& nameB) {
    if (differences.empty()) {
        out << nameA << " and " << nameB << " hold the same configuration\n";
        return;
    }
    out << nameA << " -> " << nameB << "\n";
    for (const FieldDifference& d : differences) {
        if (d.channel > 0) out << "channel " << d.channel << " ";
        out << d.field << ": " << d.a << " -> " << d.b << "\n";
    }
}

void printDifferencesJson(std::ostream& out, const ConfigFileData& a, const ConfigFileData& b,
                          const std::vector<FieldDifference>& differences, const std::string& nameA,
                          const std::string& nameB) {
    const Json shownA = ConfigurationReport(a).json(), shownB = ConfigurationReport(b).json();
    out << "{\n"
        << "  \"a\": " << jsonString(nameA) << ",\n"
        << "  \"b\": " << jsonString(nameB) << ",\n"
        << "  \"equal\": " << jsonBool(differences.empty()) << ",\n"
        << "  \"differences\": [";
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const FieldDifference& d = differences[i];
        out << (i == 0 ? "\n" : ",\n") << "    {\"channel\": " << d.channel
            << ", \"field\": " << jsonString(d.field)
            << ", \"a\": " << jsonText(shownValue(shownA, d, d.a))
            << ", \"b\": " << jsonText(shownValue(shownB, d, d.b)) << "}";
    }
    out << (differences.empty() ? "]\n" : "\n  ]\n") << "}\n";
}

} // namespace telim
