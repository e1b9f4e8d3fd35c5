#include "cli/ConfigurationDiff.h"

#include "cli/ConfigurationFields.h"
#include "cli/ConfigurationReport.h"
#include "cli/JsonReader.h"

#include <cstdio>
#include <ostream>

namespace telim {

namespace {

std::string headerText(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
    return text;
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

void printDifferencesJson(std::ostream& out, const std::vector<FieldDifference>& differences,
                          const std::string& nameA, const std::string& nameB) {
    out << "{\n"
        << "  \"a\": " << jsonQuoted(nameA) << ",\n"
        << "  \"b\": " << jsonQuoted(nameB) << ",\n"
        << "  \"equal\": " << (differences.empty() ? "true" : "false") << ",\n"
        << "  \"differences\": [";
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const FieldDifference& d = differences[i];
        out << (i == 0 ? "\n" : ",\n") << "    {\"channel\": " << d.channel
            << ", \"field\": " << jsonQuoted(d.field) << ", \"a\": " << jsonQuoted(d.a)
            << ", \"b\": " << jsonQuoted(d.b) << "}";
    }
    out << (differences.empty() ? "]\n" : "\n  ]\n") << "}\n";
}

} // namespace telim
