#include "model/DefaultPlan.h"

#include "model/Frequency.h"

namespace telim {

namespace {

// A plan that starts at `first` and adds the step while the value just given is below
// `stop` (the upper band edge minus one step); the remaining channels repeat the last one.
struct SteppedPlan {
    float first25, stop25;
    float first12, stop12;
};

std::optional<SteppedPlan> steppedPlan(int subBand) {
    switch (subBand) {
    case 4:
    case 12: return SteppedPlan{868012.5f, 868575.0f, 868006.25f, 868587.5f};
    case 5: return SteppedPlan{868612.5f, 868675.0f, 868606.25f, 868687.5f};
    case 6:
    case 13: return SteppedPlan{868712.5f, 869175.0f, 868706.25f, 869187.5f};
    case 7: return SteppedPlan{869262.5f, 869275.0f, 869256.25f, 869287.5f};
    case 8: return SteppedPlan{869312.5f, 869375.0f, 869306.25f, 869387.5f};
    case 10: return SteppedPlan{869662.5f, 869675.0f, 869656.25f, 869687.5f};
    case 11:
    case 15: return SteppedPlan{869712.5f, 869975.0f, 869706.25f, 869987.5f};
    default: return std::nullopt;
    }
}

// First frequency of the plans that step without a threshold (sub-bands 1, 2, 3).
std::optional<float> openPlanFirst(int subBand, bool spacing25) {
    switch (subBand) {
    case 1: return spacing25 ? 169412.5f : 169406.25f;
    case 2: return spacing25 ? 433087.5f : 433081.25f;
    case 3: return spacing25 ? 434062.5f : 434056.25f;
    default: return std::nullopt;
    }
}

constexpr float kFixedList12[6] = {869412.5f, 869462.5f, 869500.0f,
                                   869550.0f, 869587.5f, 869637.5f};
constexpr float kFixedList25[6] = {869412.5f, 869462.5f, 869512.5f,
                                   869537.5f, 869587.5f, 869637.5f};

// Bytes 10-24 of the default and start-up records (bytes 15, 16 and 21-24 are zero).
void writeCommonBytes(ChannelRecord& rec, std::uint8_t power) {
    rec.byte(10) = 1; // system code
    rec.byte(11) = 1; // own address
    rec.byte(12) = 2; // target address
    rec.byte(13) = 0; // no digipeater
    rec.byte(14) = 6; // 9600 baud, parity N
    rec.byte(15) = 0;
    rec.byte(16) = 0;
    rec.byte(17) = 1; // broadcast only
    rec.byte(18) = power;
    rec.byte(19) = 10; // DTE time-out
    rec.byte(20) = 5;  // repetitions
    for (int b = 21; b <= 24; ++b)
        rec.byte(b) = 0;
}

std::uint8_t headerByte(int subBand, int channel) {
    return static_cast<std::uint8_t>(
        (static_cast<unsigned>(subBand) * 16u + static_cast<unsigned>(channel)) & 0xFFu);
}

} // namespace

void runChannelPlan(int subBand, bool spacing25,
                    const std::function<float(int channel, float value)>& check) {
    const float step = spacing25 ? 25.0f : 12.5f;
    if (subBand == 9 || subBand == 14) {
        const float* list = spacing25 ? kFixedList25 : kFixedList12;
        for (int c = 0; c < 6; ++c)
            check(c, list[c]);
        return;
    }
    if (const auto first = openPlanFirst(subBand, spacing25)) {
        const int planned = subBand == 1 && spacing25 ? 3 : 6;
        float v = *first;
        for (int c = 0; c < planned; ++c) {
            v = check(c, v);
            v = v + step;
        }
        return;
    }
    if (const auto plan = steppedPlan(subBand)) {
        const float stop = spacing25 ? plan->stop25 : plan->stop12;
        // The working value steps on from what the check left (clamped and snapped).
        float v = spacing25 ? plan->first25 : plan->first12;
        for (int c = 0; c < 6; ++c) {
            v = check(c, v);
            if (v < stop) v = v + step;
        }
    }
}

std::array<std::optional<float>, 6> plannedFrequencies(int subBand, bool spacing25, bool wide) {
    std::array<std::optional<float>, 6> out{};
    const FrequencyLimits limits = frequencyLimits(subBand, spacing25, wide, {});
    runChannelPlan(subBand, spacing25, [&](int c, float v) {
        const float checked = checkFrequency(v, limits).value;
        out[static_cast<std::size_t>(c)] = checked;
        return checked;
    });
    return out;
}

void writeDefaultRecords(ChannelTable& table, int subBand) {
    const std::uint8_t power = subBand == 14 ? 2 : 3; // M on sub-band 14, H elsewhere
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        ChannelRecord& rec = table.channel(c);
        rec.byte(1) = headerByte(subBand, c);
        rec.byte(2) &= 0x80; // spacing kept, no digital-input repeat
        rec.byte(3) &= 0x80; // second-family flag kept, no active channel
        writeCommonBytes(rec, power);
    }
}

void writeStartupRecords(ChannelTable& table, int subBand) {
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        ChannelRecord& rec = table.channel(c);
        rec.byte(1) = headerByte(subBand, c);
        rec.byte(2) = 0;
        rec.byte(3) = 0;
        writeCommonBytes(rec, 3);
    }
}

} // namespace telim
