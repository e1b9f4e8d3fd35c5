/*
 * Wraps a ConfigurationEngine for the command line. open checks and reads a .qcf file and hands it
 * to load; set and setPort change the configuration through the engine; saveAs asks the engine for
 * the finished configuration and writes it. Every refusal or message goes to the err stream given
 * at construction, which only a reference holds, so it must outlive the editor.
 */
#include "cli/ConfigurationEditor.h"

#include "files/ConfigFile.h"
#include "files/FileMessages.h"

#include <ostream>

namespace telim {

ConfigurationEditor::ConfigurationEditor(std::ostream& err) : err_(err) {}

bool ConfigurationEditor::open(const std::string& path, const std::string& shownAs) {
    const std::string& name = shownAs.empty() ? path : shownAs;
    // A path without the expected extension is refused before any read.
    if (!ConfigFile::hasExtension(path)) {
        err_ << kUnknownExtensionMessage << "\n";
        return false;
    }
    const ConfigFileResult result = ConfigFile::read(path);
    if (!result.ok()) {
        const ConfigFileError& e = result.error();
        err_ << e.messageBoxText << "\n";
        // A sub-band the program does not know says more on the status line.
        if (e.kind == ConfigFileError::Kind::BandNotSupported && !e.statusText.empty() &&
            e.statusText != e.messageBoxText)
            err_ << name << ": " << e.statusText << "\n";
        return false;
    }
    load(result.data(), name);
    return true;
}

void ConfigurationEditor::load(const ConfigFileData& data, const std::string& name) {
    // A status message from the engine is printed, but the configuration stays loaded.
    const std::string status = engine_.load(data);
    if (!status.empty()) err_ << name << ": " << status << "\n";
}

bool ConfigurationEditor::set(int row, const SchemaField& field, std::string_view value) {
    const FieldEntryResult result = engine_.enter(row, field, std::string(value));
    // Rows are 0-based but printed 1-based (row 0 is "channel 1"); a message can come with an
    // accepted value (a repair), so it is printed whatever `accepted` is.
    if (!result.message.empty())
        err_ << "channel " << row + 1 << " " << field.name << ": " << result.message << "\n";
    return result.accepted;
}

bool ConfigurationEditor::setPort(int port) {
    // The range is checked here, before the engine sees the port; e.g. 17 is refused with a
    // message.
    if (port < 1 || port > 16) {
        err_ << "port " << port << ": the port selector offers ports 1 to 16\n";
        return false;
    }
    engine_.setPort(port);
    return true;
}

bool ConfigurationEditor::saveAs(const std::string& path, bool force) {
    // Ask before replacing a file, also when it exists only under the name completed
    // with ".qcf".
    const std::string target = ConfigFile::completedName(path);
    // The test uses the completed name, so "site" is refused when "site.qcf" exists.
    if (ConfigFile::exists(target) && !force) {
        err_ << path << " exists (use --force to replace it)\n";
        return false;
    }
    // Three attempts, as Save makes them; each failure's message is on err.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::string problem;
        // The engine is asked for the configuration on each attempt; if it gives none, there is
        // nothing to retry, and the save fails at once, printing the problem when there is one.
        const auto data = engine_.configuration(problem);
        if (!data) {
            if (!problem.empty()) err_ << problem << "\n";
            return false;
        }
        const FileWriteResult written = ConfigFile::write(target, *data);
        if (written.ok) return true;
        err_ << written.messageBoxText() << "\n";
    }
    return false;
}

} // namespace telim
