/*
 * Prints a list of field differences between two configurations, one line per difference or as a
 * JSON object. For the JSON form both configurations are rendered with ConfigurationReport::json,
 * the object that show --json prints. Each side's value is taken from that object, so numbers,
 * booleans and null keep their JSON types; only a field the report lacks falls back to the
 * difference's text.
 */
#include "cli/ConfigurationDiff.h"

#include "cli/ConfigurationReport.h"
#include "cli/JsonText.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace telim {

namespace {

/// A difference's value in `report` (the object of `show --json`): a global value at the
/// top, a channel's in "channels"; `text` for a field show does not print (the header).
Json shownValue(const Json& report, const FieldDifference& d, const std::string& text) {
    // Channel 0 marks a global value; channel N is element N-1 of "channels", e.g. channel 3 reads
    // channels[2]; at() throws if there is no such element.
    const Json& holder =
        d.channel == 0 ? report : report.at("channels").at(static_cast<std::size_t>(d.channel - 1));
    const auto value = holder.find(d.field);
    return value != holder.end() ? *value : Json(text);
}

} // namespace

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
    // Each configuration is reported once, not once per difference.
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
    // An empty list closes on the same line, giving "differences": [].
    out << (differences.empty() ? "]\n" : "\n  ]\n") << "}\n";
}

} // namespace telim
