/*
 * Simulates a radio frame reaching a remote modem and builds that remote's answer. relay checks
 * the digipeaters, the target address, its system code and a loss draw in that order, then picks
 * the answer by frame type and payload, applies the faults acting on it, and times it. The
 * read-command byte decides which payload counts as a remote read.
 */
#include "sim/AirLink.h"

#include "device/ConfigurationImage.h"
#include "device/LinkTestFrame.h"
#include "model/Numbers.h"
#include "model/RecordFields.h"

#include <algorithm>
#include <cstdio>

namespace telim {

namespace {

// Scales a 32-bit draw to [0, 1) and compares it with the share; shares at or below 0 never hit
// and at or above 1 always do, without advancing rng.
bool chance(std::mt19937& rng, double share) {
    if (share <= 0.0) return false;
    if (share >= 1.0) return true;
    return static_cast<double>(rng()) / 4294967296.0 < share;
}

// Adds Gaussian noise with standard deviation noiseDb; a zero or negative spread returns the level
// unchanged and leaves rng untouched.
double noisy(double dbm, double noiseDb, std::mt19937& rng) {
    if (noiseDb <= 0.0) return dbm;
    return dbm + std::normal_distribution<double>(0.0, noiseDb)(rng);
}

std::string dbmText(double dbm) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f dBm", dbm);
    return buf;
}

// A 48-byte payload that is the remote read command of some byte: that byte.
std::optional<std::uint8_t> readCommandByteOf(const Bytes& payload) {
    // The candidate byte comes from the payload itself, so a read command of any byte is
    // recognised; relay compares it with readByte_ and reports a mismatch.
    if (payload.size() != 48 || payload != remoteReadCommand(payload[0])) return std::nullopt;
    return payload[0];
}

} // namespace

// Addresses stay unique, and a refused remote leaves the list unchanged. push_back may reallocate
// the vector, so pointers from remote() or find() must not be kept across it.
bool AirLink::addRemote(const RemoteModem& remote, std::string* error) {
    if (find(remote.address())) {
        if (error)
            *error = "two remote modems with the address " + std::to_string(remote.address());
        return false;
    }
    remotes_.push_back(remote);
    return true;
}

const RemoteModem* AirLink::remote(std::uint8_t address) const {
    for (const auto& r : remotes_)
        if (r.address() == address) return &r;
    return nullptr;
}

RemoteModem* AirLink::find(std::uint8_t address) {
    for (auto& r : remotes_)
        if (r.address() == address) return &r;
    return nullptr;
}

// At 12.5 kHz a 48-byte frame gives 209 * 63 / 100 = 131, plus 15, so 146 ms. Capping the length
// at 2^20 bytes keeps the product and the int result in range.
int AirLink::airTimeMs(std::size_t length, bool spacing25) {
    // tb in hundredths of a ms, so that 2.09 * 25 floors to 52 as the decimal numbers do.
    const std::uint64_t tb100 = spacing25 ? 105 : 209;
    const std::uint64_t ms = tb100 * (std::min<std::uint64_t>(length, 1u << 20) + 15) / 100 + 15;
    return static_cast<int>(ms);
}

std::uint8_t AirLink::otherAddress(std::uint8_t address) {
    // 254 and 255 both map to 1, so the result is never 0 and never the input.
    return static_cast<std::uint8_t>(address >= 254 ? 1 : address + 1);
}

std::optional<AirLink::Answer> AirLink::relay(const RadioFrame& frame, std::size_t frameSize,
                                              const Conditions& conditions, const FaultSet& faults,
                                              int jitterMs, std::mt19937& rng, SimLog& log) {
    const std::string target = std::to_string(frame.target);
    // One missing digipeater loses the whole frame before the target is even looked up.
    for (std::uint8_t d : frame.digipeaters) {
        if (digipeaters_.count(d) == 0) {
            log.trace("no digipeater " + std::to_string(d) + " on the air: the frame is lost");
            return std::nullopt;
        }
    }
    RemoteModem* remote = find(frame.target);
    if (!remote) {
        log.trace("no remote modem " + target + " on the air: the frame is lost");
        return std::nullopt;
    }
    if (remote->systemCode() != frame.system) {
        log.trace("remote " + target + " listens to system code " +
                  std::to_string(remote->systemCode()) + ", the frame carries " +
                  std::to_string(frame.system) + ": not for it");
        return std::nullopt;
    }
    const RemoteModemSetup& remoteSetup = remote->setup();
    // First of two loss draws with the same share: this one for the frame going out, the one at
    // the end for the answer coming back.
    if (chance(rng, remoteSetup.lossRate)) {
        log.trace("the frame to remote " + target + " is lost on the air");
        return std::nullopt;
    }

    Answer a;
    // Only simulator faults scoped to remote exchanges are taken; the remote's own faults are then
    // added over them with their settings.
    a.faults = faults.forExchange(ExchangeKind::Remote);
    a.faults.merge(remoteSetup.faults);
    // Garbage keeps every byte-level fault below from being applied.
    const bool garbage = a.faults.has(Fault::Garbage);
    const int hops = static_cast<int>(frame.digipeaters.size()) + 1;
    const int digis = hops - 1;
    const int sleepMs = 10 * remoteSetup.pwSavOff;
    // The link test's answers come at 40-70 % of the utility's cycle time.
    auto linkTestDelay = [&](int cycleMs) {
        // With a 2000 ms cycle and a draw of one half, share is 0.55 and the delay 1100 ms, unless
        // the air needs longer.
        const double share = 0.4 + 0.3 * static_cast<double>(rng()) / 4294967296.0;
        const int air = hops * (airTimeMs(frameSize, conditions.spacing25) +
                                airTimeMs(a.bytes.size(), conditions.spacing25)) +
                        sleepMs;
        return std::max(static_cast<int>(roundHalfEven(share * cycleMs)), air);
    };
    auto configDelay = [&]() {
        return hops * (airTimeMs(frameSize, conditions.spacing25) +
                       airTimeMs(a.bytes.size(), conditions.spacing25)) +
               sleepMs + std::max(jitterMs, 0);
    };

    // Each RSSI gets its own noise draw; the local one falls back to the remote's nominal level
    // when none is set.
    if (frame.type == RadioFrame::kSignalType) {
        const double remoteDbm = noisy(remoteSetup.rssiDbm, remoteSetup.noiseDb, rng);
        const double localDbm =
            noisy(remoteSetup.localRssiDbm.value_or(remoteSetup.rssiDbm), remoteSetup.noiseDb, rng);
        a.bytes = remote->signalAnswer(remoteDbm, localDbm);
        a.what = "remote " + target + "'s signal report (remote " + dbmText(remoteDbm) +
                 ", local " + dbmText(localDbm) + ", battery " + std::to_string(a.bytes[2]) + ")";
        a.delayMs =
            linkTestDelay(ltTimeoutRssi(digis, conditions.spacing25, conditions.powerSaveOff));
    } else if (readCommandByteOf(frame.payload) == readByte_) {
        a.bytes = remote->readAnswer();
        a.what = "remote " + target + "'s answer to the remote read";
        if (!garbage && a.faults.has(Fault::BadChecksum)) {
            // The last record's checksum is off by one: the image must be refused.
            spoilChecksumIn(a.bytes.data() + 1 + ChannelRecord::kSize * 5);
            a.notes += " bad-checksum";
        }
        if (!garbage && a.faults.has(Fault::WrongBand)) {
            // The image says sub-band 15; record 0's checksum follows the change.
            std::uint8_t* first = a.bytes.data() + 1;
            // Sets the header's high nibble to F and keeps the low one; recomputing the checksum
            // leaves the band as the only thing wrong.
            field::kHeader.setIn(first, 0xF0 | (field::kHeader.getIn(first) & 0x0F));
            field::kChecksum.setIn(first, recordChecksum(first));
            a.notes += " wrong-band";
        }
        a.delayMs = configDelay();
    } else if (frame.payload.size() == kImageSize) {
        const RemoteModem::WriteOutcome w = remote->write(frame.payload);
        switch (w.kind) {
        case RemoteModem::WriteOutcome::Kind::BadChecksum:
            log.report("remote " + target + ": image with a wrong checksum in channel " +
                       std::to_string(w.badChannel + 1) + ": nothing stored, no answer");
            // The return skips the answer-side faults and the second loss draw.
            return std::nullopt;
        case RemoteModem::WriteOutcome::Kind::OtherVariant:
            log.trace("remote " + target + " (sub-band " + std::to_string(remote->subBand()) +
                      ") refuses an image of sub-band " + std::to_string(w.imageSubBand) +
                      ": another variant, nothing stored");
            // The refusal still goes back as an answer, though nothing was stored.
            break;
        case RemoteModem::WriteOutcome::Kind::Stored:
            log.trace("remote " + target + " stored the image");
            break;
        }
        a.bytes = w.answer;
        a.what = "remote " + target + "'s answer to the remote write";
        if (!garbage && a.faults.has(Fault::WrongEcho) && a.bytes.size() >= 7) {
            a.bytes[6] ^= 0x01; // byte 6 of record 0
            a.notes += " wrong-echo";
        }
        if (!garbage && a.faults.has(Fault::WrongBand) &&
            w.kind == RemoteModem::WriteOutcome::Kind::Stored) {
            // Appends one byte after a stored write, giving the answer the length of another
            // variant's refusal.
            a.bytes.push_back(
                static_cast<std::uint8_t>(field::kHeader.get(remote->configuration().channel(0))));
            a.notes += " wrong-band";
        }
        a.delayMs = configDelay();
    } else {
        if (const auto other = readCommandByteOf(frame.payload))
            log.report("remote " + target + ": a remote read command of byte " + hex2(*other) +
                       ", but the remote read byte is " + hex2(readByte_) +
                       " (--remote-read-byte): taken as a text and echoed");
        a.bytes = remote->textAnswer(frame.payload);
        a.what = "remote " + target + "'s echo of the text";
        if (!garbage && a.faults.has(Fault::WrongEcho)) {
            // Flips the last byte when text follows the address; with the address alone a '?' is
            // appended so the echo still differs.
            if (a.bytes.size() > 1) a.bytes.back() ^= 0x01;
            else a.bytes.push_back('?');
            a.notes += " wrong-echo";
        }
        a.delayMs = linkTestDelay(
            ltTimeoutText(static_cast<int>(std::min<std::size_t>(frameSize, 1u << 20)), digis,
                          conditions.spacing25, conditions.powerSaveOff));
    }
    if (!garbage && a.faults.has(Fault::WrongSender)) {
        a.bytes[0] = otherAddress(a.bytes[0]);
        a.notes += " wrong-sender";
    }
    if (chance(rng, remoteSetup.lossRate)) {
        log.trace(a.what + " is lost on the air");
        return std::nullopt;
    }
    return a;
}

} // namespace telim
