#pragma once
// The command line of telim-modem-sim: options to settings, and the help text.
#include "sim/SimSettings.h"

#include <string>
#include <vector>

namespace telim {

class SimCommandLine {
public:
    enum class Outcome { Run, Help, Version, UsageError };

    struct Result {
        Outcome outcome = Outcome::Run;
        SimSettings settings;
        /// What is wrong with the command line (UsageError only).
        std::string error;
    };

    /// Reads the arguments after the program name. Options take their value as the next
    /// argument or after '=' ("--band 9", "--band=9").
    static Result parse(const std::vector<std::string>& args);

    /// The help text printed by --help.
    static std::string helpText();
};

} // namespace telim
