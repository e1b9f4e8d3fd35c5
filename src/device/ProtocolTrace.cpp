/*
 * Writes a timestamped, tab-separated record of frames exchanged with the modem and names each
 * frame. A sent frame is named by comparing it with the frames the protocol builders make
 * (sentKind). An answer is named from the kind of the last frame sent, through the expected sizes
 * and forms in kAnswers, and an answer cut short is marked as such. formatTraceEntry builds each
 * line, and ProtocolTrace sends it to a stream, a file or a line sink under a mutex.
 */
#include "device/ProtocolTrace.h"

#include "device/ConfigModeFrame.h"
#include "device/ConfigurationImage.h"
#include "device/LinkTestAnswer.h"
#include "device/LinkTestFrame.h"
#include "device/ReadAnswer.h"
#include "device/RemoteDialogCheck.h"
#include "device/RemoteFrame.h"
#include "device/ServiceAnswer.h"
#include "device/ServiceFrame.h"
#include "device/WriteAck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <utility>

namespace telim {

namespace {

constexpr const char* kUnknown = "unknown";

// Any byte from the value of PowerKey::Low to that of PowerKey::Up, both included, counts as a
// power key.
bool isPowerKey(std::uint8_t b) {
    return b >= static_cast<std::uint8_t>(PowerKey::Low) &&
           b <= static_cast<std::uint8_t>(PowerKey::Up);
}

/// A frame on the air (remote or link test): system, type, hop count, the digipeaters, the
/// target, then the payload. Empty when the bytes cannot be one.
bool airPayload(const Bytes& b, Bytes& payload) {
    // The layout is b[1] the frame type, b[2] the hop count (1 to kMaxRemoteDigipeaters + 1), then
    // that many address bytes; the payload starts at 3 + hops. With hops 2 the payload starts at
    // index 5, and a frame of exactly five bytes yields an empty payload.
    if (b.size() < 4) return false;
    const std::size_t hops = b[2];
    if (hops < 1 || hops > static_cast<std::size_t>(kMaxRemoteDigipeaters) + 1) return false;
    const std::size_t at = 3 + hops;
    if (b.size() < at) return false;
    payload.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.end());
    return true;
}

std::string sentKind(const Bytes& b) {
    // The reference frames are function-local statics, built once on first use, then compared byte
    // for byte.
    static const Bytes configMode = configModeFrame();
    static const Bytes read = readCommand();
    static const Bytes lbt = serviceFrame(kLbtCommand);
    static const Bytes ir = serviceFrame(kIrCommand);
    static const Bytes power = serviceFrame(kPowerLevelCommand);
    static const Bytes store = powerKeyCommand(PowerKey::Store);

    if (b == configMode) return "config-mode-command";
    if (b == read) return "read-request";
    if (b == lbt) return "service-lbt-command";
    if (b == ir) return "service-ir-command";
    if (b == power) return "service-power-command";
    if (b == store) return "service-power-store";
    if (b.size() == 1 && isPowerKey(b[0])) return "service-power-key";
    // A write frame is the write command byte followed by a whole configuration image, and
    // firstBadRecord must report no bad record (a negative result).
    if (b.size() == 1 + kImageSize && b[0] == kWriteCommandByte && firstBadRecord(&b[1]) < 0)
        return "write-frame";
    Bytes payload;
    if (!airPayload(b, payload)) return kUnknown;
    // Under the remote marker, a payload equal to the remote read command built from its own first
    // byte is a read request. A payload that is a valid image is a write.
    if (b[1] == kRemoteFrameMarker) {
        if (!payload.empty() && payload == remoteReadCommand(payload[0]))
            return "remote-read-request";
        if (payload.size() == kImageSize && firstBadRecord(payload.data()) < 0)
            return "remote-write-frame";
    }
    if (b[1] == static_cast<std::uint8_t>(LinkTestFrameType::Text) && !payload.empty())
        return "link-test-text";
    if (b[1] == static_cast<std::uint8_t>(LinkTestFrameType::SignalRequest) &&
        payload == Bytes{kSignalRequestPayload})
        return "signal-request";
    return kUnknown;
}

// Used in kAnswers wherever any bytes of the right length are accepted.
bool anyBytes(const Bytes& /*bytes*/) {
    return true;
}

/// What an answer to a frame looks like.
struct AnswerForm {
    std::string_view request;    ///< the kind of the frame sent
    std::string_view answer;     ///< the kind of its answer
    std::size_t size;            ///< bytes in a whole answer (the least, when `orLonger`)
    bool orLonger;               ///< longer answers are whole answers too
    bool (*whole)(const Bytes&); ///< the form of a whole answer
    bool (*start)(const Bytes&); ///< the form of the first bytes of an answer cut short
};

// answerKind takes the first entry whose request matches the last sent kind. The start checks read
// b[0] without a size check, which holds only because answerKind never passes them an empty
// answer.
const AnswerForm kAnswers[] = {
    {"config-mode-command", "config-mode-answer", 2, false, isConfigModeAck,
     [](const Bytes& b) { return (b[0] & 0x0F) == 6; }},
    {"read-request", "read-answer", kReadAnswerSize, false, anyBytes, anyBytes},
    {"write-frame", "write-ack", 2, false,
     [](const Bytes& b) {
         // The code and the length; the band is judged against the table, not here.
         const WriteAck::Outcome o = judgeWriteAck(b, 1, false).outcome;
         return o != WriteAck::Outcome::WrongLength && o != WriteAck::Outcome::WrongCode;
     },
     [](const Bytes& b) { return (b[0] & 0x0F) == 6 || (b[0] & 0x0F) == 7; }},
    {"remote-read-request", "remote-read-answer", kReadAnswerSize, false, anyBytes, anyBytes},
    // The answering modem's address and six bytes of its first record; a modem of another
    // band answers with more.
    {"remote-write-frame", "remote-write-ack", 7, true, anyBytes, anyBytes},
    {"link-test-text", "link-test-echo", 1, true, anyBytes, anyBytes},
    {"signal-request", "signal-answer", 4, false,
     [](const Bytes& b) { return decodeSignalReport(b).received; }, anyBytes},
    {"service-lbt-command", "service-lbt-answer", 2, false,
     [](const Bytes& b) { return judgeLbtAnswer(b).accepted(); },
     [](const Bytes& b) { return b[0] != 0; }},
    {"service-ir-command", "service-ir-answer", 2, false,
     [](const Bytes& b) { return judgeIrAnswer(b).accepted(); },
     [](const Bytes& b) { return b[0] == 0xFF; }},
    {"service-power-command", "service-power-answer", 3, false,
     [](const Bytes& b) { return judgePowerEntryAnswer(b).accepted(); },
     [](const Bytes& b) { return b[0] == 'P' && (b.size() < 2 || b[1] == 'W'); }},
    {"service-power-store", "service-power-store-answer", 4, false,
     [](const Bytes& b) { return judgePowerStoreAnswer(b).accepted(); }, anyBytes},
};

// For service-power-command (size 3), three bytes go to whole. Two bytes "PW" pass start and give
// "service-power-answer (short: 2 of 3)". Four bytes give unknown. For orLonger forms, any length
// above size is judged as a whole answer.
std::string answerKind(const Bytes& b, const std::string& lastSentKind) {
    if (b.empty()) return kUnknown;
    const auto form = std::find_if(std::begin(kAnswers), std::end(kAnswers),
                                   [&](const AnswerForm& f) { return f.request == lastSentKind; });
    if (form == std::end(kAnswers)) return kUnknown;
    const std::size_t n = b.size();
    if (n == form->size || (form->orLonger && n > form->size))
        return form->whole(b) ? std::string(form->answer) : kUnknown;
    if (n > form->size || !form->start(b)) return kUnknown;
    return std::string(form->answer) + " (short: " + std::to_string(n) + " of " +
           std::to_string(form->size) + ")";
}

/// The text with tabs and line ends made blanks: it stays inside its column.
std::string oneColumn(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

/// Milliseconds with three decimals and a point, whatever the locale.
std::string millisText(double ms) {
    // Rounds to whole microseconds and sets negative and non-finite values to 0. For example
    // 12.3456 ms gives 12346 µs, printed "12.346". The text is built from integers, so no locale
    // decimal mark can appear.
    const long long micros = std::isfinite(ms) ? std::max(0LL, std::llround(ms * 1000.0)) : 0;
    std::string frac = std::to_string(micros % 1000);
    // Pads the fraction to three digits: 5 µs becomes "0.005".
    frac.insert(0, 3 - frac.size(), '0');
    return std::to_string(micros / 1000) + "." + frac;
}

std::string spacedHex(const Bytes& bytes) {
    // Upper-case hex pairs separated by single blanks: {0x0A, 0xFF} gives "0A FF".
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

TraceClock steadyClockFromNow() {
    // Times are counted from the moment the trace is made, on the monotonic clock, in fractional
    // milliseconds.
    const auto start = std::chrono::steady_clock::now();
    return [start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
}

} // namespace

const char* traceDirectionMark(TraceDirection direction) {
    switch (direction) {
    case TraceDirection::ToModem: return "->";
    case TraceDirection::FromModem: return "<-";
    case TraceDirection::Note: break;
    }
    return "--";
}

std::string frameKind(TraceDirection direction, const Bytes& bytes,
                      const std::string& lastSentKind) {
    switch (direction) {
    case TraceDirection::ToModem: return sentKind(bytes);
    case TraceDirection::FromModem: return answerKind(bytes, lastSentKind);
    case TraceDirection::Note: break;
    }
    return "note";
}

std::string formatTraceEntry(const TraceEntry& entry) {
    // Builds six tab-separated columns: time, line, direction mark, kind, byte count and the bytes
    // in hex. A note shows a count of 0 and its text in place of the bytes.
    const bool note = entry.direction == TraceDirection::Note;
    std::string out = millisText(entry.timeMs);
    out += '\t';
    out += oneColumn(entry.line);
    out += '\t';
    out += traceDirectionMark(entry.direction);
    out += '\t';
    out += oneColumn(entry.kind);
    out += '\t';
    out += note ? "0" : std::to_string(entry.bytes.size());
    out += '\t';
    out += note ? oneColumn(entry.note) : spacedHex(entry.bytes);
    return out;
}

// The header is written and flushed at once, so the output holds it even if no entry follows.
ProtocolTrace::ProtocolTrace(std::ostream& out, TraceClock clock)
    : clock_(clock ? std::move(clock) : steadyClockFromNow()), out_(&out) {
    *out_ << kTraceHeader << '\n' << std::flush;
}

ProtocolTrace::ProtocolTrace(const std::string& path, TraceClock clock)
    : clock_(clock ? std::move(clock) : steadyClockFromNow()),
      file_(path, std::ios::out | std::ios::trunc | std::ios::binary) {
    // When the file cannot be opened, out_ is left unset, so nothing is written to a stream and
    // isOpen reports false unless a sink is set later.
    if (!file_) return;
    out_ = &file_;
    *out_ << kTraceHeader << '\n' << std::flush;
}

ProtocolTrace::ProtocolTrace(TraceLineSink sink, TraceClock clock)
    : clock_(clock ? std::move(clock) : steadyClockFromNow()), sink_(std::move(sink)) {}

bool ProtocolTrace::isOpen() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return out_ != nullptr || static_cast<bool>(sink_);
}

// The clock is called under the mutex, so a clock that is not thread-safe is still read by one
// thread at a time.
double ProtocolTrace::nowMs() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return clock_();
}

void ProtocolTrace::write(const TraceEntry& entry) {
    // Formatting happens outside the lock, so only the output itself is serialised. Each line is
    // flushed at once.
    const std::string text = formatTraceEntry(entry);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (out_) *out_ << text << '\n' << std::flush;
    if (sink_) sink_(text);
}

void ProtocolTrace::setLineSink(TraceLineSink sink) {
    // The sink is replaced under the same mutex that write holds, so a write sees either the old
    // sink or the new one.
    const std::lock_guard<std::mutex> lock(mutex_);
    sink_ = std::move(sink);
}

} // namespace telim
