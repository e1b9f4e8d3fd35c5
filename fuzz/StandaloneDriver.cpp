// Runs a fuzz harness without libFuzzer: every file named on the command line, and every
// file of every folder named there, goes through LLVMFuzzerTestOneInput once, in name order.
// The seed corpus is a regression test this way in any build (g++ included); a failed
// property aborts, and the last "running" line names the input that did it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> readWhole(const std::filesystem::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    ok = !in.bad();
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", argv[0]);
        return 2;
    }
    std::size_t ran = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path named(argv[i]);
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        if (std::filesystem::is_directory(named, ec)) {
            for (const auto& entry : std::filesystem::directory_iterator(named, ec))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            if (files.empty()) {
                std::fprintf(stderr, "%s: no input files\n", argv[i]);
                return 1;
            }
        } else if (std::filesystem::is_regular_file(named, ec)) {
            files.push_back(named);
        } else {
            std::fprintf(stderr, "%s: not a file or a folder\n", argv[i]);
            return 1;
        }
        for (const auto& file : files) {
            std::printf("running %s\n", file.c_str());
            std::fflush(stdout);
            bool ok = false;
            const std::vector<std::uint8_t> bytes = readWhole(file, ok);
            if (!ok) {
                std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
                return 1;
            }
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++ran;
        }
    }
    std::printf("%zu inputs ran, every property held\n", ran);
    return 0;
}
