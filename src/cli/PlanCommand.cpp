/*
 * Runs the plan sub-command: reads a plan file, has the engine build and check every modem's
 * configuration, then either prints the check (as a table or JSON) or writes one configuration
 * file per modem into a folder. run checks the whole command line before reading the plan, so
 * reading and checking happen only for a valid action, one plan path and options that belong to
 * that action. The exit codes are the dispatcher's: success, failure, and the usage code, which
 * also covers an unreadable plan. make reuses the same check and refuses to write anything when it
 * does not pass.
 */
#include "cli/PlanCommand.h"

#include "cli/JsonText.h"
#include "cli/Options.h"
#include "cli/SaveAs.h"
#include "engine/NetworkPlanCheck.h"
#include "files/ConfigFile.h"
#include "files/NetworkPlan.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>

namespace telim {

namespace {

// The dispatcher's codes under the names they carry here; an unreadable plan returns the usage
// code.
constexpr int kPasses = CommandDispatcher::kOk;
constexpr int kFails = CommandDispatcher::kFailed;
constexpr int kError = CommandDispatcher::kUsage;

int usage(std::ostream& err, const std::string& problem) {
    err << "telimctl plan: " << problem << "\nusage: telimctl plan " << PlanCommand::kUsage << "\n";
    return CommandDispatcher::kUsage;
}

/// How a modem of the plan is reached, as the check shows it.
std::string reachText(const PlanModem& m) {
    // A port number comes first, then a device path, then a relay: via "hub" with viaDigis {4, 7}
    // gives "via hub through 4,7". The text is empty when the plan names no way to reach the
    // modem.
    if (m.port) return "port " + std::to_string(*m.port);
    if (!m.device.empty()) return m.device;
    if (m.via.empty()) return "";
    std::string text = "via " + m.via;
    for (std::size_t i = 0; i < m.viaDigis.size(); ++i)
        text += (i ? "," : " through ") + std::to_string(m.viaDigis[i]);
    return text;
}

void printCheck(std::ostream& out, const std::string& path, const NetworkPlan& plan,
                const PlanCheck& check) {
    out << "Plan: " << path;
    if (!plan.name.empty()) out << " (" << plan.name << ")";
    out << ": " << plan.modems.size() << " modems, " << check.hops.size() << " hops\n\n";
    if (check.findings.empty()) {
        out << "Every rule holds.\n\n" << planVerdictText(plan, check) << "\n";
        return;
    }
    // Columns start as wide as their headers ("Subject" has 7 letters, "Rule" 4) and grow to the
    // longest entry, then get two spaces of gap.
    std::size_t subjectWidth = 7, titleWidth = 4;
    for (const PlanFinding& f : check.findings) {
        subjectWidth = std::max(subjectWidth, f.subject.size());
        titleWidth = std::max(titleWidth, f.title.size());
    }
    // Text longer than the width is kept whole, not cut; it only pushes the rest of that row to
    // the right.
    const auto pad = [](const std::string& text, std::size_t width) {
        return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
    };
    out << pad("Result", 8) << pad("Weight", 8) << pad("Subject", subjectWidth + 2)
        << pad("Rule", titleWidth + 2) << "Found\n";
    for (const PlanFinding& f : check.findings) {
        out << pad(failingWord(f.weight), 8) << pad(ruleWeightName(f.weight), 8)
            << pad(f.subject, subjectWidth + 2) << pad(f.title, titleWidth + 2) << f.detail << "\n";
    }
    out << "\nWhy it matters:\n";
    // A rule's reason is printed once per rule key, even when several subjects break the same
    // rule.
    std::set<std::string> told;
    for (const PlanFinding& f : check.findings)
        if (told.insert(f.key).second) out << "  " << f.title << ": " << f.reason << "\n";
    out << "\n" << planVerdictText(plan, check) << "\n";
}

void printCheckJson(std::ostream& out, const std::string& path, const NetworkPlan& plan,
                    const PlanCheck& check) {
    Json modems = Json::array();
    for (const PlanModem& m : plan.modems) {
        Json entry = {{"name", m.name},
                      {"role", planRoleName(m.role)},
                      {"address", m.address},
                      {"digipeater", m.digipeater},
                      {"reachedBy", reachText(m)}};
        // A modem without a target gets a JSON null rather than a missing key, so every entry has
        // the same fields.
        entry["target"] = m.target ? Json(*m.target) : Json(nullptr);
        modems.push_back(entry);
    }
    Json hops = Json::array();
    for (const PlanHop& h : check.hops)
        hops.push_back({{"from", plan.modems[h.from].name}, {"to", plan.modems[h.to].name}});
    Json findings = Json::array();
    for (const PlanFinding& f : check.findings)
        findings.push_back({{"rule", f.key},
                            {"weight", ruleWeightName(f.weight)},
                            {"holds", f.holds},
                            {"subject", f.subject},
                            {"title", f.title},
                            {"detail", f.detail},
                            {"reason", f.reason}});
    const Json result = {{"plan", path}, {"name", plan.name},    {"modems", modems},
                         {"hops", hops}, {"findings", findings}, {"passes", check.passes()}};
    out << jsonText(result, 2) << "\n";
}

int make(const std::string& path, const NetworkPlan& plan, const PlanCheck& check,
         const std::string& dir, bool force, std::ostream& out, std::ostream& err) {
    // A failing check goes to err, because out of make lists only the files that were written.
    if (!check.passes()) {
        printCheck(err, path, plan, check);
        err << "Nothing was written.\n";
        return kFails;
    }
    std::error_code ec;
    // An existing folder is not an error; ec is set only when a folder could not be made.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        err << dir << ": the folder cannot be made: " << ec.message() << "\n";
        return kFails;
    }
    // Every file is looked at before the first is written.
    std::vector<std::string> files;
    bool good = true;
    // Each modem's path is built even after a problem, so every refused name is reported in one
    // run, and files[i] stays paired with plan.modems[i].
    for (const PlanModem& m : plan.modems) {
        files.push_back((std::filesystem::path(dir) / (m.name + ".qcf")).string());
        if (std::string p = outputFileProblem(files.back(), force); !p.empty()) {
            err << p << "\n";
            good = false;
        }
    }
    if (!good) {
        err << "Nothing was written.\n";
        return kFails;
    }
    for (std::size_t i = 0; i < plan.modems.size(); ++i) {
        // Files are written in plan order; a write failure stops at once and leaves the files
        // written before it in place.
        const FileWriteResult w = ConfigFile::write(files[i], *check.configurations[i]);
        if (!w.ok) {
            err << files[i] << ": " << w.description << "\n";
            return kFails;
        }
        // Each written path goes to out on its own line, while the closing summary goes to err.
        out << files[i] << "\n";
    }
    err << "Made " << files.size() << " configurations in " << dir << ".\n";
    return kPasses;
}

} // namespace

int PlanCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    // -o and --output are both valued options; when both are given, -o is used.
    const Options opts(args, {"-o", "--output"}, {"--json", "--force"});
    if (!opts.error().empty()) return usage(err, opts.error());
    const auto& positional = opts.positional();
    if (positional.empty()) return usage(err, "say what to do: check or make");
    const std::string& what = positional[0];
    if (what != "check" && what != "make") return usage(err, "'" + what + "' is not check or make");
    if (positional.size() != 2) return usage(err, "give one PLAN");
    auto dir = opts.value("-o");
    if (!dir) dir = opts.value("--output");
    // An option that belongs to the other action is refused, not ignored.
    if (what == "check" && (dir || opts.has("--force")))
        return usage(err, "-o and --force belong to plan make");
    if (what == "make" && !dir) return usage(err, "plan make needs -o DIR");
    if (what == "make" && opts.has("--json")) return usage(err, "--json belongs to plan check");
    const std::string& path = positional[1];
    const NetworkPlanRead read = readNetworkPlan(path);
    if (!read.plan) {
        err << read.problem << "\n";
        return kError;
    }
    const PlanCheck check = checkNetworkPlan(*read.plan);
    if (what == "make") return make(path, *read.plan, check, *dir, opts.has("--force"), out, err);
    if (opts.has("--json")) printCheckJson(out, path, *read.plan, check);
    else printCheck(out, path, *read.plan, check);
    // The exit code follows check.passes(), the same test make applies before writing.
    return check.passes() ? kPasses : kFails;
}

} // namespace telim
