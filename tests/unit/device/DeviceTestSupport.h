#pragma once
// Shared pieces of the device tests: the golden hex files and the sample table they were
// made from.
#include "model/Bytes.h"
#include "model/ChannelTable.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace telim::testing {

/// Reads tests/data/device/<name>: hex byte pairs separated by blanks or line ends; lines
/// starting with '#' are comments.
inline Bytes goldenBytes(const std::string& name) {
    std::ifstream in(std::string(TELIM_TEST_DATA) + "/device/" + name);
    if (!in) throw std::runtime_error("missing golden file " + name);
    Bytes out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            out.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
    }
    return out;
}

/// The table the golden files describe: header 0x90 + channel (sub-band 9), bytes 2-22 a
/// fixed pattern, stale checksum bytes 0xEE 0xEE.
inline ChannelTable sampleTable() {
    ChannelTable t;
    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        for (int b = 1; b <= 22; ++b)
            t.at(c, b) = static_cast<std::uint8_t>(b == 1 ? 0x90 + c : (c * 37 + b * 11 + 5) % 256);
        t.at(c, 23) = 0xEE;
        t.at(c, 24) = 0xEE;
    }
    return t;
}

} // namespace telim::testing
