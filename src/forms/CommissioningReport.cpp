/*
 * Builds the commissioning report from the main form and its sources, and writes it out as one
 * HTML page. linkTestReport collects the signer, the link test's settings and cycles, and the
 * local configuration: the link tester's kept file, or else the table on screen. It then takes the
 * newest matching remote configuration from the history and runs checkLink when it has one.
 * commissioningReportHtml first gets the figures from reportFigures. It then writes the header
 * facts, the verdict and the restore note, followed by the modems, link check and link test
 * sections in that order, and the chart last. The row and fact helpers escape both label and
 * value.
 */
#include "forms/CommissioningReport.h"

#include "device/PortInventory.h"
#include "engine/FieldDifferences.h"
#include "files/ConfigFile.h"
#include "forms/MainForm.h"
#include "model/ChannelSchema.h"
#include "model/Numbers.h"
#include "model/RecordFields.h"

#include <utility>

namespace telim {

namespace {

/// The fields that matter for a link, in a technician's words, in the order the report
/// lists them.
const std::vector<std::pair<FieldId, const char*>>& linkFields() {
    // Built once on first use. The vector's order is the row order of the modems table, after the
    // sub-band, spacing, family and channel rows.
    static const std::vector<std::pair<FieldId, const char*>> fields = {
        {FieldId::TxFreq, "Transmit frequency"},
        {FieldId::RxFreq, "Receive frequency"},
        {FieldId::SysCode, "System code"},
        {FieldId::ItsAdr, "Own address"},
        {FieldId::TarAdr, "Target address"},
        {FieldId::DigAdr, "Digipeater"},
        {FieldId::Broad, "Broadcast"},
        {FieldId::AddFromDte, "Address from the terminal"},
        {FieldId::Ack, "Acknowledge"},
        {FieldId::Echo, "Echo"},
        {FieldId::RtcUpd, "Date and time stamp"},
        {FieldId::Repeat, "Packet repetitions"},
        {FieldId::Power, "Power"},
        {FieldId::PwSavOff, "Power-save off time"},
    };
    return fields;
}

/// The channel index (0..5) a modem uses on the link: that of the first pair the check
/// found, else the channel it answers on.
int linkChannel(const ChannelTable& table, const std::optional<LinkCheck>& check, bool local) {
    // Pair members are 1-based channel numbers: `a` for the local end and `b` for the remote. A
    // first pair {a=3, b=2} gives index 2 locally and 1 remotely. With no check or no pairs, the
    // modem's main channel taken from record 0 is used.
    if (check && !check->pairs.empty())
        return (local ? check->pairs.front().a : check->pairs.front().b) - 1;
    return mainChannelIndex(table.channel(0));
}

/// A field's value in channel `channel` of a stored configuration, flags as yes or no.
std::string valueOf(const StoredConfiguration& stored, int channel, FieldId id) {
    // The text comes from the schema field's own formatting for that channel. Only flag fields are
    // reworded, and any text other than "true", an empty one included, reads "no".
    const SchemaField& f = schemaField(id);
    std::string text = fieldText(f, stored, channel);
    if (f.codec == FieldCodec::Flag) return text == "true" ? "yes" : "no";
    return text;
}

// Both value cells share one marking, so a differing row shows both ends in bold with the
// "differs" class (red in the page's style).
std::string row(const std::string& label, const std::string& a, const std::string& b,
                bool marked = false) {
    const std::string open = marked ? "<td class=\"differs\"><b>" : "<td>";
    const std::string close = marked ? "</b></td>" : "</td>";
    return "<tr><th align=\"left\">" + htmlEscaped(label) + "</th>" + open + htmlEscaped(a) +
           close + open + htmlEscaped(b) + close + "</tr>\n";
}

// A two-cell row for the facts tables: escaped label, escaped value.
std::string fact(const std::string& label, const std::string& value) {
    return "<tr><th align=\"left\">" + htmlEscaped(label) + "</th><td>" + htmlEscaped(value) +
           "</td></tr>\n";
}

// Only an empty string counts as not given; a blank of spaces is printed as it is.
std::string orNotGiven(const std::string& text) {
    return text.empty() ? "(not given)" : text;
}

// A missing configuration prints "not read" in every row for that end. Rows are marked as
// differing only when both ends were read, so "not read" against a value is never marked.
std::string modemsSection(const CommissioningReport& r) {
    const auto& a = r.local.configuration;
    const auto& b = r.remote.configuration;
    std::string html = "<h2>The modems</h2>\n<table class=\"grid\" border=\"1\" cellspacing=\"0\" "
                       "cellpadding=\"4\">\n<tr><th></th><th>Local modem</th><th>Remote "
                       "modem</th></tr>\n";
    html += row("Reached through", r.local.line, r.remote.line);
    // The local end says "not known" for an empty serial, while the remote end, reached over the
    // air, shows "-".
    html += row("Adapter serial number",
                r.local.adapterSerial.empty() ? "not known" : r.local.adapterSerial,
                r.remote.adapterSerial.empty() ? "-" : r.remote.adapterSerial);
    static const char* const notRead = "not read";
    // Reads a global setting by name and turns the two flags into words, for example spacing25
    // "true" becomes "25 kHz" and anything else "12.5 kHz". Other settings are shown as read.
    const auto global = [&](const std::optional<ConfigFileData>& d,
                            const char* what) -> std::string {
        if (!d) return notRead;
        std::string v = globalFieldText(*d, what);
        if (std::string(what) == "spacing25")
            return v == "true" ? std::string("25 kHz") : "12.5 kHz";
        if (std::string(what) == "secondFamily")
            return v == "true" ? std::string("second") : "first";
        return v;
    };
    const auto globalRow = [&](const char* label, const char* what) {
        const std::string va = global(a, what), vb = global(b, what);
        html += row(label, va, vb, a && b && va != vb);
    };
    globalRow("Sub-band", "subBand");
    globalRow("Channel spacing", "spacing25");
    globalRow("Model family", "secondFamily");
    // An unread end keeps an empty table and sub-band 0. Its values are never looked up, because
    // every later use checks `a` or `b` first.
    ChannelTable tableA, tableB;
    if (a) a->applyTo(tableA);
    if (b) b->applyTo(tableB);
    const StoredConfiguration storedA{tableA, a ? a->subBand : 0};
    const StoredConfiguration storedB{tableB, b ? b->subBand : 0};
    // The 0-based index is used for the lookups. The "Channel used" row shows it plus one, so
    // index 2 prints as 3.
    const int ca = a ? linkChannel(tableA, r.check, true) : 0;
    const int cb = b ? linkChannel(tableB, r.check, false) : 0;
    html += row("Channel used", a ? std::to_string(ca + 1) : notRead,
                b ? std::to_string(cb + 1) : notRead);
    for (const auto& [id, label] : linkFields()) {
        const std::string va = a ? valueOf(storedA, ca, id) : notRead;
        const std::string vb = b ? valueOf(storedB, cb, id) : notRead;
        // Own and target addresses differ by design; the rest should be alike.
        const bool alike = id != FieldId::ItsAdr && id != FieldId::TarAdr;
        // Own and target addresses are never marked, even when the two ends differ.
        html += row(label, va, vb, alike && a && b && va != vb);
    }
    html += "</table>\n";
    // A note is added below the table for each end that has no configuration, and only when a
    // reason was recorded.
    for (const ReportModem* m : {&r.local, &r.remote})
        if (!m->configuration && !m->notRead.empty())
            html += "<p>The " + std::string(m == &r.local ? "local" : "remote") +
                    " modem's configuration could not be read: " + htmlEscaped(m->notRead) +
                    "</p>\n";
    return html;
}

// Without a check, the section holds only the reason. linkTestReport sets a check only when both
// configurations are present.
std::string checkSection(const CommissioningReport& r) {
    std::string html = "<h2>Link check</h2>\n";
    if (!r.check)
        return html + "<p>Not checked: the configurations of both modems are needed.</p>\n";
    const LinkCheck& c = *r.check;
    // The verdict paragraph is coloured by the "pass" or "fail" class, depending on
    // LinkCheck::passes.
    html += "<p class=\"" + std::string(c.passes() ? "pass" : "fail") + "\"><b>" +
            htmlEscaped(verdictText(c)) + "</b></p>\n";
    html += "<table class=\"grid\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
            "width=\"100%\">\n<tr><th align=\"left\" width=\"32%\">Rule</th><th "
            "width=\"11%\">Weight</th><th width=\"11%\">Result</th><th align=\"left\" "
            "width=\"46%\">Found</th></tr>\n";
    // One row per finding, in the check's order. Only findings that fail a must-rule get the red
    // bold result cell. The Found column stays empty for rules that hold.
    for (const RuleFinding& f : c.findings) {
        const std::string result = resultWord(f);
        html += "<tr><td>" + htmlEscaped(f.rule->title) + "</td><td nowrap>" +
                ruleWeightName(f.weight) + "</td><td nowrap" +
                (f.failsMust() ? " class=\"differs\"><b>" + result + "</b>" : ">" + result) +
                "</td><td>" + htmlEscaped(f.holds ? std::string() : f.detail) + "</td></tr>\n";
    }
    html += "</table>\n";
    return html;
}

// Labels follow the measurement kind: requests and reports for the signal test, frames and echoes
// for the text test.
std::string testSection(const CommissioningReport& r, const ReportFigures& fig) {
    const LinkSummary& s = fig.summary;
    std::string html = "<h2>Link test</h2>\n<table class=\"facts\" cellpadding=\"3\">\n";
    html += fact("Measurement", r.signal ? "Signal strength at both ends" : "Text sent and echoed");
    // Builds "target via digi via digi", skipping empty entries. Target "12" with digis {"5", ""}
    // gives "12 via 5".
    std::string path = r.target;
    for (const std::string& d : r.digis)
        if (!d.empty()) path += " via " + d;
    html += fact("Remote address", path);
    // The sent text appears only for the text test.
    if (!r.signal) html += fact("Text", r.text);
    html += fact("Cycle time", std::to_string(r.cycleMs) + " ms");
    html += fact(r.signal ? "Requests sent" : "Frames sent", std::to_string(s.sent));
    html += fact(r.signal ? "Reports received" : "Echoes received", std::to_string(s.received));
    html += fact("Loss", fixedDecimals(s.lossPercent, 1) + " %");
    html += fact("Success", fixedDecimals(fig.successPercent, 1) + " %");
    // The min / mean / max rows appear only when at least one report came back. For example,
    // -92.04, -85.5 and -80 with one decimal print as "-92.0 / -85.5 / -80.0 dBm"; battery values
    // use two decimals.
    if (s.reports > 0) {
        const auto span = [](double lo, double mean, double hi, int decimals, const char* unit) {
            return fixedDecimals(lo, decimals) + " / " + fixedDecimals(mean, decimals) + " / " +
                   fixedDecimals(hi, decimals) + " " + unit;
        };
        html += fact("Remote signal strength (min / mean / max)",
                     span(s.remoteMin, s.remoteAvg, s.remoteMax, 1, "dBm"));
        html += fact("Local signal strength (min / mean / max)",
                     span(s.localMin, s.localAvg, s.localMax, 1, "dBm"));
        html += fact("Remote battery (min / mean / max)",
                     span(s.batteryMin, s.batteryAvg, s.batteryMax, 2, "V"));
    } else if (r.signal) {
        html += fact("Signal strength", "no report came back");
    }
    html +=
        fact("Minimum success", r.minSuccess ? std::to_string(*r.minSuccess) + " %" : "not set");
    html += "</table>\n";
    return html;
}

} // namespace

// Only the four characters &, <, > and " are replaced; the single quote passes through unchanged.
// The reserve is a lower bound, since each replacement grows the text.
std::string htmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

// Only these exact suffixes are stripped, and only when something comes before them. "site.PDF"
// gives "site.pdf" and "site.html", but "a.Pdf" keeps its suffix and becomes "a.Pdf.pdf".
ReportPaths reportPaths(const std::string& given) {
    const auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return given.size() > s.size() && given.compare(given.size() - s.size(), s.size(), s) == 0;
    };
    std::string stem = given;
    if (endsWith(".pdf") || endsWith(".PDF")) stem.resize(given.size() - 4);
    else if (endsWith(".html") || endsWith(".HTML")) stem.resize(given.size() - 5);
    return {stem + ".pdf", stem + ".html"};
}

// With a port, the line reads "port N", plus the device in brackets when one is given. Without a
// port, it is the device alone, empty included. The adapter serial is looked up only for a
// non-empty device, and stays empty when no USB adapter is found.
ReportModem localReportModem(std::optional<int> port, const std::string& device) {
    ReportModem modem;
    modem.line = port ? "port " + std::to_string(*port) +
                            (device.empty() ? std::string() : " (" + device + ")")
                      : device;
    if (!device.empty())
        if (const auto usb = usbAdapterOfDevice(device)) modem.adapterSerial = usb->serial;
    return modem;
}

// Success is received over sent, times 100. For example, 38 of 40 gives 95.0. With nothing sent it
// stays 0, and a set minimum then gives passed = false rather than none. `passed` is left empty
// only when no minimum was set.
ReportFigures reportFigures(const CommissioningReport& report) {
    ReportFigures fig;
    fig.summary = summarizeLinkCycles(report.cycles);
    if (fig.summary.sent > 0) fig.successPercent = 100.0 * fig.summary.received / fig.summary.sent;
    if (report.minSuccess)
        fig.passed = fig.summary.sent > 0 && fig.successPercent >= *report.minSuccess;
    return fig;
}

// `fig.passed` holds a value only when `r.minSuccess` does, so dereferencing the minimum in the
// judged branch relies on reportFigures.
std::string commissioningReportHtml(const CommissioningReport& r, const std::string& chartSource) {
    const ReportFigures fig = reportFigures(r);
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Radio "
        "link commissioning report</title>\n<style>\nbody { font-family: sans-serif; }\ntable.grid "
        "{ border-collapse: collapse; }\ntable.grid th, table.grid td { border: 1px solid #888; "
        "padding: 4px; }\n.pass { color: #1a6b1a; }\n.fail, .differs { color: #a01010; "
        "}\n</style>\n</head>\n<body>\n<h1>Radio link commissioning report</h1>\n";
    html += "<table class=\"facts\" cellpadding=\"3\">\n";
    html += fact("Date and time", r.madeAt);
    html += fact("Technician", orNotGiven(r.technician));
    html += fact("Site", orNotGiven(r.site));
    html += "</table>\n<h2>Result</h2>\n";
    const std::string success = fixedDecimals(fig.successPercent, 1) + " % of the " +
                                (r.signal ? "requests" : "frames") + " were answered";
    if (!fig.passed)
        html += "<p><b>NOT JUDGED</b>: " + success + "; no minimum success was set.</p>\n";
    else
        html += std::string("<p class=\"") + (*fig.passed ? "pass" : "fail") + "\"><b>" +
                (*fig.passed ? "PASSED" : "FAILED") + "</b>: " + success + " (minimum " +
                std::to_string(*r.minSuccess) + " %).</p>\n";
    // An empty `restored` means the report was made during the test. False gives a red warning
    // that the link-test configuration may still be in the local modem.
    if (!r.restored)
        html += "<p>Made during the link test, before Exit / Restore writes the local modem's "
                "own configuration back.</p>\n";
    else
        html += *r.restored ? "<p>The local modem's own configuration was written back after the "
                              "test.</p>\n"
                            : "<p class=\"fail\"><b>The local modem's own configuration was not "
                              "written back after the test: it may still hold the link-test "
                              "configuration.</b></p>\n";
    html += modemsSection(r);
    html += checkSection(r);
    html += testSection(r, fig);
    // An empty chart source leaves out the whole Chart section. The source itself is escaped
    // because it goes inside an attribute.
    if (!chartSource.empty())
        html += "<h2>Chart</h2>\n<p><img src=\"" + htmlEscaped(chartSource) +
                "\" width=\"640\" alt=\"" +
                (r.signal ? "Signal strength at both ends, cycle by cycle"
                          : "Echoes received, cycle by cycle") +
                "\"></p>\n";
    html += "</body>\n</html>\n";
    return html;
}

// Made during Step 2, so `restored` is cleared, and the page then carries the "before Exit /
// Restore" note. The measurement kind is taken from the last cycle, and no cycles means the text
// test.
CommissioningReport linkTestReport(const MainForm& form, const ReportSigner& signer,
                                   const ReportSources& sources) {
    CommissioningReport r;
    r.madeAt = sources.madeAt;
    r.technician = signer.technician;
    r.site = signer.site;
    r.minSuccess = signer.minSuccess;
    r.restored = std::nullopt;
    const LinkTestForm& test = form.linkTester().form();
    r.cycles = test.cycles();
    r.signal = !r.cycles.empty() && r.cycles.back().signal;
    r.cycleMs = test.cycleMs();
    r.target = form.item(Item::LTTargetInput).caption;
    // Only filled-in digipeater inputs are kept, in the order of kDigiInputs.
    for (const Item digi : kDigiInputs)
        if (const std::string& d = form.item(digi).caption; !d.empty()) r.digis.push_back(d);
    r.text = form.item(Item::LTTextInput).caption;

    r.local = sources.local;
    // The configuration kept in Step 1's temporary file is preferred. If that file cannot be read,
    // the table on screen is used with the current sub-band and port. Either way the local
    // configuration is set, which the dereferences further down rely on.
    if (const ConfigFileResult kept = ConfigFile::read(form.linkTester().tempFile()); kept.ok())
        r.local.configuration = kept.data();
    else
        r.local.configuration =
            ConfigFileData::fromTable(form.channels().currentSubBand(),
                                      form.exchanges().portNumber(), form.channels().table());

    r.remote.line = "over the air";
    const int target = static_cast<int>(test.target());
    // The history runs newest first, so the loop stops at the first entry older than `sinceMs`. It
    // skips entries that are not remote reads, unreadable files, and modems answering at another
    // address. The first survivor, which is the newest match, is taken.
    for (const HistoryEntry& e : sources.history) {
        if (e.timeMs < sources.sinceMs) break;
        if (!historyEntryIsRemote(e)) continue;
        const ConfigFileResult read = ConfigFile::read(e.path);
        if (!read.ok() || answeringIdentity(read.data()).address != target) continue;
        r.remote.line = "over the air (read " + historyTimeText(e.timeMs) + ")";
        r.remote.configuration = read.data();
        // A configuration read over the air is given the local modem's port.
        r.remote.configuration->port = r.local.configuration->port;
        break;
    }
    // The link check runs only when a remote configuration was found. Otherwise the remote end
    // records a reason that includes the target address the technician must read.
    if (r.remote.configuration)
        r.check = checkLink(*r.local.configuration, *r.remote.configuration);
    else
        r.remote.notRead = "it was not read over the air lately (read address " +
                           std::to_string(target) +
                           " with Mode > Remote, then Read, before the report)";
    return r;
}

} // namespace telim
