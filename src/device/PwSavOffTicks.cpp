#include "device/PwSavOffTicks.h"

#include "model/Numbers.h"
#include "model/RecordFields.h"

#include <cmath>

namespace telim {

namespace {

struct TickRule {
    double period;     // P, the float constant widened exactly
    double fixed;      // T = floor(15000 / P)
    double perChannel; // multiplier of N when two or more channels are active
    double single;     // overhead with fewer than two active channels
};

TickRule ruleFor(bool spacing25) {
    if (spacing25) {
        const double p = static_cast<double>(kBitPeriod25k);
        return {p, std::floor(15000.0 / p), std::floor(10000.0 / p), 6.0};
    }
    const double p = static_cast<double>(kBitPeriod12k5);
    return {p, std::floor(15000.0 / p), std::floor(11000.0 / p) + 1.0, 4.0};
}

} // namespace

std::uint16_t pwSavOffTicks(double offTimeValue, bool spacing25, int activeCount) {
    if (offTimeValue == 0.0 || std::isnan(offTimeValue)) return 0;
    // Far outside any field value: keep the conversion to float below within range.
    if (offTimeValue > 1e6) return 65535;
    if (offTimeValue < -1e6) return 0;
    const TickRule rule = ruleFor(spacing25);
    const double overhead = activeCount >= 2 ? rule.perChannel * activeCount : rule.single;
    // The off time is taken in single precision before it is divided by the bit period.
    const double w = static_cast<double>(static_cast<float>(offTimeValue * 10000.0));
    const double q = std::floor(w / rule.period);
    const double total = overhead + q + rule.fixed;
    if (!(total > 0.0)) return 0;
    if (total >= 65535.0) return 65535;
    return static_cast<std::uint16_t>(roundHalfEven(total));
}

void computePwSavOffTicksFromRecords(ChannelTable& table) {
    std::array<double, ChannelTable::kChannels> offTimes{};
    int active = 0;
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        offTimes[static_cast<std::size_t>(c)] = field::kPwSavOff.get(table.channel(c));
        if (field::kActiveChannels.bitOf(table.channel(0), c)) ++active;
    }
    computePwSavOffTicks(table, offTimes, active);
}

void computePwSavOffTicks(ChannelTable& table, const std::array<double, 6>& offTimeValues,
                          int activeCount) {
    const bool spacing25 = field::kSpacing25.on(table.channel(0));
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        const std::uint16_t ticks =
            pwSavOffTicks(offTimeValues[static_cast<std::size_t>(c)], spacing25, activeCount);
        field::kPwSavOffTicks.set(table.channel(c), ticks);
    }
}

} // namespace telim
