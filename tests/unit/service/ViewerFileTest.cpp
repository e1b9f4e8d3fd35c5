// The viewer's text files: names, what a load takes from a file of any content, and the
// atomic save.
#include "service/ViewerFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace telim {
namespace {

using test::slurp;
using test::TempFolder;

TEST(ViewerFileName, ExtensionAndPreset) {
    const struct {
        const char* name;
        bool txt;
        bool preset;
    } cases[] = {
        {"a.txt", true, false},     {"A.TXT", true, false}, {".txt", true, false},
        {"*.txt", true, true},      {"*.TxT", true, true},  {"a.txt.bak", false, false},
        {"txt", false, false},      {"", false, false},     {"**.txt", true, false},
        {"dir/*.txt", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ViewerFile::hasTxtExtension(c.name), c.txt);
        EXPECT_EQ(ViewerFile::isPreset(c.name), c.preset);
    }
}

// Ascii keeps every byte, NUL and 0x1a among them. It drops only one final CR LF pair, so
// "a\r\n\r\n" keeps its first pair, and a lone final CR or LF stays.
TEST(ViewerFileLoad, AsciiTakesTheBytesWithoutAFinalLineEnd) {
    TempFolder folder;
    const struct {
        const char* name;
        std::string content;
        std::string text;
    } cases[] = {
        {"plain", "abc", "abc"},
        {"lineEnd", "abc\r\n", "abc"},
        {"onlyTheLastPair", "a\r\n\r\n", "a\r\n"},
        {"lfAlone", "abc\n", "abc\n"},
        {"crAlone", "abc\r", "abc\r"},
        {"justALineEnd", "\r\n", ""},
        {"empty", "", ""},
        {"binary", std::string("\0\xff,\"\x1a", 5), std::string("\0\xff,\"\x1a", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewerLoad load = ViewerFile::load(
            folder.put(std::string(c.name) + ".txt", c.content), ViewerDisplay::Ascii);
        ASSERT_TRUE(load.ok());
        EXPECT_EQ(load.text, c.text);
        EXPECT_FALSE(load.truncated);
    }
}

// Hex and Decimal keep one field: leading blanks are skipped, trailing blanks are kept, and the
// field ends at the first comma or line end.
TEST(ViewerFileLoad, HexAndDecimalTakeTheFirstField) {
    TempFolder folder;
    const struct {
        const char* name;
        const char* content;
        const char* text;
    } cases[] = {
        {"leadingBlanksSkipped", " 65  10 \r\n", "65  10 "},
        {"cutAtComma", "41  A,  42\r\n", "41  A"},
        {"firstLineOnly", "41\n42\n", "41"},
        {"quoted", "\"1, 2\r\n3\"4", "1, 2\r\n3"},
    };
    for (ViewerDisplay display : {ViewerDisplay::Hex, ViewerDisplay::Decimal}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const ViewerLoad load =
                ViewerFile::load(folder.put(std::string(c.name) + ".txt", c.content), display);
            ASSERT_TRUE(load.ok());
            EXPECT_EQ(load.text, c.text);
        }
    }
}

// With a limit of 10, a final CR LF does not count. Ten x with CR LF fits, while eleven x, with or
// without a line end, are cut to ten and marked truncated.
TEST(ViewerFileLoad, TheLimitCutsLongFilesAndSaysSo) {
    TempFolder folder;
    const std::size_t limit = 10;
    const struct {
        const char* name;
        std::string content;
        ViewerDisplay display;
        std::string text;
        bool truncated;
    } cases[] = {
        {"fits", std::string(10, 'x'), ViewerDisplay::Ascii, std::string(10, 'x'), false},
        {"fitsWithLineEnd", std::string(10, 'x') + "\r\n", ViewerDisplay::Ascii,
         std::string(10, 'x'), false},
        {"oneMore", std::string(11, 'x'), ViewerDisplay::Ascii, std::string(10, 'x'), true},
        {"twoMore", std::string(12, 'x'), ViewerDisplay::Ascii, std::string(10, 'x'), true},
        {"lineEndAfterMore", std::string(11, 'x') + "\r\n", ViewerDisplay::Ascii,
         std::string(10, 'x'), true},
        {"long", std::string(5000, 'x'), ViewerDisplay::Ascii, std::string(10, 'x'), true},
        {"fieldFits", std::string(10, 'x') + "\r\n", ViewerDisplay::Hex, std::string(10, 'x'),
         false},
        {"fieldLong", std::string(5000, 'x'), ViewerDisplay::Decimal, std::string(10, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewerLoad load =
            ViewerFile::load(folder.put(std::string(c.name) + ".txt", c.content), c.display, limit);
        ASSERT_TRUE(load.ok());
        EXPECT_EQ(load.text, c.text);
        EXPECT_EQ(load.truncated, c.truncated);
    }
}

TEST(ViewerFileLoad, FailuresTellAMissingFileFromOthers) {
    TempFolder folder;
    // A folder and a FIFO, both named like .txt files, can be found but not loaded as text.
    std::filesystem::create_directory(folder.file("folder.txt"));
    const std::string fifo = folder.file("pipe.txt");
    // mkfifo is the POSIX call, so this test needs a POSIX system.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string empty = folder.put("empty.txt", "");
    const std::string blanks = folder.put("blanks.txt", "   ");
    const struct {
        const char* name;
        std::string path;
        ViewerDisplay display;
        ViewerLoad::Status status;
    } cases[] = {
        {"missing", folder.file("absent.txt"), ViewerDisplay::Ascii, ViewerLoad::Status::NotFound},
        {"missingFolder", folder.file("no/absent.txt"), ViewerDisplay::Hex,
         ViewerLoad::Status::NotFound},
        {"folder", folder.file("folder.txt"), ViewerDisplay::Ascii, ViewerLoad::Status::Failed},
        {"pipe", fifo, ViewerDisplay::Ascii, ViewerLoad::Status::Failed},
        {"emptyField", empty, ViewerDisplay::Decimal, ViewerLoad::Status::Failed},
        {"blanksOnly", blanks, ViewerDisplay::Hex, ViewerLoad::Status::Failed},
        {"emptyBytes", empty, ViewerDisplay::Ascii, ViewerLoad::Status::Loaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ViewerFile::load(c.path, c.display).status, c.status);
    }
}

// The file at first holds a longer text, so the check below also shows that nothing of it is left
// after the save.
TEST(ViewerFileSave, WritesOneLineAndReplacesAtomically) {
    TempFolder folder;
    const std::string target = folder.put("calib.txt", "an older and longer content\r\n");
    ASSERT_TRUE(ViewerFile::save(target, "41  A  ").ok);
    // The save writes the text followed by one CR LF.
    EXPECT_EQ(slurp(target), "41  A  \r\n");
    ASSERT_TRUE(ViewerFile::save(target, std::string("\0\r\n", 3)).ok);
    // NUL bytes and CR LF inside the text are written as they are, and one more CR LF follows
    // them.
    EXPECT_EQ(slurp(target), std::string("\0\r\n\r\n", 5));
    // The save writes to a temporary file before replacing, and the folder shows nothing but the
    // target afterwards.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"calib.txt"}); // no temporary left

    const FileWriteResult failed = ViewerFile::save(folder.file("no/calib.txt"), "x");
    EXPECT_FALSE(failed.ok);
    // A missing folder fails, and the message box adds ".  Protected disk ?" after the failure's
    // description.
    EXPECT_EQ(failed.messageBoxText(), failed.description + ".  Protected disk ?");
}

} // namespace
} // namespace telim
