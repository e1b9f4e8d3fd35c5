/*
 * Checks frequency fields against the limits of each sub-band, the channel grid, F5/F6 stepping
 * and an unlock code. Every test first sets up a clean sub-band through useSubBand.
 */
#include "MainFormFixture.h"

using namespace telim;

// Empty or out-of-range entries clamp to 869.412.50 or 869.637.50 with a message and a beep.
// Values between grid points snap silently, commas act as dots, and a letter empties the field.
TEST_F(MainFormFixture, FrequencyEntryInSubBandNine) {
    useSubBand(9);
    struct Case {
        const char* typed;
        const char* shown;
        const char* message;
    };
    const Case cases[] = {
        {"", "869.412.50", "Frequency below lower limit"},
        {"869.4", "869.412.50", "Frequency below lower limit"},
        {"869,412,37", "869.412.50", ""},
        {"869.413.10", "869.412.50", ""},
        {"869.700.00", "869.637.50", "Frequency above upper limit"},
        {"869.5x0.00", "", "Frequency input error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int beeps = view.beeps;
        type(Ctl::TxFreq, 1, c.typed);
        EXPECT_EQ(text(Ctl::TxFreq, 1), c.shown);
        EXPECT_EQ(status(), c.message);
        EXPECT_EQ(view.beeps - beeps, *c.message ? 1 : 0);
    }
    // The same text encodes to different bytes in the Tx columns 7 to 9 and the Rx columns 4 to 6,
    // so each direction is pinned separately.
    type(Ctl::TxFreq, 1, "869.412.50");
    EXPECT_EQ(form.channels().table().at(1, 7), 78);
    EXPECT_EQ(form.channels().table().at(1, 8), 165);
    EXPECT_EQ(form.channels().table().at(1, 9), 78);
    type(Ctl::RxFreq, 1, "869.412.50");
    EXPECT_EQ(form.channels().table().at(1, 4), 78);
    EXPECT_EQ(form.channels().table().at(1, 5), 125);
    EXPECT_EQ(form.channels().table().at(1, 6), 77);
}

// F6 at the upper limit wraps to the lower one, F5 at the lower limit wraps to the upper one, and
// a further F5 steps down 25 kHz. Only the text changes: the table keeps its bytes and nothing
// beeps.
TEST_F(MainFormFixture, F5AndF6StepWithWrapAndDoNotEncode) {
    useSubBand(9);
    type(Ctl::RxFreq, 0, "869.637.50");
    const ChannelTable before = form.channels().table();
    const FocusTarget rx0{Ctl::RxFreq, 0, {}};
    form.keyDown(KeyContext{Key::F6}, rx0);
    EXPECT_EQ(text(Ctl::RxFreq, 0), "869.412.50");
    form.keyDown(KeyContext{Key::F5}, rx0);
    EXPECT_EQ(text(Ctl::RxFreq, 0), "869.637.50");
    form.keyDown(KeyContext{Key::F5}, rx0);
    EXPECT_EQ(text(Ctl::RxFreq, 0), "869.612.50");
    EXPECT_EQ(form.channels().table(), before);
    EXPECT_EQ(view.beeps, 0);
}

// In sub-band one, row 0's TxFreq is locked, yet F6 still steps it.
TEST_F(MainFormFixture, LockedFieldsOfSubBandOneStillStep) {
    ASSERT_TRUE(row(Ctl::TxFreq, 0).locked);
    form.keyDown(KeyContext{Key::F6}, FocusTarget{Ctl::TxFreq, 0, {}});
    EXPECT_EQ(text(Ctl::TxFreq, 0), "169.418.75");
}

// In sub-band 2, 432.100.00 is clamped up to the lower limit until the code dialog closes with the
// unlock code. After that the value is accepted with no message.
TEST_F(MainFormFixture, WideLimitsWithTheUnlockCode) {
    useSubBand(2);
    type(Ctl::RxFreq, 0, "432.100.00");
    EXPECT_EQ(text(Ctl::RxFreq, 0), "433.087.50");
    form.channels().codeDialogClosed("527kq");
    type(Ctl::RxFreq, 0, "432.100.00");
    EXPECT_EQ(text(Ctl::RxFreq, 0), "432.100.00");
    EXPECT_EQ(status(), "");
}
