#pragma once
// Two configurations compared field by field, by the names the channel schema gives the
// fields, with each side's value as text.
#include "files/ConfigFileData.h"

#include <string>
#include <vector>

namespace telim {

struct FieldDifference {
    int channel = 0;   ///< 1..6; 0 for the global values (subBand, port, spacing25, secondFamily)
    std::string field; ///< "sysCode", "subBand", ...
    std::string a;     ///< the value in the first configuration, as text ("12", "true", "E")
    std::string b;     ///< the value in the second
    bool operator==(const FieldDifference& o) const {
        return channel == o.channel && field == o.field && a == o.a && b == o.b;
    }
};

/// The values kept for the whole configuration, in order: subBand and port (the file's),
/// then the configuration-wide fields of the record (spacing25, secondFamily).
const std::vector<std::string>& globalFieldNames();

/// A global value of `data` by its name as text ("9", "true"); "" for another name.
std::string globalFieldText(const ConfigFileData& data, const std::string& name);

/// Every field whose value differs, the global values first, then channel 1..6 in the
/// order of `show --json`. Empty when the configurations hold the same values.
///
/// Compared are the values the window shows and writes back (frequencies as their text),
/// and one byte no field names: each record's header byte (sub-band and channel index),
/// from which the modem takes its sub-band, as field "header" ("0x95"), when both sides
/// name the same sub-band (otherwise subBand already says it). Other bytes no field names
/// are not compared: the power-save ticks (bytes 15-16) are computed again from pwSavOff at
/// every write, the spacing, active and family bits of records 2-6 are written from
/// channel 1's at every save, and the bits no field uses carry nothing.
std::vector<FieldDifference> compareConfigurations(const ConfigFileData& a,
                                                   const ConfigFileData& b);

} // namespace telim
