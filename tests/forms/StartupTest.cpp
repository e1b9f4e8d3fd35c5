/*
 * Checks what the main form shows right after startup and how its status and help lines behave.
 * The startup test reads every channel row, the stored channel table and the flags of the menu
 * items. The status tests drive timer2 by hand with timer2Tick, so a countdown is counted in ticks
 * rather than in time. The help test moves the pointer over items and controls and reads the Info1
 * and Info2 captions.
 */
#include "MainFormFixture.h"

using namespace telim;

TEST_F(MainFormFixture, StartsOnSubBandOneWithTheStartupRecord) {
    EXPECT_EQ(form.windowCaption(), "Telim  Configuration Utility");
    EXPECT_EQ(form.channels().currentSubBand(), 1);
    EXPECT_EQ(form.channels().currentVariant(), 1);
    EXPECT_EQ(form.exchanges().portNumber(), 1);
    const char* freqs[] = {"169.406.25", "169.418.75", "169.431.25",
                           "169.443.75", "169.456.25", "169.468.75"};
    // All six rows carry the same startup values except their frequencies. Each row receives and
    // transmits on the same frequency, freqs[r]; SCOPED_TRACE puts the row into any failure.
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(text(Ctl::RxFreq, r), freqs[r]);
        EXPECT_EQ(text(Ctl::TxFreq, r), freqs[r]);
        // The receive frequency starts locked, while the power selector stays open to the user.
        EXPECT_TRUE(row(Ctl::RxFreq, r).locked);
        EXPECT_EQ(text(Ctl::PowerSel, r), "H");
        EXPECT_TRUE(row(Ctl::PowerSel, r).enabled);
        EXPECT_EQ(text(Ctl::SysCode, r), "1");
        EXPECT_EQ(text(Ctl::ItsAdr, r), "1");
        EXPECT_EQ(text(Ctl::TarAdr, r), "2");
        EXPECT_EQ(text(Ctl::BaudDte, r), "9600");
        EXPECT_EQ(text(Ctl::ParityLabel, r), "N");
        EXPECT_EQ(text(Ctl::TimeDtx, r), "10");
        EXPECT_TRUE(row(Ctl::Broad, r).checked);
        // With broadcast checked, the acknowledge box starts disabled.
        EXPECT_FALSE(row(Ctl::Ack, r).enabled);
        EXPECT_EQ(text(Ctl::Repeat, r), "0"); // broadcast forces no repetitions on the form
        // The stored table is checked as well as the text: column 1 of row r holds 16 + r (16 on
        // row 0, 21 on row 5), and columns 20 and 18 hold the same value on every row.
        EXPECT_EQ(form.channels().table().at(r, 1), 16 + r);
        EXPECT_EQ(form.channels().table().at(r, 20), 5);
        EXPECT_EQ(form.channels().table().at(r, 18), 3);
    }
    EXPECT_EQ(form.channels().usableChannels(), 6);
    // Reading, writing, saving and pasting all start disabled; no data has been read or copied
    // yet.
    for (const char* b : {"ReadData", "ReadData2", "WriteData", "WriteData2", "save", "paste",
                          "paste_to_all", "LTSaveCfg"})
        EXPECT_FALSE(form.item(b).enabled) << b;
    EXPECT_FALSE(form.item("PassOption").visible);
    EXPECT_TRUE(form.item("kt169").checked && form.item("kt169").visible);
    // Of the model items, only kt169 is offered: the others are neither visible nor enabled.
    for (const char* m : {"kt433", "kt868", "kt868h", "meridan868"})
        EXPECT_FALSE(form.item(m).visible || form.item(m).enabled) << m;
    EXPECT_TRUE(form.item("banda_uno").checked && form.item("banda_uno").enabled);
    EXPECT_FALSE(form.item("banda_due").visible);
    // banda_tre is shown but cannot be chosen on this model, unlike banda_due and banda_quindici,
    // which are hidden.
    EXPECT_TRUE(form.item("banda_tre").visible);
    EXPECT_FALSE(form.item("banda_tre").enabled);
    EXPECT_FALSE(form.item("banda_quindici").visible);
    EXPECT_TRUE(form.item("locale").checked && form.item("khz12_5").checked);
    EXPECT_EQ(form.item("TurnOnOff").caption, "Turn ON");
    EXPECT_EQ(status(), "");
    EXPECT_EQ(view.beeps, 0);
}

// Each setErrMsg1 restarts a count of 14 ticks of the 300 interval timer. After 10 ticks, "second"
// starts a new count: it survives 13 more ticks, and the 14th clears the text, hides ErrMsg1 and
// stops timer2.
TEST_F(MainFormFixture, StatusMessageStaysFourteenTicksAfterItWasLastSet) {
    form.screen().setErrMsg1("first");
    EXPECT_TRUE(form.item("ErrMsg1").visible);
    EXPECT_TRUE(form.timer2().running());
    EXPECT_EQ(form.timer2().interval(), 300);
    for (int i = 0; i < 10; ++i)
        form.timer2Tick();
    form.screen().setErrMsg1("second"); // restarts the countdown
    for (int i = 0; i < 13; ++i)
        form.timer2Tick();
    EXPECT_EQ(status(), "second");
    form.timer2Tick();
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(form.item("ErrMsg1").visible);
    EXPECT_FALSE(form.timer2().running());
}

TEST_F(MainFormFixture, StatusMessageIsMirroredOnTheVisibleTab) {
    // The message goes to ErrMsg2 while tab 1 shows and to ErrMsg3 on tab 2. Clicking the message
    // label clears it at once, without waiting for the timer.
    form.tabChanged(1);
    form.screen().setErrMsg1("Frequency input error");
    EXPECT_EQ(form.item("ErrMsg2").caption, "Frequency input error");
    form.tabChanged(2);
    form.screen().setErrMsg1("x");
    EXPECT_EQ(form.item("ErrMsg3").caption, "x");
    form.messageLabelClick(Item::ErrMsg1);
    EXPECT_FALSE(form.item("ErrMsg1").visible);
    EXPECT_EQ(status(), "");
}

TEST_F(MainFormFixture, HelpLinesFollowThePointer) {
    form.mouseMoveItem(Item::LoadDef);
    EXPECT_EQ(form.item("Info1").caption, "Load default values in all channels");
    form.mouseMoveItem(Item::Uscita2);
    EXPECT_EQ(form.item("Info2").caption, "Exit from program");
    // Channel labels point to the right-click copy and paste; row 3 gets the same text as any
    // other row.
    form.mouseMove(Ctl::LabelChan2, 3);
    EXPECT_EQ(form.item("Info2").caption, "For copy and paste function press right mouse button");
    form.mouseMove(Ctl::RxFreq, 0);
    EXPECT_EQ(form.item("Info1").caption,
              "Set receive frequency   (F5 to decrement  F6 to increment)");
    form.mouseMove(Ctl::Rt485, 0);
    // The RS232/RS485 help names the interface in use, which is RS232 for the startup record.
    EXPECT_EQ(form.item("Info1").caption,
              "Switch between RS232 and RS485 serial interface. Actual is RS232");
    form.mouseMoveItem(Item::TurnOnOff);
    EXPECT_EQ(form.item("Info1").caption,
              "Turn ON the radio modem and put it in configuration mode");
    // A press on the tab bar clears both help lines.
    form.tabMousePress();
    EXPECT_EQ(form.item("Info1").caption, "");
    EXPECT_EQ(form.item("Info2").caption, "");
}
