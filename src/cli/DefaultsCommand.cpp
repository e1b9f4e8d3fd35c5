/*
 * Writes a default configuration file from the command line. It parses and checks the options,
 * keeping only the first problem found, and prints it with the usage. It then loads a headless
 * form, applies the chosen model, sub-band, spacing and port in that order, and saves through the
 * same Save As path the editor uses. The return value maps to the dispatcher's usage, ok or failed
 * codes.
 */
#include "cli/DefaultsCommand.h"

#include "cli/HeadlessView.h"
#include "cli/Options.h"
#include "cli/SaveAs.h"
#include "forms/MainForm.h"
#include "model/Variants.h"

#include <cstring>
#include <ostream>

namespace telim {

int DefaultsCommand::run(const CommandDispatcher::Args& args, std::ostream& out,
                         std::ostream& err) {
    (void)out;
    Options opts(args, {"--sub-band", "--spacing", "--model", "--port", "-o", "--output"},
                 {"--force"});
    // The range is passed to Options, and an out-of-range value is reported through opts.error().
    const auto subBand = opts.integer("--sub-band", 1, 14);
    const auto port = opts.integer("--port", 1, 16);
    auto output = opts.value("-o");
    if (!output) output = opts.value("--output");
    const auto spacing = opts.value("--spacing");
    const auto model = opts.value("--model");
    std::string problem = opts.error();
    // Each later check runs only while `problem` is empty, so the first problem found is the one
    // reported.
    if (problem.empty() && !subBand) problem = "--sub-band is required";
    if (problem.empty() && !output) problem = "-o FILE is required";
    if (problem.empty() && spacing && *spacing != "12.5" && *spacing != "25")
        problem = "--spacing is 12.5 or 25";
    const ModelItem* modelItem = nullptr;
    if (model) {
        for (const auto& m : modelItems())
            if (*model == m.item || *model == m.caption) modelItem = &m;
        if (!modelItem && problem.empty()) {
            problem = "unknown model '" + *model + "' (one of:";
            for (const auto& m : modelItems())
                problem += std::string(" ") + m.item;
            problem += ")";
        }
    }
    if (problem.empty() && !opts.positional().empty())
        problem = "unexpected '" + opts.positional()[0] + "'";
    if (!problem.empty()) {
        err << "telimctl defaults: " << problem << "\nusage: telimctl defaults " << kUsage << "\n";
        return CommandDispatcher::kUsage;
    }

    HeadlessView view(err);
    MainForm form(view);
    form.load();
    if (modelItem) form.runMenuItem(modelMenuItem(*modelItem));
    form.runMenuItem(subBandMenuItem(*subBand));
    if (spacing) form.runMenuItem(*spacing == "25" ? Item::khz25 : Item::khz12_5);
    // The selector takes a 0-based index, so port 1 is index 0.
    if (port) form.exchanges().portSelectorOk(*port - 1);
    // Both the --force flag and the reporting of a failed save are handled inside saveAs.
    return saveAs(form, view, *output, opts.has("--force"), err) ? CommandDispatcher::kOk
                                                                 : CommandDispatcher::kFailed;
}

} // namespace telim
