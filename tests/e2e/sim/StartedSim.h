#pragma once
// Starting telim-modem-sim for a test: skipped, with the reason, where pseudo-terminals
// cannot be used; failed where the program does not start or print its device.
#include "SimProcess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace telim::e2e {

/// Why pseudo-terminals cannot be used here, or empty when they can.
inline std::string ptyUnavailable() {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0) return std::string("posix_openpt: ") + std::strerror(errno);
    const bool ok = grantpt(fd) == 0 && unlockpt(fd) == 0 && ptsname(fd) != nullptr;
    ::close(fd);
    return ok ? "" : "grantpt/unlockpt failed";
}

/// A started simulator and its device path (empty when it printed none).
struct Started {
    std::unique_ptr<SimProcess> sim;
    std::string path;
};

inline Started startSim(const std::vector<std::string>& args) {
    Started s;
    s.sim = std::make_unique<SimProcess>(args);
    if (s.sim->started()) s.path = s.sim->nextLine();
    return s;
}

} // namespace telim::e2e

/// Declares `var`, a simulator started with the given arguments, or skips / fails the test.
#define START_SIM_OR_SKIP(var, ...)                                                                \
    const std::string whyNoPty = ::telim::e2e::ptyUnavailable();                                   \
    if (!whyNoPty.empty()) GTEST_SKIP() << "pseudo-terminals are not available: " << whyNoPty;     \
    ::telim::e2e::Started var = ::telim::e2e::startSim(__VA_ARGS__);                               \
    ASSERT_TRUE(var.sim->started()) << "cannot start " << TELIM_MODEM_SIM;                         \
    if (var.path.empty() && var.sim->errorOutputHas("cannot open a pseudo-terminal", 500))         \
        GTEST_SKIP() << "the simulator cannot open a pseudo-terminal: " << var.sim->errorOutput(); \
    ASSERT_EQ(var.path.rfind("/dev/", 0), 0u) << "first line: " << var.path << "\n"                \
                                              << var.sim->errorOutput()
