/*
 * Reports the process's age in milliseconds and its resident memory in kilobytes. The age comes
 * from a launch time in the environment when one is set, and otherwise from the start time Linux
 * records for the process. Each source gives -1 when it cannot answer.
 */
#include "app/ProcessStats.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace telim {

namespace {

std::int64_t fromLauncher() {
    const char* launch = std::getenv("TELIM_LAUNCH_NS");
    if (!launch || !*launch) return -1;
    char* end = nullptr;
    const long long ns = std::strtoll(launch, &end, 10);
    // A value that is not a number, or not positive, counts as absent. Launched 2,500,000,000 ns
    // before now gives 2500 ms.
    if (end == launch || ns <= 0) return -1;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return (now - ns) / 1000000;
}

std::int64_t fromKernel() {
#if defined(__linux__)
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // The command name in brackets may hold blanks: the fields start after its ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // Fields 3 (state) .. 21 come first; field 22 is the start time in clock ticks.
    for (int n = 3; n <= 21 && fields >> field; ++n) {
    }
    long long startTicks = 0;
    if (!(fields >> startTicks)) return -1;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec boot{};
    if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return -1;
    const long long nowMs = static_cast<long long>(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000;
    // The start time counts clock ticks from boot, so it is set against CLOCK_BOOTTIME. At 100
    // ticks per second, a start at 1234 ticks and 20000 ms since boot give 20000 - 12340 = 7660
    // ms.
    return nowMs - startTicks * 1000 / ticksPerSecond;
#else
    return -1;
#endif
}

} // namespace

std::int64_t ProcessStats::msSinceStart() {
    const std::int64_t launched = fromLauncher();
    return launched >= 0 ? launched : fromKernel();
}

std::int64_t ProcessStats::residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The VmRSS value is in kB, and strtoll skips the blanks after the label. A missing line
        // or an unreadable file gives -1.
        if (line.rfind("VmRSS:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

} // namespace telim
