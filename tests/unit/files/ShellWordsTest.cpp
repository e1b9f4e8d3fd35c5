// A line's options kept as text come back as the words a shell would give the program:
// what shellQuoted wrote, and what a technician typed by hand.
#include "files/ShellWords.h"

#include <gtest/gtest.h>

namespace telim {
namespace {

TEST(ShellWords, SplitsAsAPosixShellDoes) {
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"--port 3", {"--port", "3"}},
        {"  --port\t3  ", {"--port", "3"}},
        {"--device '/dev/serial/by-id/usb-X Y-if00'",
         {"--device", "/dev/serial/by-id/usb-X Y-if00"}},
        {"--device '/dev/it'\\''s'", {"--device", "/dev/it's"}}, // a quote inside single quotes
        {"--device \"/dev/a b\"", {"--device", "/dev/a b"}},
        {"--device \"/dev/a\\\"b\"", {"--device", "/dev/a\"b"}},
        {"--device /dev/a\\ b", {"--device", "/dev/a b"}},
        {"''", {""}}, // an empty word is a word
        {"", {}},
        {"--port 3 --port-number 5", {"--port", "3", "--port-number", "5"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shellWords(c.text), c.words) << c.text;
}

// What shellQuoted writes, a shell (and shellWords) reads back as the one word it was.
TEST(ShellWords, QuotesAWordSoThatItIsReadBackWhole) {
    const struct {
        std::string word;
        std::string quoted;
    } cases[] = {
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-X_Y+z=1,2:3", "/dev/serial/by-id/usb-X_Y+z=1,2:3"},
        {"/dev/odd name", "'/dev/odd name'"},
        {"/dev/it's", "'/dev/it'\\''s'"},
        {"tab\there\nand $HOME \"quoted\" \\", "'tab\there\nand $HOME \"quoted\" \\'"},
        {"", "''"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(shellQuoted(c.word), c.quoted);
        EXPECT_EQ(shellWords(shellQuoted(c.word)), std::vector<std::string>{c.word});
    }
}

} // namespace
} // namespace telim
