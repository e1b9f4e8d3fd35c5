#pragma once
// `telimctl defaults --sub-band N [--spacing 12.5|25] [--model NAME] [--port P] -o FILE`:
// the file the window saves with Save As right after start-up and the same menu choices
// (model item, sub-band item, spacing item, port selector).
#include "cli/CommandDispatcher.h"

namespace telim {

class DefaultsCommand {
public:
    static constexpr const char* kName = "defaults";
    static constexpr const char* kUsage =
        "--sub-band N [--spacing 12.5|25] [--model NAME] [--port P] [--force] -o FILE";
    static constexpr const char* kSummary = "write the default configuration of a sub-band";
    static constexpr const char* kHelp =
        "Saves the configuration the window shows right after start-up and the same menu "
        "choices, as Save As would.\n"
        "\n"
        "  --sub-band N  the sub-band (1..14), as the band menu's item (required)\n"
        "  --spacing 12.5|25  the channel spacing in kHz\n"
        "  --model NAME  the model menu's item or caption\n"
        "  --port P  the port number the file carries (1..16)\n"
        "  -o, --output FILE  the file to write (required)\n"
        "  --force  replace FILE when it exists\n";

    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
