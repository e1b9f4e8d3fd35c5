/*
 * Declares the export/import pair of commands, each with the same static shape: name, usage,
 * one-line summary and help text as constant strings, and a static run that takes the command's
 * arguments with an output stream and an error stream and returns an exit status. The two classes
 * share no state. They meet only through the exported text: import starts from its raw columns and
 * then applies any field whose value differs from them. The field names listed in ExportCommand's
 * help are the only names ImportCommand's help accepts (besides four ignored read-only keys), so
 * the two lists must stay in step.
 */
#pragma once
// `telimctl export FILE --csv|--json [-o OUT]` and `telimctl import IN -o OUT.qcf`: a
// configuration file as a table or a JSON object to edit elsewhere, and back. Both carry
// the file's own bytes ("raw") beside the named fields, so an unedited export imports as
// the very same file; an edited field goes through the window's checks as `telimctl set`
// enters it.
#include "cli/CommandDispatcher.h"

namespace telim {

// The export side reads a .qcf file and writes it as CSV or JSON. Per kUsage, --csv and --json are
// alternatives, and -o with --force decides whether an existing output file is replaced.
class ExportCommand {
public:
    static constexpr const char* kName = "export";
    static constexpr const char* kUsage = "FILE (--csv | --json) [-o OUT] [--force]";
    static constexpr const char* kSummary = "a .qcf file as CSV or JSON, to edit and import";
    // Every CSV row ends with its raw column. For the file row, raw is the start of the line:
    // 'qCfFoRmAt', the sub-band in two digits and the port. For a channel row, raw is its 22
    // stored bytes in hexadecimal, so 44 characters. A baud, parity or power code without text
    // becomes an empty cell, or null in JSON.
    static constexpr const char* kHelp =
        "Reads FILE with the window's checks and prints its configuration as CSV or JSON, with "
        "the file's own bytes beside the fields, so that 'telimctl import' gives back the very "
        "same file, or the file with the fields edited in between.\n"
        "\n"
        "  --csv  a table: a header row of column names, then a row 'file' with subBand, "
        "port, spacing25 and secondFamily, then one row per channel (1 to 6) with the "
        "channel's fields; every row ends with its raw column\n"
        "  --json  the object 'telimctl show FILE --json' prints, with a key raw added at "
        "the top and in every channel\n"
        "  -o, --output OUT  write into OUT instead of standard output\n"
        "  --force  replace OUT when it exists\n"
        "\n"
        "The columns (and keys) are the field names of 'show --json': channel, subBand, port, "
        "spacing25, secondFamily, rxFreq, txFreq, sysCode, itsAdr, tarAdr, digAdr, baud, "
        "parity, power, broad, ack, echo, nak2Dte, add2Dte, rxAddForTx, addFromDte, cts485, "
        "lbt, rtcUpd, rt485, active, timeDtx, repeat, pwSavOff, pwSava, digRepeatT, raw. "
        "Values are written as 'show --json' writes them; a baud, parity or power code that "
        "has no text is an empty cell (null in JSON). raw is the file's own text: at the top "
        "(the file row) the start of its line, 'qCfFoRmAt', the sub-band in two digits and "
        "the port; in each channel the channel's 22 stored bytes in hexadecimal.\n"
        "\n"
        "Exit status: 0 written, 1 failed, 2 wrong command line.\n"
        "\n"
        "Examples:\n"
        "    telimctl export site.qcf --csv -o site.csv\n"
        "    telimctl export site.qcf --json | jq '.channels[0].sysCode'\n";

    // Per the help text, it returns 0 when written, 1 when failed and 2 for a wrong command line.
    // Messages go to err.
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

// The import side rebuilds a .qcf file from exported text. Unlike export, -o is required here, and
// nothing is written when the import is refused.
class ImportCommand {
public:
    static constexpr const char* kName = "import";
    static constexpr const char* kUsage = "IN.json|IN.csv -o OUT.qcf [--force]";
    static constexpr const char* kSummary = "a .qcf file from an exported (and edited) CSV or JSON";
    // The edit order given here has a purpose: it lets the window's interlocks accept what the
    // edited file asks for. The order is active boxes cleared, option boxes cleared, option boxes
    // set, values, then active boxes set. The keys rxHz, txHz, pwSavOffMs and pwSavaMs are
    // read-only and ignored. Any other unknown name is refused, so a misspelt field fails instead
    // of vanishing.
    static constexpr const char* kHelp =
        "Makes a configuration file from what 'telimctl export' wrote, edited or not. The "
        "configuration starts from the raw bytes; the file is opened as File/Open opens it "
        "(the sub-band must be one the window knows); then every field whose value is not "
        "what the raw bytes hold is entered as 'telimctl set' enters it, with the window's "
        "checks, repairs and messages, and the result is saved with Save As. A file "
        "exported and imported without edits is the very same file, byte for byte.\n"
        "\n"
        "  -o, --output OUT  the .qcf file to write (required)\n"
        "  --force  replace OUT when it exists\n"
        "\n"
        "IN is read as JSON when its name ends in .json, as CSV when it ends in .csv, and "
        "otherwise by its first character ('{' for JSON). The JSON must be one object, "
        "strictly as the standard has it (no comments, no trailing commas, no key twice); "
        "the CSV must have the header row and the rows export writes ('file' and 1 to 6, in "
        "any order; columns in any order; quoted cells as spreadsheets write them). An empty "
        "cell, a null or a missing field keeps what the raw bytes hold. The keys rxHz, txHz, "
        "pwSavOffMs and pwSavaMs are read-only: they are ignored; edit rxFreq, txFreq, pwSavOff "
        "and pwSava instead. Any other unknown name is refused, so that a misspelt field is "
        "not lost.\n"
        "\n"
        "The edits are entered channel by channel in this order, so that the window's "
        "interlocks allow what the edited file asks for: active boxes cleared, option boxes "
        "cleared, option boxes set, the values, then active boxes set. subBand, spacing25 "
        "and secondFamily cannot be changed (the window's menus for them start again from the "
        "defaults: see 'telimctl defaults'); port can, 1 to 16.\n"
        "\n"
        "Exit status: 0 written, 1 refused or failed (nothing is written), 2 wrong command "
        "line.\n"
        "\n"
        "Example:\n"
        "    telimctl import site.csv -o site-new.qcf\n";

    // Follows the same exit-status convention as export; on status 1 no output file is written.
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
