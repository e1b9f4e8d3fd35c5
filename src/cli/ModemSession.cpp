#include "cli/ModemSession.h"

#include "cli/ConfigurationReport.h"
#include "cli/SaveAs.h"
#include "files/ConfigFileData.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <system_error>
#include <unistd.h>

namespace telim {

namespace {

constexpr int kSwitchOnTimeoutMs = 10000; // 60 polls of 70 ms end well before
constexpr int kExchangeTimeoutMs = 10000;

/// A new folder of this user only (mode 0700) in the system's temporary folder; empty when
/// none can be made (the form then falls back to the temporary folder itself).
std::string makePrivateFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    std::string pattern = (base / "telimctl-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

// What a termination signal removes before the program ends, as the session's end would:
// the link test's file and the session's folder. Written before the handlers go in.
char gKeptFile[PATH_MAX];
char gFolder[PATH_MAX];
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPrevious[3];

extern "C" void removeSessionFolder(int sig) {
    if (gKeptFile[0] != 0) ::unlink(gKeptFile);
    if (gFolder[0] != 0) ::rmdir(gFolder);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void copyPath(char (&to)[PATH_MAX], const std::string& from) {
    to[0] = 0;
    if (from.size() < PATH_MAX) std::memcpy(to, from.c_str(), from.size() + 1);
}

} // namespace

std::string shellQuoted(const std::string& text) {
    const bool plain =
        !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789/._-+=,:") == std::string::npos;
    if (plain) return text;
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

ModemSession::ModemSession(std::ostream& err)
    : err_(err), workFolder_(makePrivateFolder()), view_(err) {
    makeForm(FormSettings{});
    if (!workFolder_.empty()) {
        copyPath(gKeptFile, form_->linkTestTempFile());
        copyPath(gFolder, workFolder_);
        struct sigaction cleanUp {};
        cleanUp.sa_handler = removeSessionFolder;
        sigemptyset(&cleanUp.sa_mask);
        for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i)
            ::sigaction(kCleanedSignals[i], &cleanUp, &gPrevious[i]);
    }
}

ModemSession::~ModemSession() {
    if (!workFolder_.empty()) {
        for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i)
            ::sigaction(kCleanedSignals[i], &gPrevious[i], nullptr);
        gKeptFile[0] = 0;
        gFolder[0] = 0;
    }
    form_.reset();
    if (!workFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(workFolder_, ec);
    }
}

void ModemSession::makeForm(FormSettings settings) {
    settings.workFolder = workFolder_;
    form_ = std::make_unique<MainForm>(view_, settings);
    clock_ = FormClock();
    clock_.add(form_->timer1(), [this] { form_->timer1Tick(); });
    clock_.add(form_->timer3(), [this] { form_->timer3Tick(); });
    // A device that vanishes ends what waits for it at once, as in the window.
    clock_.setWatch([this] {
        if (!link_ || !link_->vanished()) return false;
        form_->lineVanished();
        return true;
    });
}

std::string ModemSession::configure(Options& opts) {
    const auto port = opts.integer("--port", 1, PortMap::kPorts);
    const auto portNumber = opts.integer("--port-number", 1, 99);
    const auto device = opts.value("--device");
    const auto readByte = opts.integer("--read-command-byte", 0, 255);
    if (!opts.error().empty()) return opts.error();
    if (port.has_value() == device.has_value()) return "give either --port N or --device PATH";
    PortMap ports = PortMap::fromSystem();
    if (readByte) {
        FormSettings settings;
        settings.remoteReadCommandByte = static_cast<std::uint8_t>(*readByte);
        makeForm(settings);
    }
    form_->load();
    lineArguments_ =
        device ? "--device " + shellQuoted(*device) : "--port " + std::to_string(*port);
    if (portNumber) lineArguments_ += " --port-number " + std::to_string(*portNumber);
    if (device) {
        const int n = portNumber ? *portNumber : 1;
        ports.set(n <= PortMap::kPorts ? n : 1, *device);
        form_->setPortNumber(n <= PortMap::kPorts ? n : 1);
    } else {
        form_->setPortNumber(*port);
    }
    link_ = std::make_unique<PosixSerialLink>(std::move(ports));
    link_->setDeviceGiven(device.has_value());
    form_->setLink(link_.get());
    return {};
}

bool ModemSession::saveAs(const std::string& path, bool force) {
    return telim::saveAs(*form_, view_, path, force, err_);
}

void ModemSession::printConfiguration(std::ostream& out, bool json) const {
    const ConfigurationReport report(
        ConfigFileData::fromTable(form_->currentSubBand(), form_->portNumber(), form_->table()));
    if (json) report.printJson(out);
    else report.printTables(out);
}

bool ModemSession::openFileKeepingPort(const std::string& path) {
    const int port = form_->portNumber();
    if (!openFile(path)) return false;
    form_->setPortNumber(port);
    return true;
}

int ModemSession::reportRead(const Options& opts, std::ostream& out) {
    out << status() << "\n";
    auto output = opts.value("-o");
    if (!output) output = opts.value("--output");
    if (output) return saveAs(*output, opts.has("--force")) ? 0 : 1;
    printConfiguration(out, opts.has("--json"));
    return 0;
}

std::string ModemSession::status() const {
    return form_->item(Item::ErrMsg1).caption;
}

std::string ModemSession::statusWithAdvice() const {
    const ItemState& line = form_->item(Item::ErrMsg1);
    return line.detail.empty() ? line.caption : line.caption + "\n" + line.detail;
}

void ModemSession::reportFailure(std::ostream& err) {
    const ItemState& line = form_->item(Item::ErrMsg1);
    if (view_.takeLastPrinted() != line.caption) err << line.caption << "\n";
    if (!line.detail.empty()) err << line.detail << "\n";
}

bool ModemSession::switchOn() {
    form_->button("TurnOnOff");
    // Done when the modem is on; over when nothing is left to run (a port that cannot be
    // opened leaves it off, with no timer).
    clock_.runUntil([this] { return form_->power() == Power::On || !form_->timer3().running(); },
                    kSwitchOnTimeoutMs);
    const bool on = form_->power() == Power::On;
    if (!on)
        err_ << (status().empty() ? "The modem could not be switched on" : statusWithAdvice())
             << "\n";
    return on;
}

bool ModemSession::exchange(const std::string& button) {
    form_->button(button);
    clock_.runUntil([this] { return !form_->timer1().running(); }, kExchangeTimeoutMs);
    if (form_->lastExchange().result == ExchangeResult::Succeeded) return true;
    reportFailure(err_);
    return false;
}

bool ModemSession::openFile(const std::string& path) {
    view_.openPath = path;
    const std::size_t boxes = view_.boxes.size();
    form_->runMenuItem("open");
    if (view_.boxes.size() == boxes && form_->activeFileName() == path) return true;
    if (!status().empty()) err_ << status() << "\n";
    return false;
}

} // namespace telim
