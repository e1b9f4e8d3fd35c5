/*
 * Checks how DelimitedFieldReader takes the first field from a text or an open file. The cases
 * expect leading blanks and tabs to be skipped, and an unquoted field to end at a comma, CR or LF.
 * A double-quoted field runs to its closing quote, keeping commas and line ends. At most a given
 * number of bytes are kept, and a flag marks that more were there. Each case runs under
 * SCOPED_TRACE so that a failure names it.
 */
#include "files/DelimitedFieldReader.h"

#include <gtest/gtest.h>

using namespace telim;
using namespace std::string_literals;

namespace {
using Status = DelimitedFieldReader::Status;
}

TEST(DelimitedFieldReader, ReadsTheFirstStringField) {
    struct Case {
        const char* name;
        std::string content;
        Status status;
        std::string field;
    };
    // Text holding only blanks and tabs reads as PastEnd, like an empty file, but a comma or line
    // end first gives an Ok empty field.
    const Case cases[] = {
        {"plain", "abc", Status::Ok, "abc"},
        {"ends at comma", "abc,def", Status::Ok, "abc"},
        {"ends at CR LF", "abc\r\ndef", Status::Ok, "abc"},
        {"ends at CR alone", "abc\rdef", Status::Ok, "abc"},
        {"ends at LF alone", "abc\ndef", Status::Ok, "abc"},
        {"leading blanks and tabs skipped", "  \t abc", Status::Ok, "abc"},
        {"trailing blanks kept", "abc  ,x", Status::Ok, "abc  "},
        {"blank inside kept", "a b", Status::Ok, "a b"},
        {"quoted keeps commas", "\"a,b\"c,d", Status::Ok, "a,b"},
        {"quoted keeps line ends", "\"a\r\nb\"", Status::Ok, "a\r\nb"},
        {"quoted after blanks", "  \"x y\"", Status::Ok, "x y"},
        {"quoted without end", "\"abc", Status::Ok, "abc"},
        {"empty quoted", "\"\"abc", Status::Ok, ""},
        {"quote inside is plain", "ab\"c,d", Status::Ok, "ab\"c"},
        {"empty first line", "\r\nabc", Status::Ok, ""},
        {"comma first", ",abc", Status::Ok, ""},
        {"NUL bytes kept", "a\0b\0"s, Status::Ok, "a\0b\0"s},
        {"high bytes kept", "\xFF\x80", Status::Ok, "\xFF\x80"},
        {"empty file", "", Status::PastEnd, ""},
        {"only blanks", "  \t ", Status::PastEnd, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A limit of 1000 is above every case's length, so truncated must stay false throughout.
        const auto f = DelimitedFieldReader::fromText(c.content, 1000);
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.text, c.field);
        EXPECT_FALSE(f.truncated);
    }
}

TEST(DelimitedFieldReader, KeepsNoMoreThanTheLimit) {
    struct Case {
        std::string content;
        std::string field;
        bool truncated;
    };
    // With a limit of 3, a field ending at exactly 3 bytes, by end of text or a delimiter, is not
    // truncated, while "abcdef" keeps "abc" and is flagged. Skipped blanks and the quotes do not
    // count toward the limit, as the quoted and "  abcd" cases show.
    const Case cases[] = {{"abcdef", "abc", true},
                          {"abc", "abc", false},
                          {"abc,def", "abc", false},
                          {"abc\r\n", "abc", false},
                          {"\"abcd\"", "abc", true},
                          {"  abcd", "abc", true},
                          {std::string(1 << 20, 'x'), "xxx", true}};
    for (const auto& c : cases) {
        const auto f = DelimitedFieldReader::fromText(c.content, 3);
        // Only the first ten bytes of the content are printed on failure, so the 1 MiB case does
        // not flood the output.
        EXPECT_EQ(f.text, c.field) << c.content.substr(0, 10);
        EXPECT_EQ(f.truncated, c.truncated) << c.content.substr(0, 10);
    }
}

TEST(DelimitedFieldReader, ReadsFromAnOpenFile) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // A leading blank, then a quoted field holding a comma, then CR LF: the blank is skipped and
    // the quotes are dropped.
    const std::string content = " \"q,1\"\r\nnext";
    std::fwrite(content.data(), 1, content.size(), file);
    // The write leaves the position at the end of the file; without rewinding, the reader would
    // start past every written byte.
    std::rewind(file);
    const auto f = DelimitedFieldReader::fromFile(file, 100);
    std::fclose(file);
    EXPECT_EQ(f.status, Status::Ok);
    EXPECT_EQ(f.text, "q,1");
}
