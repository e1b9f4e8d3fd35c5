#pragma once
// The fields of a channel record: where each lives (byte 1..24) and which bits of that
// byte it takes, or which run of whole bytes (low byte first). The channel schema
// (ChannelSchema.h) lists them with their names, controls and codecs; every other layer
// reads and writes a record through these declarations and knows no byte number.
#include "model/ChannelRecord.h"
#include "model/ChannelTable.h"

#include <algorithm>
#include <cstdint>

namespace telim {

struct RecordField {
    int byte;          ///< 1..24: the field's (first) byte
    std::uint8_t mask; ///< the field's bits, in place (0xFF for a run of whole bytes)
    int width = 1;     ///< bytes taken: more than one for a value stored low byte first

    /// The lowest bit of the mask.
    constexpr int shift() const {
        int s = 0;
        while (s < 8 && ((mask >> s) & 1) == 0)
            ++s;
        return s;
    }
    /// The field's value, shifted down (a run of bytes: low byte first).
    int get(const ChannelRecord& rec) const { return getIn(rec.raw().data()); }
    /// The same from a record's 24 bytes in a buffer (`record` points at its byte 1).
    int getIn(const std::uint8_t* record) const {
        if (width > 1) {
            int value = 0;
            for (int k = width - 1; k >= 0; --k)
                value = value * 256 + record[byte - 1 + k];
            return value;
        }
        return (record[byte - 1] & mask) >> shift();
    }
    /// Stores `value` in the field of a record's 24 bytes in a buffer (`record` points at its
    /// byte 1), as set does.
    void setIn(std::uint8_t* record, int value) const {
        ChannelRecord rec;
        std::copy(record, record + ChannelRecord::kSize, rec.raw().begin());
        set(rec, value);
        std::copy(rec.raw().begin(), rec.raw().end(), record);
    }
    /// True when any of the field's bits is set (for one-bit fields: the flag).
    bool on(const ChannelRecord& rec) const { return get(rec) != 0; }
    /// Stores `value` in the field; the byte's other bits are kept (a run of bytes takes
    /// the value's low `width` bytes).
    void set(ChannelRecord& rec, int value) const {
        if (width > 1) {
            for (int k = 0; k < width; ++k, value /= 256)
                rec.byte(byte + k) = static_cast<std::uint8_t>(value % 256);
            return;
        }
        const int placed = (value << shift()) & mask;
        rec.byte(byte) = static_cast<std::uint8_t>((rec.byte(byte) & ~mask) | placed);
    }
    void setOn(ChannelRecord& rec, bool on) const { set(rec, on ? mask >> shift() : 0); }
    /// True when channel index `c`'s bit of the field is set (the active-channel mask).
    bool bitOf(const ChannelRecord& rec, int c) const { return ((get(rec) >> c) & 1) != 0; }
};

namespace field {
inline constexpr RecordField kHeader{1, 0xFF};         ///< sub-band * 16 + channel index
inline constexpr RecordField kDigRepeat{2, 0x7F};      ///< digital-input repeat time
inline constexpr RecordField kSpacing25{2, 0x80};      ///< 25 kHz spacing (first record)
inline constexpr RecordField kActiveChannels{3, 0x7F}; ///< bit n: channel n active (first record)
inline constexpr RecordField kSecondFamily{3, 0x80};   ///< second family (first record)
inline constexpr RecordField kRxWord{4, 0xFF, 3}; ///< receive synthesizer word N, F low, F high
inline constexpr RecordField kTxWord{7, 0xFF, 3}; ///< transmit synthesizer word
inline constexpr RecordField kSysCode{10, 0xFF};
inline constexpr RecordField kItsAdr{11, 0xFF};
inline constexpr RecordField kTarAdr{12, 0xFF};
inline constexpr RecordField kDigAdr{13, 0xFF};
inline constexpr RecordField kBaud{14, 0x0F};             ///< baud-rate code
inline constexpr RecordField kParity{14, 0xF0};           ///< parity code
inline constexpr RecordField kPwSavOffTicks{15, 0xFF, 2}; ///< power-save off time in bit ticks
// Byte 17: the radio options, one per bit.
inline constexpr RecordField kBroad{17, 0x01};
inline constexpr RecordField kAck{17, 0x02};
inline constexpr RecordField kEcho{17, 0x04};
inline constexpr RecordField kNak2Dte{17, 0x08};
inline constexpr RecordField kAdd2Dte{17, 0x10};
inline constexpr RecordField kRxAddForTx{17, 0x20};
inline constexpr RecordField kAddFromDte{17, 0x40};
inline constexpr RecordField kCts485{17, 0x80};
// Byte 18: power code and line options; bits 5-7 are kept as they are.
inline constexpr RecordField kPower{18, 0x03};
inline constexpr RecordField kLbt{18, 0x04};
inline constexpr RecordField kRtcUpd{18, 0x08};
inline constexpr RecordField kRt485{18, 0x10};
inline constexpr RecordField kSpare18{18, 0xE0};
inline constexpr RecordField kTimeDtx{19, 0xFF};
inline constexpr RecordField kRepeat{20, 0xFF};
inline constexpr RecordField kPwSavOff{21, 0xFF};
inline constexpr RecordField kPwSava{22, 0xFF};
inline constexpr RecordField kChecksum{23, 0xFF, 2}; ///< sum of bytes 1-22, low byte first
/// Bytes 1-22, whose sum the checksum holds.
inline constexpr int kSummedBytes = kChecksum.byte - 1;
} // namespace field

/// Spoils a record's checksum in a buffer (`record` points at its byte 1): its low byte one
/// more, as a line error that hits it would.
inline void spoilChecksumIn(std::uint8_t* record) {
    const int sum = field::kChecksum.getIn(record);
    field::kChecksum.setIn(record, (sum & 0xFF00) | ((sum + 1) & 0xFF));
}

/// Copies what a channel holds of its own, bytes 2-22 (all but the header and the
/// checksum), from `from` into `to`.
inline void copyChannelSettings(const ChannelRecord& from, ChannelRecord& to) {
    std::copy(from.raw().begin() + field::kHeader.byte, from.raw().begin() + field::kSummedBytes,
              to.raw().begin() + field::kHeader.byte);
}

/// The channel index (0..5) a modem answers on: the first channel of the active mask in
/// `first` (channel index 0's record), or 0 when none is active.
inline int mainChannelIndex(const ChannelRecord& first) {
    const int active = field::kActiveChannels.get(first);
    for (int c = 0; c < ChannelTable::kChannels; ++c)
        if (active & (1 << c)) return c;
    return 0;
}

/// The sub-band a record's header names (the header is sub-band * 16 + channel index).
inline int headerSubBand(const ChannelRecord& rec) {
    return field::kHeader.get(rec) >> 4;
}

} // namespace telim
