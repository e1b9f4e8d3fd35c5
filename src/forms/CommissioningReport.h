#pragma once
// The commissioning report a technician leaves with the customer after a link test: when
// and where, who, both modems with the fields that matter for the link side by side, the
// link check's verdicts, the link test's settings, figures and chart, and pass or fail
// against the minimum success. Made here as HTML; the Qt layer draws the chart and prints
// the same HTML into a PDF.
#include "engine/LinkRules.h"
#include "files/ConfigFileData.h"
#include "files/ConfigHistory.h"
#include "forms/LinkCycleLog.h"
#include "procedures/LinkTestRun.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace telim {

/// One end of the link.
struct ReportModem {
    std::string line;           ///< how it is reached: "port 1 (/dev/ttyUSB0)", "over the air"
    std::string adapterSerial;  ///< the USB adapter's serial number; "" when not known
    std::optional<int> address; ///< the address the link test aimed at (the remote end)
    /// Its configuration as read; none when it could not be read.
    std::optional<ConfigFileData> configuration;
    std::string notRead; ///< why there is no configuration ("" when there is)
};

struct CommissioningReport {
    std::string madeAt; ///< "2026-12-14 09:30" (local time)
    std::string technician;
    std::string site;
    ReportModem local;
    ReportModem remote;
    /// The link check of the local against the remote configuration, when both were read.
    std::optional<LinkCheck> check;

    // The link test as it ran.
    bool signal = false;            ///< the signal-strength measurement, else the text test
    std::string target;             ///< the remote modem's address as entered
    std::vector<std::string> digis; ///< the digipeaters on the way, in order
    std::string text;               ///< the text test's text
    int cycleMs = 0;                ///< the time of one cycle
    std::vector<LinkCycle> cycles;  ///< every cycle, in order
    std::optional<int> minSuccess;  ///< the minimum success in percent; none: not judged
    /// The local modem's own configuration was written back after the test; none when the
    /// report is made during the test (the window's Step 2), before Exit / Restore.
    std::optional<bool> restored = true;
};

/// The figures of a report's run and its verdict.
struct ReportFigures {
    LinkSummary summary;
    double successPercent = 0;  ///< answered frames (or requests) of those sent
    std::optional<bool> passed; ///< none when no minimum was set
};
ReportFigures reportFigures(const CommissioningReport& report);

/// The report's two files: a PDF and an HTML page.
struct ReportPaths {
    std::string pdf;
    std::string html;
};

/// The two files a name given by the user stands for: "site.pdf" and "site.html" for
/// "site.pdf", "site.html" or "site".
ReportPaths reportPaths(const std::string& given);

/// Who made a report, where, and the minimum success it is judged against: remembered
/// from one report to the next.
struct ReportSigner {
    std::string technician;
    std::string site;
    std::optional<int> minSuccess;
};

/// The report as one HTML page. `chartSource` is the chart image's address for an <img>
/// (a data: URL for a file that stands alone, a resource name for a printed document);
/// "" leaves the chart out.
std::string commissioningReportHtml(const CommissioningReport& report,
                                    const std::string& chartSource);

class MainForm;

/// The local end on port `port` (none: named by its device alone) and the serial `device`:
/// "port 1 (/dev/ttyUSB0)", and the serial number of the USB adapter behind it, if any.
ReportModem localReportModem(std::optional<int> port, const std::string& device);

/// What the window knows beyond its form for a report.
struct ReportSources {
    std::string madeAt; ///< "2026-12-14 09:30"
    ReportModem local;  ///< how the local modem is reached (localReportModem)
    /// The history, newest first: the remote modem's configuration is the latest one kept
    /// of a remote modem answering at the link test's target address, no older than
    /// `sinceMs` (milliseconds since 1970).
    std::vector<HistoryEntry> history;
    std::int64_t sinceMs = 0;
};

/// The report of the link test on the window's "Step 2", made before Exit / Restore: its
/// settings and cycles, the local modem's configuration Step 1 kept (else the one on
/// screen), the remote modem's from the history, and their link check when both are there.
CommissioningReport linkTestReport(const MainForm& form, const ReportSigner& signer,
                                   const ReportSources& sources);

/// `text` with &, <, > and " written as HTML entities.
std::string htmlEscaped(const std::string& text);

} // namespace telim
