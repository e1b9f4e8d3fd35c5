/*
 * Prints a configuration file's contents. It parses the arguments by hand: one file, an optional
 * --json, and "--" to end the options. The file is read with ConfigFile::read, and a load error is
 * printed as the window's message. The data is then passed to a ConfigurationReport as JSON or as
 * tables.
 */
#include "cli/ShowCommand.h"

#include "cli/ConfigurationReport.h"
#include "files/ConfigFile.h"

#include <ostream>

namespace telim {

int ShowCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    bool json = false;
    std::string path;
    bool havePath = false;
    bool optionsDone = false;
    for (const auto& arg : args) {
        // After "--", even "--json" is taken as the file name.
        if (!optionsDone && arg == "--json") {
            json = true;
        } else if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            err << "telimctl show: unknown option '" << arg << "'\n";
            err << "usage: telimctl show " << kUsage << "\n";
            return CommandDispatcher::kUsage;
        } else if (!havePath) {
            path = arg;
            havePath = true;
        } else {
            err << "telimctl show: one file only\n";
            err << "usage: telimctl show " << kUsage << "\n";
            return CommandDispatcher::kUsage;
        }
    }
    if (!havePath) {
        err << "usage: telimctl show " << kUsage << "\n";
        return CommandDispatcher::kUsage;
    }

    const ConfigFileResult result = ConfigFile::read(path);
    if (!result.ok()) {
        const ConfigFileError& e = result.error();
        // The band error's status line names the sub-band; every other error is told by
        // its message box text alone.
        err << path << ": " << (e.statusText.empty() ? e.messageBoxText : e.statusText) << "\n";
        return CommandDispatcher::kFailed;
    }

    const ConfigurationReport report(result.data());
    if (json) {
        report.printJson(out);
    } else {
        out << "File:           " << path << "\n";
        report.printTables(out);
    }
    // Flushing first lets a failed write show in the stream state, which then turns into kFailed.
    out.flush();
    return out ? CommandDispatcher::kOk : CommandDispatcher::kFailed;
}

} // namespace telim
