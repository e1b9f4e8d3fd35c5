// `telimctl import`: a CSV or JSON file that `telimctl export` wrote and a user may have
// edited, read, checked and entered into the main window's form, then saved as a
// configuration file (ImportCommand::run, as the command line calls it). The first input
// byte names the file: .csv, .json, or a name with neither (the format then goes by the
// first character); the rest is the file. Properties: the command either writes a file
// and succeeds, or says why and writes nothing; a file it writes is a configuration file
// the codec reads; that file exported as CSV and as JSON imports as the very same bytes.
#include "FuzzSupport.h"
#include "cli/CommandDispatcher.h"
#include "cli/ExportImportCommands.h"
#include "files/ConfigFile.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

using namespace telim;
using namespace telim::fuzz;

namespace {

struct Paths {
    std::string csv, json, plain, out, again;
};

const Paths& paths() {
    static const Paths p = [] {
        const std::string folder =
            std::filesystem::path(ScratchFile::instance().path()).parent_path().string();
        return Paths{folder + "/in.csv", folder + "/in.json", ScratchFile::instance().path(),
                     folder + "/out.qcf", folder + "/again.qcf"};
    }();
    return p;
}

void writeFile(const std::string& path, std::string_view content) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(std::fwrite(content.data(), 1, content.size(), f) == content.size());
    FUZZ_CHECK(std::fclose(f) == 0);
}

std::string readFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK(f != nullptr);
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

void remove(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    FUZZ_CHECK(!exists(path));
}

/// Runs the import of `in` into `out` (removed first); the status, with the properties of
/// its outcome checked.
int runImport(const std::string& in, const std::string& out) {
    remove(out);
    std::ostringstream shown, err;
    const int status = ImportCommand::run({in, "-o", out}, shown, err);
    FUZZ_CHECK(status == CommandDispatcher::kOk || status == CommandDispatcher::kFailed);
    FUZZ_CHECK(shown.str().empty());
    if (status == CommandDispatcher::kOk) {
        FUZZ_CHECK(exists(out));
    } else {
        FUZZ_CHECK(!err.str().empty());
        FUZZ_CHECK(!exists(out));
    }
    return status;
}

/// The written file exported in `format` and imported again: the same bytes.
void checkExportImport(const std::string& written, const char* format, const std::string& in) {
    std::ostringstream exported, err;
    FUZZ_CHECK(ExportCommand::run({paths().out, format}, exported, err) == CommandDispatcher::kOk);
    writeFile(in, exported.str());
    FUZZ_CHECK(runImport(in, paths().again) == CommandDispatcher::kOk);
    FUZZ_CHECK(readFile(paths().again) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Paths& p = paths();
    const std::string& in = data[0] % 3 == 0 ? p.csv : data[0] % 3 == 1 ? p.json : p.plain;
    writeFile(in, textOf(data + 1, size - 1));
    if (runImport(in, p.out) != CommandDispatcher::kOk) return 0;

    // What it wrote is a configuration file, as the codec reads it.
    const ConfigFileResult read = ConfigFile::read(p.out);
    FUZZ_CHECK(read.ok());
    const std::string written = readFile(p.out);
    checkExportImport(written, "--csv", p.csv);
    checkExportImport(written, "--json", p.json);
    return 0;
}
