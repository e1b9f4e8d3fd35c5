#pragma once
// The pseudo-terminal the simulated modem answers on. The master side stays with the
// simulator; the slave side (/dev/pts/N) is the "serial port" a client opens. The slave is
// put in raw mode at 9600 bit/s, 8N1, once; the settings stay while the master is open, so
// a client may open, close and reopen the port as often as it likes.
//
// A client closing the port is a line close for the modem (it leaves configuration mode);
// so is a client that keeps the device open but sets the line's speed to 0, which on a
// real line drops DTR and RTS as a close does (our programs do so while they keep a port
// between a close and the next open); any other speed raises the lines again.
// The master's hang-up state (POLLHUP exactly while no one has the slave open) tells when
// the last client has closed; on Linux inotify's notes of opens and closes wake the
// simulator at once (they are not counted: the system merges notes of one kind that follow
// each other, so concurrent openers, as refused programs of the administrator are, would
// be miscounted).
#include "model/Bytes.h"

#include <string>

namespace telim {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    /// Opens a new pair (closing the current one first). On failure returns false with the
    /// system's reason in `error`.
    bool open(std::string* error);

    /// Closes the master side: a client still holding the slave sees the line go dead.
    void close();

    /// Hangs the line up once the client has read what was sent to it, or after `holdMs`:
    /// closing at once would make the system throw away bytes the client has not read yet.
    void hangUp(int holdMs);

    /// True while a pair is open.
    bool isOpen() const { return master_ >= 0; }

    /// The slave device a client opens ("/dev/pts/3").
    const std::string& slavePath() const { return slavePath_; }

    /// The master side, for poll(); -1 when closed.
    int masterFd() const { return master_; }

    /// The watcher of slave opens and closes, for poll(); -1 where there is none.
    int watchFd() const { return watch_; }

    /// Looks at the line: reads the watcher's notes and the master's hang-up state. True when
    /// the line closed since the previous call (the last client closed the port, or dropped
    /// the lines).
    bool checkLineClosed();

    /// True while a client has the port open with its lines up, as last seen by
    /// checkLineClosed().
    bool clientPresent() const;

    /// True while some client has the device open (its lines up or not): the speed is
    /// then looked at often, so that lines dropped and raised again are not missed.
    bool deviceOpen() const { return master_ >= 0 && !wasHungUp_; }

    /// True while no client has the slave open after one had it (the master reports
    /// hang-up); the master must then not be waited on for input, it is always "ready".
    bool hungUp() const;

    /// Everything the client has sent so far (empty when nothing, or on hang-up).
    Bytes readAvailable();

    /// Sends bytes to the client, waiting up to `timeoutMs` for room when its input is full.
    /// False when not everything could be written.
    bool write(const Bytes& bytes, int timeoutMs = 200);

private:
    void drainHungUpInput();

    int master_ = -1;
    int watch_ = -1;
    bool linesDown_ = false;
    bool wasHungUp_ = false;
    std::string slavePath_;
};

} // namespace telim
