/*
 * Changes fields of a configuration file from the command line. All assignments are parsed first
 * and the output path is checked. Only then is the file opened in a ConfigurationEditor and each
 * assignment applied in order. The result is saved with the editor's Save As only when every value
 * was accepted.
 */
#include "cli/SetCommand.h"

#include "cli/ConfigurationEditor.h"
#include "cli/Options.h"
#include "cli/SaveAs.h"
#include "engine/FieldAssignment.h"
#include "files/ConfigFile.h"

#include <ostream>

namespace telim {

namespace {

// Prints the problem and the usage line, and returns kUsage so that callers can return it
// directly.
int usage(std::ostream& err, const std::string& problem) {
    err << "telimctl set: " << problem << "\nusage: telimctl set " << SetCommand::kUsage << "\n";
    return CommandDispatcher::kUsage;
}

/// Enters an assignment; false when it was refused. A channel the window does not show
/// takes the value too, and is named.
bool apply(ConfigurationEditor& editor, const FieldAssignment& a, std::ostream& err) {
    // A negative row stands for all channels. For example, row -1 runs r from 0 to kRows - 1,
    // while row 2 sets only r = 2.
    const int first = a.row >= 0 ? a.row : 0;
    const int last = a.row >= 0 ? a.row : ChannelGrid::kRows - 1;
    for (int r = first; r <= last; ++r) {
        // This stops at the first refusal. Rows set before it stay changed in the editor only,
        // because run returns before saving.
        if (!editor.set(r, *a.field, a.value)) return false;
        if (const auto why = notShownReason(editor.engine().grid(), r, *a.field))
            err << "channel " << r + 1 << " " << a.field->name
                << ": set, though the window does not show it: " << *why << "\n";
    }
    return true;
}

} // namespace

int SetCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    (void)out;
    const Options opts(args, {"-o", "--output"}, {"--force"});
    if (!opts.error().empty()) return usage(err, opts.error());
    const auto& positional = opts.positional();
    if (positional.empty()) return usage(err, "FILE is required");
    if (positional.size() < 2) return usage(err, "give at least one CH.FIELD=VALUE");
    if (opts.has("-o") && opts.has("--output")) return usage(err, "give -o or --output, not both");
    const std::string& file = positional[0];
    std::vector<FieldAssignment> assignments;
    // Every assignment is parsed before any file is touched, so a malformed one costs nothing.
    for (std::size_t i = 1; i < positional.size(); ++i) {
        FieldAssignment a;
        if (std::string problem = parseFieldAssignment(positional[i], a); !problem.empty())
            return usage(err, problem);
        assignments.push_back(a);
    }

    auto output = opts.value("-o");
    if (!output) output = opts.value("--output");
    // In place the file is replaced: its folder must take the new file.
    const bool force = !output || opts.has("--force");
    // Only an explicit output name is completed; FILE is written back under its own name.
    const std::string target = output ? ConfigFile::completedName(*output) : file;
    // This check runs before FILE is even opened.
    if (std::string problem = outputFileProblem(target, force); !problem.empty()) {
        err << problem << "\n";
        return CommandDispatcher::kFailed;
    }

    ConfigurationEditor editor(err);
    if (!editor.open(file)) return CommandDispatcher::kFailed;
    for (const FieldAssignment& a : assignments) {
        if (!apply(editor, a, err)) {
            err << "nothing was written\n";
            return CommandDispatcher::kFailed;
        }
    }
    return editor.saveAs(target, force) ? CommandDispatcher::kOk : CommandDispatcher::kFailed;
}

} // namespace telim
