#pragma once
// telimctl's sub-commands: each has a name, a usage line, a one-line summary, a help text
// and a handler that gets the arguments after the name. Exit codes: 0 done, 1 the command
// failed (a message on stderr), 2 the command line itself was wrong.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace telim {

/// Wraps `text` to `width` columns for a terminal. Each line of the text is one paragraph:
/// its leading blanks indent every line it wraps to. A line "  OPTION  what it does" (an
/// option, two or more blanks, its description) wraps the description with a hanging indent
/// (column 24, or after the option when it is longer). Lines indented by four blanks or more
/// (examples) and blank lines are kept as they are.
std::string wrapHelp(const std::string& text, std::size_t width = 80);

class CommandDispatcher {
public:
    using Args = std::vector<std::string>;
    using Handler = std::function<int(const Args& args, std::ostream& out, std::ostream& err)>;

    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;
    /// Ended by Ctrl+C (after putting things back as they were).
    static constexpr int kInterrupted = 130;

    /// The program name used in usage texts.
    explicit CommandDispatcher(std::string program) : program_(std::move(program)) {}

    /// Registers a sub-command. `usage` follows the name ("FILE [--json]"); `help` is the
    /// text of `telimctl NAME --help` after the usage line (see wrapHelp).
    void add(std::string name, std::string usage, std::string summary, std::string help,
             Handler handler);

    /// Runs the command named by args[0] with the remaining arguments. "help", "--help"
    /// and "-h" print the command list; "help NAME", "NAME --help" and "NAME -h" print the
    /// command's help; "help --all" every command's; no or an unknown command is a usage
    /// error.
    int run(const Args& args, std::ostream& out, std::ostream& err) const;

    /// The command list, one "program name" line and its summary per command.
    void printUsage(std::ostream& out) const;
    /// A command's help: its usage line, then its help text, wrapped to 80 columns.
    void printHelp(const std::string& name, std::ostream& out) const;
    /// Every command's help, one after the other (for the manual page).
    void printAllHelp(std::ostream& out) const;

    /// The usage line of one command ("usage: telimctl show FILE [--json]"), wrapped.
    std::string usageOf(const std::string& name) const;

private:
    struct Command {
        std::string name;
        std::string usage;
        std::string summary;
        std::string help;
        Handler handler;
    };
    const Command* find(const std::string& name) const;

    std::string program_;
    std::vector<Command> commands_;
};

} // namespace telim
