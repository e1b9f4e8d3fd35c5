#pragma once
// A trace of every byte on the serial lines: one tab-separated line per burst of bytes
// (everything one send() handed over, or the bytes received in one go), readable by a person
// and by a script:
//
//   # TIME_MS  LINE  DIR  KIND  COUNT  BYTES
//   1203.417   port 1   ->   read-request   4   03 03 03 03
//
// TIME_MS: milliseconds since the trace began, three decimals, a point whatever the locale.
// LINE: the line's label (its device or port). DIR: "->" to the modem, "<-" from the
// modem, "--" a note. KIND: what the burst is (frameKind). COUNT: the number of bytes.
// BYTES: upper-case hexadecimal, a blank between bytes; a note carries its text there
// instead and a count of 0. Several lines (threads) may share one trace: each line of text
// is written whole and flushed at once, so a run that is killed keeps what happened.
//
// Besides (or instead of) a stream, a trace can hand each line to a live sink, a function
// called with the line as the stream gets it (without the line end), for a window that
// shows the log as it grows.
#include "model/Bytes.h"

#include <fstream>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>

namespace telim {

enum class TraceDirection { ToModem, FromModem, Note };

/// "->", "<-" or "--".
const char* traceDirectionMark(TraceDirection direction);

/// What a burst is, told by its form and length (and, for an answer, by the kind of the last
/// frame sent on that line):
///   to the modem:   config-mode-command, read-request, write-frame, remote-read-request,
///                   remote-write-frame, link-test-text, signal-request, service-lbt-command,
///                   service-ir-command, service-power-command, service-power-key (a..e),
///                   service-power-store (f)
///   from the modem: config-mode-answer, read-answer, write-ack, remote-read-answer,
///                   remote-write-ack, link-test-echo, signal-answer, service-lbt-answer,
///                   service-ir-answer, service-power-answer, service-power-store-answer
/// An answer of the awaited form that stops early is named with what arrived of what was
/// awaited: "read-answer (short: 72 of 145)". Anything else is "unknown": bytes of the
/// wrong form, more bytes than the awaited answer has, bytes when nothing awaits an answer
/// (nothing sent yet on the line, a power key a..e, a frame that was itself unknown).
/// A note is "note".
std::string frameKind(TraceDirection direction, const Bytes& bytes,
                      const std::string& lastSentKind);

/// The first line of every trace: a comment naming the columns.
inline constexpr const char* kTraceHeader = "# TIME_MS\tLINE\tDIR\tKIND\tCOUNT\tBYTES";

/// One line of the trace.
struct TraceEntry {
    double timeMs = 0.0; ///< since the trace began (the first byte of a burst)
    std::string line;    ///< the line's label
    TraceDirection direction = TraceDirection::Note;
    std::string kind;
    Bytes bytes;      ///< a burst's bytes (empty for a note)
    std::string note; ///< a note's text
};

/// The entry as one line of text without the line end. Tabs and line ends in the label, the
/// kind or the note become blanks, so a line always has six columns.
std::string formatTraceEntry(const TraceEntry& entry);

/// Milliseconds since the trace began.
using TraceClock = std::function<double()>;

/// Receives each line of a trace as formatTraceEntry made it, without the line end, and not
/// the header (kTraceHeader), which is the same for every trace.
using TraceLineSink = std::function<void(const std::string& line)>;

/// The sink every traced line writes to. Thread-safe: entries from several lines running in
/// parallel come out as whole lines, in the order they were written, on the stream and to
/// the live sink alike.
class ProtocolTrace {
public:
    /// Writes to `out` (kept by reference). No clock: a steady clock from now on.
    explicit ProtocolTrace(std::ostream& out, TraceClock clock = {});
    /// Writes to the file `path` (created or emptied); see isOpen().
    explicit ProtocolTrace(const std::string& path, TraceClock clock = {});
    /// Hands every line to `sink` only (see setLineSink); no stream, no header.
    explicit ProtocolTrace(TraceLineSink sink, TraceClock clock = {});
    ProtocolTrace(const ProtocolTrace&) = delete;
    ProtocolTrace& operator=(const ProtocolTrace&) = delete;

    /// False when nothing takes the lines: the file could not be created and no live sink is
    /// set (nothing is written then).
    bool isOpen() const;
    /// The clock's reading, milliseconds since the trace began.
    double nowMs() const;
    /// Writes the entry as one line and flushes it, then hands the line to the live sink.
    void write(const TraceEntry& entry);

    /// Sets, replaces or (with an empty function) removes the live sink, beside the stream.
    /// The sink is called on the thread that writes the entry, one line at a time and under
    /// the trace's lock: it must be quick and must not use this trace (nowMs, write,
    /// setLineSink would wait for ever). Once this returns, the sink it replaced is no longer
    /// running and is never called again.
    void setLineSink(TraceLineSink sink);

private:
    mutable std::mutex mutex_;
    TraceClock clock_;
    std::ofstream file_;
    std::ostream* out_ = nullptr;
    TraceLineSink sink_;
};

} // namespace telim
