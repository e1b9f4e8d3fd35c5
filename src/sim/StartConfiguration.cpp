/*
 * Builds the state a simulated modem starts with, either the defaults of a sub-band or a saved
 * configuration file, and turns a held table back into file form. forBand lays down the spacing
 * flags, the planned frequencies and the default records, then applies the rules on repetitions
 * and fixed power. It stores the checksums last, so they cover every byte set before. fromFile
 * copies the file's records into a fresh table, computes the checksums there and takes the family
 * from the flag in channel index 0.
 */
#include "sim/StartConfiguration.h"

#include "device/ConfigurationImage.h"
#include "files/ConfigFile.h"
#include "model/DefaultPlan.h"
#include "model/Frequency.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

namespace telim {

std::optional<StartConfiguration> StartConfiguration::forBand(int subBand, bool secondFamily) {
    if (subBand < 1 || subBand > 14) return std::nullopt;
    StartConfiguration out;
    out.subBand = subBand;
    out.secondFamily = secondFamily;
    // Sub-band 1 alone is built with the 25 kHz flag off; for sub-band 9, say, every channel gets
    // it.
    const bool spacing25 = subBand != 1;
    ChannelTable& table = out.table;
    for (int c = 0; c < ChannelTable::kChannels; ++c)
        field::kSpacing25.setOn(table.channel(c), spacing25);
    field::kSecondFamily.setOn(table.channel(0), secondFamily);
    const auto planned = plannedFrequencies(subBand, spacing25);
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        const auto& f = planned[static_cast<std::size_t>(c)];
        if (!f) continue;
        // The same frequency goes into both directions, so receive and transmit start equal.
        writeFrequency(table.channel(c), true, *f, subBand);
        writeFrequency(table.channel(c), false, *f, subBand);
    }
    writeDefaultRecords(table, subBand);
    // As the utility writes a default configuration: no repetitions without acknowledge,
    // and the fixed power level of a sub-band whose power cannot be chosen.
    const auto fixedPower = fixedPowerCode(subBand);
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        ChannelRecord& rec = table.channel(c);
        // This pass must follow writeDefaultRecords, which would otherwise write over the cleared
        // repetitions and the fixed power.
        if (!field::kAck.on(rec)) field::kRepeat.set(rec, 0);
        if (fixedPower) field::kPower.set(rec, *fixedPower);
    }
    storeChecksums(table);
    return out;
}

std::optional<StartConfiguration> StartConfiguration::fromFile(const std::string& path,
                                                               std::string* error) {
    const ConfigFileResult result = ConfigFile::read(path);
    if (!result.ok()) {
        if (error) {
            // The status text is preferred; the message box text is used only when the status text
            // is empty.
            const ConfigFileError& e = result.error();
            *error = e.statusText.empty() ? e.messageBoxText : e.statusText;
        }
        return std::nullopt;
    }
    const ConfigFileData& data = result.data();
    StartConfiguration out;
    data.applyTo(out.table);
    storeChecksums(out.table);
    out.subBand = data.subBand;
    out.port = data.port;
    out.secondFamily = field::kSecondFamily.on(out.table.channel(0));
    return out;
}

ConfigFileData StartConfiguration::fileData(const ChannelTable& table, int subBand, int port) {
    const int header = headerSubBand(table.channel(0));
    // A header byte naming sub-band 5 wins over a subBand of 9; a header of 0 or 15 falls back to
    // the argument.
    const int band = header >= 1 && header <= 14 ? header : subBand;
    return ConfigFileData::fromTable(band, port, table);
}

} // namespace telim
