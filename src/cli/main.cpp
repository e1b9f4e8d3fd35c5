// telimctl: the configuration engine from the command line.
#include "cli/CommandDispatcher.h"
#include "cli/DefaultsCommand.h"
#include "cli/FrameCommand.h"
#include "cli/LinkTestCommand.h"
#include "cli/ReadWriteCommands.h"
#include "cli/RemoteCommands.h"
#include "cli/ServiceWindowCommand.h"
#include "cli/ShowCommand.h"

#include <iostream>

// Builds the telimctl dispatcher, registers each command by its name, usage, summary and handler,
// and hands it the arguments. Registration order is the order of add calls.
int main(int argc, char** argv) {
    using telim::CommandDispatcher;
    CommandDispatcher commands("telimctl");
    // --version is registered like a command, with an empty usage; it prints the TELIM_VERSION
    // value.
    commands.add("--version", "", "print the program's version",
                 [](const CommandDispatcher::Args&, std::ostream& out, std::ostream&) {
                     out << "telimctl " << TELIM_VERSION << "\n";
                     return CommandDispatcher::kOk;
                 });
    commands.add(telim::ShowCommand::kName, telim::ShowCommand::kUsage,
                 telim::ShowCommand::kSummary, telim::ShowCommand::run);
    commands.add(telim::DefaultsCommand::kName, telim::DefaultsCommand::kUsage,
                 telim::DefaultsCommand::kSummary, telim::DefaultsCommand::run);
    commands.add(telim::FrameCommand::kName, telim::FrameCommand::kUsage,
                 telim::FrameCommand::kSummary, telim::FrameCommand::run);
    commands.add(telim::ReadCommand::kName, telim::ReadCommand::kUsage,
                 telim::ReadCommand::kSummary, telim::ReadCommand::run);
    commands.add(telim::WriteCommand::kName, telim::WriteCommand::kUsage,
                 telim::WriteCommand::kSummary, telim::WriteCommand::run);
    // RemoteCommands adds two entries, one for its read handler and one for its write handler.
    commands.add(telim::RemoteCommands::kReadName, telim::RemoteCommands::kReadUsage,
                 telim::RemoteCommands::kReadSummary, telim::RemoteCommands::read);
    commands.add(telim::RemoteCommands::kWriteName, telim::RemoteCommands::kWriteUsage,
                 telim::RemoteCommands::kWriteSummary, telim::RemoteCommands::write);
    commands.add(telim::LinkTestCommand::kName, telim::LinkTestCommand::kUsage,
                 telim::LinkTestCommand::kSummary, telim::LinkTestCommand::run);
    commands.add(telim::ServiceWindowCommand::kName, telim::ServiceWindowCommand::kUsage,
                 telim::ServiceWindowCommand::kSummary, telim::ServiceWindowCommand::run);
    // argv + 1 skips the program name. The dispatcher's status becomes the process exit status.
    return commands.run(CommandDispatcher::Args(argv + 1, argv + argc), std::cout, std::cerr);
}
