#pragma once
// What a simulated modem holds when it is switched on: its channel table (checksums stored),
// the sub-band it is built for, its model family, and the port number a saved file carries.
#include "files/ConfigFileData.h"
#include "model/ChannelTable.h"

#include <optional>
#include <string>

namespace telim {

struct StartConfiguration {
    static constexpr int kDefaultSubBand = 9;

    ChannelTable table;
    /// The modem's sub-band, 1..14.
    int subBand = kDefaultSubBand;
    /// True for the second model family (write acknowledge code 7).
    bool secondFamily = false;
    /// The port number written into a saved configuration file.
    int port = 1;

    /// The default configuration of a sub-band (1..14): the default channel plan (25 kHz
    /// spacing except on sub-band 1, receive and transmit on the same frequency), the default
    /// record, the second-family flag in channel index 0 when asked, checksums stored.
    /// Nullopt for a sub-band outside 1..14.
    static std::optional<StartConfiguration> forBand(int subBand, bool secondFamily);

    /// A configuration file: its sub-band and port, bytes 1..22 of its records, the checksums
    /// computed; the family follows the file's second-family flag. On failure returns nullopt
    /// and the reason in `error`.
    static std::optional<StartConfiguration> fromFile(const std::string& path, std::string* error);

    /// The file form of a channel table held by a modem of sub-band `subBand`: the sub-band
    /// of the table's first header byte when it is 1..14, else `subBand`.
    static ConfigFileData fileData(const ChannelTable& table, int subBand, int port);
};

} // namespace telim
