#pragma once
// telimctl's sub-commands: each has a name, a usage line, a one-line summary and a
// handler that gets the arguments after the name. Exit codes: 0 done, 1 the command
// failed (a message on stderr), 2 the command line itself was wrong.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace telim {

class CommandDispatcher {
public:
    using Args = std::vector<std::string>;
    using Handler = std::function<int(const Args& args, std::ostream& out, std::ostream& err)>;

    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;

    /// The program name used in usage texts.
    explicit CommandDispatcher(std::string program) : program_(std::move(program)) {}

    /// Registers a sub-command. `usage` follows the name ("FILE [--json]").
    void add(std::string name, std::string usage, std::string summary, Handler handler);

    /// Runs the command named by args[0] with the remaining arguments. "help", "--help"
    /// and "-h" print the command list; no or an unknown command is a usage error.
    int run(const Args& args, std::ostream& out, std::ostream& err) const;

    /// The command list, one "program name usage" line and its summary per command.
    void printUsage(std::ostream& out) const;

    /// The usage line of one command ("usage: telimctl show FILE [--json]").
    std::string usageOf(const std::string& name) const;

private:
    struct Command {
        std::string name;
        std::string usage;
        std::string summary;
        Handler handler;
    };
    const Command* find(const std::string& name) const;

    std::string program_;
    std::vector<Command> commands_;
};

} // namespace telim
