/*
 * Models one remote modem. The constructor takes the sub-band's start configuration, writes the
 * setup's values into every channel, then stores checksums. The answer builders put the modem's
 * address before what they send back. write checks an image's length, each record's checksum and
 * its sub-band's variant before copying it over the table. It may then move the address and system
 * code to those of the stored main channel. rssiCode and batteryCode scale a level into one byte
 * through toByte.
 */
#include "sim/RemoteModem.h"

#include "device/ConfigurationImage.h"
#include "device/PwSavOffTicks.h"
#include "device/RemoteWriteAnswer.h"
#include "model/ChannelSchema.h"
#include "model/Frequency.h"
#include "model/Numbers.h"
#include "model/RecordFields.h"
#include "model/Variants.h"
#include "sim/StartConfiguration.h"

#include <algorithm>

namespace telim {

namespace {

// Rounds halves to even, then holds the result in 0..255, so an out-of-range level gives 0 or 255
// instead of wrapping.
std::uint8_t toByte(double value) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(roundHalfEven(value), 0, 255));
}

} // namespace

RemoteModem::RemoteModem(const RemoteModemSetup& remoteSetup, int systemCode, int subBand)
    : setup_(remoteSetup),
      address_(static_cast<std::uint8_t>(std::clamp(remoteSetup.address, 1, 254))),
      systemCode_(static_cast<std::uint8_t>(std::clamp(systemCode, 0, 255))),
      subBand_(std::clamp(subBand, 1, 14)) {
    // The clamped sub-band is used, so a setup value outside 1..14 still picks a table.
    table_ = StartConfiguration::forBand(subBand_, remoteSetup.secondFamily)->table;
    const auto pwSavOff = static_cast<std::uint8_t>(std::clamp(remoteSetup.pwSavOff, 0, 255));
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        ChannelRecord& rec = table_.channel(c);
        field::kSysCode.set(rec, systemCode_);
        field::kItsAdr.set(rec, address_);
        field::kPwSavOff.set(rec, pwSavOff);
        // The spacing first: the frequencies below are for it.
        if (remoteSetup.spacing25) field::kSpacing25.setOn(rec, *remoteSetup.spacing25);
        if (remoteSetup.activeChannel)
            field::kActiveChannels.set(
                rec, *remoteSetup.activeChannel == 0 ? 0 : 1 << (*remoteSetup.activeChannel - 1));
        for (const auto& [id, value] : remoteSetup.fields) {
            const SchemaField& f = schemaField(id);
            // Frequencies are written as kHz from the Hz that frequencyHz reads; the setup parser
            // refuses a value it cannot read, so the result is dereferenced directly.
            if (f.codec == FieldCodec::Frequency)
                writeFrequency(
                    rec, id == FieldId::RxFreq,
                    static_cast<float>(static_cast<double>(*frequencyHz(value)) / 1000.0),
                    subBand_);
            else if (f.codec == FieldCodec::Flag) f.at.setOn(rec, value == "true");
            else f.at.set(rec, std::stoi(value));
        }
    }
    // Checksums are stored last so that they cover every byte written above, the ticks included.
    computePwSavOffTicksFromRecords(table_);
    storeChecksums(table_);
}

Bytes RemoteModem::readAnswer() const {
    Bytes out{address_};
    const Bytes image = imageBytes(table_);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

RemoteModem::WriteOutcome RemoteModem::write(const Bytes& image) {
    WriteOutcome out;
    if (image.size() != kImageSize) {
        out.kind = WriteOutcome::Kind::BadChecksum;
        out.badChannel = 0;
        return out;
    }
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        const std::uint8_t* r = image.data() + ChannelRecord::kSize * c;
        // The first record with a wrong checksum stops the check, so an image with any bad record
        // stores nothing.
        if (recordChecksum(r) != field::kChecksum.getIn(r)) {
            out.kind = WriteOutcome::Kind::BadChecksum;
            out.badChannel = c;
            return out;
        }
    }
    // The sub-band is the high four bits of the header: a first byte of 0x35 names sub-band 3.
    out.imageSubBand = field::kHeader.getIn(image.data()) >> 4;
    // The image is usable only when its sub-band is within 1..14 and maps to the same variant as
    // the modem's own.
    const bool usable = out.imageSubBand >= 1 && out.imageSubBand <= 14 &&
                        subBandToVariant(out.imageSubBand) == subBandToVariant(subBand_);
    out.answer.push_back(address_);
    if (!usable) {
        // Its radio cannot work on that sub-band: it keeps its configuration and says so with
        // one byte more than a good answer (its own first record byte).
        out.kind = WriteOutcome::Kind::OtherVariant;
        // The first six image bytes follow, then the first byte of its own record 0: seven bytes
        // after the address.
        out.answer.insert(out.answer.end(), image.begin(), image.begin() + 6);
        out.answer.push_back(static_cast<std::uint8_t>(field::kHeader.get(table_.channel(0))));
        return out;
    }
    for (int c = 0; c < ChannelTable::kChannels; ++c)
        std::copy_n(image.begin() + ChannelRecord::kSize * c, ChannelRecord::kSize,
                    table_.channel(c).raw().begin());
    ++writesStored_;
    if (setup_.takesIdentity) {
        // It answers to the address and code of its main channel (the first active one).
        const ChannelRecord& main = table_.channel(mainChannelIndex(table_.channel(0)));
        address_ = static_cast<std::uint8_t>(field::kItsAdr.get(main));
        systemCode_ = static_cast<std::uint8_t>(field::kSysCode.get(main));
    }
    const auto& first = table_.channel(0).raw();
    // The echo is the first kEchoedRecordBytes bytes of the stored record 0.
    out.answer.insert(out.answer.end(), first.begin(), first.begin() + kEchoedRecordBytes);
    return out;
}

Bytes RemoteModem::textAnswer(const Bytes& text) const {
    Bytes out{address_};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

Bytes RemoteModem::signalAnswer(double remoteDbm, double localDbm) const {
    return {address_, rssiCode(remoteDbm), batteryCode(setup_.batteryVolts), rssiCode(localDbm)};
}

std::uint8_t RemoteModem::rssiCode(double dbm) {
    // -130 dBm gives 0 and -85.5 gives 89; any level above -2.5 dBm gives 255.
    return toByte((dbm + 130.0) * 2.0);
}

std::uint8_t RemoteModem::batteryCode(double volts) {
    // 3.6 V gives 75.96, which rounds to 76.
    return toByte(volts * 21.1);
}

} // namespace telim
