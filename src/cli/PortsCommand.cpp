/*
 * Lists the system's serial ports with what is known of each (device, by-id links, USB identity,
 * access, the process holding it) and, with --probe, looks for a modem on every usable numbered
 * port at the same time. The inventory is read once, and probing gives one result per inventory
 * entry at the same index, so the table, JSON and advice printers pair entry i with result i. The
 * listing goes to out as a table or as JSON; the advice, failed probes and warnings go to err, and
 * only with the table. An interruption while probing turns the exit code into the dispatcher's
 * interrupted code, but only after everything has been printed.
 */
#include "cli/PortsCommand.h"

#include "cli/JsonText.h"
#include "cli/ModemSession.h"
#include "cli/Options.h"
#include "cli/TextTable.h"
#include "device/PortInventory.h"
#include "procedures/ConfigModeSwitch.h"

#include <memory>
#include <ostream>
#include <sstream>
#include <thread>

namespace telim {

namespace {

/// What looking for a modem on a port found.
struct ProbeResult {
    // Skipped is the default, so an entry that was never probed prints as "skipped" in JSON and
    // "-" in the table.
    enum class Kind { Skipped, Modem, NoAnswer, Failed };
    Kind kind = Kind::Skipped;
    // Zero unless kind is Modem; the printers show it only in that case.
    int subBand = 0;     // the modem's sub-band (Modem)
    std::string message; // the status line's words, or why the port was not probed
};

// Lower-case words for the JSON output; Skipped goes on to the final return, which also answers
// for any value the switch does not name.
const char* kindName(ProbeResult::Kind kind) {
    switch (kind) {
    case ProbeResult::Kind::Modem: return "modem";
    case ProbeResult::Kind::NoAnswer: return "no-answer";
    case ProbeResult::Kind::Failed: return "failed";
    case ProbeResult::Kind::Skipped: break;
    }
    return "skipped";
}

// Lower-case words for the JSON "problem" field; Other goes on to the final return.
const char* problemName(PortProblem problem) {
    switch (problem) {
    case PortProblem::NoDevice: return "no-device";
    case PortProblem::PermissionDenied: return "permission-denied";
    case PortProblem::InUse: return "in-use";
    case PortProblem::NotSerial: return "not-serial";
    case PortProblem::Other: break;
    }
    return "other";
}

/// Why a port is not probed, in a few words.
std::string notProbedBecause(const SerialPortEntry& e) {
    // With no recorded problem, the reason given is the missing port number, the other way an
    // entry is left out of probing.
    if (e.problem) {
        switch (e.problem->problem) {
        case PortProblem::NoDevice: return "not probed: no device";
        case PortProblem::PermissionDenied: return "not probed: permission denied";
        case PortProblem::InUse: return "not probed: in use";
        case PortProblem::NotSerial: return "not probed: not a serial line";
        case PortProblem::Other: return "not probed: cannot be opened";
        }
    }
    return "not probed: no port number stands for it";
}

/// "Turn ON", then "Read": the modem's sub-band, or what stood in the way.
ProbeResult probeOne(ModemSession& session) {
    // A port that cannot be opened is Failed, with the status line and its advice as the message.
    if (!session.switchOn()) return {ProbeResult::Kind::Failed, 0, session.statusWithAdvice()};
    // The switch runs out its polls when nothing acknowledges (the form takes the modem as
    // on all the same); the read then tells whether a modem is there.
    const bool acknowledged = session.form().exchanges().ackPolls() < ConfigModeSwitch::kPollLimit;
    // Only a successful read proves that a modem answered; its sub-band is taken from the form's
    // channel data.
    if (session.exchange(Item::ReadData))
        return {ProbeResult::Kind::Modem, session.form().channels().currentSubBand(),
                session.status()};
    // A failed read is NoAnswer only when the switch ran out its polls; if something acknowledged
    // the switch, the failure is Failed.
    return {acknowledged ? ProbeResult::Kind::Failed : ProbeResult::Kind::NoAnswer, 0,
            session.statusWithAdvice()};
}

/// Looks for a modem on every numbered port that can be used, all at once: one session
/// and one thread per port. The sessions are made and ended here, one after the other
/// (each registers its private folder for the signal handlers); only their exchanges run
/// side by side, each session touched by its own thread alone.
std::vector<ProbeResult> probeAll(const PortInventory& inventory) {
    // Sized to the inventory, so each thread writes only its own index; unprobed entries keep
    // Skipped with a reason, and lines that cannot be set up become Failed.
    std::vector<ProbeResult> results(inventory.ports.size());
    // Each probe is kept behind a pointer so its stream and session keep one address while the
    // vector grows; the session holds a reference to messages.
    struct Probe {
        std::size_t index = 0;
        std::ostringstream messages; // the session's own; the status says what counts
        std::unique_ptr<ModemSession> session;
    };
    std::vector<std::unique_ptr<Probe>> probes;
    for (std::size_t i = 0; i < inventory.ports.size(); ++i) {
        const SerialPortEntry& e = inventory.ports[i];
        // Port 0 means no port number stands for the device; such ports, and those the inventory
        // finds unusable, are only described.
        if (!e.usable() || e.port == 0) {
            results[i].message = notProbedBecause(e);
            continue;
        }
        auto probe = std::make_unique<Probe>();
        probe->index = i;
        probe->session = std::make_unique<ModemSession>(probe->messages);
        // The device path goes in as a --device option, so the session sets up its line just as it
        // would for a user's command.
        Options opts({"--device", e.device}, {"--device"}, {});
        // A session whose line cannot be set up is reported as Failed with configure's reason and
        // dropped, so no thread starts for it.
        if (std::string problem = probe->session->configure(opts); !problem.empty()) {
            results[i] = {ProbeResult::Kind::Failed, 0, problem};
            continue;
        }
        probes.push_back(std::move(probe));
    }
    std::vector<std::thread> threads;
    threads.reserve(probes.size());
    for (auto& p : probes)
        threads.emplace_back(
            [probe = p.get(), &results] { results[probe->index] = probeOne(*probe->session); });
    // Every thread is joined before any session is destroyed; a session ended while its thread
    // still ran would be freed under it.
    for (auto& t : threads)
        t.join();
    // The sessions end here, one after the other, and their lines' locks and private folders go
    // with them before anything is printed.
    probes.clear();
    return results;
}

// Joins item(x) for every element into a one-line JSON array: pids {12, 40} with std::to_string
// give "[12, 40]". item must return a std::string.
template <class T, class F> std::string jsonList(const std::vector<T>& items, F item) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + item(items[i]);
    return out + "]";
}

void printJson(const PortInventory& inventory, const std::vector<ProbeResult>* probes,
               std::ostream& out) {
    // The JSON is written as text, field by field, with a fixed key order and indentation; strings
    // go through jsonString or jsonStringOrNull and booleans through jsonBool.
    out << "{\n  \"ports\": [";
    for (std::size_t i = 0; i < inventory.ports.size(); ++i) {
        const SerialPortEntry& e = inventory.ports[i];
        out << (i ? "," : "") << "\n    {\n"
            << "      \"port\": " << (e.port > 0 ? std::to_string(e.port) : "null") << ",\n"
            << "      \"mapped\": " << jsonBool(e.mapped) << ",\n"
            << "      \"device\": " << jsonString(e.device) << ",\n"
            << "      \"byId\": " << jsonList(e.byId, jsonString) << ",\n"
            << "      \"usb\": ";
        if (e.usb) {
            out << "{\"vendorId\": " << jsonStringOrNull(e.usb->vendorId)
                << ", \"productId\": " << jsonStringOrNull(e.usb->productId)
                << ", \"manufacturer\": " << jsonStringOrNull(e.usb->manufacturer)
                << ", \"product\": " << jsonStringOrNull(e.usb->product)
                << ", \"serial\": " << jsonStringOrNull(e.usb->serial) << "}";
        } else {
            out << "null";
        }
        out << ",\n"
            << "      \"driver\": " << jsonStringOrNull(e.driver) << ",\n"
            << "      \"exists\": " << jsonBool(e.exists) << ",\n"
            << "      \"readWrite\": " << jsonBool(e.readWrite) << ",\n"
            << "      \"holder\": ";
        if (e.holder) {
            // A pid of 0 or less is written as null, as with the port number.
            out << "{\"pid\": " << (e.holder->pid > 0 ? std::to_string(e.holder->pid) : "null")
                << ", \"program\": " << jsonStringOrNull(e.holder->program)
                << ", \"lockFile\": " << jsonStringOrNull(e.holder->lockPath)
                << ", \"staleLock\": " << jsonBool(e.holder->staleLock) << "}";
        } else {
            out << "null";
        }
        out << ",\n"
            << "      \"problem\": "
            << (e.problem ? jsonString(problemName(e.problem->problem)) : "null") << ",\n"
            << "      \"group\": " << jsonStringOrNull(e.problem ? e.problem->group : "") << ",\n"
            << "      \"advice\": " << jsonStringOrNull(e.advice) << ",\n"
            << "      \"probe\": ";
        // Without --probe every port's probe is null; with it every port gets an object, even a
        // skipped one.
        if (probes) {
            const ProbeResult& p = (*probes)[i];
            out << "{\"result\": " << jsonString(kindName(p.kind)) << ", \"subBand\": "
                << (p.kind == ProbeResult::Kind::Modem ? std::to_string(p.subBand) : "null")
                << ", \"message\": " << jsonStringOrNull(p.message) << "}";
        } else {
            out << "null";
        }
        out << "\n    }";
    }
    // The closing bracket moves to its own line only when the array had entries, so an empty list
    // prints as "[]".
    out << (inventory.ports.empty() ? "" : "\n  ") << "],\n  \"warnings\": [";
    for (std::size_t i = 0; i < inventory.warnings.size(); ++i) {
        const PortGrabber& w = inventory.warnings[i];
        out << (i ? "," : "") << "\n    {\"program\": " << jsonString(w.program)
            << ", \"binary\": " << jsonStringOrNull(w.binary)
            << ", \"pids\": " << jsonList(w.pids, [](long pid) { return std::to_string(pid); })
            << ",\n     \"what\": " << jsonString(w.what)
            << ",\n     \"cure\": " << jsonString(w.cure) << "}";
    }
    out << (inventory.warnings.empty() ? "" : "\n  ") << "]\n}\n";
}

std::string orDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

std::string accessCell(const SerialPortEntry& e) {
    // A missing device is named first; in-use and other problems say nothing about access, so they
    // fall through to the read-write test.
    if (!e.exists) return "missing";
    if (e.problem) {
        switch (e.problem->problem) {
        case PortProblem::NoDevice: return "no hardware";
        case PortProblem::PermissionDenied: return "denied";
        case PortProblem::NotSerial: return "not serial";
        case PortProblem::InUse:
        case PortProblem::Other: break;
        }
    }
    return e.readWrite ? "read-write" : "unknown";
}

std::string probeCell(const ProbeResult& p) {
    switch (p.kind) {
    case ProbeResult::Kind::Modem: return "modem found, sub-band " + std::to_string(p.subBand);
    case ProbeResult::Kind::NoAnswer: return "no modem answered";
    case ProbeResult::Kind::Failed: return "failed";
    case ProbeResult::Kind::Skipped: break;
    }
    return "-";
}

void printTable(const PortInventory& inventory, const std::vector<ProbeResult>* probes,
                std::ostream& out) {
    TextTable::Row header = {"PORT",   "DEVICE", "BY-ID", "USB ID", "MAKER / PRODUCT / SERIAL",
                             "ACCESS", "HOLDER"};
    if (probes) header.emplace_back("PROBE");
    TextTable table(header);
    for (std::size_t i = 0; i < inventory.ports.size(); ++i) {
        const SerialPortEntry& e = inventory.ports[i];
        std::string byId;
        for (const auto& name : e.byId)
            byId += (byId.empty() ? "" : ", ") + name.substr(name.find_last_of('/') + 1);
        TextTable::Row row = {e.port > 0 ? std::to_string(e.port) : "-",
                              e.device,
                              orDash(byId),
                              e.usb ? e.usb->vendorId + ":" + e.usb->productId : "-",
                              e.usb ? orDash(e.usb->manufacturer) + " / " + orDash(e.usb->product) +
                                          " / " + orDash(e.usb->serial)
                                    : "-",
                              accessCell(e),
                              e.holder ? e.holder->describe() : "-"};
        if (probes) row.push_back(probeCell((*probes)[i]));
        table.addRow(std::move(row));
    }
    table.print(out);
}

/// The cause and the cure of each problem, what a failed probe met, and the warnings.
void printAdvice(const PortInventory& inventory, const std::vector<ProbeResult>* probes,
                 std::ostream& err) {
    for (std::size_t i = 0; i < inventory.ports.size(); ++i) {
        const SerialPortEntry& e = inventory.ports[i];
        // Numbered ports are named by their number, the others by their device path.
        const std::string who = e.port > 0 ? "Port " + std::to_string(e.port) : e.device;
        if (!e.advice.empty()) err << who << ": " << e.advice << "\n";
        // Only Failed probes get a line here; a found modem and a silent port are clear enough
        // from the table.
        if (probes && (*probes)[i].kind == ProbeResult::Kind::Failed)
            err << who << ": the probe failed: " << (*probes)[i].message << "\n";
    }
    for (const PortGrabber& w : inventory.warnings) {
        std::string pids;
        for (const long pid : w.pids)
            pids += (pids.empty() ? "" : ", ") + std::to_string(pid);
        // pids {812, 913} print as "(process 812, 913)", and the cure follows on its own line.
        err << "Warning: " << w.what << " (process " << pids << ")\n" << w.cure << "\n";
    }
}

constexpr const char* kNothingFound =
    "No serial devices were found. Is the adapter plugged in? Right after plugging it in, "
    "'sudo dmesg' shows whether the system saw it and which device it became (ttyUSB0, "
    "ttyACM0); a line of another kind, such as the simulated modem's pseudo-terminal, is "
    "given in the port map: TELIM_PORTS=\"1=/dev/pts/3\".";

} // namespace

int PortsCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    // No option takes a value, and any positional word is refused below.
    const Options opts(args, {}, {"--json", "--probe"});
    std::string problem = opts.error();
    if (problem.empty() && !opts.positional().empty())
        problem = "unexpected '" + opts.positional()[0] + "'";
    if (!problem.empty()) {
        err << "telimctl " << kName << ": " << problem << "\nusage: telimctl " << kName << " "
            << kUsage << "\n";
        return CommandDispatcher::kUsage;
    }

    const PortInventory inventory = PortInventory::ofSystem();
    std::vector<ProbeResult> probes;
    if (opts.has("--probe")) probes = probeAll(inventory);
    // A null pointer tells the printers to leave out the probe column and the probe fields.
    const std::vector<ProbeResult>* probed = opts.has("--probe") ? &probes : nullptr;

    if (opts.has("--json")) printJson(inventory, probed, out);
    else printTable(inventory, probed, out);
    // Flushed before anything is written to err, so that on one terminal the listing comes before
    // the advice.
    out.flush();
    // Written to err in both output forms, even with --json.
    if (inventory.ports.empty()) err << kNothingFound << "\n";
    if (!opts.has("--json")) printAdvice(inventory, probed, err);
    // Checked after printing, so the results gathered so far are still shown before the
    // interrupted code is returned.
    if (ModemSession::interrupted()) {
        err << "Interrupted: no modem's configuration was changed.\n";
        return CommandDispatcher::kInterrupted;
    }
    // A failed write to out, such as a closed pipe, turns into the failure code.
    return out ? CommandDispatcher::kOk : CommandDispatcher::kFailed;
}

} // namespace telim
