/*
 * Drives the main form's channel-row fields through the fixture's type helper and through direct
 * events. The tests pin how entries are repaired, clamped, refused and moved between. Each test
 * starts from a freshly loaded form and reads its results back as row texts, item captions, focus
 * requests and the fake view's beep count.
 */
#include "MainFormFixture.h"

using namespace telim;

// The message is read after the fixture's leave step has let the field take the focus back, so it
// belongs to the repaired entry. For example, PwSavOff row 3 typed "300" becomes "240" with
// "Maximum allowed value: 240", while SysCode "007" keeps its zeros and shows nothing.
TEST_F(MainFormFixture, NumberFieldsRepairBadInput) {
    struct Case {
        Ctl ctl;
        const char* typed;
        const char* shown;
        const char* message; // shown in the field's message label after the focus returns
        // Item whose caption carries the message: ErrMsg1 is the status line that status() reads,
        // and ErrMsg2 is the other message label.
        const char* label;
    };
    // Some repairs are silent: ItsAdr "0" and an empty TarAdr become "1", DigAdr keeps "0", and a
    // 23-digit TimeDtx still clamps to 255.
    const Case cases[] = {
        {Ctl::Repeat, "12a", "0", "Only numbers are allowed", "ErrMsg2"},
        {Ctl::Repeat, "-1", "0", "Only numbers are allowed", "ErrMsg2"},
        {Ctl::SysCode, "007", "007", "", "ErrMsg1"},
        {Ctl::PwSavOff, "300", "240", "Maximum allowed value: 240", "ErrMsg2"},
        {Ctl::PwSava, "300", "255", "Maximum allowed value: 255", "ErrMsg2"},
        {Ctl::DigRepeatT, "61", "60", "Maximum allowed value: 60", "ErrMsg1"},
        {Ctl::BaudDte, "1201", "9600",
         "Incorrect Parameter, allowed value: 1200,2400,4800,9600,19200,38400", "ErrMsg1"},
        {Ctl::BaudDte, "", "9600",
         "Incorrect Parameter, allowed value: 1200,2400,4800,9600,19200,38400", "ErrMsg1"},
        {Ctl::ItsAdr, "0", "1", "", "ErrMsg2"},
        {Ctl::TarAdr, "", "1", "", "ErrMsg2"},
        {Ctl::DigAdr, "0", "0", "", "ErrMsg2"},
        {Ctl::TimeDtx, "99999999999999999999999", "255", "Maximum allowed value: 255", "ErrMsg1"},
        {Ctl::SysCode, "256", "255", "Maximum allowed value: 255", "ErrMsg1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ctlName(c.ctl)) + " '" + c.typed + "'");
        // The fake view's counter accumulates over the whole loop, so beeps are counted from
        // before each case.
        const int beeps = view.beeps;
        type(c.ctl, 3, c.typed);
        EXPECT_EQ(text(c.ctl, 3), c.shown);
        EXPECT_EQ(form.item(c.label).caption, c.message);
        // A non-empty message must cost exactly one beep, and a silent repair none.
        EXPECT_EQ(view.beeps - beeps, *c.message ? 1 : 0);
    }
}

// The 999 in PwSavOff row 0 leaves its message behind. Entering PwSava clears ErrMsg2, and
// entering another PwSavOff row shows the message again. A valid entry in row 4 forgets it, so row
// 0 then shows nothing.
TEST_F(MainFormFixture, FieldMessageReturnsWithTheNextFieldOfTheSameKind) {
    type(Ctl::PwSavOff, 0, "999");
    form.focusIn(Ctl::PwSava, 0);
    EXPECT_EQ(form.item("ErrMsg2").caption, "");
    form.focusIn(Ctl::PwSavOff, 4);
    EXPECT_EQ(form.item("ErrMsg2").caption, "Maximum allowed value: 240");
    type(Ctl::PwSavOff, 4, "12");
    form.focusIn(Ctl::PwSavOff, 0);
    EXPECT_EQ(form.item("ErrMsg2").caption, "");
}

// Only textEdited is called, with no focus change, so 128 to 130 are replaced while typing. 127
// and 131 bound the range.
TEST_F(MainFormFixture, SystemCode128To130BecomesSixtyThreeWhileTyping) {
    for (const char* t : {"128", "129", "130"}) {
        form.textEdited(Ctl::SysCode, 0, t);
        EXPECT_EQ(text(Ctl::SysCode, 0), "63") << t;
    }
    for (const char* t : {"127", "131"}) {
        form.textEdited(Ctl::SysCode, 0, t);
        EXPECT_EQ(text(Ctl::SysCode, 0), t);
    }
    // Once the code dialog closes with this code, the replacement no longer applies. None of these
    // edits beeps.
    form.channels().codeDialogClosed("319wvn");
    form.textEdited(Ctl::SysCode, 0, "129");
    EXPECT_EQ(text(Ctl::SysCode, 0), "129");
    EXPECT_EQ(view.beeps, 0);
}

// A blank anywhere in the text empties the field on keyUp, in a number field and in a frequency
// field alike.
TEST_F(MainFormFixture, ABlankClearsTheFieldOnKeyRelease) {
    form.textEdited(Ctl::TarAdr, 2, "1 2");
    form.keyUp(Ctl::TarAdr, 2);
    EXPECT_EQ(text(Ctl::TarAdr, 2), "");
    form.textEdited(Ctl::RxFreq, 2, "169.4 ");
    form.keyUp(Ctl::RxFreq, 2);
    EXPECT_EQ(text(Ctl::RxFreq, 2), "");
}

// The copy command stores the form first. The store refuses 999, so the table stays as before,
// paste stays disabled, and the field is clamped to 255 with one beep.
TEST_F(MainFormFixture, StoreRefusesANumberThatDoesNotFitItsByte) {
    // Typed but never left: a menu command stores the form without moving the focus.
    form.textEdited(Ctl::SysCode, 2, "999");
    const ChannelTable before = form.channels().table();
    form.labelMouseRelease(Ctl::LabelChan, 2, true);
    form.menu(Item::copy);
    EXPECT_EQ(form.channels().table(), before);
    EXPECT_FALSE(form.item("paste").enabled);
    EXPECT_EQ(text(Ctl::SysCode, 2), "255");
    EXPECT_EQ(status(), "Maximum allowed value: 255");
    EXPECT_EQ(view.beeps, 1);
    // Now it fits: the same command goes through.
    form.menu(Item::copy);
    EXPECT_TRUE(form.item("paste").enabled);
    // Column 10 of row 2 holds the clamped 255 that the second copy stored.
    EXPECT_EQ(form.channels().table().at(2, 10), 255);
}

// Row moves wrap: Down from row 5 goes to row 0, and Up from row 0 goes to row 5. Moves come back
// as focus requests.
TEST_F(MainFormFixture, KeyPreviewMovesBetweenRowsAndFields) {
    FocusTarget sys5{Ctl::SysCode, 5, {}};
    KeyContext down{Key::Down};
    form.keyDown(down, sys5);
    EXPECT_EQ(form.takeFocusRequest(), (FocusTarget{Ctl::SysCode, 0, {}}));
    KeyContext up{Key::Up};
    form.keyDown(up, FocusTarget{Ctl::SysCode, 0, {}});
    EXPECT_EQ(form.takeFocusRequest(), (FocusTarget{Ctl::SysCode, 5, {}}));
    // Disabled target fields are skipped.
    form.click(Ctl::Broad, 2);
    form.click(Ctl::Broad, 3);
    form.click(Ctl::RxAddForTx, 2);
    form.click(Ctl::RxAddForTx, 3);
    form.keyDown(down, FocusTarget{Ctl::TarAdr, 1, {}});
    EXPECT_EQ(form.takeFocusRequest(), (FocusTarget{Ctl::TarAdr, 4, {}}));
    // Nothing moves on the link-test tab.
    form.tabChanged(2);
    // On tab 2 the key is left unconsumed and no focus request is made.
    EXPECT_FALSE(form.keyDown(down, sys5).consumed);
    EXPECT_FALSE(form.takeFocusRequest());
    form.tabChanged(0);
    // Enter acts as Tab; Right at the end of the text too; Left at the start goes back.
    form.keyDown(KeyContext{Key::Enter}, sys5);
    KeyContext right{Key::Right};
    right.caret = 2;
    right.textLength = 2;
    form.keyDown(right, sys5);
    KeyContext left{Key::Left};
    left.caret = 0;
    form.keyDown(left, sys5);
    // Enter, Right with the caret at 2 of 2, and Left at caret 0 each synthesise one Tab, the last
    // one backwards.
    EXPECT_EQ(view.tabs, (std::vector<bool>{false, false, true}));
    KeyContext leftSel{Key::Left};
    leftSel.caret = 0;
    leftSel.hasSelection = true;
    // With a selection, Left at caret 0 asks for caret 1 and lets the key through.
    const KeyOutcome o = form.keyDown(leftSel, sys5);
    EXPECT_EQ(o.setCaret, 1);
    EXPECT_FALSE(o.consumed);
}

// Shift+Alt+J with no focused field opens the code dialog only once read and write are enabled.
// One code shows PassOption and unlocks row 0's RxFreq, and another code hides PassOption again.
TEST_F(MainFormFixture, CodeDialogOpensOnlyWhileReadAndWriteAreEnabled) {
    KeyContext j{Key::J};
    j.shift = true;
    j.alt = true;
    form.keyDown(j, std::nullopt);
    EXPECT_EQ(view.codeDialogs, 0);
    form.exchanges().enableReadWriteButtons();
    form.keyDown(j, std::nullopt);
    EXPECT_EQ(view.codeDialogs, 1);
    form.channels().codeDialogEnter("tz61");
    EXPECT_TRUE(form.item("PassOption").visible);
    EXPECT_FALSE(row(Ctl::RxFreq, 0).locked);
    form.channels().codeDialogEnter("nope");
    EXPECT_FALSE(form.item("PassOption").visible);
}
