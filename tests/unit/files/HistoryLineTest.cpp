// The line of a history entry: read from what a user types and from what an entry keeps,
// compared by the port or device it names, and written as the command line names it.
#include "files/HistoryLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace telim {
namespace {

TEST(HistoryLine, ParsesWhatAUserTypesAndWhatAnEntryKeeps) {
    struct Case {
        std::string typed;
        std::optional<int> port; // the port it names, or
        std::string device;      // the device it names ("" for a port)
        std::optional<int> portNumberOption;
        std::string text; // as the history keeps it
    };
    const std::string odd = "--device '/dev/odd name'";
    const Case cases[] = {
        {"3", 3, "", {}, "--port 3"},
        {"03", 3, "", {}, "--port 3"},
        {"16", 16, "", {}, "--port 16"},
        {"--port 1", 1, "", {}, "--port 1"},
        {"--port=12", 12, "", {}, "--port 12"},
        {"--port 3 --port-number 5", 3, "", 5, "--port 3 --port-number 5"},
        {"/dev/ttyUSB0", {}, "/dev/ttyUSB0", {}, "--device /dev/ttyUSB0"},
        {"--device /dev/ttyUSB0", {}, "/dev/ttyUSB0", {}, "--device /dev/ttyUSB0"},
        {"--device=/dev/ttyUSB0", {}, "/dev/ttyUSB0", {}, "--device /dev/ttyUSB0"},
        // A bare path is taken whole; options are split as a shell splits them.
        {"/dev/odd name", {}, "/dev/odd name", {}, odd},
        {odd, {}, "/dev/odd name", {}, odd},
        {"--device \"/dev/odd name\"", {}, "/dev/odd name", {}, odd},
        {"--device /dev/odd\\ name", {}, "/dev/odd name", {}, odd},
        {odd + " --port-number 4", {}, "/dev/odd name", 4, odd + " --port-number 4"},
        {"--port-number=4 " + odd, {}, "/dev/odd name", 4, odd + " --port-number 4"},
        {"--device '/dev/it'\\''s'", {}, "/dev/it's", {}, "--device '/dev/it'\\''s'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<HistoryLine> line = HistoryLine::parse(c.typed);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->port(), c.port);
        EXPECT_EQ(line->isPort(), c.port.has_value());
        EXPECT_EQ(line->isDevice(), !c.device.empty());
        EXPECT_FALSE(line->isUnknown());
        EXPECT_EQ(line->device(), c.device);
        EXPECT_EQ(line->portNumberOption(), c.portNumberOption);
        EXPECT_EQ(line->text(), c.text);
        // The text kept is read back as the same line, and written back unchanged.
        const HistoryLine kept = HistoryLine::stored(c.text);
        EXPECT_EQ(kept, *line);
        EXPECT_EQ(kept.text(), c.text);
        EXPECT_EQ(kept.portNumberOption(), c.portNumberOption);
    }
}

TEST(HistoryLine, RefusesTextThatNamesNoSingleLine) {
    const std::string refused[] = {
        "",
        "0",
        "17",
        "99",
        "99999999999999999999",
        "--port",
        "--port x",
        "--port 0",
        "--port 17",
        "--port=",
        "--device",
        "--device ''",
        "--device=",
        "--port 3 --port 4",
        "--port 3 --device /dev/ttyUSB0",
        "--port 3 extra",
        "--port-number 3",
        "--bogus",
        "-3",
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(HistoryLine::parse(text).has_value());
        // Kept by an entry, such text is an unknown line that still reads as it was kept.
        const HistoryLine kept = HistoryLine::stored(text);
        EXPECT_TRUE(kept.isUnknown());
        EXPECT_EQ(kept.text(), text);
        EXPECT_EQ(kept, HistoryLine());
    }
}

TEST(HistoryLine, IsTheSameLineWhateverWayItIsWritten) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"3", "--port 3", true},
        {"--port 03", "--port=3", true},
        {"--port 3 --port-number 5", "3", true}, // the number a line stands for does not count
        {"3", "13", false},
        {"/dev/ttyUSB0", "--device /dev/ttyUSB0", true},
        {"--device=/dev//ttyUSB0/", "/dev/ttyUSB0", true},
        {"/dev/serial/../ttyUSB0", "/dev/ttyUSB0", true},
        {"--device /dev/ttyUSB0 --port-number 2", "/dev/ttyUSB0", true},
        {"/dev/ttyUSB0", "/dev/ttyUSB01", false},
        {"/dev/ttyUSB0", "/dev/ttyusb0", false},
        {"/dev/odd name", "--device '/dev/odd name'", true},
        {"/dev/odd name", "/dev/odd", false},
        {"3", "/dev/3", false},
        {"3", "./3", false}, // a path, though it ends in the port's number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        const auto a = HistoryLine::parse(c.a);
        const auto b = HistoryLine::parse(c.b);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(*a == *b, c.same);
        EXPECT_EQ(*b == *a, c.same);
        EXPECT_EQ(*a != *b, !c.same);
    }
    // An unknown line is no port or device.
    EXPECT_NE(HistoryLine(), HistoryLine::onPort(3));
    EXPECT_NE(HistoryLine::onDevice("/dev/ttyUSB0"), HistoryLine());
}

// The lines the window and the command line keep: the text is exactly the options that
// name the line again; what no line can be is kept as unknown.
TEST(HistoryLine, IsMadeFromAPortOrADevice) {
    struct Case {
        HistoryLine line;
        bool unknown;
        std::string text;
        std::string tag; // in an entry's name
    };
    const Case cases[] = {
        {HistoryLine::onPort(1), false, "--port 1", "port1"},
        {HistoryLine::onPort(16, 2), false, "--port 16 --port-number 2", "port16"},
        {HistoryLine::onPort(0), true, "", "line"},
        {HistoryLine::onPort(17), true, "", "line"},
        {HistoryLine::onDevice("/dev/ttyUSB0"), false, "--device /dev/ttyUSB0", "dev-ttyUSB0"},
        {HistoryLine::onDevice("/dev/odd name", 4), false,
         "--device '/dev/odd name' --port-number 4", "dev-odd-name"},
        {HistoryLine::onDevice("/dev/serial/../tty"), false, "--device /dev/serial/../tty",
         "dev-tty"},
        {HistoryLine::onDevice("///"), false, "--device ///", "device"},
        {HistoryLine::onDevice(""), true, "", "line"},
        {HistoryLine::stored("a line\nwith = in it"), false, "a line\nwith = in it",
         "a-line-with-in-it"}, // a bare path, though an odd one
        {HistoryLine::stored("--port 99 = \\ here\n"), true, "--port 99 = \\ here\n",
         "port-99-here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.line.isUnknown(), c.unknown);
        EXPECT_EQ(c.line.text(), c.text);
        EXPECT_EQ(c.line.nameTag(), c.tag);
        if (!c.unknown) {
            EXPECT_EQ(HistoryLine::parse(c.text), c.line);
        }
    }
    const std::string longPath = "/dev/" + std::string(200, 'x');
    EXPECT_EQ(HistoryLine::onDevice(longPath).nameTag(), "dev-" + std::string(116, 'x'));
}

} // namespace
} // namespace telim
