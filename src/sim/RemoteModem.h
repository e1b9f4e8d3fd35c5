#pragma once
// A remote radio modem reached over the simulated air: its address and system code, its own
// configuration (stored checksums), and what it answers to the frames that reach it. Its
// address, system code and power-save time are those it was made with; a remote write stores
// the image but does not move them.
#include "model/Bytes.h"
#include "model/ChannelTable.h"
#include "sim/RemoteModemSetup.h"

#include <cstdint>

namespace telim {

class RemoteModem {
public:
    /// What became of an image sent to the modem.
    struct WriteOutcome {
        enum class Kind {
            Stored,      ///< stored; the answer is the address and bytes 1-6 of record 0
            BadChecksum, ///< a record's checksum is wrong: nothing stored, no answer
            OtherVariant ///< an image of another variant's sub-band: nothing stored; the
                         ///< answer is the address, bytes 1-6 of the image and one more byte
        };
        Kind kind = Kind::Stored;
        Bytes answer;
        /// BadChecksum: the first channel index whose checksum is wrong.
        int badChannel = -1;
        /// The sub-band the image names (bits 4-7 of its first byte).
        int imageSubBand = 0;
    };

    /// A modem as told by `setup`, listening to `systemCode` with the default configuration of
    /// `subBand` (1..14), in which its system code, own address and power-save off time are
    /// written.
    RemoteModem(const RemoteModemSetup& setup, int systemCode, int subBand);

    /// Its address.
    std::uint8_t address() const { return address_; }
    /// The system code it listens to.
    std::uint8_t systemCode() const { return systemCode_; }
    /// The sub-band it is built for.
    int subBand() const { return subBand_; }
    /// How it was told.
    const RemoteModemSetup& setup() const { return setup_; }
    /// Its configuration, checksums included.
    const ChannelTable& configuration() const { return table_; }
    /// How many images it stored.
    int writesStored() const { return writesStored_; }

    /// The answer to the remote read command: its address, then its 144-byte image.
    Bytes readAnswer() const;

    /// Takes a 144-byte image (any other length is refused as a bad checksum of channel 1).
    WriteOutcome write(const Bytes& image);

    /// The answer to a link-test text: its address, then the text.
    Bytes textAnswer(const Bytes& text) const;

    /// The answer to a signal-strength request: its address (a byte the utility does not
    /// use), the RSSI code at its end, its battery code, the RSSI code at the local end.
    Bytes signalAnswer(double remoteDbm, double localDbm) const;

    /// The RSSI code of a level: (dBm + 130) * 2, rounded halves to even, held in 0..255.
    static std::uint8_t rssiCode(double dbm);

    /// The battery code of a voltage: volts * 21.1, rounded halves to even, held in 0..255.
    static std::uint8_t batteryCode(double volts);

private:
    RemoteModemSetup setup_;
    std::uint8_t address_;
    std::uint8_t systemCode_;
    int subBand_;
    ChannelTable table_;
    int writesStored_ = 0;
};

} // namespace telim
