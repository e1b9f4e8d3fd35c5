// The commissioning report's page: the files a name stands for, the verdict against the
// minimum, and what it says when the remote modem's configuration is missing. (Read back
// from real runs, PDF included, in the e2e and window tests.)
#include "forms/CommissioningReport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace telim {
namespace {

// The cases show how reportPaths works: a trailing .pdf or .html is dropped, .PDF included, and
// both extensions are put back in lower case. Any other extension, such as .qcf, stays and gets
// both added. The dots in /tmp/a.b are not taken for an extension.
TEST(CommissioningReport, ANameStandsForAPdfAndAnHtmlFile) {
    const struct {
        const char* given;
        const char* pdf;
        const char* html;
    } cases[] = {
        {"site", "site.pdf", "site.html"},
        {"site.pdf", "site.pdf", "site.html"},
        {"site.html", "site.pdf", "site.html"},
        {"/tmp/a.b/site.PDF", "/tmp/a.b/site.pdf", "/tmp/a.b/site.html"},
        {"site.qcf", "site.qcf.pdf", "site.qcf.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const ReportPaths paths = reportPaths(c.given);
        EXPECT_EQ(paths.pdf, c.pdf);
        EXPECT_EQ(paths.html, c.html);
    }
}

// Only received is set; every other LinkCycle field keeps its default.
LinkCycle cycle(bool received) {
    LinkCycle c;
    c.received = received;
    return c;
}

// Worked shares: {true, false} is 1 of 2, which is 50.0 %, so a minimum of 50 passes at exactly
// the line. {true, false, false} is 1 of 3, which is 33.3 %, and fails. With no minimum, passed
// stays empty and the page says NOT JUDGED.
TEST(CommissioningReport, TheVerdictIsTheShareAnsweredAgainstTheMinimum) {
    const struct {
        const char* name;
        std::vector<bool> answered;
        std::optional<int> minimum;
        std::optional<bool> passed;
        const char* says;
    } cases[] = {
        {"no minimum", {true, false}, std::nullopt, std::nullopt, "<b>NOT JUDGED</b>: 50.0 %"},
        {"at the minimum", {true, false}, 50, true, "<b>PASSED</b>: 50.0 % of the frames"},
        {"below it", {true, false, false}, 50, false, "<b>FAILED</b>: 33.3 % of the frames"},
        {"nothing sent fails even a minimum of 0", {}, 0, false, "<b>FAILED</b>: 0.0 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommissioningReport r;
        for (const bool a : c.answered)
            r.cycles.push_back(cycle(a));
        r.minSuccess = c.minimum;
        EXPECT_EQ(reportFigures(r).passed, c.passed);
        // An empty chart path must leave the page without any <img> tag.
        const std::string html = commissioningReportHtml(r, "");
        EXPECT_NE(html.find(c.says), std::string::npos) << html;
        EXPECT_EQ(html.find("<img"), std::string::npos) << "no chart given, none shown";
    }
}

// The technician's markup and quotes come out escaped, the empty site shows as (not given), and
// the remote modem's notRead message is quoted. Both modems' configurations are needed for the
// comparison, and restored = false adds the not-written-back note.
TEST(CommissioningReport, WhatIsMissingIsSaidAndWhatIsGivenIsText) {
    CommissioningReport r;
    r.technician = "<b>Ann</b> & \"Co\"";
    r.remote.notRead = "No answer from MODEM unit";
    r.restored = false;
    const std::string html = commissioningReportHtml(r, "chart.png");
    for (const char* part : {
             "<td>&lt;b&gt;Ann&lt;/b&gt; &amp; &quot;Co&quot;</td>",
             "<th align=\"left\">Site</th><td>(not given)</td>",
             "The remote modem's configuration could not be read: No answer from MODEM unit",
             "Not checked: the configurations of both modems are needed.",
             "was not written back after the test",
             "<img src=\"chart.png\"",
         })
        EXPECT_NE(html.find(part), std::string::npos) << part << "\n" << html;
}

} // namespace
} // namespace telim
