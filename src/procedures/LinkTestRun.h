#pragma once
// The link test. Step 1 keeps the modem's configuration in a file and writes the link-test
// configuration (its system code and power-save time are kept here for the frames and the
// waits); Step 2 measures, cycle by cycle, either the echo of a text frame or the remote
// and local signal strengths; Exit / Restore writes the kept configuration back. The
// form's Timer3 walks the steps (LtStep); a measurement's cycles are counted and logged
// here.
#include "model/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace telim {

class SerialLink;
struct LinkStatus;

/// What the next Timer3 tick does (the configuration-mode switch and the link test share
/// the timer). The numbers are those of the modem documentation's LTStep.
enum class LtStep {
    Idle = 0,             // nothing pending: the modem is on (or a measurement runs)
    SwitchOn = 1,         // send the configuration-mode command
    ToStep2 = 2,          // Step 1 is written: reopen the port, show Step 2
    ReopenPort = 3,       // Exit / Restore: reopen the port first
    Restore = 4,          // Exit / Restore: write the kept configuration back
    AwaitConfigMode = 10, // poll for the configuration-mode acknowledge
    SignalCycle = 11,     // one cycle of the signal-strength measurement
};

/// One cycle of a running measurement, for the chart and the log.
struct LinkCycle {
    std::int64_t timeMs = 0; // since the measurement started
    bool signal = false;     // a signal-strength request (else a text frame)
    Bytes sent;              // the frame sent for this cycle
    bool received = false;   // an echo (text) or a 4-byte report (signal) came back
    Bytes answer;            // what came back in the cycle (empty: nothing)
    double remoteRssi = 0, battery = 0, localRssi = 0; // dBm, V, dBm (signal, received)
};

class LinkTestRun {
public:
    static constexpr int kKeptFileToWriteMs = 100;  ///< Step 1: kept file written → write
    static constexpr int kToStep2Ms = 200;          ///< Step 1 written → reopen, show Step 2
    static constexpr int kCloseToReopenMs = 500;    ///< Exit / Restore: port closed → reopen
    static constexpr int kReopenToSwitchOnMs = 150; ///< Exit / Restore: reopened → switch on
    static constexpr int kOnToRestoreMs = 200;      ///< Exit / Restore: modem on → write back
    static constexpr std::size_t kMaxLoggedCycles = 100000; ///< about a day of cycles

    /// The link-test configuration Step 1 wrote.
    void keep(std::uint8_t sysCode, std::uint8_t powerSaveOff);
    std::uint8_t sysCode() const { return sysCode_; }
    std::uint8_t powerSaveOff() const { return powerSaveOff_; }

    /// The frame each cycle sends and the target it goes to (set before the port opens).
    void aim(Bytes frame, std::uint8_t target);
    /// Starts a measurement of `cycleMs` a cycle at `nowMs`; the log starts afresh.
    void start(int cycleMs, std::int64_t nowMs);

    /// Empties the input and sends the frame (nothing when the line is closed); the send's
    /// failure, if any.
    LinkStatus send(SerialLink* link) const;
    /// The answer to the last frame (nothing when the line is closed); `status` says
    /// whether the line failed while it was read (a closed line has not failed).
    Bytes takeAnswer(SerialLink* link, LinkStatus& status) const;

    void countSent() { ++txCount_; }
    void countReceived() { ++rxCount_; }
    void resetCounters();
    /// Logs one cycle of the measurement at `nowMs` (the oldest go beyond the limit).
    void record(bool signal, bool received, Bytes answer, std::int64_t nowMs, double remoteRssi = 0,
                double battery = 0, double localRssi = 0);

    const Bytes& frame() const { return frame_; }
    std::uint8_t target() const { return target_; }
    int cycleMs() const { return cycleMs_; }
    int txCount() const { return txCount_; }
    int rxCount() const { return rxCount_; }
    const std::vector<LinkCycle>& cycles() const { return cycles_; }

private:
    std::uint8_t sysCode_ = 1;
    std::uint8_t powerSaveOff_ = 0;
    Bytes frame_;
    std::uint8_t target_ = 0;
    int cycleMs_ = 0;
    int txCount_ = 0;
    int rxCount_ = 0;
    std::int64_t startMs_ = 0;
    std::vector<LinkCycle> cycles_;
};

} // namespace telim
