// telimctl: the configuration engine from the command line.
#include "cli/CheckCommand.h"
#include "cli/CommandDispatcher.h"
#include "cli/DefaultsCommand.h"
#include "cli/DiffCommand.h"
#include "cli/ExportImportCommands.h"
#include "cli/FrameCommand.h"
#include "cli/HistoryCommand.h"
#include "cli/LinkTestCommand.h"
#include "cli/PlanCommand.h"
#include "cli/PortsCommand.h"
#include "cli/ReadWriteCommands.h"
#include "cli/RemoteCommands.h"
#include "cli/ServiceWindowCommand.h"
#include "cli/SetCommand.h"
#include "cli/ShowCommand.h"
#ifdef TELIM_WITH_REPORT
#include "report/ReportFiles.h"
#endif

#include <iostream>

namespace {

using telim::CommandDispatcher;

/// Registers a command class with static kName, kUsage, kSummary, kHelp and run().
template <class Command> void add(CommandDispatcher& commands) {
    // Command must supply static kName, kUsage, kSummary, kHelp and a run function the dispatcher
    // can call; if any is missing, the build fails when this template is instantiated.
    commands.add(Command::kName, Command::kUsage, Command::kSummary, Command::kHelp, Command::run);
}

} // namespace

int main(int argc, char** argv) {
#ifdef TELIM_WITH_REPORT
    // Compiled only with TELIM_WITH_REPORT: the link test gets its four report hooks here, before
    // any command is dispatched, so they are in place by the time it runs.
    telim::LinkTestCommand::setReportWriter({telim::prepareReports, telim::rememberedSigner,
                                             telim::rememberSigner,
                                             telim::writeCommissioningReport});
#endif
    CommandDispatcher commands("telimctl");
    // The version entry has no command class, so it is registered directly with an inline handler
    // instead of through add; it prints TELIM_VERSION and reports kOk.
    commands.add("--version", "", "print the program's version", "Prints the program's version.",
                 [](const CommandDispatcher::Args&, std::ostream& out, std::ostream&) {
                     out << "telimctl " << TELIM_VERSION << "\n";
                     return CommandDispatcher::kOk;
                 });
    // Files.
    add<telim::ShowCommand>(commands);
    add<telim::DefaultsCommand>(commands);
    add<telim::FrameCommand>(commands);
    add<telim::SetCommand>(commands);
    add<telim::ExportCommand>(commands);
    add<telim::ImportCommand>(commands);
    add<telim::HistoryCommand>(commands);
    add<telim::PlanCommand>(commands);
    // The local modem.
    add<telim::ReadCommand>(commands);
    add<telim::WriteCommand>(commands);
    add<telim::DiffCommand>(commands);
    add<telim::CheckCommand>(commands);
    add<telim::RestoreCommand>(commands);
    add<telim::PortsCommand>(commands);
    // Remote modems over the air.
    add<telim::RemoteReadCommand>(commands);
    add<telim::RemoteWriteCommand>(commands);
    add<telim::LinkTestCommand>(commands);
    add<telim::ServiceWindowCommand>(commands);
    // argv + 1 drops the program name, so the dispatcher sees only the user's arguments; its
    // result is kept and later returned as the exit code.
    const int rc =
        commands.run(CommandDispatcher::Args(argv + 1, argv + argc), std::cout, std::cerr);
#ifdef TELIM_WITH_REPORT
    // Runs after dispatch whatever the command returned, so reports are finished before the exit
    // code leaves main.
    telim::finishReports();
#endif
    return rc;
}
