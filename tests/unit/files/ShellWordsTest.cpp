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

} // namespace
} // namespace telim
