/*
 * Tests ConfigFile::read and ConfigFile::write on top of the codec. Stored golden files and
 * hand-made contents are read, and each result is compared by check() with an expected kind,
 * message box text, status text and title. Non-regular files are refused before being opened, and
 * a folder is refused with the system's text. Stored files are written back byte for byte. Writes
 * that could not be read back, or that fail, report the system's description. In those cases
 * title() equals the description, and messageBoxText() is the description with ".  Protected disk
 * ?" added.
 */
#include "files/ConfigFile.h"
#include "files/ConfigFileCodec.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace telim;
using telim::test::goldenPath;
using telim::test::slurp;
using telim::test::TempFolder;

namespace {

using Kind = ConfigFileError::Kind;

// Expected outcome of a read. When ok is true, the other members are ignored.
struct Expect {
    bool ok;
    Kind kind;
    const char* text; // message box text (and, for system errors, the title)
    const char* status;
};

// BadFormat in kValid is only a placeholder, since check() returns before looking at the kind.
const Expect kValid{true, Kind::BadFormat, "", ""};
const Expect kBadFormat{false, Kind::BadFormat, "Bad data file format", ""};
const Expect kPastEnd{false, Kind::PastEndOfFile, "Input past end of file", ""};

void check(const ConfigFileResult& r, const Expect& e) {
    ASSERT_EQ(r.ok(), e.ok);
    if (e.ok) return;
    EXPECT_EQ(r.error().kind, e.kind);
    EXPECT_EQ(r.error().messageBoxText, e.text);
    EXPECT_EQ(r.error().statusText, e.status);
    // Bad format and unsupported band have fixed titles. For every other kind, the title must
    // equal the message box text, which is why Expect holds one text for both.
    switch (e.kind) {
    case Kind::BadFormat: EXPECT_EQ(r.error().title, "Data File Error"); break;
    case Kind::BandNotSupported: EXPECT_EQ(r.error().title, "Band not supported"); break;
    default: EXPECT_EQ(r.error().title, e.text);
    }
}

std::string sb5Line() {
    const std::string text = slurp(goldenPath("sb05-port3.qcf"));
    return text.substr(0, text.size() - 2);
}

} // namespace

TEST(ConfigFile, ReadsTheStoredFiles) {
    struct Case {
        const char* file;
        Expect expect;
        int subBand, port;
    };
    // The golden files cover the two valid ones, four malformed contents, two unsupported bands,
    // an empty file and a name that does not exist. Each case reads a file by path from the golden
    // folder.
    const Case cases[] = {
        {"sb05-port3.qcf", kValid, 5, 3},
        {"sb09-port12.qcf", kValid, 9, 12},
        {"lowercase-hex.qcf", kBadFormat, 0, 0},
        {"length-278.qcf", kBadFormat, 0, 0},
        {"comma-inside.qcf", kBadFormat, 0, 0},
        {"binary.qcf", kBadFormat, 0, 0},
        {"band-15.qcf",
         {false, Kind::BandNotSupported, "Band not supported",
          "Error: band is  15; not supported in this version"},
         0,
         0},
        {"band-00.qcf",
         {false, Kind::BandNotSupported, "Band not supported",
          "Error: band is  0; not supported in this version"},
         0,
         0},
        {"empty.qcf", kPastEnd, 0, 0},
        {"no-such-file.qcf", {false, Kind::FileNotFound, "File not found", ""}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto r = ConfigFile::read(goldenPath(c.file));
        check(r, c.expect);
        if (r.ok()) {
            EXPECT_EQ(r.data().subBand, c.subBand);
            EXPECT_EQ(r.data().port, c.port);
        }
    }
}

TEST(ConfigFile, ReadsAnyContentWithoutFault) {
    TempFolder dir;
    const std::string line = sb5Line();
    struct Case {
        const char* name;
        std::string content;
        Expect expect;
    };
    // These cases show what read takes from a file. A line may end with CR, LF, CR LF or nothing.
    // Only the first line counts, and only up to a comma. Surrounding double quotes are removed,
    // and leading blanks and tabs are skipped. A trailing blank stays in the line, so the line
    // becomes 277 characters and is refused. An empty first line is refused rather than skipped.
    // Blanks alone count as past the end, like an empty file.
    const Case cases[] = {
        {"no line end", line, kValid},
        {"CR only", line + "\r", kValid},
        {"LF only", line + "\n", kValid},
        {"more lines after", line + "\r\nqCfFoRmAt\r\n", kValid},
        {"second field after comma", line + ",whatever", kValid},
        {"quoted", "\"" + line + "\"\r\n", kValid},
        {"leading blanks", "   \t" + line + "\r\n", kValid},
        {"trailing blank", line + " \r\n", kBadFormat},
        {"empty first line", "\r\n" + line + "\r\n", kBadFormat},
        {"CR only, nothing else", "\r", kBadFormat},
        {"blanks only", "    ", kPastEnd},
        {"NUL bytes", std::string(300, '\0'), kBadFormat},
        {"line too long by two", line + "00\r\n", kBadFormat},
        {"huge line", "qCfFoRmAt053" + std::string(8u << 20, 'A'), kBadFormat},
        {"huge quoted", "\"" + std::string(4u << 20, ','), kBadFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same f.qcf in one folder, so each read sees only that case's
        // content.
        check(ConfigFile::read(dir.put("f.qcf", c.content)), c.expect);
    }
}

TEST(ConfigFile, ReportsTheSystemsErrorForAFolder) {
    TempFolder dir;
    const auto r = ConfigFile::read(dir.path().string());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, Kind::ReadFailed);
    // A folder passes the existence check but fails when read, so it gets ReadFailed, with the
    // EISDIR text used as both message and title.
    EXPECT_EQ(r.error().messageBoxText, std::strerror(EISDIR));
    EXPECT_EQ(r.error().title, r.error().messageBoxText);
    // An empty path counts as a file not found, not as a failed read.
    EXPECT_EQ(ConfigFile::read("").error().kind, Kind::FileNotFound);
}

// A FIFO, a device or a socket is refused at once, before it is opened: reading one would
// block for ever (a FIFO with no writer) or touch a device.
TEST(ConfigFile, ReadsOnlyRegularFiles) {
    TempFolder dir;
    const std::string fifo = dir.file("pipe.qcf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = dir.file("link.qcf");
    // The link to the FIFO is refused as well, so the check is made on what a link leads to, not
    // on the link itself.
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    for (const std::string& path :
         {fifo, link, std::string("/dev/null"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        const auto r = ConfigFile::read(path);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, Kind::ReadFailed);
        EXPECT_EQ(r.error().messageBoxText, "Not a regular file (a device, a pipe or a socket)");
    }
    // A symbolic link to a regular file is read as the file.
    const std::string good = dir.file("good.qcf");
    ASSERT_EQ(::symlink(goldenPath("sb05-port3.qcf").c_str(), good.c_str()), 0);
    // A link whose target is a regular file passes the same check.
    EXPECT_TRUE(ConfigFile::read(good).ok());
}

TEST(ConfigFile, WritesTheStoredBytesExactly) {
    TempFolder dir;
    for (const char* name : {"sb05-port3.qcf", "sb09-port12.qcf"}) {
        SCOPED_TRACE(name);
        const auto loaded = ConfigFile::read(goldenPath(name));
        ASSERT_TRUE(loaded.ok());
        const auto written = ConfigFile::write(dir.file(name), loaded.data());
        ASSERT_TRUE(written.ok) << written.description;
        // The whole file is compared, including its CR LF, so write adds exactly the stored line
        // end.
        EXPECT_EQ(slurp(dir.file(name)), slurp(goldenPath(name)));
    }
}

TEST(ConfigFile, RefusesToWriteAFileThatCouldNotBeReadBack) {
    TempFolder dir;
    const auto loaded = ConfigFile::read(goldenPath("sb05-port3.qcf"));
    ASSERT_TRUE(loaded.ok());
    const std::string old = dir.put("keep.qcf", "old content");
    ConfigFileData data = loaded.data();
    // Port 100 needs three digits, which the line cannot hold. write refuses it with EINVAL's
    // description and the usual suffix, and the existing file keeps its content.
    data.port = 100;
    const auto r = ConfigFile::write(old, data);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messageBoxText(), std::string(std::strerror(EINVAL)) + ".  Protected disk ?");
    EXPECT_EQ(slurp(old), "old content");
}

TEST(ConfigFile, FailedWriteReportsTheSystemsDescription) {
    TempFolder dir;
    const auto loaded = ConfigFile::read(goldenPath("sb05-port3.qcf"));
    ASSERT_TRUE(loaded.ok());
    const auto r = ConfigFile::write(dir.file("missing/x.qcf"), loaded.data());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.description, std::strerror(ENOENT));
    EXPECT_EQ(r.title(), r.description);
    // The suffix is appended with two spaces after the description's full stop.
    EXPECT_EQ(r.messageBoxText(), r.description + ".  Protected disk ?");
}
