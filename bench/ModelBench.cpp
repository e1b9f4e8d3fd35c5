// Frequency rules on the paths every channel display, store and key stroke takes: six
// rows, two frequencies each, per show or store.
#include "model/Frequency.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace telim;

namespace {

// Limits the values below are checked against: kValues holds points inside them, 869700 above them
// and 0 below them.
constexpr FrequencyLimits kSub9{869412, 869638};

// Working values spread over sub-band 9, on and off the raster.
const std::array<float, 8> kValues{869412.5f, 869413.1f, 869415.625f, 869500.0f,
                                   869637.5f, 869700.0f, 0.0f,        869550.37f};

void BM_CheckFrequency(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        // i++ & 7 walks the eight values in turn, so each pass checks a different one.
        CheckedFrequency r = checkFrequency(kValues[i++ & 7], kSub9);
        benchmark::DoNotOptimize(r.value);
        benchmark::DoNotOptimize(r.text.data());
    }
}
BENCHMARK(BM_CheckFrequency);

void BM_ParseFrequencyText(benchmark::State& state) {
    // Dot-separated, comma-separated, short and empty texts, cycled by i & 3.
    const std::array<const char*, 4> texts{"869.412.50", "869,413,10", "869.4", ""};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(parseFrequencyText(texts[i++ & 3]));
}
BENCHMARK(BM_ParseFrequencyText);

void BM_EncodeFrequency(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        // Bit 3 of i flips the last argument every eight passes, so each value is encoded both
        // ways: i = 3 and i = 11 both take 869415.625, with false then true.
        auto word = encodeFrequency(kValues[i & 7], 9, (i & 8) != 0);
        ++i;
        benchmark::DoNotOptimize(word);
    }
}
BENCHMARK(BM_EncodeFrequency);

void BM_DecodeFrequency(benchmark::State& state) {
    std::uint8_t lo = 0;
    for (auto _ : state) {
        // lo wraps from 255 to 0, so all 256 low bytes recur, and its low bit alternates the last
        // argument.
        benchmark::DoNotOptimize(decodeFrequency(78, lo, 78, 9, (lo & 1) != 0));
        ++lo;
    }
}
BENCHMARK(BM_DecodeFrequency);

void BM_StoredFrequencyText(benchmark::State& state) {
    ChannelRecord rec;
    writeFrequency(rec, true, 869412.5f, 9);
    writeFrequency(rec, false, 869550.0f, 9);
    bool receive = false;
    for (auto _ : state) {
        std::string text = storedFrequencyText(rec, receive, 9, true);
        receive = !receive;
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_StoredFrequencyText);

} // namespace
