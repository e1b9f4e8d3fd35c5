/*
 * Loads and saves the calibration viewer's text files. load opens only regular files through
 * openRegularFile. For Ascii it reads the raw bytes, and for Hex and Decimal the first delimited
 * field. A failure becomes NotFound for ENOENT, otherwise Failed with an errno, using EIO when
 * none is known. save adds CR LF to the text and hands the line to AtomicFileWriter.
 */
#include "service/ViewerFile.h"

#include "files/AtomicFileWriter.h"
#include "files/DelimitedFieldReader.h"
#include "files/RegularFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>

namespace telim {

namespace {

std::string lowerLast4(std::string_view name) {
    // A name shorter than four characters is lower-cased whole, so it can never equal ".txt".
    std::string tail(name.substr(name.size() >= 4 ? name.size() - 4 : 0));
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail;
}

ViewerLoad failure(int errorNumber) {
    ViewerLoad out;
    out.status = errorNumber == ENOENT ? ViewerLoad::Status::NotFound : ViewerLoad::Status::Failed;
    out.errorNumber = errorNumber;
    return out;
}

// The file's bytes, at most `limit` of them after a final CR LF pair is dropped.
ViewerLoad readBytes(std::FILE* file, std::size_t limit) {
    ViewerLoad out;
    // Two characters more than the limit, so a file that exceeds it only by its line end
    // is read whole; one more to learn whether anything follows.
    std::string bytes(limit + 3, '\0');
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    // A read error reports errno, or EIO when the library set none; load cleared errno just before
    // reading.
    if (std::ferror(file)) return failure(errno != 0 ? errno : EIO);
    bytes.resize(got);
    // More than limit + 2 bytes means the file goes on past what can be kept, even after a CR LF
    // is dropped.
    const bool whole = got <= limit + 2;
    // The final CR LF is dropped only when the whole file was read: with limit 10, a 12-byte file
    // ending in CR LF keeps 10 bytes and is not marked truncated.
    if (whole && got >= 2 && bytes[got - 2] == '\r' && bytes[got - 1] == '\n')
        bytes.resize(got - 2);
    if (!whole || bytes.size() > limit) {
        bytes.resize(limit);
        out.truncated = true;
    }
    out.status = ViewerLoad::Status::Loaded;
    out.text = std::move(bytes);
    return out;
}

ViewerLoad readField(std::FILE* file, std::size_t limit) {
    const DelimitedFieldReader::Field field = DelimitedFieldReader::fromFile(file, limit);
    switch (field.status) {
    case DelimitedFieldReader::Status::Ok: {
        ViewerLoad out;
        out.status = ViewerLoad::Status::Loaded;
        out.text = field.text;
        out.truncated = field.truncated;
        return out;
    }
    case DelimitedFieldReader::Status::PastEnd:
        // Gives Failed with errno 0, since no system call failed.
        return failure(0); // reading past the end of the file
    case DelimitedFieldReader::Status::ReadError: break;
    }
    return failure(field.errorNumber != 0 ? field.errorNumber : EIO);
}

} // namespace

bool ViewerFile::hasTxtExtension(std::string_view name) {
    return lowerLast4(name) == ".txt";
}

bool ViewerFile::isPreset(std::string_view name) {
    // Exactly five characters, a leading '*' and ".txt" in any case, so "*.TXT" matches too.
    return name.size() == 5 && name[0] == '*' && hasTxtExtension(name);
}

ViewerLoad ViewerFile::load(const std::string& path, ViewerDisplay display, std::size_t limit) {
    const OpenedFile opened = openRegularFile(path);
    std::FILE* file = opened.file;
    if (!file) return failure(opened.errorNumber);
    // Cleared so that any errno seen afterwards comes from this read.
    errno = 0;
    ViewerLoad out =
        display == ViewerDisplay::Ascii ? readBytes(file, limit) : readField(file, limit);
    // The file is closed on every path once it was opened.
    std::fclose(file);
    return out;
}

FileWriteResult ViewerFile::save(const std::string& path, std::string_view text) {
    std::string line;
    // Reserves room for the text and CR LF so the two appends do not reallocate.
    line.reserve(text.size() + 2);
    line.append(text);
    line.append("\r\n");
    return AtomicFileWriter::write(path, line);
}

} // namespace telim
