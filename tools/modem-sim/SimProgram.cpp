/*
 * Runs the simulated modem behind a pseudo-terminal until a signal, Ctrl-D, or the exit time stops
 * it. main parses the command line, builds the start configuration from a file or a sub-band, adds
 * remotes through setUpAir, and hands over to run. run installs signal handling, opens the line,
 * describes the setup on err_, and then loops. Each pass, serve moves bytes between the terminal
 * and the modem and handles closes and hangups, and poll() waits for a signal, stdin, the terminal
 * or the modem's next event. On the way out the log is flushed, the terminal is closed, the link
 * is removed, and the configuration is saved if asked.
 */
#include "SimProgram.h"

#include "files/ConfigFile.h"
#include "model/Variants.h"
#include "sim/SimCommandLine.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iomanip>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace telim {

namespace {

// Signals reach the poll() loop through a pipe.
int gSignalPipe[2] = {-1, -1};

// Only writes one byte and keeps errno, so the interrupted code sees no change. A full
// non-blocking pipe drops the byte, but by then a wakeup is already pending.
extern "C" void onStopSignal(int) {
    const int saved = errno;
    const char b = 1;
    if (gSignalPipe[1] >= 0) (void)!::write(gSignalPipe[1], &b, 1);
    errno = saved;
}

bool installSignals(std::string* error) {
    // Non-blocking on both ends: the handler never blocks, and the drain loop in run stops once
    // the pipe is empty. SIGPIPE is ignored so that a write to a gone reader fails with an error
    // instead of ending the process.
    if (pipe(gSignalPipe) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    for (int fd : gSignalPipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

// While the line is hung up (no client), the master is not waited on: look again this often.
constexpr int kHungUpRecheckMs = 20;
// How often the line's speed is looked at while a client has the device open: a client that
// keeps the device drops the lines (speed 0) for 200 ms at least.
constexpr int kLinesRecheckMs = 10;
// A hangup lets the half answer reach the client's side of the line, then the line goes
// dead whether or not the client has read it, as when a cable is pulled: the client sees
// the device vanish in the middle of its wait.
constexpr int kHangupHoldMs = 30;
// A terminal in the background is looked at again this often, in case it comes to the front.
constexpr int kBackgroundRecheckMs = 1000;

} // namespace

int SimProgram::main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const SimCommandLine::Result parsed = SimCommandLine::parse(args);
    switch (parsed.outcome) {
    case SimCommandLine::Outcome::Help: out << SimCommandLine::helpText(); return kOk;
    case SimCommandLine::Outcome::Version:
        out << "telim-modem-sim " << TELIM_VERSION << "\n";
        return kOk;
    case SimCommandLine::Outcome::UsageError:
        err << "telim-modem-sim: " << parsed.error << "\n"
            << "usage: telim-modem-sim [options]; see telim-modem-sim --help\n";
        return kUsage;
    case SimCommandLine::Outcome::Run: break;
    }
    const SimSettings& s = parsed.settings;
    std::optional<StartConfiguration> start;
    if (!s.loadFile.empty()) {
        std::string why;
        start = StartConfiguration::fromFile(s.loadFile, &why);
        if (!start) {
            err << "telim-modem-sim: cannot load " << s.loadFile << ": " << why << "\n";
            return kFailed;
        }
        // The command line can only switch the second-family flag on; a file that sets it keeps
        // it.
        if (s.secondFamily) start->secondFamily = true;
    } else {
        start = StartConfiguration::forBand(s.band, s.secondFamily);
    }
    SimProgram program(s, *start, out, err);
    if (!program.setUpAir(err)) return kUsage;
    return program.run();
}

// The modem takes its timing, faults and seed from settings_, not from the parameter, which has
// already been moved from.
SimProgram::SimProgram(SimSettings settings, const StartConfiguration& start, std::ostream& out,
                       std::ostream& err)
    : settings_(std::move(settings)), port_(start.port),
      modem_(start, settings_.timing, settings_.faults, settings_.seed), out_(out), err_(err),
      start_(std::chrono::steady_clock::now()) {}

bool SimProgram::setUpAir(std::ostream& err) {
    modem_.setRemoteReadByte(settings_.remoteReadByte);
    modem_.setService(settings_.service);
    modem_.setStream(bytesFromText(settings_.streamText), settings_.streamIntervalMs);
    for (std::uint8_t d : settings_.digipeaters)
        modem_.addDigipeater(d);
    for (RemoteModemSetup setup : settings_.remotes) {
        // Each setup is a copy, so a remote without a sub-band takes remoteBand (when it is above
        // 0) without changing the settings. The first remote that fails stops the setup, and main
        // returns kUsage.
        if (!setup.subBand && settings_.remoteBand > 0) setup.subBand = settings_.remoteBand;
        std::string why;
        if (!modem_.addRemote(setup, &why)) {
            err << "telim-modem-sim: " << why << "\n";
            return false;
        }
    }
    return true;
}

void SimProgram::describeAir() {
    const AirLink& air = modem_.airLink();
    for (const RemoteModem& r : air.remotes()) {
        const RemoteModemSetup& setup = r.setup();
        std::ostringstream line;
        line << std::fixed << std::setprecision(1) << "  remote " << int{r.address()}
             << ": system code " << int{r.systemCode()} << ", sub-band " << r.subBand()
             << (setup.secondFamily ? " (second family)" : "") << ", RSSI " << setup.rssiDbm
             << " dBm at its end, " << setup.localRssiDbm.value_or(setup.rssiDbm) << " dBm here";
        if (setup.noiseDb > 0) line << " +- " << setup.noiseDb << " dB";
        line << std::setprecision(2) << ", battery " << setup.batteryVolts << " V";
        if (setup.lossRate > 0) line << ", loss " << setup.lossRate << " each way";
        if (setup.pwSavOff > 0) line << ", power-save off " << setup.pwSavOff * 10 << " ms";
        if (!setup.faults.empty()) line << ", faults: " << setup.faults.describe();
        err_ << line.str() << "\n";
    }
    if (!air.digipeaters().empty()) {
        err_ << "  digipeaters:";
        for (std::uint8_t d : air.digipeaters())
            err_ << " " << int{d};
        err_ << "\n";
    }
    if (air.remotes().empty()) err_ << "  no remote modem on the air\n";
    const ServiceFunctions& service = modem_.service();
    err_ << "  service: power levels " << ServiceFunctions::levelsText(service.storedLevels())
         << ", LBT raw " << service.lbtRaw() << ", IR calibration flag "
         << (service.irCalibrationFlag() ? "set" : "clear") << "\n";
    if (modem_.stream().enabled())
        err_ << "  stream of " << settings_.streamText.size() << " characters, one every "
             << settings_.streamIntervalMs << " ms while the port is open\n";
}

int SimProgram::run() {
    std::string why;
    if (!installSignals(&why)) {
        err_ << "telim-modem-sim: " << why << "\n";
        return kFailed;
    }
    // Signals are installed before the line opens, so a stop during setup still reaches the loop.
    if (!openLine()) return kFailed;

    const SimTiming& t = settings_.timing;
    err_ << "telim-modem-sim: simulated modem on " << pty_.slavePath() << " (9600,n,8,1)\n"
         << "  sub-band " << modem_.subBand() << ", variant " << subBandToVariant(modem_.subBand())
         << ", " << (modem_.secondFamily() ? "second" : "first") << " family"
         << (settings_.loadFile.empty() ? ", default configuration"
                                        : ", configuration from " + settings_.loadFile)
         << "\n  answers after " << t.delayMinMs;
    if (t.delayMaxMs != t.delayMinMs) err_ << "-" << t.delayMaxMs;
    err_ << " ms" << (t.lineRate ? " at the line rate" : "")
         << "; faults: " << settings_.faults.describe() << "\n";
    describeAir();
    err_ << "  stop with Ctrl-C" << (stdinWatched() ? " or Ctrl-D" : "") << "\n";
    err_.flush();

    // The limit is in milliseconds on the same clock as nowMs (time since construction); for
    // example, 2.5 s gives 2500, and -1 means no limit.
    const std::int64_t exitAt = settings_.exitAfterSeconds > 0
                                    ? static_cast<std::int64_t>(settings_.exitAfterSeconds * 1000.0)
                                    : -1;
    bool stop = false;
    bool failed = false;
    while (!stop) {
        const std::int64_t now = nowMs();
        // Checked before serve, so the run ends on time even while input keeps arriving.
        if (exitAt >= 0 && now >= exitAt) {
            log("--exit-after: time is up");
            break;
        }
        serve(now);
        // serve may have hung up and failed to reopen the terminal; without it there is nothing
        // left to serve.
        if (!pty_.isOpen()) {
            log("the pseudo-terminal could not be opened again");
            failed = true;
            break;
        }

        // Wait for input, a signal, or the next thing the modem has to do, whichever first.
        int timeout = waitTimeoutMs(now);
        // Clamps each cap to 0..60000 and keeps the smaller value; a timeout of -1 (no modem
        // event) takes the cap.
        auto capTimeout = [&timeout](std::int64_t ms) {
            const int cap = static_cast<int>(std::clamp<std::int64_t>(ms, 0, 60000));
            timeout = timeout < 0 ? cap : std::min(timeout, cap);
        };
        if (exitAt >= 0) capTimeout(exitAt - now);
        std::vector<pollfd> fds;
        // The signal pipe is always fds[0], and stdin is fds[1] only when watched; the revents
        // checks below rely on this order.
        fds.push_back({gSignalPipe[0], POLLIN, 0});
        const bool watchStdin = stdinWatched();
        if (watchStdin) fds.push_back({STDIN_FILENO, POLLIN, 0});
        else if (isatty(STDIN_FILENO)) capTimeout(kBackgroundRecheckMs);
        if (pty_.watchFd() >= 0) fds.push_back({pty_.watchFd(), POLLIN, 0});
        if (pty_.deviceOpen()) capTimeout(kLinesRecheckMs);
        // The master is not polled while hung up, because it would report readiness at once; the
        // loop rechecks every 20 ms instead.
        if (pty_.hungUp()) capTimeout(kHungUpRecheckMs);
        else fds.push_back({pty_.masterFd(), POLLIN, 0});

        const int n = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), timeout);
        // EINTR is normal when a signal arrives; its pipe byte is seen on the next pass.
        if (n < 0 && errno != EINTR) {
            log(std::string("poll: ") + std::strerror(errno));
            failed = true;
            break;
        }
        // Data on the terminal needs no handling here: the next pass's serve reads whatever is
        // waiting.
        if (n <= 0) continue;
        if (fds[0].revents & POLLIN) {
            char drain[16];
            // Reads until the pipe is empty, so several signals count as one stop.
            while (::read(gSignalPipe[0], drain, sizeof drain) > 0) {
            }
            log("stop signal received");
            stop = true;
        }
        if (watchStdin && fds[1].revents & (POLLIN | POLLHUP)) {
            char buf[256];
            const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
            // A read of 0 is end of input; anything else typed is read and thrown away.
            if (got == 0) {
                log("end of input (Ctrl-D)");
                stop = true;
            }
        }
    }

    // Reports are flushed before the terminal goes, and the exit code is a failure if the loop
    // failed or the save did.
    flushLog();
    pty_.close();
    removeLink();
    const bool saved = save();
    err_ << "telim-modem-sim: stopped\n";
    err_.flush();
    return saved && !failed ? kOk : kFailed;
}

bool SimProgram::openLine() {
    std::string why;
    if (!pty_.open(&why)) {
        err_ << "telim-modem-sim: cannot open a pseudo-terminal: " << why << "\n";
        return false;
    }
    updateLink();
    // The first line of the output is the device; a client waits for it.
    out_ << pty_.slavePath() << "\n";
    out_.flush();
    return true;
}

void SimProgram::serve(std::int64_t nowMs) {
    // A close seen before new input: what a client sends after reopening is for a modem
    // that has left configuration mode.
    if (pty_.checkLineClosed()) modem_.lineClosed();
    // The open time starts the stream's timing, so the first character is due one interval later.
    if (pty_.clientPresent() && !modem_.lineOpen()) modem_.lineOpened(nowMs);
    const Bytes in = pty_.readAvailable();
    if (!in.empty()) modem_.feed(in, nowMs);
    const Bytes answer = modem_.poll(nowMs);
    // A failed write is only logged; the modem does not send those bytes again.
    if (!answer.empty() && !pty_.write(answer))
        log("the client does not take the answer: " + std::to_string(answer.size()) +
            " bytes lost");
    if (modem_.takeHangup()) {
        // Reports from before the hangup are logged ahead of the hangup line.
        flushLog();
        log("hanging up " + pty_.slavePath());
        pty_.hangUp(kHangupHoldMs);
        // openLine also moves the link to the new device path.
        if (openLine()) log("the line is back on " + pty_.slavePath());
    }
    flushLog();
}

int SimProgram::waitTimeoutMs(std::int64_t nowMs) const {
    const auto next = modem_.nextEventMs();
    if (!next) return -1;
    // A past-due event gives 0, so poll() returns at once; no event gives -1, an unbounded wait.
    return static_cast<int>(std::clamp<std::int64_t>(*next - nowMs, 0, 60000));
}

void SimProgram::flushLog() {
    // The log holds the reports in their place; without -v only the reports are shown.
    const auto reports = modem_.takeReports();
    const auto trace = modem_.takeTrace();
    if (settings_.verbose) {
        for (const auto& line : trace)
            log(line);
    } else {
        for (const auto& line : reports)
            log("bad frame: " + line);
    }
}

void SimProgram::log(const std::string& line) {
    std::ostringstream stamp;
    // Seconds since start with three decimals and a width of 9; for example, 12345 ms prints as "
    // 12.345".
    stamp << std::fixed << std::setprecision(3) << std::setw(9)
          << static_cast<double>(nowMs()) / 1000.0;
    err_ << stamp.str() << "  " << line << "\n";
    err_.flush();
}

bool SimProgram::stdinWatched() const {
    // Ctrl-D on the simulator's own terminal stops it; a terminal in the background is left
    // alone (reading it would stop the process), and so is any other input (a closed pipe or
    // /dev/null must not end the simulator at once).
    return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

void SimProgram::updateLink() {
    if (settings_.linkPath.empty() || !pty_.isOpen()) return;
    // The link is built under a name with the process id and then renamed over the link path, so
    // the path always names some device and never goes missing in between.
    const std::string tmp = settings_.linkPath + ".tmp" + std::to_string(getpid());
    ::unlink(tmp.c_str());
    if (::symlink(pty_.slavePath().c_str(), tmp.c_str()) != 0 ||
        ::rename(tmp.c_str(), settings_.linkPath.c_str()) != 0) {
        log("cannot make the link " + settings_.linkPath + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
    }
}

void SimProgram::removeLink() {
    if (settings_.linkPath.empty()) return;
    struct stat st {};
    // Removed only while it is still a symlink, so a regular file put at that path is left alone.
    if (::lstat(settings_.linkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(settings_.linkPath.c_str());
}

bool SimProgram::save() {
    if (settings_.saveFile.empty()) return true;
    // Saves the configuration as it is now, with the port it was loaded with; fileData picks the
    // sub-band from the table's header.
    const ConfigFileData data =
        StartConfiguration::fileData(modem_.configuration(), modem_.subBand(), port_);
    const FileWriteResult result = ConfigFile::write(settings_.saveFile, data);
    if (!result.ok) {
        err_ << "telim-modem-sim: cannot save " << settings_.saveFile << ": " << result.description
             << "\n";
        return false;
    }
    err_ << "telim-modem-sim: configuration saved to " << settings_.saveFile << "\n";
    return true;
}

std::int64_t SimProgram::nowMs() const {
    // Counted on the steady clock from construction, so changes to the wall clock do not move the
    // exit time or the log stamps.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

} // namespace telim
