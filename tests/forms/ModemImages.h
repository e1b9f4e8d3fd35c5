#pragma once
// Configurations of a simulated modem for tests: valid images of a sub-band.
#include "device/ConfigurationImage.h"
#include "model/DefaultPlan.h"
#include "model/Frequency.h"

#include <functional>

namespace telim {

/// A modem's configuration of a sub-band as this program writes it: default plan and
/// record, system codes 30..35, checksums stored.
inline ChannelTable modemTable(int subBand, bool secondFamily = false) {
    ChannelTable t;
    const bool wide = subBand != 1;
    for (int c = 0; c < 6; ++c) {
        t.at(c, 2) = wide ? 0x80 : 0;
        t.at(c, 3) = secondFamily ? 0x80 : 0;
    }
    runChannelPlan(subBand, wide, [&](int c, float v) {
        const auto checked = checkFrequency(v, frequencyLimits(subBand, wide, false, {}));
        for (bool rx : {true, false}) {
            const auto b = encodeFrequency(checked.value, subBand, rx);
            for (int k = 0; k < 3; ++k)
                t.at(c, (rx ? 4 : 7) + k) = b[static_cast<std::size_t>(k)];
        }
        return checked.value;
    });
    writeDefaultRecords(t, subBand);
    for (int c = 0; c < 6; ++c) {
        t.at(c, 10) = static_cast<std::uint8_t>(30 + c);
        // As the program writes it: no repetitions without acknowledge.
        if ((t.at(c, 17) & 0x02) == 0) t.at(c, 20) = 0;
    }
    storeChecksums(t);
    return t;
}

/// The modem's 145-byte answer to the read command.
inline Bytes readAnswerOf(const ChannelTable& t) {
    Bytes a = imageWithChecksums(t);
    a.push_back(0x5A);
    return a;
}

/// A modem that acknowledges configuration mode, answers reads with `modem` and takes
/// writes (remembering the last image in `*lastWrite` when given).
inline std::function<Bytes(const Bytes&)> modemAnswers(const ChannelTable& modem,
                                                       Bytes* lastWrite) {
    return [modem, lastWrite](const Bytes& f) -> Bytes {
        if (f.size() == 48) return {0x96, 0x0D};
        if (f == Bytes{3, 3, 3, 3}) return readAnswerOf(modem);
        if (f.size() == 145 && f[0] == 0x90) {
            if (lastWrite) *lastWrite = f;
            return {0x96, 0x0D};
        }
        return {};
    };
}

} // namespace telim
