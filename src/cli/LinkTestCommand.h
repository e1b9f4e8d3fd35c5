#pragma once
// `telimctl link-test`: the whole procedure a technician runs on the "Link Test" tab:
// switch on, Step 1 (keep the modem's configuration, write the link-test one), N cycles of
// the text test or of the signal-strength measurement, then Exit / Restore, which writes
// the kept configuration back, also when the run is interrupted (Ctrl+C) or fails half-way.
#include "cli/CommandDispatcher.h"
#include "forms/CommissioningReport.h"

#include <functional>
#include <string>

namespace telim {

class LinkTestCommand {
public:
    static constexpr const char* kName = "link-test";
    static constexpr const char* kUsage =
        "(--port N | --device PATH) --target T [--digi A,B,...] [--text S] [--cycles N] [--rssi] "
        "[--min-success PCT] [--json] [--csv FILE] "
        "[--report FILE [--technician NAME] [--site NAME]] [--force] [--trace FILE]";
    static constexpr const char* kSummary = "test the radio link to a remote modem";
    static constexpr const char* kHelp =
        "Runs the whole link test of the \"Link Test\" tab: switches the modem on; Step 1 "
        "keeps the modem's configuration and writes the link-test one; then N cycles of the "
        "text test (a text sent to the target, which echoes it) or, with --rssi, of the "
        "signal-strength measurement; then Exit / Restore writes the kept configuration back, "
        "also after Ctrl+C or a failure half-way. Each cycle is a line on standard output in "
        "the window's words (the echoed text, \"No data received\", or the signal values), "
        "then a summary; messages go to standard error.\n"
        "\n"
        "  --port N  the port number (1..16); a list or a range tests many modems at once\n"
        "  --device PATH  the serial device; several separated by commas\n"
        "  --target T  the address of the remote modem (required)\n"
        "  --digi A,B,...  the digipeaters on the way, in order (at most seven)\n"
        "  --text S  the text sent in each frame of the text test\n"
        "  --cycles N  how many cycles to run (default 10)\n"
        "  --rssi  measure the signal strength at both ends and the remote battery instead\n"
        "  --min-success PCT  exit 1 when fewer than PCT % of the frames (or requests) were "
        "answered\n"
        "  --json  print the result as JSON (every cycle, the counts, the signal extremes)\n"
        "  --csv FILE  save every cycle as CSV (with several lines the name needs {port})\n"
        "  --report FILE  after the test, read the remote modem's configuration over the air and "
        "save a commissioning report as FILE.pdf and FILE.html (FILE may end in .pdf or .html; "
        "with several lines the name needs {port}): the date, the technician and the site, both "
        "modems side by side, the link check, the figures, the chart, and pass or fail against "
        "--min-success\n"
        "  --technician NAME  who commissioned the link, for the report (remembered for the next "
        "report, in the window too)\n"
        "  --site NAME  where, for the report (remembered likewise)\n"
        "  --force  replace the CSV file (the report's files, the trace file) when it exists; also "
        "use the port although another process has it open without a lock (the lock files and "
        "locks on the "
        "device are honoured all the same)\n"
        "  --port-number P  the port number the form uses when --device is given (default 1)\n"
        "  --trace FILE  write every byte sent and received into FILE\n"
        "\n"
        "When Exit / Restore cannot write the kept configuration back, the modem may still hold "
        "the link-test configuration: its own configuration is kept in the user's kept folder "
        "and the command that writes it back is printed. Exit status: 0 the test ran, the "
        "configuration is restored and the minimum was reached; 1 otherwise; 130 after "
        "Ctrl+C (once the configuration is restored); 2 wrong command line.\n"
        "\n"
        "Example:\n"
        "    telimctl link-test --port 1 --target 12 --cycles 20 --min-success 90\n";

    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);

    /// How the report's files are made; telimctl sets it when it is built with Qt, which
    /// draws the chart and prints the PDF. Without it, --report is refused.
    struct ReportWriter {
        /// Called on the main thread before any line's test runs.
        std::function<void()> prepare;
        std::function<ReportSigner()> remembered;
        std::function<void(const ReportSigner&)> remember;
        /// "" when both files were written, otherwise why not.
        std::function<std::string(const CommissioningReport&, const ReportPaths&)> write;
    };
    static void setReportWriter(ReportWriter writer);
};

} // namespace telim
