/*
 * Forwards every serial call to the inner line and records it in the protocol trace. Sends are
 * written at once as ToModem entries. Received bytes collect in burst_, and endBurst writes them
 * as one FromModem entry whose kind is judged against the last frame sent. Opens, closes, failures
 * and a vanished device become notes.
 */
#include "device/TracingLink.h"

namespace telim {

namespace {

/// The failure as the status line words it, with the system's description.
std::string failureText(const LinkStatus& status) {
    std::string text = linkErrorMessage(status);
    if (!status.detail.empty()) text += " (" + status.detail + ")";
    return text;
}

} // namespace

TracingLink::TracingLink(SerialLink& inner, ProtocolTrace& trace, std::string label)
    : inner_(inner), trace_(trace), label_(std::move(label)) {}

TracingLink::~TracingLink() {
    flush();
}

std::string TracingLink::label() const {
    if (!label_.empty()) return label_;
    return port_ ? "port " + std::to_string(port_) : "port ?";
}

void TracingLink::note(const std::string& kind, const std::string& text) const {
    TraceEntry entry;
    entry.timeMs = trace_.nowMs();
    entry.line = label();
    entry.direction = TraceDirection::Note;
    entry.kind = kind;
    entry.note = text;
    trace_.write(entry);
}

void TracingLink::endBurst() {
    if (burst_.empty()) return;
    TraceEntry entry;
    entry.timeMs = burstStartMs_;
    entry.line = label();
    entry.direction = TraceDirection::FromModem;
    entry.kind = frameKind(TraceDirection::FromModem, burst_, lastSentKind_);
    entry.bytes.swap(burst_);
    trace_.write(entry);
    burst_.clear();
}

bool TracingLink::flushIfQuiet() {
    if (burst_.empty()) return false;
    // lastReceivedMs_ moves only when bytes arrive, so the gap is measured from the last bytes
    // received, not from the last read.
    if (trace_.nowMs() - lastReceivedMs_ <= kBurstGapMs) return true;
    endBurst();
    return false;
}

void TracingLink::flush() {
    endBurst();
}

LinkStatus TracingLink::open(int port) {
    // Bytes still pending belong to the previous port, so they are written under its label before
    // port_ changes.
    endBurst();
    port_ = port;
    LinkStatus status = inner_.open(port);
    // A new open forgets the last frame kind and lets a vanish be noted again; lastReadEmpty_
    // makes the first bytes start a new burst after a quiet spell.
    lastSentKind_.clear();
    lastReadEmpty_ = true;
    vanishNoted_ = false;
    const std::string what = "open port " + std::to_string(port) + ": ";
    note("open", what + (status.ok() ? std::string("ok") : failureText(status)));
    return status;
}

void TracingLink::close() {
    endBurst();
    const bool wasOpen = inner_.isOpen();
    inner_.close();
    if (wasOpen) note("close", "close port " + std::to_string(port_));
}

bool TracingLink::isOpen() const {
    return inner_.isOpen();
}

Bytes TracingLink::readAll(LinkStatus* status) {
    LinkStatus read;
    Bytes bytes = inner_.readAll(&read);
    const double now = trace_.nowMs();
    const bool quiet = now - lastReceivedMs_ > kBurstGapMs;
    if (bytes.empty()) {
        if (quiet) endBurst();
    } else {
        // Bytes after an empty read and a quiet spell are a new answer, so the old burst is
        // written first; bytes that follow bytes join the burst whatever the gap.
        if (lastReadEmpty_ && quiet) endBurst();
        const bool begins = burst_.empty();
        if (begins) burstStartMs_ = now;
        burst_.insert(burst_.end(), bytes.begin(), bytes.end());
        // The handler fires only for the first bytes of a burst, after they are stored.
        if (begins && burstStarted_) burstStarted_();
        lastReceivedMs_ = now;
    }
    lastReadEmpty_ = bytes.empty();
    if (!read.ok()) {
        // A failed read ends the burst, so the bytes received are written before the failure note.
        endBurst();
        note("read-failed", "read failed: " + failureText(read));
    }
    if (status) *status = read;
    return bytes;
}

LinkStatus TracingLink::send(const Bytes& bytes) {
    endBurst();
    // The time is taken before the inner send, and the frame is traced even when the send fails.
    const double now = trace_.nowMs();
    LinkStatus status = inner_.send(bytes);
    if (!bytes.empty()) {
        TraceEntry entry;
        entry.timeMs = now;
        entry.line = label();
        entry.direction = TraceDirection::ToModem;
        entry.kind = frameKind(TraceDirection::ToModem, bytes, {});
        entry.bytes = bytes;
        lastSentKind_ = entry.kind;
        trace_.write(entry);
    }
    // Bytes received from now on answer this frame, not the one before.
    lastReadEmpty_ = true;
    if (!status.ok()) note("send-failed", "send failed: " + failureText(status));
    return status;
}

void TracingLink::settle() {
    inner_.settle();
}

bool TracingLink::vanished() const {
    const bool gone = inner_.vanished();
    // vanished() is const and polled repeatedly while waiting, so the mutable flag limits the note
    // to one per open.
    if (gone && !vanishNoted_) {
        vanishNoted_ = true;
        note("vanished", "the device went away");
    }
    return gone;
}

} // namespace telim
