/*
 * Decodes a configuration file once into a ChannelTable and answers both outputs from it.
 * `stored()` pairs that table with the sub-band so that fieldValue, fieldExtraValue and fieldText
 * can read each channel through the schema. `json()` puts the sub-band, the port and the
 * configuration-wide fields (read from channel index 0) at the top, then one object per channel.
 * `printTables` prints a few header lines, then a Basic and an Advanced table with one row per
 * channel.
 */
#include "cli/ConfigurationReport.h"

#include "cli/JsonText.h"
#include "cli/TextTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>

namespace telim {

namespace {

Json jsonOf(const FieldValue& v) {
    switch (v.type) {
    // Null and any type the switch does not list give JSON null.
    case FieldValue::Type::Null: return Json();
    case FieldValue::Type::Number: return Json(v.number);
    case FieldValue::Type::Bool: return Json(v.flag);
    case FieldValue::Type::Text: return Json(v.text);
    }
    return Json();
}

/// A value as the text tables show it: flags as yes / no, the rest as fieldText.
std::string tableText(const SchemaField& f, const StoredConfiguration& cfg, int c) {
    // Both flag codecs print "yes" only when fieldText gives exactly "true"; any other text gives
    // "no".
    if (f.codec == FieldCodec::Flag || f.codec == FieldCodec::ActiveBit)
        return fieldText(f, cfg, c) == "true" ? "yes" : "no";
    return fieldText(f, cfg, c);
}

} // namespace

ConfigurationReport::ConfigurationReport(const ConfigFileData& data)
    : subBand_(data.subBand), port_(data.port) {
    data.applyTo(table_);
}

Json ConfigurationReport::json() const {
    // The named values of a channel and their second values, in the order of their places.
    struct Entry {
        // A double, so that a second value's extraOrder can fall between the integer orders of two
        // fields.
        double order;
        const SchemaField* field;
        bool extra;
    };
    std::vector<Entry> entries;
    for (const SchemaField* f : channelFields()) {
        entries.push_back({static_cast<double>(f->order), f, false});
        if (f->extraName != nullptr) entries.push_back({f->extraOrder, f, true});
    }
    // stable_sort keeps the schema's order for entries with equal orders.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });

    Json channels = Json::array();
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        Json ch = Json::object();
        for (const Entry& e : entries)
            ch[e.extra ? e.field->extraName : e.field->name] =
                jsonOf(e.extra ? fieldExtraValue(*e.field, stored(), c)
                               : fieldValue(*e.field, stored(), c));
        channels.push_back(std::move(ch));
    }
    Json report = Json::object();
    report["subBand"] = subBand_;
    report["port"] = port_;
    for (const SchemaField* f : configurationFields())
        report[f->name] = jsonOf(fieldValue(*f, stored(), 0));
    report["channels"] = std::move(channels);
    return report;
}

void ConfigurationReport::printJson(std::ostream& out) const {
    out << jsonText(json(), 2) << "\n";
}

void ConfigurationReport::printTables(std::ostream& out) const {
    const ChannelRecord& first = table_.channel(0);
    out << "Sub-band:       " << subBand_ << "\n"
        << "Port:           " << port_ << "\n"
        << "Spacing:        " << (field::kSpacing25.on(first) ? "25 kHz" : "12.5 kHz") << "\n"
        << "Second family:  " << (field::kSecondFamily.on(first) ? "yes" : "no") << "\n\n";

    bool firstTable = true;
    for (const ReportTable which : {ReportTable::Basic, ReportTable::Advanced}) {
        const std::vector<const SchemaField*> columns = reportColumns(which);
        std::vector<std::string> headings{"Channel"};
        for (const SchemaField* f : columns)
            headings.emplace_back(f->heading);
        TextTable table(headings);
        for (int c = 0; c < ChannelTable::kChannels; ++c) {
            std::vector<std::string> row{std::to_string(c + 1)};
            for (const SchemaField* f : columns)
                row.push_back(tableText(*f, stored(), c));
            table.addRow(row);
        }
        // The blank line goes only between tables, not before the first.
        if (!firstTable) out << "\n";
        firstTable = false;
        table.print(out);
    }
}

} // namespace telim
