// The configuration file as the program loads it: the first field of the file
// (DelimitedFieldReader), then the line (ConfigFileCodec::parseLine); ConfigFile::read on
// the same bytes on disk. Properties: the field reader gives the same field from memory and
// from a file; a line the decoder accepts, encoded again, decodes to the same data and
// carries the same hexadecimal text; data laid out from the input, written as a line or a
// file, reads back as itself.
#include "FuzzSupport.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileCodec.h"
#include "files/DelimitedFieldReader.h"

#include <cstdio>

using namespace telim;
using namespace telim::fuzz;

namespace {

constexpr std::size_t kLimit = ConfigFileCodec::kLongLine;

bool sameField(const DelimitedFieldReader::Field& a, const DelimitedFieldReader::Field& b) {
    return a.status == b.status && a.text == b.text && a.truncated == b.truncated;
}

void checkField(std::string_view input, const DelimitedFieldReader::Field& field) {
    FUZZ_CHECK(field.status != DelimitedFieldReader::Status::ReadError);
    // Nothing but blanks and tabs before the end: no field starts.
    const bool onlyBlanks = input.find_first_not_of(" \t") == std::string_view::npos;
    FUZZ_CHECK((field.status == DelimitedFieldReader::Status::PastEnd) == onlyBlanks);
    FUZZ_CHECK(field.text.size() <= kLimit);
    FUZZ_CHECK(!field.truncated || field.text.size() == kLimit);
    FUZZ_CHECK(input.find(field.text) != std::string_view::npos);
    if (field.status != DelimitedFieldReader::Status::Ok) return;
    const std::size_t start = input.find_first_not_of(" \t");
    if (input[start] == '"') {
        FUZZ_CHECK(field.text.find('"') == std::string::npos);
        FUZZ_CHECK(input.compare(start + 1, field.text.size(), field.text) == 0);
    } else {
        FUZZ_CHECK(field.text.find_first_of(",\r\n") == std::string::npos);
        FUZZ_CHECK(input.compare(start, field.text.size(), field.text) == 0);
    }
}

/// A decoded line, encoded again, is a line of the same data and the same hexadecimal text.
void checkLine(std::string_view line) {
    const ConfigFileResult result = ConfigFileCodec::parseLine(line);
    if (!result.ok()) {
        const ConfigFileError& error = result.error();
        FUZZ_CHECK(!error.messageBoxText.empty() && !error.title.empty());
        FUZZ_CHECK(error.kind == ConfigFileError::Kind::BadFormat ||
                   error.kind == ConfigFileError::Kind::BandNotSupported);
        FUZZ_CHECK((error.kind == ConfigFileError::Kind::BandNotSupported) ==
                   !error.statusText.empty());
        return;
    }
    const ConfigFileData& data = result.data();
    FUZZ_CHECK(line.size() == ConfigFileCodec::kShortLine ||
               line.size() == ConfigFileCodec::kLongLine);
    FUZZ_CHECK(line.substr(0, ConfigFileCodec::kMagic.size()) == ConfigFileCodec::kMagic);
    FUZZ_CHECK(data.subBand >= 1 && data.subBand <= 14);
    FUZZ_CHECK(data.port >= 0 && data.port <= ConfigFileCodec::kMaxNumber);
    FUZZ_CHECK(ConfigFileCodec::canEncode(data));

    const std::string encoded = ConfigFileCodec::encodeLine(data);
    FUZZ_CHECK(encoded.size() ==
               (data.port >= 10 ? ConfigFileCodec::kLongLine : ConfigFileCodec::kShortLine));
    const std::size_t hexAt = line.size() - ConfigFileCodec::kHexChars;
    FUZZ_CHECK(encoded.compare(encoded.size() - ConfigFileCodec::kHexChars,
                               ConfigFileCodec::kHexChars, line.substr(hexAt)) == 0);
    const ConfigFileResult again = ConfigFileCodec::parseLine(encoded);
    FUZZ_CHECK(again.ok() && again.data() == data);
    FUZZ_CHECK(ConfigFileCodec::encodeLine(again.data()) == encoded);

    // The table the form applies it to gives the same stored part back.
    ChannelTable table;
    data.applyTo(table);
    FUZZ_CHECK(ConfigFileData::fromTable(data.subBand, data.port, table) == data);
}

/// Data laid out from the input bytes: a sub-band and port 0..99 and the 132 record bytes.
ConfigFileData dataFrom(const std::uint8_t* bytes, std::size_t size) {
    ConfigFileData data;
    if (size == 0) return data;
    data.subBand = bytes[0] % 100;
    data.port = size > 1 ? bytes[1] % 100 : 0;
    std::size_t i = 2;
    for (auto& record : data.records)
        for (std::uint8_t& b : record) {
            b = bytes[i % size];
            ++i;
        }
    return data;
}

/// What the encoder writes, the decoder reads back as the same data; a sub-band the program
/// does not know is refused as such, in memory and on disk alike.
void checkEncoderFirst(const ConfigFileData& data) {
    const std::string line = ConfigFileCodec::encodeLine(data);
    const ConfigFileResult fromLine = ConfigFileCodec::parseLine(line);
    const bool known = data.subBand >= 1 && data.subBand <= 14;
    FUZZ_CHECK(fromLine.ok() == known);
    if (known) FUZZ_CHECK(fromLine.data() == data);
    else FUZZ_CHECK(fromLine.error().kind == ConfigFileError::Kind::BandNotSupported);

    const std::string& path = ScratchFile::instance().otherPath();
    const FileWriteResult written = ConfigFile::write(path, data);
    FUZZ_CHECK(written.ok);
    const ConfigFileResult fromDisk = ConfigFile::read(path);
    FUZZ_CHECK(fromDisk.ok() == known);
    if (known) FUZZ_CHECK(fromDisk.data() == data);
    else FUZZ_CHECK(fromDisk.error().kind == ConfigFileError::Kind::BandNotSupported);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = textOf(data, size);

    // The first field, from memory and from a file.
    const DelimitedFieldReader::Field field = DelimitedFieldReader::fromText(input, kLimit);
    checkField(input, field);
    ScratchFile& scratch = ScratchFile::instance();
    scratch.write(input);
    std::FILE* file = std::fopen(scratch.path().c_str(), "rb");
    FUZZ_CHECK(file != nullptr);
    const DelimitedFieldReader::Field fromFile = DelimitedFieldReader::fromFile(file, kLimit);
    std::fclose(file);
    FUZZ_CHECK(sameField(field, fromFile));

    // The whole load: a file whose first field is a sound line gives that line's data.
    const ConfigFileResult loaded = ConfigFile::read(scratch.path());
    const bool fieldIsLine = field.status == DelimitedFieldReader::Status::Ok && !field.truncated;
    const ConfigFileResult fromField = ConfigFileCodec::parseLine(field.text);
    FUZZ_CHECK(loaded.ok() == (fieldIsLine && fromField.ok()));
    if (loaded.ok()) FUZZ_CHECK(loaded.data() == fromField.data());
    if (field.status == DelimitedFieldReader::Status::PastEnd)
        FUZZ_CHECK(!loaded.ok() && loaded.error().kind == ConfigFileError::Kind::PastEndOfFile);

    checkLine(input);
    checkLine(field.text);
    checkEncoderFirst(dataFrom(data, size));
    return 0;
}
