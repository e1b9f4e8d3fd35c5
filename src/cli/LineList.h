#pragma once
// The lines a modem command works on: `--port 3`, `--port 1-16`, `--port 1,3,5-7`,
// `--device /dev/ttyUSB0`, `--device A,B`. One line runs as before; several run side by
// side, one modem each.
#include "cli/Options.h"
#include "files/ShellWords.h"

#include <optional>
#include <string>
#include <vector>

namespace telim {

struct LineTarget {
    std::optional<int> port; ///< --port N
    std::string device;      ///< --device PATH (when no port)

    /// The options that name this line again, quoted for a shell ("--port 3",
    /// "--device /dev/ttyUSB0").
    std::string arguments() const;
    /// How progress lines and summaries name it ("port 3", "/dev/ttyUSB0").
    std::string label() const;
};

/// Reads --port and --device (either, not both) into one line or more. Returns what was
/// wrong ("" when all is well): a malformed list, a port outside 1..16, a line given twice.
std::string readLines(const Options& opts, std::vector<LineTarget>& lines);

} // namespace telim
