// The device layer's byte formats on the paths every exchange takes.
#include "device/ConfigModeFrame.h"
#include "device/ConfigurationImage.h"
#include "device/PwSavOffTicks.h"
#include "device/ReadAnswer.h"

#include <benchmark/benchmark.h>

using namespace telim;

namespace {

// Every channel gets positions 1 to 22: position 1 holds 0x90 plus the channel, the rest c*37 +
// b*11 cut to a byte, e.g. channel 5 position 22 gives 185 + 242 = 427, stored as 171.
ChannelTable benchTable() {
    ChannelTable t;
    for (int c = 0; c < ChannelTable::kChannels; ++c)
        for (int b = 1; b <= 22; ++b)
            t.at(c, b) = static_cast<std::uint8_t>(b == 1 ? 0x90 + c : c * 37 + b * 11);
    return t;
}

void BM_WriteFrame(benchmark::State& state) {
    ChannelTable t = benchTable();
    for (auto _ : state) {
        Bytes frame = writeFrame(t);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_WriteFrame);

void BM_ReadAnswerDecode(benchmark::State& state) {
    Bytes answer = imageWithChecksums(benchTable());
    // The read answer is the checksummed image followed by one zero byte.
    answer.push_back(0);
    for (auto _ : state) {
        ReadAnswer r = judgeReadAnswer(answer);
        benchmark::DoNotOptimize(r.image.subBand);
    }
}
BENCHMARK(BM_ReadAnswerDecode);

void BM_ConfigModeFrame(benchmark::State& state) {
    for (auto _ : state) {
        Bytes frame = configModeFrame();
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_ConfigModeFrame);

void BM_PwSavOffTicks(benchmark::State& state) {
    ChannelTable t = benchTable();
    const std::array<double, 6> offTimes{1, 10, 60, 120, 200, 240};
    for (auto _ : state) {
        // The same table is rewritten on every pass, and one of its cells is read afterwards so
        // the call's effect is kept.
        computePwSavOffTicks(t, offTimes, 6);
        benchmark::DoNotOptimize(t.at(5, 16));
    }
}
BENCHMARK(BM_PwSavOffTicks);

} // namespace
