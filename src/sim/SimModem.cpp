/*
 * Simulates the modem's serial side: feed() appends incoming bytes to rx_, and processInput() cuts
 * frames off its front by their first byte (or, outside configuration mode, by a radio type in the
 * second byte), waiting for more bytes until the idle gap says the line went quiet. Each on…Frame
 * handler checks its frame, writes trace lines and reports through log_, and in configuration mode
 * calls answer(), which alters the content for the faults of that exchange and passes it to
 * send(). send() applies the line faults and the delay and queues an Outgoing in out_, which
 * poll() releases byte by byte as byteDue() allows. Delays, drops and garbage all draw from rng_
 * in call order, so the same seed and the same inputs at the same times give the same answers.
 */
#include "sim/SimModem.h"

#include "device/ConfigModeFrame.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace telim {

namespace {

// Masks to 16 bits before printing, so 0x12345 shows as "0x2345".
std::string hex4(unsigned value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", value & 0xFFFFu);
    return buf;
}

// plural(1, "byte", "bytes") gives "1 byte"; 0 and 2 take the plural word.
std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Unknown runs are shown with at most this many bytes.
constexpr std::size_t kShownBytes = 32;

// A run of 40 bytes shows the hex of its first 32 followed by "...".
std::string shownHex(const Bytes& bytes) {
    if (bytes.size() <= kShownBytes) return hexUpper(bytes);
    return hexUpper(Bytes(bytes.begin(), bytes.begin() + kShownBytes)) + "...";
}

// Recomputes the checksum field of record `record` (counted from 0) in place, so a record whose
// bytes were changed on purpose still passes the checksum test.
void fixRecordChecksum(Bytes& image, std::size_t record) {
    std::uint8_t* r = image.data() + ChannelRecord::kSize * record;
    field::kChecksum.setIn(r, recordChecksum(r));
}

bool recordChecksumSound(const std::uint8_t* record) {
    return recordChecksum(record) == field::kChecksum.getIn(record);
}

} // namespace

// Starts from the given table, sub-band and family; only timing_ is adjusted afterwards.
SimModem::SimModem(const StartConfiguration& start, SimTiming timing, FaultSet faults,
                   std::uint32_t seed)
    : table_(start.table), subBand_(start.subBand), secondFamily_(start.secondFamily),
      timing_(timing), faults_(faults), rng_(seed) {
    // Keeps drawDelay()'s span non-negative (min -5, max -10 becomes 0 and 0), and a gap of at
    // least 1 ms, since with 0 every input would count as ended at the moment it arrived.
    if (timing_.delayMinMs < 0) timing_.delayMinMs = 0;
    if (timing_.delayMaxMs < timing_.delayMinMs) timing_.delayMaxMs = timing_.delayMinMs;
    if (timing_.idleGapMs < 1) timing_.idleGapMs = 1;
}

// Empty input changes nothing, not even lastRxMs_.
void SimModem::feed(const Bytes& bytes, std::int64_t nowMs) {
    if (bytes.empty()) return;
    stream_.inputSeen(nowMs);
    // Input left over from before a silence is a frame of its own.
    if (!rx_.empty() && nowMs - lastRxMs_ >= timing_.idleGapMs) processInput(nowMs, true);
    // Processed with idle false: complete frames are handled at once, incomplete ones wait in rx_.
    rx_.insert(rx_.end(), bytes.begin(), bytes.end());
    lastRxMs_ = nowMs;
    processInput(nowMs, false);
}

// Ends leftover input first when the idle gap has passed, so its answer can be queued before
// releasing bytes.
Bytes SimModem::poll(std::int64_t nowMs) {
    if (!rx_.empty()) processInput(nowMs, nowMs - lastRxMs_ >= timing_.idleGapMs);
    Bytes out;
    while (!out_.empty()) {
        Outgoing& o = out_.front();
        // Answers go out strictly in queue order; the inner loop releases the front answer's bytes
        // whose due time has come.
        while (o.sent < o.bytes.size() && byteDue(o, o.sent) <= nowMs)
            out.push_back(o.bytes[o.sent++]);
        // An answer with no bytes still holds the queue until its startMs.
        if (o.sent < o.bytes.size() || o.startMs > nowMs) break;
        const bool hangup = o.hangupAfter;
        const std::size_t sent = o.sent;
        out_.pop_front();
        // The hangup fault ends the line after this answer's bytes: later queued answers are
        // dropped with the rest of the line state, and no stream character follows.
        if (hangup) {
            trace("fault hangup: the line goes dead after " + plural(sent, "byte", "bytes"));
            hangup_ = true;
            dropLineState();
            return out;
        }
    }
    // The stream's characters never cut into an answer.
    if (out_.empty())
        if (const auto c = stream_.poll(nowMs)) out.push_back(*c);
    return out;
}

// Earliest of the idle deadline of pending input and the front answer's next byte. Example: last
// input at 100 ms, gap 20, next byte due at 115 gives 115. The stream counts only while no answer
// is queued.
std::optional<std::int64_t> SimModem::nextEventMs() const {
    std::optional<std::int64_t> next;
    if (!rx_.empty()) next = lastRxMs_ + timing_.idleGapMs;
    std::optional<std::int64_t> due;
    if (!out_.empty()) {
        const Outgoing& o = out_.front();
        due = o.sent < o.bytes.size() ? byteDue(o, o.sent) : o.startMs;
    } else {
        due = stream_.nextEventMs();
    }
    if (due) next = next ? std::min(*next, *due) : *due;
    return next;
}

// Traces only when something was in progress, but always drops the line state.
void SimModem::lineClosed() {
    if (configMode_ || !rx_.empty() || !out_.empty())
        trace(configMode_ ? "line closed: configuration mode left" : "line closed");
    dropLineState();
}

void SimModem::lineOpened(std::int64_t nowMs) {
    lineOpen_ = true;
    stream_.start(nowMs);
    // The trace appears only when the stream actually runs, which depends on the text set by
    // setStream().
    if (stream_.running()) trace("line opened: the character stream starts");
}

bool SimModem::addRemote(const RemoteModemSetup& setup, std::string* error) {
    // A remote without its own system code takes the one stored in this modem's first record.
    return air_.addRemote(
        RemoteModem(setup, setup.systemCode.value_or(field::kSysCode.get(table_.channel(0))),
                    setup.subBand.value_or(subBand_)),
        error);
}

AirLink::Conditions SimModem::airConditions() const {
    AirLink::Conditions c;
    // Both conditions come from the first record alone.
    c.spacing25 = field::kSpacing25.on(table_.channel(0));
    c.powerSaveOff = field::kPwSavOff.get(table_.channel(0));
    return c;
}

// Reading clears the flag, so each hangup is seen once.
bool SimModem::takeHangup() {
    return std::exchange(hangup_, false);
}

std::vector<std::string> SimModem::takeReports() {
    return log_.takeReports();
}

std::vector<std::string> SimModem::takeTrace() {
    return log_.takeTrace();
}

// A wrong length is the only problem given, since every later check reads fixed offsets.
std::vector<std::string> SimModem::configFrameProblems(const Bytes& frame) {
    std::vector<std::string> problems;
    if (frame.size() != kConfigFrameSize) {
        problems.push_back("configuration-mode frame of " + plural(frame.size(), "byte", "bytes") +
                           ", expected 48: " + shownHex(frame));
        return problems;
    }
    // The 48 bytes are two equal 24-byte blocks; only the first mismatch is reported, with 1-based
    // position, e.g. "at byte 25" when byte 25 differs from byte 1.
    const std::size_t half = kConfigFrameSize / 2;
    for (std::size_t i = 0; i < half; ++i) {
        if (frame[i] != frame[half + i]) {
            problems.push_back("configuration-mode frame: the second block differs from the "
                               "first at byte " +
                               std::to_string(half + i + 1) + " (" + hex2(frame[half + i]) +
                               ", expected " + hex2(frame[i]) + ")");
            break;
        }
    }
    // Each block is 22 command bytes and 2 checksum bytes; the checks below read the first block
    // only.
    const std::size_t textSize = half - 2;
    const Bytes expected = configModeFrame();
    if (!std::equal(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(textSize),
                    expected.begin()))
        problems.push_back("configuration-mode frame: unknown command \"" +
                           printable(frame, 0, textSize) + "\"");
    // Both checksum bytes must equal the pair configModeChecksum() derives from the sum of the 22
    // command bytes.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < textSize; ++i)
        sum += frame[i];
    const auto check = configModeChecksum(sum);
    if (frame[textSize] != check[0] || frame[textSize + 1] != check[1])
        problems.push_back("configuration-mode frame: checksum bytes " + hex2(frame[textSize]) +
                           " " + hex2(frame[textSize + 1]) + ", expected " + hex2(check[0]) + " " +
                           hex2(check[1]));
    return problems;
}

std::vector<std::string> SimModem::writeFrameProblems(const Bytes& frame) {
    std::vector<std::string> problems;
    // A frame of wrong size or first byte yields that one problem and no record checks.
    if (frame.size() != kWriteFrameSize || frame[0] != kWriteCommandByte) {
        problems.push_back("write frame of " + plural(frame.size(), "byte", "bytes") +
                           ", expected 0x90 and 144 image bytes");
        return problems;
    }
    // Records start after the command byte; every unsound record is reported, numbered from 1.
    for (std::size_t c = 0; c < static_cast<std::size_t>(ChannelTable::kChannels); ++c) {
        const std::uint8_t* r = frame.data() + 1 + ChannelRecord::kSize * c;
        if (recordChecksumSound(r)) continue;
        problems.push_back("write frame: channel " + std::to_string(c + 1) + " has checksum " +
                           hex4(static_cast<unsigned>(field::kChecksum.getIn(r))) +
                           " in bytes 23-24, but its bytes 1-22 add up to " +
                           hex4(recordChecksum(r)));
    }
    return problems;
}

int SimModem::otherVariantSubBand(int subBand) {
    // Sub-bands of variant 1 give 2; any other gives 1.
    return subBandToVariant(subBand) == 1 ? 2 : 1;
}

// Loops until rx_ is empty or the front frame must wait for more bytes; idle true means the line
// has been quiet for the gap, so incomplete frames are ended.
void SimModem::processInput(std::int64_t nowMs, bool idle) {
    while (!rx_.empty()) {
        const std::uint8_t first = rx_[0];
        if (!configMode_) {
            // A radio frame is told by its second byte, and ends with a silence.
            if (rx_.size() < 2 && !idle) return;
            if (rx_.size() >= 2 && RadioFrame::isRadioType(rx_[1])) {
                // A radio frame is everything buffered at the silence, or the first 4096 bytes if
                // it grows that long first; its end time is that of its last byte.
                if (!idle && rx_.size() < kMaxUnknownRun) return;
                onRadioFrame(take(std::min(rx_.size(), kMaxUnknownRun)), lastRxMs_);
                continue;
            }
        }
        // Counts leading bytes of value 3, at most four.
        if (first == kReadCommandByte) {
            std::size_t n = 0;
            while (n < rx_.size() && n < kReadCommandSize && rx_[n] == kReadCommandByte)
                ++n;
            if (n == kReadCommandSize) {
                take(n);
                onReadCommand(nowMs);
            } else if (n < rx_.size() || idle) {
                report("read command cut short: " + std::to_string(n) + " of 4 bytes of value 3");
                take(n);
            } else {
                return;
            }
        } else if (first == kWriteCommandByte) {
            // Exactly 145 bytes are taken; extra bytes stay for the next frame.
            if (rx_.size() >= kWriteFrameSize) {
                onWriteFrame(take(kWriteFrameSize), nowMs);
            } else if (idle) {
                // A short frame always fails the length test, so the first problem exists and is
                // the length message.
                report(writeFrameProblems(take(rx_.size())).front());
            } else {
                return;
            }
        } else if (first == static_cast<std::uint8_t>(kConfigModeCommand[0])) {
            if (rx_.size() >= kConfigFrameSize) {
                onConfigFrame(take(kConfigFrameSize), nowMs);
            } else if (idle) {
                // An incomplete frame is still judged, so its length problem is reported by
                // onConfigFrame().
                onConfigFrame(take(rx_.size()), nowMs);
            } else {
                return;
            }
        } else if (first == ServiceFunctions::kFramePrefix) {
            if (rx_.size() >= ServiceFunctions::kFrameSize) {
                onServiceFrame(take(ServiceFunctions::kFrameSize), nowMs);
            } else if (idle) {
                onServiceFrame(take(rx_.size()), nowMs);
            } else {
                return;
            }
        } else if (first >= 'a' && first <= 'f') {
            // Power keys are single bytes, handled at once.
            take(1);
            onPowerKey(first, nowMs);
        } else {
            // Not a frame this modem knows: everything up to the next silence.
            if (!idle && rx_.size() < kMaxUnknownRun) return;
            const Bytes run = take(std::min(rx_.size(), kMaxUnknownRun));
            report("unknown frame of " + plural(run.size(), "byte", "bytes") + ": " +
                   shownHex(run));
        }
    }
}

Bytes SimModem::take(std::size_t count) {
    // Clamps count, so it never reads past rx_.
    count = std::min(count, rx_.size());
    Bytes out(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(count));
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(count));
    return out;
}

void SimModem::onConfigFrame(const Bytes& frame, std::int64_t nowMs) {
    trace("received configuration-mode frame (" + plural(frame.size(), "byte", "bytes") +
          "): " + hexUpper(frame));
    const auto problems = configFrameProblems(frame);
    // Any problem means no answer and configuration mode is left as it was.
    if (!problems.empty()) {
        for (const auto& p : problems)
            report(p);
        return;
    }
    if (!configMode_) trace("configuration mode entered");
    configMode_ = true;
    // Sub-band in the high nibble, 6 in the low; sub-band 3 gives 0x36 then 13. A repeated frame
    // is answered each time.
    answer(ExchangeKind::Config,
           {static_cast<std::uint8_t>((subBand_ << 4 | 6) & 0xFF), kTrailerByte}, nowMs);
}

void SimModem::onReadCommand(std::int64_t nowMs) {
    trace("received read command: 03030303");
    if (!configMode_) {
        trace("not in configuration mode: no answer");
        return;
    }
    // The stored records, checksums included, followed by the trailer byte.
    Bytes image = imageBytes(table_);
    image.push_back(kTrailerByte);
    answer(ExchangeKind::Read, std::move(image), nowMs);
}

void SimModem::onWriteFrame(const Bytes& frame, std::int64_t nowMs) {
    trace("received write frame (145 bytes): " + hexUpper(frame));
    // Checksums are judged before configuration mode, so a bad frame is reported even outside it.
    const auto problems = writeFrameProblems(frame);
    if (!problems.empty()) {
        for (const auto& p : problems)
            report(p);
        report("write frame refused: nothing stored, no answer");
        return;
    }
    if (!configMode_) {
        trace("not in configuration mode: nothing stored, no answer");
        return;
    }
    // A careful modem keeps its own configuration when the image is for a modem of another
    // variant or family: it answers with its own band, and the program says they differ.
    const std::uint8_t* image = frame.data() + 1;
    // The high nibble of the image header is its sub-band.
    const int written = field::kHeader.getIn(image) >> 4;
    const bool writtenSecondFamily = field::kSecondFamily.getIn(image) != 0;
    // Refused on a variant mismatch, or when this modem is second-family and the image is not; a
    // second-family image in a first-family modem is stored.
    if (subBandToVariant(written) != subBandToVariant(subBand_) ||
        (secondFamily_ && !writtenSecondFamily)) {
        trace("refused a configuration of sub-band " + std::to_string(written) +
              (writtenSecondFamily ? " (second family)" : "") + ": this modem is of sub-band " +
              std::to_string(subBand_) + (secondFamily_ ? " (second family)" : "") +
              "; nothing stored");
    } else {
        // Records are copied raw, checksums included.
        for (int c = 0; c < ChannelTable::kChannels; ++c)
            std::copy_n(image + ChannelRecord::kSize * c, ChannelRecord::kSize,
                        table_.channel(c).raw().begin());
        ++writesStored_;
    }
    // Acknowledged whether stored or refused; sub-band 2 of the second family gives 0x27.
    const int code = secondFamily_ ? 7 : 6;
    answer(ExchangeKind::Write,
           {static_cast<std::uint8_t>((subBand_ << 4 | code) & 0xFF), kTrailerByte}, nowMs);
}

void SimModem::onServiceFrame(const Bytes& frame, std::int64_t nowMs) {
    trace("received service frame (" + plural(frame.size(), "byte", "bytes") +
          "): " + hexUpper(frame));
    std::vector<std::string> problems;
    const auto command = ServiceFunctions::parseFrame(frame, &problems);
    // Parse problems are reported even when a command was still recognised.
    for (const auto& p : problems)
        report(p);
    if (!command) return;
    if (!configMode_) {
        trace("not in configuration mode: no answer");
        return;
    }
    answer(ExchangeKind::Service, service_.run(*command, log_), nowMs);
}

void SimModem::onPowerKey(std::uint8_t key, std::int64_t nowMs) {
    trace(std::string("received power key \"") + static_cast<char>(key) + "\"");
    if (!configMode_) {
        trace("not in configuration mode: ignored");
        return;
    }
    Bytes reply = service_.key(key, log_);
    // An empty reply from the service functions means no answer.
    if (!reply.empty()) answer(ExchangeKind::Service, std::move(reply), nowMs);
}

void SimModem::onRadioFrame(const Bytes& frame, std::int64_t endMs) {
    trace("received radio frame (" + plural(frame.size(), "byte", "bytes") +
          "): " + shownHex(frame));
    std::string problem;
    const auto parsed = RadioFrame::parse(frame, &problem);
    // A frame that does not parse is reported and goes nowhere.
    if (!parsed) {
        report(problem);
        return;
    }
    trace(std::string(parsed->type == RadioFrame::kSignalType ? "signal-strength request"
                                                              : "data frame") +
          " on the air: system code " + std::to_string(parsed->system) + ", to " + parsed->route() +
          ", " + plural(parsed->payload.size(), "byte", "bytes") + " of payload");
    // The jitter is drawn before relaying, so rng_ draws keep a fixed order.
    const int jitter = drawDelay();
    auto reply = air_.relay(*parsed, frame.size(), airConditions(), faults_, jitter, rng_, log_);
    if (!reply) return;
    // Counted from the frame's last byte, not from when the silence after it was noticed.
    send(reply->faults, reply->what, std::move(reply->bytes), endMs, reply->delayMs,
         std::move(reply->notes));
}

void SimModem::answer(ExchangeKind kind, Bytes bytes, std::int64_t nowMs) {
    const char* frame = kind == ExchangeKind::Config  ? "configuration-mode frame"
                        : kind == ExchangeKind::Read  ? "read command"
                        : kind == ExchangeKind::Write ? "write frame"
                                                      : "service command";
    // Only the faults that apply to this kind of exchange.
    const FaultSet active = faults_.forExchange(kind);
    std::string notes;
    // Content faults are skipped under Garbage, since send() replaces the bytes anyway.
    if (!active.has(Fault::Garbage)) {
        if (kind == ExchangeKind::Read && active.has(Fault::BadChecksum)) {
            // The last record's checksum is off by one: the whole image must be refused.
            bytes[24 * 5 + 22] = static_cast<std::uint8_t>(bytes[24 * 5 + 22] + 1);
            notes += " bad-checksum";
        }
        if (active.has(Fault::WrongBand)) {
            if (kind == ExchangeKind::Read) {
                // High nibble forced to 15, low nibble kept, then the first record's checksum is
                // recomputed so only the band is wrong.
                bytes[0] = static_cast<std::uint8_t>(0xF0 | (bytes[0] & 0x0F));
                fixRecordChecksum(bytes, 0);
                notes += " wrong-band";
            } else if (kind == ExchangeKind::Write) {
                // The acknowledge names another variant's sub-band; configuration-mode answers are
                // not altered.
                bytes[0] = static_cast<std::uint8_t>(otherVariantSubBand(subBand_) << 4 |
                                                     (bytes[0] & 0x0F));
                notes += " wrong-band";
            }
        }
    }
    send(active, "answer to the " + std::string(frame), std::move(bytes), nowMs, std::nullopt,
         std::move(notes));
}

void SimModem::send(const FaultSet& active, const std::string& what, Bytes bytes,
                    std::int64_t baseMs, std::optional<int> delayMs, std::string notes) {
    // Silent and Drop end before anything is queued; the drop draws a random number only when its
    // rate lies strictly between 0 and 1.
    if (active.has(Fault::Silent)) {
        trace("fault silent: no " + what);
        return;
    }
    if (active.has(Fault::Drop) && chance(active.dropRate())) {
        trace("fault drop: " + what + " dropped");
        return;
    }
    if (active.has(Fault::Garbage)) {
        bytes = garbage(bytes.size());
        notes += " garbage";
    }
    if (active.has(Fault::Short)) {
        // Cuts at most the whole answer, so a larger shortBy leaves it empty.
        const auto cut = std::min(bytes.size(), static_cast<std::size_t>(active.shortBy()));
        bytes.resize(bytes.size() - cut);
        notes += " short";
    }
    Outgoing o;
    // Radio replies bring their delay; other answers draw one. Late only lengthens it.
    int delay = delayMs ? *delayMs : drawDelay();
    if (active.has(Fault::Late)) {
        delay = std::max(delay, active.lateMs());
        notes += " late";
    }
    o.startMs = baseMs + delay;
    // A new answer starts no earlier than the last byte of the one queued before, so answers never
    // interleave.
    if (!out_.empty()) o.startMs = std::max(o.startMs, endOf(out_.back()));
    if (active.has(Fault::Hangup)) {
        // Halved after any Short cut, rounding down: 3 bytes become 1.
        bytes.resize(bytes.size() / 2);
        o.hangupAfter = true;
        notes += " hangup";
    }
    o.bytes = std::move(bytes);
    // The delay shown includes any wait behind earlier answers.
    trace(what + " in " + std::to_string(o.startMs - baseMs) + " ms (" +
          plural(o.bytes.size(), "byte", "bytes") + (notes.empty() ? "" : ", faults:" + notes) +
          "): " + hexUpper(o.bytes));
    out_.push_back(std::move(o));
}

Bytes SimModem::garbage(std::size_t size) {
    Bytes out(size);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng_() & 0xFF);
    // Garbage never passes for an answer: no acknowledge code, no sound first record.
    if (size == 2 && ((out[0] & 0x0F) == 6 || (out[0] & 0x0F) == 7)) out[0] ^= 0x08;
    // Only the first 24 bytes are tested and spoiled if their checksum happens to hold.
    if (size >= ChannelRecord::kSize && recordChecksumSound(out.data()))
        spoilChecksumIn(out.data());
    // Nor for a service answer, which ends with a CR.
    if (size >= 2 && size <= 4 && out.back() == kTrailerByte) out.back() ^= 0x01;
    return out;
}

bool SimModem::chance(double share) {
    if (share <= 0.0) return false;
    if (share >= 1.0) return true;
    // Dividing a 32-bit draw by 2^32 gives [0, 1); share 0.25 is true for draws below 2^30.
    return static_cast<double>(rng_()) / 4294967296.0 < share;
}

// Uniform over min..max inclusive; min 10, max 20 gives 10 + draw % 11. No draw is used when min
// equals max.
int SimModem::drawDelay() {
    const auto span = static_cast<std::uint32_t>(timing_.delayMaxMs - timing_.delayMinMs);
    if (span == 0) return timing_.delayMinMs;
    return timing_.delayMinMs + static_cast<int>(rng_() % (span + 1));
}

std::int64_t SimModem::byteDue(const Outgoing& o, std::size_t index) const {
    // Without line-rate pacing every byte is due at the start.
    if (!timing_.lineRate) return o.startMs;
    // Ten bits a byte at 9600 bit/s: byte i has left the modem (i + 1) * 1.0417 ms after start.
    return o.startMs + static_cast<std::int64_t>((index + 1) * 10000 / 9600);
}

std::int64_t SimModem::endOf(const Outgoing& o) const {
    // An empty answer ends at its start.
    if (o.bytes.empty()) return o.startMs;
    return byteDue(o, o.bytes.size() - 1);
}

// Keeps the stored table, writesStored_ and hangup_; everything tied to the open line goes.
void SimModem::dropLineState() {
    configMode_ = false;
    rx_.clear();
    out_.clear();
    service_.leave(log_);
    stream_.stop();
    lineOpen_ = false;
}

} // namespace telim
