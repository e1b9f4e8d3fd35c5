/*
 * Compares two configuration files field by field, as text. Each side's records are first laid
 * into a ChannelTable. Global values are read by name: the file's own subBand and port, then the
 * schema's configuration-wide fields, taken from channel index 0. Each channel is then compared
 * through fieldText, together with its header byte. globalFieldNames fixes the order of the
 * globals, and both compareConfigurations and globalFieldText read them through globalText.
 */
#include "engine/FieldDifferences.h"

#include "model/ChannelSchema.h"
#include "model/ChannelTable.h"

#include <cstdio>

namespace telim {

namespace {

std::string headerText(int header) {
    char text[8];
    // A header of 149 gives "0x95".
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(header));
    return text;
}

ChannelTable tableOf(const ConfigFileData& data) {
    ChannelTable table;
    data.applyTo(table);
    return table;
}

/// A global value of `data`, whose records `table` holds.
std::string globalText(const ConfigFileData& data, const ChannelTable& table,
                       const std::string& name) {
    if (name == "subBand") return std::to_string(data.subBand);
    if (name == "port") return std::to_string(data.port);
    for (const SchemaField* f : configurationFields())
        if (name == f->name) return fieldText(*f, {table, data.subBand}, 0);
    return {};
}

} // namespace

const std::vector<std::string>& globalFieldNames() {
    // Built once, on the first call, so every caller gets a reference to the same vector.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out{"subBand", "port"};
        for (const SchemaField* f : configurationFields())
            out.emplace_back(f->name);
        return out;
    }();
    return names;
}

std::string globalFieldText(const ConfigFileData& data, const std::string& name) {
    return globalText(data, tableOf(data), name);
}

std::vector<FieldDifference> compareConfigurations(const ConfigFileData& a,
                                                   const ConfigFileData& b) {
    std::vector<FieldDifference> out;
    // Each table is built once and reused for every name, while globalFieldText builds a new one
    // on each call.
    const ChannelTable tableA = tableOf(a), tableB = tableOf(b);
    for (const std::string& name : globalFieldNames()) {
        std::string ta = globalText(a, tableA, name), tb = globalText(b, tableB, name);
        if (ta != tb) out.push_back({0, name, std::move(ta), std::move(tb)});
    }
    // The schema reads through a table together with its sub-band, so each side pairs its own
    // table with its own subBand.
    const StoredConfiguration sa{tableA, a.subBand}, sb{tableB, b.subBand};
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        const int headerA = field::kHeader.get(tableA.channel(c));
        const int headerB = field::kHeader.get(tableB.channel(c));
        if (a.subBand == b.subBand && headerA != headerB)
            out.push_back({c + 1, "header", headerText(headerA), headerText(headerB)});
        for (const SchemaField* f : channelFields()) {
            std::string ta = fieldText(*f, sa, c), tb = fieldText(*f, sb, c);
            if (ta != tb) out.push_back({c + 1, f->name, std::move(ta), std::move(tb)});
        }
    }
    return out;
}

} // namespace telim
