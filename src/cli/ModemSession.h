#pragma once
// A modem session for the command line: the main window's presentation model with a
// serial line and a real clock, so a command switches on, reads and writes exactly as
// the window's buttons do.
#include "cli/CountingLink.h"
#include "cli/Fleet.h"
#include "cli/FormClock.h"
#include "cli/HeadlessView.h"
#include "cli/LineList.h"
#include "cli/Options.h"
#include "device/PosixSerialLink.h"
#include "device/TracingLink.h"
#include "files/ConfigFileData.h"
#include "files/HistoryLine.h"
#include "forms/MainForm.h"

#include <csignal>
#include <iosfwd>
#include <memory>
#include <string>

namespace telim {

class ModemSession {
public:
    /// Options understood by every modem command.
    static constexpr const char* kPortUsage = "(--port N | --device PATH)";

    /// While `flag` is set (not null), Ctrl+C and SIGTERM only set *flag: the command ends
    /// what it does and puts the modem back as it was. Otherwise they remove every
    /// session's private folder and end the program.
    static void catchInterrupts(volatile std::sig_atomic_t* flag);

    /// True once Ctrl+C, SIGTERM or SIGHUP came while a session was alive. A session then
    /// lets the exchange on the line end (never half a frame, and the answer judged), and
    /// the command stops before its next step, says what the modem holds, and ends with
    /// 130; the lines' locks go with the sessions.
    static bool interrupted();
    /// Says that the command was interrupted and what the modem now holds (`state`, "the
    /// modem's configuration was not changed"), and how to put back the configuration
    /// kept as history entry `backup` (when not empty). Returns 130.
    int reportInterrupted(const std::string& state, const std::string& backup = {});
    /// What an interrupted command that changed nothing says.
    static constexpr const char* kUnchanged = "the modem's configuration was not changed";
    /// `rc`, unless the command was interrupted: then says so with `state` (nothing changed,
    /// by default) and returns 130.
    int unlessInterrupted(int rc, const char* state = kUnchanged);
    /// Lets the timers run until the exchange on the line is over (or `timeoutMs` ran
    /// out); an interruption meanwhile is told once with `notice` and lets it end.
    void waitForExchange(int timeoutMs, const char* notice);

    /// Messages go to `err`; when `progress` is given, the bytes on the line are counted
    /// into it and a failure's message is its reason.
    explicit ModemSession(std::ostream& err, LineProgress* progress = nullptr);
    ~ModemSession();
    ModemSession(const ModemSession&) = delete;
    ModemSession& operator=(const ModemSession&) = delete;

    /// Sets up the line from --port N (1..16, a device of the port map) or --device PATH
    /// (used as port 1, or as --port-number P). Returns what was wrong, or "".
    std::string configure(Options& opts);
    /// Sets up the line `line` (one of the lines of --port / --device), with the other
    /// options of `opts` (--port-number, --read-command-byte, and --force, which lets the
    /// line go on past another process that has the device open without a lock). Returns
    /// what was wrong, or "".
    std::string configureLine(const LineTarget& line, Options& opts);
    /// The options that name this session's line again ("--device /dev/ttyUSB0" or
    /// "--port 3", with --port-number when it was given), quoted for a shell.
    const std::string& lineArguments() const { return historyLine_.text(); }
    /// The line as the history keeps it (after configure).
    const HistoryLine& historyLine() const { return historyLine_; }
    MainForm& form() { return *form_; }
    /// Writes every byte of the line into `trace`, named `label` (after configure).
    void traceInto(ProtocolTrace& trace, const std::string& label);
    /// The serial line (after configure), as the form uses it.
    SerialLink* link() { return link_.get(); }
    HeadlessView& view() { return view_; }
    /// "Turn ON": opens the port and brings the modem into configuration mode. False
    /// (with the message on stderr) when the port cannot be opened.
    bool switchOn();
    /// Clicks a button and lets the timers run until the exchange is over; true when it
    /// succeeded. Failures print the status text on stderr.
    bool exchange(Item button);
    /// The same, without a word on failure: the caller tells it (statusWithAdvice()).
    bool exchangeQuietly(Item button);
    /// Opens a configuration file as File/Open does; false (message on stderr) when it fails.
    bool openFile(const std::string& path);
    /// Opens a configuration file to write it to the line already chosen: the port number
    /// the file carries does not replace the one given on the command line.
    bool openFileKeepingPort(const std::string& path);
    /// After a successful read: prints the status on stderr, then saves into `output`
    /// (when not empty; with `force`) or prints the configuration on `out` (tables, or
    /// JSON). Returns the exit code.
    int reportRead(const std::string& output, bool force, bool json, std::ostream& out);
    /// The configuration on the form, as a file would hold it.
    ConfigFileData configuration() const;
    /// Lets the timers run until `done` holds (or the time runs out); true when it held.
    bool runUntil(const std::function<bool()>& done, int timeoutMs) {
        return clock_.runUntil(done, timeoutMs);
    }
    /// Save As into `path` (see saveAs); false when nothing was saved.
    bool saveAs(const std::string& path, bool force);
    /// Prints the form's configuration as `telimctl show` does (tables or JSON).
    void printConfiguration(std::ostream& out, bool json) const;
    /// The status line's text.
    std::string status() const;
    /// The status line's text, and on a second line the cause and the cure when the
    /// window would show them beside it (a port that cannot be used, a vanished device).
    std::string statusWithAdvice() const;
    /// Prints the status with its advice on `err` as a failure's report; a message box
    /// that has just said the same is not repeated.
    void reportFailure(std::ostream& err);
    /// Names what ended this line's work in its progress row (nothing without progress).
    void noteFailure(const std::string& reason);
    /// This session's own folder for the link test's kept configuration (LTtemp.qcf):
    /// private to the user, removed with the session, so that link tests run side by side
    /// (one per port) never restore each other's configuration.
    const std::string& workFolder() const { return workFolder_; }

private:
    void makeForm(FormSettings settings);

    std::ostream& err_;
    std::string workFolder_;
    int slot_ = -1; // in the table the signal handler cleans up
    HistoryLine historyLine_;
    bool toldInterruptWaits_ = false;
    bool toldWentPast_ = false;
    HeadlessView view_;
    std::unique_ptr<MainForm> form_;
    std::unique_ptr<PosixSerialLink> line_;
    std::atomic<long long> ownBytes_{0};
    LineProgress* progress_;
    std::atomic<long long>& bytes_;
    std::unique_ptr<TracingLink> tracing_;
    std::unique_ptr<CountingLink> link_;
    FormClock clock_;
};

} // namespace telim
