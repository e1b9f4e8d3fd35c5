/*
 * Rewrites every channel record of the table in place for link-test use; fields the loop does not
 * set keep their values. It returns two values read from channel index 0 before any record is
 * changed.
 */
#include "device/LinkTestConfiguration.h"

#include "model/RecordFields.h"

namespace telim {

LinkTestConfiguration applyLinkTestConfiguration(ChannelTable& table) {
    LinkTestConfiguration out;
    out.sysCode = static_cast<std::uint8_t>(field::kSysCode.get(table.channel(0)));
    out.powerSaveOff = static_cast<std::uint8_t>(field::kPwSavOff.get(table.channel(0)));
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        ChannelRecord& r = table.channel(c);
        field::kDigRepeat.set(r, 0);
        field::kBaud.set(r, 6); // 9600 baud, no parity
        field::kParity.set(r, 0);
        // Of the radio options only the addresses to and from the terminal.
        for (const RecordField& f : {field::kBroad, field::kAck, field::kEcho, field::kNak2Dte,
                                     field::kRxAddForTx, field::kCts485})
            f.setOn(r, false);
        field::kAdd2Dte.setOn(r, true);
        field::kAddFromDte.setOn(r, true);
        field::kPower.set(r, 3); // high
        field::kTimeDtx.set(r, 0xFF);
        field::kRepeat.set(r, 0);
        // kPwSava is set to 0xFF only where kPwSavOff is above zero; the other records keep their
        // kPwSava.
        if (field::kPwSavOff.get(r) > 0) field::kPwSava.set(r, 0xFF);
    }
    return out;
}

} // namespace telim
