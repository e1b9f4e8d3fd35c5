#pragma once
// A local radio modem in software, for the simulator program and for tests. It takes the bytes
// the utility sends, with the time they arrived, splits them into frames, checks every frame
// byte for byte, and schedules its answers with the time they are due; nothing here sleeps or
// touches a device, so a test drives it with explicit times.
//
// Frames are told apart by their form and length, the way the utility writes them (each in
// one go): the configuration-mode frame (48 bytes, starting with the command's first letter),
// the read command (four bytes of 3), the write frame (0x90 and 144 image bytes), the service
// frame ("0" and 48 bytes) and the power keys ("a".."f", one byte each). Anything else, and a
// frame left incomplete, ends after a silence of SimTiming::idleGapMs and is reported.
//
// Answers: configuration-mode frame -> two bytes (sub-band << 4 | 6, 13), configuration mode
// on; read command -> the 144-byte image and a 13; write frame with sound checksums -> the
// records are stored and two bytes (sub-band << 4 | 6, or | 7 for the second family, 13);
// service frames and power keys -> see ServiceFunctions. Outside configuration mode these get
// no answer. Faults change what goes back on the line, never what the modem stores.
//
// Out of configuration mode (the utility's "Remote" mode, and the link test once the
// link-test configuration is written and the port reopened) the modem is a radio: a frame
// whose second byte is a radio frame type (2 or 8) is everything that came before a silence of
// the idle gap, and goes on the air to the remote modems (see AirLink); their answers come
// back on the line.
//
// With a character stream set, the modem also sends its characters while a client has the
// port open (see CharacterStream).
#include "device/ConfigurationImage.h"
#include "model/Bytes.h"
#include "model/ChannelTable.h"
#include "sim/AirLink.h"
#include "sim/CharacterStream.h"
#include "sim/FaultSet.h"
#include "sim/RemoteModemSetup.h"
#include "sim/ServiceFunctions.h"
#include "sim/SimLog.h"
#include "sim/SimTiming.h"
#include "sim/StartConfiguration.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace telim {

class SimModem {
public:
    static constexpr std::size_t kConfigFrameSize = 48;
    static constexpr std::size_t kReadCommandSize = 4;
    static constexpr std::size_t kWriteFrameSize = 1 + kImageSize;
    /// The byte after the image in a read answer, and the second byte of every acknowledge.
    static constexpr std::uint8_t kTrailerByte = 13;
    /// Longest run of unknown bytes kept before it is reported and dropped.
    static constexpr std::size_t kMaxUnknownRun = 4096;

    /// A modem holding `start`, answering with `timing`, misbehaving as `faults` say; `seed`
    /// makes the answer delays, drops and garbage repeatable.
    explicit SimModem(const StartConfiguration& start, SimTiming timing = {}, FaultSet faults = {},
                      std::uint32_t seed = 1);

    /// Bytes received at time nowMs (milliseconds on any steady clock). Complete frames are
    /// judged at once and their answers scheduled.
    void feed(const Bytes& bytes, std::int64_t nowMs);

    /// The answer bytes due by nowMs, in order; ends an incomplete or unknown frame once the
    /// line has been quiet for the idle gap.
    Bytes poll(std::int64_t nowMs);

    /// When poll() next has work: the next answer byte due or the end of the idle gap after
    /// pending input. Nullopt when nothing is pending.
    std::optional<std::int64_t> nextEventMs() const;

    /// The other end closed the line: configuration mode ends, pending input and answers are
    /// dropped, the character stream stops.
    void lineClosed();

    /// A client opened the line at nowMs: the character stream starts.
    void lineOpened(std::int64_t nowMs);

    /// True between lineOpened() and lineClosed() (or a hangup).
    bool lineOpen() const { return lineOpen_; }

    /// Puts a remote modem on the air. Its system code defaults to that of this modem's
    /// channel 1, its sub-band to this modem's. False (with the reason) when its address is
    /// taken.
    bool addRemote(const RemoteModemSetup& setup, std::string* error);

    /// Makes a digipeater address exist on the air.
    void addDigipeater(std::uint8_t address) { air_.addDigipeater(address); }

    /// Sets the byte the remote read command repeats (3 unless told).
    void setRemoteReadByte(std::uint8_t byte) { air_.setReadCommandByte(byte); }

    /// Replaces the service functions' power levels and LBT threshold.
    void setService(const ServiceFunctions::Settings& settings) {
        service_ = ServiceFunctions(settings);
    }

    /// Sets the characters sent while a client has the port open (none when empty).
    void setStream(const Bytes& text, int intervalMs) {
        stream_ = CharacterStream(text, intervalMs);
    }

    /// The remote modems and digipeaters.
    const AirLink& airLink() const { return air_; }
    /// The service functions.
    const ServiceFunctions& service() const { return service_; }
    /// The character stream.
    const CharacterStream& stream() const { return stream_; }
    /// What this modem's configuration says about the air: the spacing and power-save off
    /// time of channel 1.
    AirLink::Conditions airConditions() const;

    /// True once after a hangup fault has sent half an answer: the line must go dead now.
    bool takeHangup();

    /// Messages about malformed frames since the last call, oldest first.
    std::vector<std::string> takeReports();

    /// One line per frame received and per answer scheduled (bytes in hex), with the reports
    /// in their place ("bad frame: ..."), since the last call.
    std::vector<std::string> takeTrace();

    /// True while in configuration mode.
    bool inConfigMode() const { return configMode_; }
    /// The configuration held, checksums included.
    const ChannelTable& configuration() const { return table_; }
    /// The modem's own sub-band (1..14), carried in every acknowledge.
    int subBand() const { return subBand_; }
    /// True for a second-family modem (write acknowledge code 7).
    bool secondFamily() const { return secondFamily_; }
    /// How many write frames were stored.
    int writesStored() const { return writesStored_; }

    /// The faults in force.
    const FaultSet& faults() const { return faults_; }
    /// Replaces the faults; answers already scheduled keep their form.
    void setFaults(const FaultSet& faults) { faults_ = faults; }

    /// The problems of a frame that starts like a configuration-mode frame: its length, the
    /// second block against the first, the command text, the two checksum bytes. Empty when
    /// the frame is sound.
    static std::vector<std::string> configFrameProblems(const Bytes& frame);

    /// The problems of a write frame: its length, then every record whose bytes 23-24 differ
    /// from the sum of its bytes 1-22. Empty when the frame is sound.
    static std::vector<std::string> writeFrameProblems(const Bytes& frame);

    /// A sub-band of another variant than that of `subBand` (what the wrong-band fault
    /// reports): 2 for a sub-band of variant 1, else 1.
    static int otherVariantSubBand(int subBand);

private:
    struct Outgoing {
        std::int64_t startMs = 0;
        Bytes bytes;
        std::size_t sent = 0;
        bool hangupAfter = false;
    };

    void processInput(std::int64_t nowMs, bool idle);
    Bytes take(std::size_t count);
    void onConfigFrame(const Bytes& frame, std::int64_t nowMs);
    void onReadCommand(std::int64_t nowMs);
    void onWriteFrame(const Bytes& frame, std::int64_t nowMs);
    void onServiceFrame(const Bytes& frame, std::int64_t nowMs);
    void onPowerKey(std::uint8_t key, std::int64_t nowMs);
    void onRadioFrame(const Bytes& frame, std::int64_t endMs);
    void answer(ExchangeKind kind, Bytes bytes, std::int64_t nowMs);
    void send(const FaultSet& active, const std::string& what, Bytes bytes, std::int64_t baseMs,
              std::optional<int> delayMs, std::string notes);
    Bytes garbage(std::size_t size);
    bool chance(double share);
    int drawDelay();
    std::int64_t byteDue(const Outgoing& o, std::size_t index) const;
    std::int64_t endOf(const Outgoing& o) const;
    void dropLineState();
    void report(std::string message) { log_.report(std::move(message)); }
    void trace(std::string message) { log_.trace(std::move(message)); }

    ChannelTable table_;
    int subBand_;
    bool secondFamily_;
    SimTiming timing_;
    FaultSet faults_;
    std::mt19937 rng_;

    bool configMode_ = false;
    bool hangup_ = false;
    int writesStored_ = 0;
    Bytes rx_;
    std::int64_t lastRxMs_ = 0;
    std::deque<Outgoing> out_;
    bool lineOpen_ = false;
    AirLink air_;
    ServiceFunctions service_;
    CharacterStream stream_;
    SimLog log_;
};

} // namespace telim
