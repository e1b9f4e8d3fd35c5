/*
 * Loads and saves a configuration file as one text line. read opens the file, takes its first
 * field through DelimitedFieldReader, turns each opening or reading failure into a
 * ConfigFileError, and hands the text to ConfigFileCodec::parseLine. write encodes through the
 * codec, adds CR LF and replaces the file through AtomicFileWriter. The name helpers decide which
 * file Save As writes.
 */
#include "files/ConfigFile.h"

#include "files/AtomicFileWriter.h"
#include "files/ConfigFileCodec.h"
#include "files/DelimitedFieldReader.h"
#include "files/RegularFile.h"
#include "model/TextCase.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace telim {

namespace {

ConfigFileError openError(int errorNumber) {
    // Only ENOENT gets the fixed "File not found" text; any other number is shown as its strerror
    // description, used as both box text and title.
    if (errorNumber == ENOENT)
        return ConfigFileError::system(ConfigFileError::Kind::FileNotFound, "File not found");
    return ConfigFileError::system(ConfigFileError::Kind::ReadFailed, std::strerror(errorNumber));
}

} // namespace

ConfigFileResult ConfigFile::read(const std::string& path) {
    // An empty path is reported as a missing file without trying to open anything.
    if (path.empty()) return openError(ENOENT);
    const OpenedFile opened = openRegularFile(path);
    if (opened.notRegular)
        return ConfigFileError::system(ConfigFileError::Kind::ReadFailed, kNotRegularFileMessage);
    if (opened.file == nullptr)
        return openError(opened.errorNumber != 0 ? opened.errorNumber : EIO);
    std::FILE* file = opened.file;
    // Reading stops at kLongLine characters, the longest valid line. The file is closed before the
    // status is examined, so every return below has already released it.
    const auto field = DelimitedFieldReader::fromFile(file, ConfigFileCodec::kLongLine);
    std::fclose(file);

    switch (field.status) {
    case DelimitedFieldReader::Status::PastEnd:
        return ConfigFileError::system(ConfigFileError::Kind::PastEndOfFile,
                                       "Input past end of file");
    case DelimitedFieldReader::Status::ReadError:
        return ConfigFileError::system(ConfigFileError::Kind::ReadFailed,
                                       std::strerror(field.errorNumber));
    case DelimitedFieldReader::Status::Ok: break;
    }
    // A first field cut at that limit is longer than any valid line, so it is bad format rather
    // than text to decode.
    if (field.truncated) return ConfigFileError::badFormat();
    return ConfigFileCodec::parseLine(field.text);
}

FileWriteResult ConfigFile::write(const std::string& path, const ConfigFileData& data) {
    // Checked first so encodeLine cannot throw: a sub-band of 100 is refused here as EINVAL and
    // nothing on disk is touched.
    if (!ConfigFileCodec::canEncode(data)) return FileWriteResult::failure(EINVAL);
    std::string content = ConfigFileCodec::encodeLine(data);
    content.append(ConfigFileCodec::kLineEnd);
    return AtomicFileWriter::write(path, content);
}

bool ConfigFile::hasExtension(const std::string& path) {
    return endsWithIgnoringCase(path, ".qcf");
}

bool ConfigFile::exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string ConfigFile::completedName(const std::string& path) {
    // For example, "cfg" that is not a file becomes "cfg.qcf", while "cfg.QCF" and an existing
    // "cfg" are kept as given.
    return exists(path) || hasExtension(path) ? path : path + ".qcf";
}

} // namespace telim
