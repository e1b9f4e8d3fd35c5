// The viewer's screen layout: line ends and the breaks of long lines, piece by piece.
#include "service/ViewerLines.h"

#include <gtest/gtest.h>

#include <vector>

namespace telim {
namespace {

TEST(ViewerLines, LineEndsAcrossPieces) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"CR, LF and CR LF are one line end each", {"a\rb\nc\r\nd"}, "a\nb\nc\nd"},
        {"LF CR is two", {"a\n\rb"}, "a\n\nb"},
        {"a CR LF split between pieces", {"a\r", "\nb"}, "a\nb"},
        {"an LF after a CR and other text is its own", {"a\r", "x\nb"}, "a\nx\nb"},
        {"bytes above 127 pass unchanged",
         {std::string("\xB0\xFF\x01", 3)},
         std::string("\xB0\xFF\x01", 3)},
        {"NUL bytes pass unchanged", {std::string("a\0b", 3)}, std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerLines lines;
        std::string shown;
        for (const std::string& p : c.pieces)
            shown += lines.shape(p);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(ViewerLines, LongLinesBreakAfterABlankOrAtTheHardLimit) {
    ViewerLines lines;
    // A blank before kBreakAfter does not break; the first blank at or after it does.
    const std::string words = std::string(1000, 'x') + " " + std::string(30, 'y') + " z";
    EXPECT_EQ(lines.shape(words), std::string(1000, 'x') + " " + std::string(30, 'y') + " \nz");

    // No blank at all: broken at kForceBreak characters, and counted across pieces.
    lines.reset();
    std::string shown = lines.shape(std::string(1000, 'q'));
    shown += lines.shape(std::string(300, 'q'));
    EXPECT_EQ(shown, std::string(1280, 'q') + "\n" + std::string(20, 'q'));

    // A line end starts the count again.
    lines.reset();
    EXPECT_EQ(lines.shape(std::string(1279, 'r') + "\n" + std::string(1279, 'r')),
              std::string(1279, 'r') + "\n" + std::string(1279, 'r'));
}

TEST(ViewerLines, ResetForgetsAPendingCr) {
    ViewerLines lines;
    lines.shape("a\r");
    lines.reset();
    EXPECT_EQ(lines.shape("\nb"), "\nb");
}

} // namespace
} // namespace telim
