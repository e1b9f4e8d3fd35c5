#pragma once
// A serial line that writes every byte passing through it to a protocol trace. It wraps
// another line (not owned) and forwards every call unchanged.
//
// Bytes sent are one burst per send(). Bytes received are gathered into one burst while
// they keep coming: non-empty reads that follow one another join the burst, and so does a
// read within kBurstGapMs of the last bytes received; the burst ends at a send, a close,
// flush(), a read that finds nothing more than kBurstGapMs after the last bytes, or a read
// with bytes that comes after such a quiet spell. At 9600 bit/s a byte takes about 1 ms,
// and the program reads every 20-70 ms: an answer read over several polls is one burst,
// two answers a cycle apart are two. A received burst carries the time its first bytes
// were read, and is written once it ends, before whatever ended it.
//
// Notes ("--" lines): the open and its result ("open port 1: ok"), the close, a failed
// send or read, and a device that vanished.
#include "device/ProtocolTrace.h"
#include "device/SerialLink.h"

#include <functional>
#include <string>

namespace telim {

class TracingLink : public SerialLink {
public:
    /// The quiet time after received bytes that ends their burst.
    static constexpr double kBurstGapMs = 30.0;

    /// Traces `inner` into `trace` (both outlive this line) under `label`; an empty label
    /// names the line by its port ("port 3").
    TracingLink(SerialLink& inner, ProtocolTrace& trace, std::string label = {});
    /// Writes the burst still being gathered.
    ~TracingLink() override;
    TracingLink(const TracingLink&) = delete;
    TracingLink& operator=(const TracingLink&) = delete;

    LinkStatus open(int port) override;
    void close() override;
    bool isOpen() const override;
    Bytes readAll(LinkStatus* status = nullptr) override;
    LinkStatus send(const Bytes& bytes) override;
    void settle() override;
    bool vanished() const override;
    void keepPortBetweenOpens(bool keep) override { inner_.keepPortBetweenOpens(keep); }

    /// Ends the burst being gathered and writes it.
    void flush();
    /// Ends the burst being gathered when no bytes came for kBurstGapMs. True when a burst
    /// is still being gathered (bytes came within kBurstGapMs): look again later.
    bool flushIfQuiet();
    /// Called (on the line's thread) when received bytes begin a new burst. A program that
    /// may read nothing more for a while (a window waiting for the user) calls
    /// flushIfQuiet() a little later, so that the answer is written without waiting for
    /// the next read or send.
    void setBurstStartedHandler(std::function<void()> handler) {
        burstStarted_ = std::move(handler);
    }
    /// The name in the LINE column; empty: "port N" of the last open.
    void setLabel(std::string label) { label_ = std::move(label); }
    std::string label() const;
    /// The kind of the last frame sent since the port was opened (empty before any).
    const std::string& lastSentKind() const { return lastSentKind_; }

private:
    void note(const std::string& kind, const std::string& text) const;
    void endBurst();

    SerialLink& inner_;
    ProtocolTrace& trace_;
    std::string label_;
    int port_ = 0;
    std::string lastSentKind_;
    Bytes burst_;               // received bytes not yet written
    double burstStartMs_ = 0.0; // when the burst's first bytes were read
    double lastReceivedMs_ = 0.0;
    bool lastReadEmpty_ = true;
    mutable bool vanishNoted_ = false;
    std::function<void()> burstStarted_;
};

} // namespace telim
