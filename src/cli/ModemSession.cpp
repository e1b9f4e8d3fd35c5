#include "cli/ModemSession.h"

#include "cli/ConfigurationReport.h"
#include "cli/SaveAs.h"
#include "files/ConfigFileData.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <ostream>
#include <system_error>
#include <unistd.h>

namespace telim {

namespace {

static_assert(HistoryLine::kLastPort == PortMap::kPorts, "the history knows every port");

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

// What a termination signal removes before the program ends, as each session's end would:
// the link test's file and the session's folder, for every session alive (a command on
// many lines runs one per line). Slots are filled before a handler can read them.
constexpr int kSlots = 64;
char gKeptFiles[kSlots][PATH_MAX];
char gFolders[kSlots][PATH_MAX];
std::atomic<bool> gUsed[kSlots];
std::mutex gSlotsMutex;
int gSessions = 0;
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPrevious[3];

volatile std::sig_atomic_t* volatile gInterruptFlag = nullptr;
volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void takeNoteOfSignal(int) {
    // Only noted: the sessions end what is on the line, say what the modem holds and give
    // their ports and folders up on their way out.
    gInterrupted = 1;
    if (gInterruptFlag != nullptr) *gInterruptFlag = 1;
}

void copyPath(char (&to)[PATH_MAX], const std::string& from) {
    to[0] = 0;
    if (from.size() < PATH_MAX) std::memcpy(to, from.c_str(), from.size() + 1);
}

/// Registers a session's files for the signal handler; -1 when every slot is taken (the
/// files then go only with the session's end).
int registerSessionFiles(const std::string& keptFile, const std::string& folder) {
    const std::lock_guard<std::mutex> lock(gSlotsMutex);
    for (int i = 0; i < kSlots; ++i) {
        if (gUsed[i].load()) continue;
        copyPath(gKeptFiles[i], keptFile);
        copyPath(gFolders[i], folder);
        gUsed[i] = true;
        if (gSessions++ == 0) {
            struct sigaction cleanUp {};
            cleanUp.sa_handler = takeNoteOfSignal;
            sigemptyset(&cleanUp.sa_mask);
            for (std::size_t s = 0; s < std::size(kCleanedSignals); ++s)
                ::sigaction(kCleanedSignals[s], &cleanUp, &gPrevious[s]);
        }
        return i;
    }
    return -1;
}

void unregisterSessionFiles(int slot) {
    if (slot < 0) return;
    const std::lock_guard<std::mutex> lock(gSlotsMutex);
    gUsed[slot] = false;
    if (--gSessions == 0)
        for (std::size_t s = 0; s < std::size(kCleanedSignals); ++s)
            ::sigaction(kCleanedSignals[s], &gPrevious[s], nullptr);
}

} // namespace

void ModemSession::catchInterrupts(volatile std::sig_atomic_t* flag) {
    gInterruptFlag = flag;
}

bool ModemSession::interrupted() {
    return gInterrupted != 0;
}

int ModemSession::reportInterrupted(const std::string& state, const std::string& backup) {
    err_ << "Interrupted: " << state << ".\n";
    if (!backup.empty())
        err_ << "The configuration it held before is kept as " << backup << ": telimctl restore "
             << backup << " puts it back.\n";
    noteFailure("interrupted");
    return 130;
}

int ModemSession::unlessInterrupted(int rc, const char* state) {
    return interrupted() ? reportInterrupted(state) : rc;
}

void ModemSession::waitForExchange(int timeoutMs, const char* notice) {
    clock_.runUntil(
        [&] {
            if (interrupted() && !toldInterruptWaits_ && form_->timer1().running()) {
                err_ << notice << "\n";
                toldInterruptWaits_ = true;
            }
            return !form_->timer1().running();
        },
        timeoutMs);
}

namespace {

/// Holds back the cleaned signals while the folder and its entry in the handler's table
/// come or go together: a signal in between would leave the folder behind. A signal that
/// came meanwhile is handled when the scope ends.
class CleanedSignalsHeld {
public:
    CleanedSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int s : kCleanedSignals)
            sigaddset(&held, s);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~CleanedSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    CleanedSignalsHeld(const CleanedSignalsHeld&) = delete;
    CleanedSignalsHeld& operator=(const CleanedSignalsHeld&) = delete;

private:
    sigset_t previous_{};
};

} // namespace

ModemSession::ModemSession(std::ostream& err, LineProgress* progress)
    : err_(err), view_(err), progress_(progress),
      bytes_(progress != nullptr ? progress->bytes : ownBytes_) {
    const CleanedSignalsHeld held;
    workFolder_ = makePrivateFolder();
    makeForm(FormSettings{});
    if (!workFolder_.empty())
        slot_ = registerSessionFiles(form_->linkTester().tempFile(), workFolder_);
}

ModemSession::~ModemSession() {
    form_.reset();
    link_.reset();
    tracing_.reset(); // its last burst goes into the trace now
    const CleanedSignalsHeld held;
    unregisterSessionFiles(slot_);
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
        form_->exchanges().lineVanished();
        return true;
    });
}

std::string ModemSession::configure(Options& opts) {
    std::vector<LineTarget> lines;
    if (std::string problem = readLines(opts, lines); !problem.empty()) return problem;
    if (lines.size() != 1) return "this command works on one port or device at a time";
    return configureLine(lines.front(), opts);
}

std::string ModemSession::configureLine(const LineTarget& line, Options& opts) {
    const auto portNumber = opts.integer("--port-number", 1, 99);
    const auto readByte = opts.integer("--read-command-byte", 0, 255);
    if (!opts.error().empty()) return opts.error();
    PortMap ports = PortMap::fromSystem();
    if (readByte) {
        FormSettings settings;
        settings.remoteReadCommandByte = static_cast<std::uint8_t>(*readByte);
        makeForm(settings);
    }
    form_->load();
    historyLine_ = line.port ? HistoryLine::onPort(*line.port, portNumber)
                             : HistoryLine::onDevice(line.device, portNumber);
    if (!line.port) {
        const int n = portNumber ? *portNumber : 1;
        ports.set(n <= PortMap::kPorts ? n : 1, line.device);
        form_->exchanges().setPortNumber(n <= PortMap::kPorts ? n : 1);
    } else {
        form_->exchanges().setPortNumber(*line.port);
    }
    line_ = std::make_unique<PosixSerialLink>(std::move(ports));
    line_->setDeviceGiven(!line.port);
    line_->setAllowOtherOpeners(opts.has("--force"));
    link_ = std::make_unique<CountingLink>(*line_, bytes_);
    form_->exchanges().setLink(link_.get());
    return {};
}

void ModemSession::traceInto(ProtocolTrace& trace, const std::string& label) {
    if (!line_) return;
    tracing_ = std::make_unique<TracingLink>(*line_, trace, label);
    link_ = std::make_unique<CountingLink>(*tracing_, bytes_);
    form_->exchanges().setLink(link_.get());
}

bool ModemSession::saveAs(const std::string& path, bool force) {
    return telim::saveAs(*form_, view_, path, force, err_);
}

void ModemSession::printConfiguration(std::ostream& out, bool json) const {
    const ConfigurationReport report(configuration());
    if (json) report.printJson(out);
    else report.printTables(out);
}

bool ModemSession::openFileKeepingPort(const std::string& path) {
    const int port = form_->exchanges().portNumber();
    if (!openFile(path)) return false;
    form_->exchanges().setPortNumber(port);
    return true;
}

int ModemSession::reportRead(const std::string& output, bool force, bool json, std::ostream& out) {
    err_ << status() << "\n";
    if (!output.empty()) return saveAs(output, force) ? 0 : 1;
    printConfiguration(out, json);
    out.flush();
    return out ? 0 : 1;
}

ConfigFileData ModemSession::configuration() const {
    return ConfigFileData::fromTable(form_->channels().currentSubBand(),
                                     form_->exchanges().portNumber(), form_->channels().table());
}

std::string ModemSession::status() const {
    return form_->item(Item::ErrMsg1).caption;
}

std::string ModemSession::statusWithAdvice() const {
    const ItemState& line = form_->item(Item::ErrMsg1);
    return line.detail.empty() ? line.caption : line.caption + "\n" + line.detail;
}

void ModemSession::noteFailure(const std::string& reason) {
    if (progress_ != nullptr) progress_->setReason(reason);
}

void ModemSession::reportFailure(std::ostream& err) {
    const ItemState& line = form_->item(Item::ErrMsg1);
    noteFailure(line.caption);
    if (view_.takeLastPrinted() != line.caption) err << line.caption << "\n";
    if (!line.detail.empty()) err << line.detail << "\n";
}

bool ModemSession::switchOn() {
    form_->button(Item::TurnOnOff);
    // Done when the modem is on; over when nothing is left to run (a port that cannot be
    // opened leaves it off, with no timer).
    // Ctrl+C ends the polls at once: the modem's configuration is not touched by them.
    clock_.runUntil(
        [this] {
            return form_->exchanges().power() == Power::On || !form_->timer3().running() ||
                   interrupted();
        },
        kSwitchOnTimeoutMs);
    const bool on = form_->exchanges().power() == Power::On;
    if (line_ && line_->wentPast() && !toldWentPast_) {
        err_ << "Going on although " << line_->wentPast()->describe()
             << " has the device open (--force)\n";
        toldWentPast_ = true;
    }
    if (!on && interrupted()) return false;
    if (!on) {
        err_ << (status().empty() ? "The modem could not be switched on" : statusWithAdvice())
             << "\n";
        noteFailure(status().empty() ? "The modem could not be switched on" : status());
    }
    return on;
}

bool ModemSession::exchangeQuietly(Item button) {
    form_->button(button);
    waitForExchange(kExchangeTimeoutMs, "Interrupted: the exchange on the line ends first");
    return form_->exchanges().lastExchange().result == ExchangeResult::Succeeded;
}

bool ModemSession::exchange(Item button) {
    if (exchangeQuietly(button)) return true;
    reportFailure(err_);
    return false;
}

bool ModemSession::openFile(const std::string& path) {
    view_.openPath = path;
    const std::size_t boxes = view_.boxes.size();
    form_->runMenuItem(Item::open);
    if (view_.boxes.size() == boxes && form_->files().activeFileName() == path) return true;
    if (!status().empty()) err_ << status() << "\n";
    noteFailure(status());
    return false;
}

} // namespace telim
