#include "device/LinkTestConfiguration.h"

namespace telim {

LinkTestConfiguration applyLinkTestConfiguration(ChannelTable& table) {
    LinkTestConfiguration out;
    out.sysCode = table.at(0, 10);
    out.powerSaveOff = table.at(0, 21);
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        ChannelRecord& r = table.channel(c);
        r.byte(2) &= 0x80;
        r.byte(14) = 6;
        r.byte(17) = 0x50;
        r.byte(18) |= 0x03;
        r.byte(19) = 0xFF;
        r.byte(20) = 0;
        if (r.byte(21) > 0) r.byte(22) = 0xFF;
    }
    return out;
}

} // namespace telim
