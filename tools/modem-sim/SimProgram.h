#pragma once
// telim-modem-sim: a SimModem answering on a pseudo-terminal until it is stopped.
#include "sim/PseudoTerminal.h"
#include "sim/SimModem.h"
#include "sim/SimSettings.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace telim {

class SimProgram {
public:
    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;

    /// Runs the program on its arguments (after the program name); returns the exit code.
    static int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

private:
    SimProgram(SimSettings settings, const StartConfiguration& start, std::ostream& out,
               std::ostream& err);

    bool setUpAir(std::ostream& err);
    void describeAir();
    int run();
    bool openLine();
    void serve(std::int64_t nowMs);
    int waitTimeoutMs(std::int64_t nowMs) const;
    void flushLog();
    void log(const std::string& line);
    bool stdinWatched() const;
    void updateLink();
    void removeLink();
    bool save();
    std::int64_t nowMs() const;

    SimSettings settings_;
    int port_;
    SimModem modem_;
    PseudoTerminal pty_;
    std::ostream& out_;
    std::ostream& err_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace telim
