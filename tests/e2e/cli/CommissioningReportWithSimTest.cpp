// The commissioning report of `telimctl link-test --report`, read back as a customer's PDF
// viewer and a browser would take it: the PDF's text through pdftotext, its images through
// pdfimages, the HTML page as text. Its figures are those the same run prints as JSON.
#include "TelimctlFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace telim::e2e {
namespace {

constexpr int kDeadlineMs = 120000;

/// What a program prints on its standard output (the command runs through the shell; the
/// paths given to it are the test's own).
std::string outputOf(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

/// `text` with every run of white space made one space: the PDF's layout spaces its
/// columns as they fit the page.
std::string oneLine(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const bool space = ch == ' ' || ch == '\n' || ch == '\t' || ch == '\f';
        if (!space) out += ch;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    return out;
}

/// The text a browser shows of `html`: the tags gone (a space for each but bold), the
/// entities read.
std::string textOfHtml(const std::string& html) {
    std::string text;
    std::string tag;
    bool inTag = false;
    for (const char ch : html) {
        if (ch == '<') inTag = true;
        if (inTag) tag += ch;
        else text += ch;
        if (ch == '>') {
            inTag = false;
            if (tag != "<b>" && tag != "</b>") text += ' ';
            tag.clear();
        }
    }
    for (const auto& [entity, ch] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; ++at)
            text.replace(at, entity.size(), ch);
    return oneLine(text);
}

std::string fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

class CommissioningReportWithSim : public TelimctlWithSim {
protected:
    void SetUp() override {
        TelimctlWithSim::SetUp();
        if (IsSkipped()) return;
#ifndef TELIM_WITH_REPORT
        GTEST_SKIP() << "telimctl is built without Qt, which makes the report";
#endif
        // The report is read back with the tools a customer's machine has; the test
        // dependencies install them.
        ASSERT_EQ(std::system("command -v pdftotext >/dev/null && command -v pdfimages >/dev/null"),
                  0)
            << "pdftotext and pdfimages (poppler-utils) are needed";
    }
    TimedRun run(std::vector<std::string> args) {
        return telimctlWithin(
            args, kDeadlineMs,
            {"XDG_DATA_HOME=" + path("data"), "XDG_CONFIG_HOME=" + path("config")});
    }
    std::string pdfText(const std::string& pdf) {
        return oneLine(outputOf("pdftotext -layout '" + pdf + "' -"));
    }
};

TEST_F(CommissioningReportWithSim, ThePdfAndTheHtmlHoldTheRunsFiguresTheModemsAndTheChart) {
    SimProcess sim({"--band", "9", "--seed", "3", "--remote",
                    "7:takes-identity,rssi=-95,local-rssi=-88,noise=3,loss=15%,battery=3.4"});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty()) << sim.errorOutput();
    const std::string technician = "Ann O'Neil & Sons <QA>";
    const TimedRun r =
        run({"link-test", "--device", dev, "--target", "7", "--cycles", "20", "--rssi",
             "--min-success", "50", "--json", "--report", path("pump-3.pdf"), "--technician",
             technician, "--site", "Pump station 3"});
    ASSERT_TRUE(r.rc == 0 || r.rc == 1) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_NE(r.err.find("Report saved: " + path("pump-3.pdf") + ", " + path("pump-3.html")),
              std::string::npos)
        << r.err;

    const std::string pdf = pdfText(path("pump-3.pdf"));
    const std::string html = slurp(path("pump-3.html"));
    // The figures of the run, as its JSON gives them, and the battery from its cycles.
    double batteryMin = 100, batteryMax = 0, batterySum = 0;
    int reports = 0;
    for (const auto& c : json["cycles"])
        if (c.contains("batteryV")) {
            const double v = c["batteryV"].get<double>();
            batteryMin = std::min(batteryMin, v);
            batteryMax = std::max(batteryMax, v);
            batterySum += v;
            ++reports;
        }
    ASSERT_GT(reports, 0) << r.out;
    const auto span = [&](const char* key) {
        const auto& s = json[key];
        return fixed(s["min"].get<double>(), 1) + " / " + fixed(s["avg"].get<double>(), 1) + " / " +
               fixed(s["max"].get<double>(), 1) + " dBm";
    };
    const bool passed = json["passed"].get<bool>();
    const std::vector<std::string> expected = {
        "Technician " + technician,
        "Site Pump station 3",
        std::string(passed ? "PASSED" : "FAILED") + ": " +
            fixed(json["successPercent"].get<double>(), 1) +
            " % of the requests were answered (minimum 50 %)",
        "Requests sent " + std::to_string(json["sent"].get<int>()),
        "Reports received " + std::to_string(json["received"].get<int>()),
        "Loss " + fixed(json["lossPercent"].get<double>(), 1) + " %",
        "Remote signal strength (min / mean / max) " + span("remoteRssiDbm"),
        "Local signal strength (min / mean / max) " + span("localRssiDbm"),
        "Remote battery (min / mean / max) " + fixed(batteryMin, 2) + " / " +
            fixed(batterySum / reports, 2) + " / " + fixed(batteryMax, 2) + " V",
        // Both modems, the remote one read over the air after the test.
        "Own address 1 7",
        "Sub-band 9 9",
        "The link can work: no \"must\" rule fails.",
        "The local modem's own configuration was written back after the test.",
    };
    const std::string htmlText = textOfHtml(html);
    for (const std::string& line : expected) {
        EXPECT_NE(pdf.find(line), std::string::npos) << "PDF: " << line << "\n" << pdf;
        EXPECT_NE(htmlText.find(line), std::string::npos) << "HTML: " << line << "\n" << htmlText;
    }
    EXPECT_NE(html.find("<td>" + std::string("Ann O'Neil &amp; Sons &lt;QA&gt;") + "</td>"),
              std::string::npos)
        << "a name is text, never markup";
    EXPECT_EQ(html.find("<QA>"), std::string::npos);

    // The chart: an image in the PDF, a PNG inside the HTML page.
    const std::string images = outputOf("pdfimages -list '" + path("pump-3.pdf") + "'");
    EXPECT_NE(images.find("1280   560"), std::string::npos) << images;
    EXPECT_NE(html.find("<img src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
}

TEST_F(CommissioningReportWithSim, AFailingRuleAndAnUnreadRemoteAreSaidAndTheNamesAreRemembered) {
    // B sends to an address that is not A's: the link test still echoes, the check fails.
    {
        SimProcess sim({"--band", "9", "--remote", "7:takes-identity,broad=false,tarAdr=9"});
        const std::string dev = sim.nextLine();
        ASSERT_FALSE(dev.empty()) << sim.errorOutput();
        const TimedRun r =
            run({"link-test", "--device", dev, "--target", "7", "--cycles", "3", "--report",
                 path("first"), "--technician", "Ann", "--site", "Weir 2"});
        ASSERT_EQ(r.rc, 0) << r.err;
        const std::string pdf = pdfText(path("first.pdf"));
        EXPECT_NE(pdf.find("The link cannot work: 1 \"must\" rule fails."), std::string::npos)
            << pdf;
        // The PDF wraps the rule's title in its column; the HTML holds the row as it is.
        EXPECT_NE(pdf.find("must FAILS B channel 1 sends to address 9"), std::string::npos) << pdf;
        EXPECT_NE(textOfHtml(slurp(path("first.html")))
                      .find("B sends to A's own address must FAILS B channel 1 sends to address 9"),
                  std::string::npos);
        EXPECT_NE(pdf.find("NOT JUDGED"), std::string::npos) << "no --min-success";
    }
    // A remote that does not answer over the air: the report says why it has no remote
    // configuration and no check; who and where are those given the time before.
    SimProcess sim({"--band", "9", "--remote", "7:fault=silent", "--fault-on", "remote"});
    const std::string dev = sim.nextLine();
    ASSERT_FALSE(dev.empty()) << sim.errorOutput();
    const TimedRun r = run({"link-test", "--device", dev, "--target", "7", "--cycles", "2",
                            "--min-success", "50", "--report", path("second.html")});
    EXPECT_EQ(r.rc, 1) << "below the minimum";
    EXPECT_NE(r.err.find("The remote modem could not be read"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("names no"), std::string::npos) << r.err;
    const std::string pdf = pdfText(path("second.pdf"));
    for (const char* said :
         {"Technician Ann", "Site Weir 2", "FAILED: 0.0 % of the frames were answered",
          "The remote modem's configuration could not be read: No answer",
          "Not checked: the configurations of both modems are needed.", "Own address 1 not read"})
        EXPECT_NE(pdf.find(said), std::string::npos) << said << "\n" << pdf;
}

TEST_F(CommissioningReportWithSim, SeveralLinesEachGetTheirOwnReport) {
    SimProcess first({"--band", "9", "--remote", "7:takes-identity"});
    SimProcess second({"--band", "9", "--remote", "7:takes-identity,rssi=-101"});
    const std::string a = first.nextLine(), b = second.nextLine();
    ASSERT_FALSE(a.empty() || b.empty());
    const TimedRun r = run({"link-test", "--device", a + "," + b, "--target", "7", "--cycles", "3",
                            "--rssi", "--report", path("site-{port}")});
    ASSERT_EQ(r.rc, 0) << r.err;
    for (const auto& [dev, rssi] : {std::pair{a, "-80.0"}, std::pair{b, "-101.0"}}) {
        SCOPED_TRACE(dev);
        const std::string name = path("site-" + dev.substr(dev.rfind('/') + 1));
        const std::string pdf = pdfText(name + ".pdf");
        EXPECT_NE(pdf.find("Reached through " + dev + " over the air"), std::string::npos) << pdf;
        EXPECT_NE(pdf.find("Remote signal strength (min / mean / max) " + std::string(rssi)),
                  std::string::npos)
            << pdf;
        EXPECT_TRUE(std::filesystem::exists(name + ".html"));
    }
}

} // namespace
} // namespace telim::e2e
