#pragma once
// Two configurations compared field by field, by the names `telimctl show --json` gives
// the fields, with each side's value as text; printed in words or as JSON.
#include "files/ConfigFileData.h"

#include <iosfwd>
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

/// One line per difference, "channel 3 sysCode: 12 -> 15" ("port: 3 -> 4" for a global
/// value), after a line "NAME_A -> NAME_B"; or the line "NAME_A and NAME_B hold the same
/// configuration" when there is none.
void printDifferences(std::ostream& out, const std::vector<FieldDifference>& differences,
                      const std::string& nameA, const std::string& nameB);

/// {"a": NAME_A, "b": NAME_B, "equal": false, "differences": [{"channel": 3, "field":
/// "sysCode", "a": 12, "b": 15}, ...]}, indented as `show --json`, one difference per line.
/// `differences` are those of `a` and `b`; each side's value is as `show --json` gives it
/// (a number, true or false, a string, null), the header byte as its text ("0x95").
void printDifferencesJson(std::ostream& out, const ConfigFileData& a, const ConfigFileData& b,
                          const std::vector<FieldDifference>& differences, const std::string& nameA,
                          const std::string& nameB);

} // namespace telim
