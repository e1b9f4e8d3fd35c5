#pragma once
// The differences of two configurations (engine/FieldDifferences.h) printed in words or as
// JSON.
#include "engine/FieldDifferences.h"
#include "files/ConfigFileData.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace telim {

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
