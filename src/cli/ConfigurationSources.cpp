/*
 * Gets configurations from .qcf files through ConfigFile::read, or from a modem through a
 * ModemSession. Each failure is reported on `err` and returned as nullopt. A modem is read in a
 * fixed order: configure the line, attach the trace, switch on, run the ReadData exchange, then
 * take the session's configuration. The progress state is updated before each stage.
 */
#include "cli/ConfigurationSources.h"

#include "cli/LineJobs.h"
#include "cli/ModemSession.h"
#include "files/ConfigFile.h"

#include <ostream>

namespace telim {

std::optional<ConfigFileData> readConfigurationFile(const std::string& path, std::ostream& err) {
    const ConfigFileResult result = ConfigFile::read(path);
    if (result.ok()) return result.data();
    const ConfigFileError& e = result.error();
    // The status-line text is preferred; the message-box text is used only when there is none.
    err << path << ": " << (e.statusText.empty() ? e.messageBoxText : e.statusText) << "\n";
    return std::nullopt;
}

std::optional<std::pair<ConfigFileData, ConfigFileData>>
readConfigurationFiles(const std::string& a, const std::string& b, std::ostream& err) {
    const auto first = readConfigurationFile(a, err);
    // B is read only when A succeeded, so only the first failure's message is printed.
    const auto second = first ? readConfigurationFile(b, err) : std::nullopt;
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

std::optional<ConfigFileData> readModemConfiguration(const LineTarget& line, Options& opts,
                                                     LineTrace& trace, LineProgress& progress,
                                                     std::ostream& err) {
    ModemSession session(err, &progress);
    if (std::string p = session.configureLine(line, opts); !p.empty()) {
        err << p << "\n";
        return std::nullopt;
    }
    trace.attach(session, line);
    progress.setState("switching on");
    if (!session.switchOn()) {
        if (ModemSession::interrupted()) session.reportInterrupted(ModemSession::kUnchanged);
        return std::nullopt;
    }
    progress.setState("reading");
    // Interruption is checked again after a successful exchange, so an interrupted read is never
    // returned.
    if (!session.exchange(Item::ReadData) || ModemSession::interrupted()) {
        if (ModemSession::interrupted()) session.reportInterrupted(ModemSession::kUnchanged);
        return std::nullopt;
    }
    progress.setState("comparing");
    return session.configuration();
}

bool fileGivenFirst(const std::vector<std::string>& args, const std::string& file) {
    for (const std::string& arg : args) {
        if (arg == file) return true;
        // The rfind at position 0 is a prefix test, so "--port=3" stops the search. Example:
        // {"a.qcf", "--port=3"} gives true, and {"--port", "3", "a.qcf"} gives false. A file that
        // never appears gives false.
        if (arg.rfind("--port", 0) == 0 || arg.rfind("--device", 0) == 0) return false;
    }
    return false;
}

} // namespace telim
