// Configuration line: writing it from the stored bytes and reading it back.
#include "files/ConfigFileCodec.h"
#include "files/DelimitedFieldReader.h"

#include <benchmark/benchmark.h>

namespace {

telim::ConfigFileData sampleData(int port) {
    telim::ConfigFileData data;
    data.subBand = 5;
    data.port = port;
    for (std::size_t c = 0; c < data.records.size(); ++c)
        for (std::size_t n = 0; n < data.records[c].size(); ++n)
            data.records[c][n] = static_cast<std::uint8_t>(c * 37 + n * 11);
    return data;
}

void BM_EncodeLine(benchmark::State& state) {
    const auto data = sampleData(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(telim::ConfigFileCodec::encodeLine(data));
}
BENCHMARK(BM_EncodeLine)->Arg(3)->Arg(12);

void BM_ParseLine(benchmark::State& state) {
    const std::string line =
        telim::ConfigFileCodec::encodeLine(sampleData(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(telim::ConfigFileCodec::parseLine(line));
}
BENCHMARK(BM_ParseLine)->Arg(3)->Arg(12);

// The whole load path short of the disk: first field of the file content, then the line.
void BM_ReadFileContent(benchmark::State& state) {
    std::string content = telim::ConfigFileCodec::encodeLine(sampleData(3));
    content.append(telim::ConfigFileCodec::kLineEnd);
    for (auto _ : state) {
        const auto field =
            telim::DelimitedFieldReader::fromText(content, telim::ConfigFileCodec::kLongLine);
        benchmark::DoNotOptimize(telim::ConfigFileCodec::parseLine(field.text));
    }
}
BENCHMARK(BM_ReadFileContent);

} // namespace
