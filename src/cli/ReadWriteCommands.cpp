#include "cli/ReadWriteCommands.h"

#include "cli/ModemSession.h"

#include <ostream>

namespace telim {

namespace {
const std::set<std::string> kLineOptions = {"--port", "--device", "--port-number"};

int usage(std::ostream& err, const char* name, const char* use, const std::string& problem) {
    err << "telimctl " << name << ": " << problem << "\nusage: telimctl " << name << " " << use
        << "\n";
    return CommandDispatcher::kUsage;
}
} // namespace

int ReadCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    std::set<std::string> valued = kLineOptions;
    valued.insert({"-o", "--output"});
    Options opts(args, valued, {"--json", "--force"});
    ModemSession session(err);
    if (std::string p = session.configure(opts); !p.empty()) return usage(err, kName, kUsage, p);
    if (!opts.positional().empty())
        return usage(err, kName, kUsage, "unexpected '" + opts.positional()[0] + "'");
    if (!session.switchOn() || !session.exchange("ReadData")) return CommandDispatcher::kFailed;
    return session.reportRead(opts, out);
}

int WriteCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    Options opts(args, kLineOptions, {});
    ModemSession session(err);
    if (std::string p = session.configure(opts); !p.empty()) return usage(err, kName, kUsage, p);
    if (opts.positional().size() != 1) return usage(err, kName, kUsage, "one FILE to write");
    if (!session.openFileKeepingPort(opts.positional()[0])) return CommandDispatcher::kFailed;
    if (!session.switchOn() || !session.exchange("WriteData")) return CommandDispatcher::kFailed;
    out << session.status() << "\n";
    return CommandDispatcher::kOk;
}

} // namespace telim
