#include "cli/ReadWriteCommands.h"

#include "cli/ConfigurationReport.h"
#include "cli/ModemSession.h"
#include "device/DeviceMessages.h"
#include "files/ConfigFileData.h"

#include <ostream>

namespace telim {

namespace {
const std::set<std::string> kLineOptions = {"--port", "--device", "--port-number"};

int usage(std::ostream& err, const char* name, const char* use, const std::string& problem) {
    err << "telimctl " << name << ": " << problem << "\nusage: telimctl " << name << " " << use << "\n";
    return CommandDispatcher::kUsage;
}
} // namespace

int ReadCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    std::set<std::string> valued = kLineOptions;
    valued.insert({"-o", "--output"});
    Options opts(args, valued, {"--json", "--force"});
    ModemSession session(err);
    if (std::string p = session.configure(opts); !p.empty()) return usage(err, kName, kUsage, p);
    if (!opts.positional().empty()) return usage(err, kName, kUsage, "unexpected '" + opts.positional()[0] + "'");
    auto output = opts.value("-o");
    if (!output) output = opts.value("--output");

    if (!session.switchOn() || !session.exchange("ReadData", kReadSuccessMessage))
        return CommandDispatcher::kFailed;
    out << session.status() << "\n";
    MainForm& form = session.form();
    if (output) {
        session.view().savePath = *output;
        session.view().overwrite = opts.has("--force");
        const std::size_t boxes = session.view().boxes.size();
        form.runMenuItem("saveas");
        for (std::size_t i = boxes; i < session.view().boxes.size(); ++i) {
            const auto& box = session.view().boxes[i];
            if (box.title == "File Overwrite" && !opts.has("--force")) {
                err << *output << " exists (use --force to replace it)\n";
                return CommandDispatcher::kFailed;
            }
            if (box.buttons == MsgButtons::Ok) return CommandDispatcher::kFailed;
        }
    } else {
        const ConfigurationReport report(
            ConfigFileData::fromTable(form.currentSubBand(), form.portNumber(), form.table()));
        if (opts.has("--json")) report.printJson(out);
        else report.printTables(out);
    }
    return CommandDispatcher::kOk;
}

int WriteCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    Options opts(args, kLineOptions, {});
    ModemSession session(err);
    if (std::string p = session.configure(opts); !p.empty()) return usage(err, kName, kUsage, p);
    if (opts.positional().size() != 1) return usage(err, kName, kUsage, "one FILE to write");
    const int port = session.form().portNumber();
    if (!session.openFile(opts.positional()[0])) return CommandDispatcher::kFailed;
    // The file carries a port number of its own; the line given on the command line wins.
    session.form().setPortNumber(port);
    if (!session.switchOn() || !session.exchange("WriteData", kWriteSuccessMessage))
        return CommandDispatcher::kFailed;
    out << session.status() << "\n";
    return CommandDispatcher::kOk;
}

} // namespace telim
