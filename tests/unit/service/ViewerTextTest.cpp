// The viewer's display forms, item counting, the capped buffer, the receive counter, the
// viewer's states and the communication event texts.
#include "service/CalibrationViewer.h"
#include "service/CommEventText.h"
#include "service/ReceiveCounter.h"
#include "service/ViewerBuffer.h"
#include "service/ViewerDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

namespace telim {
namespace {

// For each of the 256 byte values, the decimal piece has a blank on each side of the number. The
// hex piece is uppercase digits with no leading zero, followed by two blanks, and Ascii is the
// byte itself.
TEST(ViewerDisplay, EveryByteReadsBackFromItsPiece) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto b = static_cast<std::uint8_t>(code);
        const std::string dec = displayPiece(ViewerDisplay::Decimal, b);
        ASSERT_GE(dec.size(), 3u);
        EXPECT_EQ(dec.front(), ' ');
        EXPECT_EQ(dec.back(), ' ');
        EXPECT_EQ(std::stoi(dec), code);

        const std::string hex = displayPiece(ViewerDisplay::Hex, b);
        ASSERT_GE(hex.size(), 3u);
        EXPECT_EQ(hex.substr(hex.size() - 2), "  ");
        const std::string digits = hex.substr(0, hex.size() - 2);
        EXPECT_EQ(digits.size(), code < 16 ? 1u : 2u); // no leading zero
        EXPECT_EQ(digits.find_first_of("abcdef"), std::string::npos);
        EXPECT_EQ(std::strtol(digits.c_str(), nullptr, 16), code);

        EXPECT_EQ(displayPiece(ViewerDisplay::Ascii, b), std::string(1, static_cast<char>(b)));
    }
}

TEST(ViewerDisplay, GoldenPieces) {
    EXPECT_EQ(displayPiece(ViewerDisplay::Decimal, 65), " 65 ");
    EXPECT_EQ(displayPiece(ViewerDisplay::Hex, 65), "41  ");
    // Hex 10 is the single digit "A" with its two blanks, with no leading zero.
    EXPECT_EQ(displayPiece(ViewerDisplay::Hex, 10), "A  ");
    EXPECT_EQ(displayPiece(ViewerDisplay::Ascii, 65), "A");
}

// Hex and Decimal count values split by blanks or tabs, and blanks alone count as none. Ascii
// counts every character, so "41  A  " gives 7.
TEST(ViewerDisplay, LoadedItemsAreValuesOrCharacters) {
    const struct {
        ViewerDisplay display;
        const char* text;
        std::size_t items;
    } cases[] = {
        {ViewerDisplay::Decimal, "65  10  0 ", 3},
        {ViewerDisplay::Decimal, " 65 ", 1},
        {ViewerDisplay::Decimal, "", 0},
        {ViewerDisplay::Decimal, "   ", 0},
        {ViewerDisplay::Hex, "41  A  ", 2},
        {ViewerDisplay::Hex, "41\tA", 2},
        {ViewerDisplay::Hex, "41", 1},
        {ViewerDisplay::Ascii, "41  A  ", 7},
        {ViewerDisplay::Ascii, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(loadedItemCount(c.display, c.text), c.items);
    }
}

// With a limit of 100, decimal pieces of 0 to 29 are appended until append reports a drop. The
// kept text is at most three quarters of the limit, 75.
TEST(ViewerBuffer, DropsTheOldestQuarterAtAValueStartWhenFull) {
    ViewerBuffer buffer(100);
    std::string all;
    bool dropped = false;
    for (int i = 0; i < 30 && !dropped; ++i) {
        const std::string piece =
            displayPiece(ViewerDisplay::Decimal, static_cast<std::uint8_t>(i));
        all += piece;
        dropped = buffer.append(piece);
    }
    ASSERT_TRUE(dropped);
    const std::string& kept = buffer.text();
    EXPECT_LE(kept.size(), 75u);
    // The kept text may fall up to 8 short of 75, room for the cut to move on to the start of the
    // next value.
    EXPECT_GE(kept.size(), 75u - 8u);
    EXPECT_EQ(all.substr(all.size() - kept.size()), kept); // the newest text
    EXPECT_EQ(buffer.dropped(), all.size() - kept.size());
    // The first value is whole: the dropped text ended with a blank.
    EXPECT_NE(kept[0], ' ');
    EXPECT_EQ(all[all.size() - kept.size() - 1], ' ');
}

// The 65th single letter passes the limit of 64. With no blank to cut at, the oldest 17 go and 48,
// three quarters of 64, are kept.
TEST(ViewerBuffer, TextWithoutBlanksIsCutWhereTheLimitFalls) {
    ViewerBuffer buffer(64);
    std::string all;
    for (int i = 0; i < 65; ++i) {
        all.push_back(static_cast<char>('a' + i % 26));
        buffer.append(all.substr(all.size() - 1));
    }
    EXPECT_EQ(buffer.text(), all.substr(all.size() - 48));
}

// Random pieces of 0 to 39 bytes of any value are appended under odd and small limits as well. The
// text stays within the limit after every append.
TEST(ViewerBuffer, NeverExceedsItsLimitWhateverIsAppended) {
    std::mt19937 random(7);
    for (std::size_t limit : {16u, 17u, 100u, 1000u}) {
        ViewerBuffer buffer(limit);
        for (int i = 0; i < 3000; ++i) {
            std::string piece(random() % 40, 'x');
            for (char& c : piece)
                c = static_cast<char>(random() % 256);
            buffer.append(piece);
            ASSERT_LE(buffer.text().size(), limit);
        }
    }
}

// assign keeps the first 20 characters, drops the rest without counting it, and a limit of 0 is
// raised to 16.
TEST(ViewerBuffer, AssignKeepsTheFirstPartAndALimitHasAFloor) {
    ViewerBuffer buffer(20);
    buffer.assign(std::string(30, 'q') + "tail");
    EXPECT_EQ(buffer.text(), std::string(20, 'q'));
    EXPECT_EQ(buffer.dropped(), 0u);
    EXPECT_EQ(ViewerBuffer(0).limit(), 16u);
}

// The caption is a bare "0" before any count and after reset. Once increment or set has run, a
// blank goes before the number, even for set(0).
TEST(ReceiveCounter, ShowsZeroThenCountsWithALeadingBlank) {
    ReceiveCounter counter;
    EXPECT_EQ(counter.caption(), "0");
    counter.increment();
    EXPECT_EQ(counter.caption(), " 1");
    counter.increment();
    EXPECT_EQ(counter.caption(), " 2");
    counter.set(0);
    EXPECT_EQ(counter.caption(), " 0");
    counter.set(1234);
    counter.increment();
    EXPECT_EQ(counter.caption(), " 1235");
    counter.reset();
    EXPECT_EQ(counter.caption(), "0");
    EXPECT_EQ(counter.count(), 0u);
}

// A widget that follows the rendering rule of CalibrationViewer: append what it does not
// show yet while the revision holds, set the whole text when the revision moves.
struct RenderedText {
    std::string text;
    // Starts at the largest 64-bit value, so the first render copies the whole text whenever the
    // viewer's revision is anything else.
    std::uint64_t revision = ~std::uint64_t{0};
    void render(const CalibrationViewer& viewer) {
        if (viewer.shownRevision() != revision) {
            text = viewer.shownText();
            revision = viewer.shownRevision();
        } else {
            // Within one revision, the viewer's text may only grow at its end: a shorter text or a
            // changed start fails here.
            ASSERT_GE(viewer.shownText().size(), text.size());
            ASSERT_EQ(viewer.shownText().compare(0, text.size(), text), 0) << "not an append";
            text += viewer.shownText().substr(text.size());
        }
    }
};

// 20000 random actions with a fixed seed, nine in ten of them received bytes. After each action
// the widget must match the shown text.
TEST(CalibrationViewer, AWidgetThatOnlyAppendsWithinARevisionStaysExact) {
    std::mt19937 random(11);
    CalibrationViewer viewer(200);
    RenderedText widget;
    viewer.open();
    for (int step = 0; step < 20000; ++step) {
        const auto action = random() % 100;
        if (action < 90) viewer.receive(static_cast<std::uint8_t>(random() % 256));
        else if (action < 93) viewer.setStopUpdate(!viewer.stopUpdate());
        else if (action < 95) viewer.setDisplay(static_cast<ViewerDisplay>(random() % 3));
        else if (action < 96) viewer.clear();
        else if (action < 97) viewer.load(std::string(random() % 300, 'L'), 1);
        else if (action < 98) viewer.open();
        else if (action < 99) viewer.close();
        else viewer.open();
        widget.render(viewer);
        ASSERT_EQ(widget.text, viewer.shownText()) << "step " << step;
        // While updates are not stopped, the shown text is the buffer itself.
        if (!viewer.stopUpdate()) {
            ASSERT_EQ(viewer.shownText(), viewer.buffer());
        }
        // The buffer never goes past the viewer's limit of 200.
        ASSERT_LE(viewer.buffer().size(), 200u);
    }
}

TEST(CalibrationViewer, IgnoresCharactersWhileClosed) {
    CalibrationViewer viewer;
    // A closed viewer has a threshold of 0, and the bytes it receives change neither the buffer
    // nor the counter.
    EXPECT_EQ(viewer.receiveThreshold(), 0);
    viewer.receive(65);
    EXPECT_EQ(viewer.buffer(), "");
    EXPECT_EQ(viewer.counter().count(), 0u);
    viewer.open();
    EXPECT_EQ(viewer.receiveThreshold(), 1);
    viewer.receive(65);
    // Once opened, a received 65 lands in the buffer as the decimal piece " 65 ".
    EXPECT_EQ(viewer.buffer(), " 65 ");
    viewer.close();
    EXPECT_EQ(viewer.receiveThreshold(), 0);
    // Closing empties the buffer and puts the threshold back to 0.
    EXPECT_EQ(viewer.buffer(), "");
}

// Each of the thirteen codes gives its text, and the codes next to them, as well as negative and
// large values, give an empty string.
TEST(CommEventText, EveryCodeOfTheTableAndNothingElse) {
    const struct {
        int code;
        const char* text;
    } table[] = {
        {1, "There are SThreshold number of characters in the transmit buffer"},
        {3, "Change in the CTS line"},
        {4, "Change in the DSR line"},
        {5, "Change in the CD line"},
        {6, "Change in the Ring Indicator"},
        {7, "An EOF charater was found in the input stream"},
        {1001, "A Break was received"},
        {1004, "Framing Error"},
        {1006, "Data Lost"},
        {1008, "Receive buffer overflow"},
        {1009, "Parity Error"},
        {1010, "Transmit buffer full"},
        {1011, "Unexpected DCB error"},
    };
    for (const auto& row : table)
        EXPECT_EQ(commEventText(row.code), row.text) << row.code;
    for (int code : {-1, 0, 2, 8, 1000, 1002, 1005, 1007, 1012, 99999})
        EXPECT_EQ(commEventText(code), "") << code;
}

} // namespace
} // namespace telim
