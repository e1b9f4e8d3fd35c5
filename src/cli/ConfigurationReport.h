#pragma once
// What `telimctl show` prints about a configuration file: the global values kept in
// channel 1's record, and per channel the frequencies as the window shows them and every
// field's stored value. As JSON, or as tables for the terminal.
#include "cli/JsonText.h"
#include "files/ConfigFileData.h"

#include <array>
#include <iosfwd>
#include <optional>
#include <string>

namespace telim {

/// A frequency as the window shows it ("868.612.50") in hertz (868612500); nullopt for a
/// text that is not one.
std::optional<long long> frequencyHz(const std::string& text);

class ConfigurationReport {
public:
    struct Channel {
        std::string rxFreq, txFreq;
        int sysCode = 0, itsAdr = 0, tarAdr = 0, digAdr = 0;
        int baudCode = 0, parityCode = 0, powerCode = 0;
        std::optional<int> baud;
        std::optional<char> parity, power;
        bool broad = false, ack = false, echo = false, nak2Dte = false, add2Dte = false,
             rxAddForTx = false, addFromDte = false, cts485 = false;
        bool lbt = false, rtcUpd = false, rt485 = false, active = false;
        int timeDtx = 0, repeat = 0, pwSavOff = 0, pwSava = 0, digRepeatT = 0;
    };

    /// Decodes the stored bytes of a configuration file.
    explicit ConfigurationReport(const ConfigFileData& data);

    int subBand() const { return subBand_; }
    int port() const { return port_; }
    /// Bit 7 of channel 1's byte 2: 25 kHz spacing when set.
    bool spacing25() const { return spacing25_; }
    /// Bit 7 of channel 1's byte 3: a modem of the second model family.
    bool secondFamily() const { return secondFamily_; }
    /// Channel index 0..5.
    const Channel& channel(int c) const { return channels_.at(static_cast<std::size_t>(c)); }

    /// One JSON object: subBand, port, spacing25, secondFamily and the six channels (the
    /// frequency texts with their value in hertz, the power-save times with theirs in ms).
    Json json() const;
    /// `json()` with two blanks of indent per level, and a new line.
    void printJson(std::ostream& out) const;

    /// The global values, then the "Basic" and "Advanced" fields as two aligned tables.
    void printTables(std::ostream& out) const;

private:
    int subBand_ = 0;
    int port_ = 0;
    bool spacing25_ = false;
    bool secondFamily_ = false;
    std::array<Channel, 6> channels_{};
};

} // namespace telim
