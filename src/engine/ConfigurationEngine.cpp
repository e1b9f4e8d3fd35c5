/*
 * Implements the window-free configuration by acting as the GridHost of its own ChannelGrid: the
 * grid reads the sub-band, spacing, variant and unlock codes back from this object, and its status
 * messages are caught in two slots while the beep, focus and group callbacks do nothing. Loading,
 * default plans and value entry all end in showTable, so the rows always follow the table; saving
 * goes the other way through storeIfFit.
 */
#include "engine/ConfigurationEngine.h"

#include "model/DefaultPlan.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

namespace telim {

// The messages are cleared before any rule runs, then the sub-band 1 startup rows without 25 kHz
// spacing are set and the table is shown over them.
ConfigurationEngine::ConfigurationEngine(UnlockCodes codes) : codes_(std::move(codes)) {
    grid_.resetMessages();
    grid_.showStartup(false);
    grid_.showTable();
}

bool ConfigurationEngine::gridSpacing25() const {
    return field::kSpacing25.on(grid_.table().channel(0));
}

bool ConfigurationEngine::gridOneActiveChannelModel() const {
    // The model of variant 4 whose family is the first.
    return subBandToVariant(subBand_) == 4 && !field::kSecondFamily.on(grid_.table().channel(0));
}

void ConfigurationEngine::gridStatus(int label, const std::string& text) {
    // Label 2 goes to slot 1; any other label number, 1 included, goes to slot 0, which load
    // returns.
    status_[label == 2 ? 1 : 0] = text;
}

std::string ConfigurationEngine::load(const ConfigFileData& data) {
    // The sub-band is set before the grid shows anything, because the grid reads it back through
    // gridSubBand.
    subBand_ = data.subBand;
    port_ = data.port;
    data.applyTo(grid_.table());
    grid_.showSubBand(subBand_);
    grid_.showTable();
    return status_[0];
}

void ConfigurationEngine::loadDefaults(int subBand, bool spacing25) {
    subBand_ = subBand;
    ChannelTable& table = grid_.table();
    // As the spacing menu does: no channel active, the spacing in every record.
    for (int r = 0; r < ChannelTable::kChannels; ++r) {
        // setChecked runs the active box's click rules whenever the value changes.
        grid_.setChecked(Ctl::ChAttivo, r, false);
        field::kSpacing25.setOn(table.channel(r), spacing25);
    }
    grid_.showSubBand(subBand_);
    runChannelPlan(subBand_, spacing25,
                   [this](int c, float value) { return grid_.presetFrequencies(c, value); });
    writeDefaultRecords(table, subBand_);
    grid_.showTable();
}

FieldEntryResult ConfigurationEngine::enter(int row, const SchemaField& field,
                                            const std::string& value) {
    std::string problem;
    const auto normalized = normalizedValue(field, value, problem);
    // A value that cannot be normalized is refused here, before any grid rule sees it.
    if (!normalized) return {false, problem, false, RefusalReason::Invalid};
    return enterValue(grid_, row, field, *normalized);
}

std::optional<ConfigFileData> ConfigurationEngine::configuration(std::string& problem) {
    // The unfit field is looked up before storeIfFit, since storeIfFit repairs it and afterwards
    // it would no longer be found.
    const auto bad = grid_.firstUnfitNumberField();
    if (!grid_.storeIfFit()) {
        // The field is repaired as if it had been left; its message says how.
        problem = bad ? grid_.fieldMessage(bad->first) : std::string();
        return std::nullopt;
    }
    return ConfigFileData::fromTable(subBand_, port_, grid_.table());
}

} // namespace telim
