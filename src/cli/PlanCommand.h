/*
 * Declares the plan sub-command as a class with only static members: its name, usage line,
 * one-line summary and help text are constants for the dispatcher to show, and run does the work
 * and returns one of the dispatcher's exit codes. The help text is the user's only description of
 * the plan file's layout, the order in which a modem's values are applied, the rules checked and
 * the exit statuses. It must therefore change together with run and the engine's checks.
 */
#pragma once
// `telimctl plan`: a radio network kept as one plan file (TOML). `plan check` makes every
// modem's configuration through the engine and checks the network's rules and the link
// rules on every hop the plan's paths take; `plan make` writes one .qcf per modem when no
// "must" rule fails.
#include "cli/CommandDispatcher.h"

namespace telim {

class PlanCommand {
public:
    static constexpr const char* kName = "plan";
    // The two forms run accepts; run also refuses options given to the wrong form, such as --json
    // with make.
    static constexpr const char* kUsage = "check PLAN [--json] | make PLAN -o DIR [--force]";
    static constexpr const char* kSummary = "check a network plan and make its configurations";
    // A modem's own set list is applied last, after the network's values, so it overrides them for
    // that modem. Exit status 2 covers both a wrong command line and a plan file that cannot be
    // read.
    static constexpr const char* kHelp =
        "A network plan is a TOML file: the network's shared settings ([network]: sub_band, "
        "spacing, second_family, system_code, and set = [\"CH.FIELD=VALUE\", ...] as 'telimctl "
        "set' takes them) and one [[modem]] entry per modem (name, role = master, digipeater "
        "or outstation, address, target, digipeater, its own set = [...], and where it is "
        "reached: port, device, or via = a modem of the plan with via_digis). The README "
        "shows a whole network.\n"
        "\n"
        "plan check PLAN makes each modem's configuration with the window's rules (the "
        "defaults of the sub-band and spacing, the network's values, the modem's address, "
        "target and digipeater, then its own values) and checks: names unique, every value "
        "taken as given, own addresses unique on a system code, every target and "
        "digipeater a modem of the plan, relay paths without loop or gap, via a local modem "
        "of the plan; and the link rules of 'telimctl check' on every hop of every modem's "
        "path to its target (frequencies, band and model family, spacing, system code), "
        "with acknowledge, echo and date and time from end to end. It lists what fails, "
        "with what was found and why it matters.\n"
        "\n"
        "plan make PLAN -o DIR writes DIR/NAME.qcf for every modem, or nothing at all when "
        "a \"must\" rule fails. The files open in the window as they are.\n"
        "\n"
        "  --json  print the check as JSON (plan check)\n"
        "  -o, --output DIR  the folder the files go into; it is made when missing (plan "
        "make)\n"
        "  --force  replace files of the same names in DIR (plan make)\n"
        "\n"
        "Exit status: 0 no \"must\" rule fails (and the files were written), 1 one does (or "
        "a file could not be written), 2 the plan cannot be read or a wrong command line.\n"
        "\n"
        "Examples:\n"
        "    telimctl plan check docs/examples/north-valley.toml\n"
        "    telimctl plan make docs/examples/north-valley.toml -o north-valley\n";

    // args holds the words after the command's name: first check or make, then the plan path and
    // options. The report goes to out and problems to err.
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
