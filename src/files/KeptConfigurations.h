#pragma once
// Configurations a link test could not write back to the modem. Exit / Restore writes the
// modem's own configuration back from the copy Step 1 kept; when that fails, the copy is
// moved out of harm's way (the next link test would write over it) into a folder of the
// user's: $XDG_DATA_HOME/telim/kept, else ~/.local/share/telim/kept. The window offers
// them for writing back at start and at switch-on; the command line prints the command
// that writes one back. A kept configuration goes only once it has been written back.
#include <ctime>
#include <string>
#include <vector>

namespace telim {

struct KeptConfiguration {
    std::string path;
    std::time_t keptAt = 0; // when it was kept (the file's time)
};

/// The folder of kept configurations ("" when neither XDG_DATA_HOME nor HOME names one).
std::string keptFolder();

/// Copies `from` (a link test's kept configuration) into the folder, as
/// link-test-YYYYmmdd-HHMMSS-PID.qcf. Returns the new path, or "" with `problem` said.
std::string keepConfiguration(const std::string& from, std::string& problem);

/// The kept configurations, newest first.
std::vector<KeptConfiguration> keptConfigurations();

/// "2026-12-13 09:41": when a configuration was kept, in local time.
std::string keptTimeText(std::time_t when);

/// Removes a kept configuration once written back; only files of the folder are touched.
bool forgetKeptConfiguration(const std::string& path);

} // namespace telim
