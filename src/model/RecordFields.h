#pragma once
// The fields of a channel record: where each lives (byte 1..24) and which bits of that
// byte it takes. The table binding of the main window, the configuration report, the
// default records and the file and JSON output all read and write fields through these
// declarations; no other code knows a field's bit positions.
#include "model/ChannelRecord.h"

#include <cstdint>

namespace telim {

struct RecordField {
    int byte;          ///< 1..24
    std::uint8_t mask; ///< the field's bits, in place

    /// The lowest bit of the mask.
    constexpr int shift() const {
        int s = 0;
        while (s < 8 && ((mask >> s) & 1) == 0)
            ++s;
        return s;
    }
    /// The field's value, shifted down.
    int get(const ChannelRecord& rec) const { return (rec.byte(byte) & mask) >> shift(); }
    /// True when any of the field's bits is set (for one-bit fields: the flag).
    bool on(const ChannelRecord& rec) const { return (rec.byte(byte) & mask) != 0; }
    /// Stores `value` in the field; the byte's other bits are kept.
    void set(ChannelRecord& rec, int value) const {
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
inline constexpr RecordField kSysCode{10, 0xFF};
inline constexpr RecordField kItsAdr{11, 0xFF};
inline constexpr RecordField kTarAdr{12, 0xFF};
inline constexpr RecordField kDigAdr{13, 0xFF};
inline constexpr RecordField kBaud{14, 0x0F};   ///< baud-rate code
inline constexpr RecordField kParity{14, 0xF0}; ///< parity code
// Byte 17: the radio options, one per bit.
inline constexpr RecordField kBroad{17, 0x01};
inline constexpr RecordField kAck{17, 0x02};
inline constexpr RecordField kEcho{17, 0x04};
inline constexpr RecordField kNak2Dte{17, 0x08};
inline constexpr RecordField kAdd2Dte{17, 0x10};
inline constexpr RecordField kRxAddForTx{17, 0x20};
inline constexpr RecordField kAddFromDte{17, 0x40};
inline constexpr RecordField kCts485{17, 0x80};
// Byte 18: power code and line options.
inline constexpr RecordField kPower{18, 0x03};
inline constexpr RecordField kLbt{18, 0x04};
inline constexpr RecordField kRtcUpd{18, 0x08};
inline constexpr RecordField kRt485{18, 0x10};
inline constexpr RecordField kTimeDtx{19, 0xFF};
inline constexpr RecordField kRepeat{20, 0xFF};
inline constexpr RecordField kPwSavOff{21, 0xFF};
inline constexpr RecordField kPwSava{22, 0xFF};
} // namespace field

} // namespace telim
