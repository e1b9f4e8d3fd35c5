#pragma once
// Where a command that compares or checks configurations takes them from: a .qcf file, or
// a modem read as "Read" reads it.
#include "cli/LineList.h"
#include "cli/Options.h"
#include "files/ConfigFileData.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace telim {

class LineTrace;
class LineProgress;

/// The configuration of a file; nullopt with "PATH: message" on `err` when it cannot be read.
std::optional<ConfigFileData> readConfigurationFile(const std::string& path, std::ostream& err);

/// The configurations of two files, A and B; nullopt when either cannot be read (its
/// message on `err`; B is not read when A cannot be).
std::optional<std::pair<ConfigFileData, ConfigFileData>>
readConfigurationFiles(const std::string& a, const std::string& b, std::ostream& err);

/// The configuration of the modem on `line`, switched on and read as the window does;
/// nullopt (with the message on `err`) when it cannot be read or the user interrupted.
std::optional<ConfigFileData> readModemConfiguration(const LineTarget& line, Options& opts,
                                                     LineTrace& trace, LineProgress& progress,
                                                     std::ostream& err);

/// True when FILE comes before the line's option (--port, --device) among `args`: the
/// configuration given first is A.
bool fileGivenFirst(const std::vector<std::string>& args, const std::string& file);

} // namespace telim
