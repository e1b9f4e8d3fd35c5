#include "model/DefaultPlan.h"

#include "model/Frequency.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

namespace telim {

namespace {

constexpr float kFixedList12[6] = {869412.5f, 869462.5f, 869500.0f,
                                   869550.0f, 869587.5f, 869637.5f};
constexpr float kFixedList25[6] = {869412.5f, 869462.5f, 869512.5f,
                                   869537.5f, 869587.5f, 869637.5f};

// Bytes 10-24 of the default and start-up records: everything not named here is zero.
void writeCommonFields(ChannelRecord& rec, int power) {
    for (int b = field::kSysCode.byte; b <= ChannelRecord::kSize; ++b)
        rec.byte(b) = 0;
    field::kSysCode.set(rec, 1);
    field::kItsAdr.set(rec, 1);
    field::kTarAdr.set(rec, 2);     // no digipeater
    field::kBaud.set(rec, 6);       // 9600 baud, parity N
    field::kBroad.setOn(rec, true); // broadcast only
    field::kPower.set(rec, power);  // and no line options
    field::kTimeDtx.set(rec, 10);   // DTE time-out
    field::kRepeat.set(rec, 5);     // repetitions
}

int headerValue(int subBand, int channel) {
    return (subBand * 16 + channel) & 0xFF;
}

} // namespace

void runChannelPlan(int subBand, bool spacing25,
                    const std::function<float(int channel, float value)>& check) {
    const SubBandInfo* info = subBandInfo(subBand);
    if (!info) return;
    const float step = spacing25 ? 25.0f : 12.5f;
    const float first = spacing25 ? info->first25 : info->first12;
    switch (info->plan) {
    case PlanKind::FixedList: {
        const float* list = spacing25 ? kFixedList25 : kFixedList12;
        for (int c = 0; c < 6; ++c)
            check(c, list[c]);
        return;
    }
    case PlanKind::Open: {
        // Over the usable rows only.
        const int planned = usableChannels(subBand, spacing25);
        float v = first;
        for (int c = 0; c < planned; ++c) {
            v = check(c, v);
            v = v + step;
        }
        return;
    }
    case PlanKind::Stepped: {
        // The working value steps on from what the check left (clamped and snapped) while
        // it is below the stop value (the upper band edge minus one step); the remaining
        // channels repeat the last one.
        const float stop = spacing25 ? info->stop25 : info->stop12;
        float v = first;
        for (int c = 0; c < 6; ++c) {
            v = check(c, v);
            if (v < stop) v = v + step;
        }
        return;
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
    const SubBandInfo* info = subBandInfo(subBand);
    const int power = info ? info->defaultPower : 3; // M on sub-band 14, H elsewhere
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        ChannelRecord& rec = table.channel(c);
        field::kHeader.set(rec, headerValue(subBand, c));
        field::kDigRepeat.set(rec, 0);      // spacing kept, no digital-input repeat
        field::kActiveChannels.set(rec, 0); // second-family flag kept, no active channel
        writeCommonFields(rec, power);
    }
}

void writeStartupRecords(ChannelTable& table, int subBand) {
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        ChannelRecord& rec = table.channel(c);
        field::kHeader.set(rec, headerValue(subBand, c));
        for (const RecordField& f :
             {field::kDigRepeat, field::kSpacing25, field::kActiveChannels, field::kSecondFamily})
            f.set(rec, 0);
        writeCommonFields(rec, 3);
    }
}

} // namespace telim
