/*
 * Runs the link-test tab against a scripted serial link. Each test drives buttons and
 * Timer1/Timer3 ticks by hand, answers frames through link.respond or link.feed, and inspects what
 * was sent. Step 1 writes a link-test configuration and keeps the original, and Exit / Restore
 * writes the original back. During a measurement each Timer3 tick reads the answer to the previous
 * frame and sends the next one.
 */
#include "DeviceFixture.h"
#include "device/ConfigModeFrame.h"
#include "device/DeviceMessages.h"
#include "device/LinkTestFrame.h"
#include "files/KeptConfigurations.h"

#include <cstdlib>

using namespace telim;

class LinkTest : public DeviceSequence {
protected:
    // The table the fake modem answers reads with. The tests compare written bytes against it
    // column by column.
    ChannelTable modem = modemTable(9);

    /// Turns the modem on, reads it once, and goes to "Link Test" / "Step 1".
    void SetUp() override {
        DeviceSequence::SetUp();
        switchOn();
        readWith(readAnswerOf(modem));
        form.tabChanged(2);
        form.ltTabChanged(0);
        // Frames sent so far are cleared, so the tests count only what the link test sends.
        link.clearSent();
    }
    /// Fires Timer1 and Timer3 in order of their intervals until neither runs.
    void runTimers(int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            const bool t1 = form.timer1().running(), t3 = form.timer3().running();
            if (!t1 && !t3) return;
            // Ticks the timer with the shorter interval, and Timer1 on a tie. For example, Timer1
            // at 100 and Timer3 at 500 ticks Timer1. The limit stops a sequence that never ends
            // and fails the test.
            if (t1 && (!t3 || form.timer1().interval() <= form.timer3().interval()))
                form.timer1Tick();
            else form.timer3Tick();
        }
        FAIL() << "timers still running";
    }
    void step1(Bytes* linkTestWrite) {
        // Answers each frame as the modem would and copies the link-test write into linkTestWrite
        // when one is given. runTimers then carries Step 1 to its end.
        link.respond = modemAnswers(modem, linkTestWrite);
        form.button(Item::LTSaveCfg);
        runTimers();
    }
};

TEST_F(LinkTest, Step1KeepsTheConfigurationAndWritesTheLinkTestOne) {
    Bytes written;
    step1(&written);
    EXPECT_EQ(form.screen().ltTab(), 1) << "Step 2 is shown";
    EXPECT_EQ(form.linkTester().sequence().step(), LtStep::Idle);
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(status(), "All channels are successfully written");
    // The original configuration is kept in the link tester's temp file, which does not become the
    // active file.
    EXPECT_TRUE(std::filesystem::exists(form.linkTester().tempFile()));
    EXPECT_EQ(form.files().activeFileName(), "");
    // 145 bytes are one leading byte and six 24-byte records. Record c starts at 1 + 24*c, and its
    // byte b-1 carries column b, so rec[9] is column 10.
    ASSERT_EQ(written.size(), 145u);
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        const std::uint8_t* rec = &written[1 + 24 * c];
        // Only the 0x80 bit of column 2 is kept. The other bytes checked have fixed values
        // whatever the modem held.
        EXPECT_EQ(rec[1], modem.at(c, 2) & 0x80);
        EXPECT_EQ(rec[13], 6);
        EXPECT_EQ(rec[16], 0x50);
        EXPECT_EQ(rec[17] & 3, 3);
        EXPECT_EQ(rec[18], 0xFF);
        EXPECT_EQ(rec[19], 0);
        EXPECT_EQ(rec[9], modem.at(c, 10)); // the system code is kept
    }
}

TEST_F(LinkTest, TextTestCountsEchoesAndStopsOnTheNextTick) {
    step1(nullptr);
    link.respond = nullptr;
    link.clearSent();
    form.linkTester().form().inputEdited(Item::LTTargetInput, "7");
    form.linkTester().form().inputEdited(Item::LTTextInput, "AB");
    form.button(Item::LTStartTest);
    ASSERT_EQ(link.sent().size(), 1u);
    // System code 30 of channel 1, text frame, one hop, target 7, "AB".
    EXPECT_EQ(link.sent()[0], (Bytes{30, 2, 1, 7, 'A', 'B'}));
    // The interval comes from ltTimeoutText with these arguments rather than being a constant.
    EXPECT_EQ(form.timer3().interval(), ltTimeoutText(6, 0, true, 0));
    EXPECT_EQ(form.item("LTStartTest").caption, "Stop Test");
    EXPECT_TRUE(form.item("LTTextInput").locked);
    EXPECT_FALSE(form.item("LTExitRestore").enabled);
    struct Cycle {
        Bytes answer;
        const char* rx;
        const char* info;
    };
    // Each answer is fed before the tick that reads it. An echo from 7 counts, while an empty
    // answer and one from 8 do not. "No data received" stays shown even after a later good echo.
    const Cycle cycles[] = {{{7, 'A', 'B'}, " 1", ""},
                            {{}, " 1", "No data received"},
                            {{8, 'A', 'B'}, " 1", "No data received"},
                            {{7, 'A', 'B'}, " 2", "No data received"}};
    for (const auto& c : cycles) {
        link.feed(c.answer);
        form.timer3Tick();
        EXPECT_EQ(form.item("LTRXCounter").caption, c.rx);
        EXPECT_EQ(form.item("Info3").caption, c.info);
    }
    // Five frames were sent: one on Start and one on each of the four ticks.
    EXPECT_EQ(form.item("LTTXCounter").caption, " 5");
    EXPECT_EQ(form.item("LTTextOutput").caption, "AB");
    // Stop only starts the ending. The caption returns and the background changes, but one more
    // tick runs. Its echo still counts (RX becomes 3), and it sends nothing (TX stays 5).
    form.button(Item::LTStartTest);
    EXPECT_EQ(form.item("LTStartTest").caption, "Start Test");
    EXPECT_EQ(form.item("LTStartTest").background, 0xFFC0C0u);
    link.feed({7, 'A', 'B'});
    form.timer3Tick();
    EXPECT_FALSE(form.timer3().running());
    EXPECT_EQ(form.item("LTStartTest").background, ItemState::kSystemColour);
    EXPECT_FALSE(form.item("LTTextInput").locked);
    EXPECT_TRUE(form.item("LTExitRestore").enabled && form.item("ReadData").enabled);
    EXPECT_EQ(form.item("LTTXCounter").caption, " 5");
    EXPECT_EQ(form.item("LTRXCounter").caption, " 3");
    // All five cycles are logged, and cycle 1 is the empty answer.
    ASSERT_EQ(form.linkTester().form().cycles().size(), 5u);
    EXPECT_FALSE(form.linkTester().form().cycles()[1].received);
    // Reset zeroes the TX counter and clears the output text.
    form.button(Item::LTCounterReset);
    EXPECT_EQ(form.item("LTTXCounter").caption, " 0");
    EXPECT_EQ(form.item("LTTextOutput").caption, "");
}

// A device that goes away during a measurement ends it at once with the port's message;
// no more frames go out on the dead line and the buttons come back.
TEST_F(LinkTest, AFailedLineEndsEitherMeasurementAtOnce) {
    // The cases run in turn on the same form, so each one also shows that the previous failure
    // left the tester ready to start again.
    struct Case {
        const char* name;
        Item button;
        LinkError error;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"text test, I/O error", Item::LTStartTest, LinkError::Io, kIoErrorCode,
         "I/O Error, code: 57"},
        {"text test, device gone", Item::LTStartTest, LinkError::DeviceUnavailable, kDeviceGoneCode,
         "Device unavailable, change serial port"},
        {"signal, device gone", Item::LTRSSIStartStop, LinkError::DeviceUnavailable,
         kDeviceGoneCode, "Device unavailable, change serial port"},
    };
    step1(nullptr);
    link.respond = nullptr;
    form.linkTester().form().inputEdited(Item::LTTargetInput, "7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.clearSent();
        form.button(c.button);
        ASSERT_EQ(link.sent().size(), 1u);
        // A cycle without an answer does not stop the test: the next frame still goes out.
        form.timer3Tick(); // one cycle with no answer
        ASSERT_EQ(link.sent().size(), 2u);
        // The failure hits the read made by the next tick.
        link.failNextRead(c.error, c.code);
        form.timer3Tick();
        EXPECT_EQ(link.sent().size(), 2u) << "nothing more is sent";
        EXPECT_FALSE(form.linkTester().form().textTestRunning());
        EXPECT_FALSE(form.linkTester().form().signalTestRunning());
        EXPECT_FALSE(form.timer3().running());
        EXPECT_EQ(form.linkTester().sequence().step(), LtStep::Idle);
        EXPECT_EQ(status(), c.message);
        EXPECT_EQ(form.item("LTStartTest").caption, "Start Test");
        EXPECT_EQ(form.item("LTRSSIStartStop").caption, "Start");
        for (const char* b : {"LTStartTest", "LTRSSIStartStop", "LTExitRestore", "LTCounterReset"})
            EXPECT_TRUE(form.item(b).enabled) << b;
        EXPECT_FALSE(form.item("LTTextInput").locked);
        EXPECT_EQ(form.linkTester().form().cycles().size(), 2u) << "both cycles are in the log";
    }
}

// A cycle whose frame cannot be sent ends the measurement too: no cycle goes on with a
// line that takes nothing.
TEST_F(LinkTest, AFailedSendEndsEitherMeasurement) {
    step1(nullptr);
    link.respond = nullptr;
    form.linkTester().form().inputEdited(Item::LTTargetInput, "7");
    for (const Item button : {Item::LTStartTest, Item::LTRSSIStartStop}) {
        SCOPED_TRACE(itemName(button));
        link.clearSent();
        form.button(button);
        ASSERT_EQ(link.sent().size(), 1u);
        // The send of the next tick fails. The failed frame is not counted, so sent stays at one
        // even after a stray tick.
        link.failNextSend(LinkError::Io, kIoErrorCode);
        form.timer3Tick();
        EXPECT_FALSE(form.linkTester().form().textTestRunning());
        EXPECT_FALSE(form.linkTester().form().signalTestRunning());
        EXPECT_FALSE(form.timer3().running());
        EXPECT_EQ(status(), "I/O Error, code: 57");
        form.timer3Tick(); // a stray tick sends nothing
        EXPECT_EQ(link.sent().size(), 1u);
    }
}

TEST_F(LinkTest, SignalStrengthShowsTheFourCharacterAnswer) {
    step1(nullptr);
    link.respond = nullptr;
    link.clearSent();
    form.linkTester().form().inputEdited(Item::LTTargetInput, "7");
    form.linkTester().form().inputEdited(Item::LTDigiInput2, "12");
    form.linkTester().form().inputEdited(Item::LTDigiInput5, "34");
    form.button(Item::LTRSSIStartStop);
    ASSERT_EQ(link.sent().size(), 1u);
    // The filled relay inputs 2 and 5 go into the frame in order, ahead of target 7. The empty
    // relay inputs are left out.
    EXPECT_EQ(link.sent()[0], (Bytes{30, 8, 3, 12, 34, 7, 'U'}));
    EXPECT_EQ(form.linkTester().sequence().step(), LtStep::SignalCycle);
    EXPECT_EQ(form.item("LTRSSIStartStop").caption, "Stop");
    EXPECT_FALSE(form.item("LTStartTest").enabled);
    // A four-byte answer fills the remote signal, remote battery and local signal labels. A
    // three-byte answer counts as "No data received" and keeps the last values.
    link.feed({0, 150, 76, 60});
    form.timer3Tick();
    EXPECT_EQ(form.item("LTRSSIRem").caption, "-55");
    EXPECT_EQ(form.item("LTVBattRem").caption, "3.60");
    EXPECT_EQ(form.item("LTRSSILoc").caption, "-100");
    link.feed({0, 150, 10});
    form.timer3Tick();
    EXPECT_EQ(form.item("Info3").caption, "No data received");
    EXPECT_EQ(form.item("LTRSSIRem").caption, "-55");
    link.feed({1, 151, 10, 61});
    form.timer3Tick();
    EXPECT_EQ(form.item("LTVBattRem").caption, ".47");
    EXPECT_EQ(form.item("LTRSSIRem").caption, "-54.5");
    // Four frames were sent: one on Start and one on each of the three ticks.
    EXPECT_EQ(link.sent().size(), 4u);
    // Unlike the text test, Stop ends the signal measurement at once, with no closing tick.
    form.button(Item::LTRSSIStartStop);
    EXPECT_EQ(form.linkTester().sequence().step(), LtStep::Idle);
    EXPECT_FALSE(form.timer3().running());
    EXPECT_TRUE(form.item("LTStartTest").enabled);
}

TEST_F(LinkTest, InputCheckRefusesBadAddresses) {
    step1(nullptr);
    link.clearSent();
    struct Case {
        const char* target;
        const char* digi3;
        const char* focus;
    };
    // A target that is non-numeric, empty, or outside 1 to 255 moves the focus to LTTargetInput.
    // With a good target, relay input 3 holding 0 or a letter moves the focus there. An empty
    // relay input passes the check.
    const Case cases[] = {{"0", "", "LTTargetInput"},   {"256", "", "LTTargetInput"},
                          {"12a", "", "LTTargetInput"}, {"", "", "LTTargetInput"},
                          {"7", "0", "LTDigiInput3"},   {"7", "x", "LTDigiInput3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + "/" + c.digi3);
        form.linkTester().form().inputEdited(Item::LTTargetInput, c.target);
        form.linkTester().form().inputEdited(Item::LTDigiInput3, c.digi3);
        form.button(Item::LTStartTest);
        EXPECT_EQ(status(), "Incorrect parameter, allowed value: number from 1 to 255");
        // The request names an item of the link-test tab, with Ctl::Count in place of a row
        // control.
        EXPECT_EQ(form.takeFocusRequest(), (FocusTarget{Ctl::Count, 0, c.focus}));
        EXPECT_TRUE(link.sent().empty());
        EXPECT_EQ(form.item("LTStartTest").caption, "Start Test");
    }
    form.linkTester().form().inputEdited(Item::LTTargetInput, "");
    // The background is recomputed on each edit: another colour for an empty target, the system
    // colour for 9.
    EXPECT_EQ(form.item("LTTargetInput").background, 0xFFC6C6u);
    form.linkTester().form().inputEdited(Item::LTTargetInput, "9");
    EXPECT_EQ(form.item("LTTargetInput").background, ItemState::kSystemColour);
}

TEST_F(LinkTest, ExitRestoreWritesTheKeptConfigurationBack) {
    step1(nullptr);
    Bytes restored;
    link.respond = modemAnswers(modem, &restored);
    form.button(Item::LTExitRestore);
    // Exit / Restore first closes the line and waits one 500 interval on Timer3 before reopening.
    // runTimers carries the write through.
    EXPECT_EQ(form.linkTester().sequence().step(), LtStep::ReopenPort);
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(form.timer3().interval(), 500);
    runTimers();
    ASSERT_EQ(restored.size(), 145u);
    // Every column 1 to 22 of each channel goes back exactly as it was read, at offset 1 + 24*c +
    // b - 1.
    for (int c = 0; c < 6; ++c)
        for (int b = 1; b <= 22; ++b)
            EXPECT_EQ(restored[1 + 24 * c + b - 1], modem.at(c, b)) << c << "/" << b;
    // The sequence ends on tab 0, with Step 1 available again and no active file.
    EXPECT_EQ(form.screen().tab(), 0);
    EXPECT_TRUE(form.item("LTSaveCfg").enabled);
    EXPECT_EQ(status(), "All channels are successfully written");
    EXPECT_EQ(form.files().activeFileName(), "");
}

// From Step 1 to the end of Exit / Restore the port stays this program's, although the line
// is closed and opened again twice: no other program can take it in between.
TEST_F(LinkTest, ThePortIsKeptOverBothHandOversAndGivenUpOnlyByTurnOff) {
    step1(nullptr);
    EXPECT_EQ(link.closes, 1) << "Step 1 closed the line before Step 2";
    link.respond = modemAnswers(modem, nullptr);
    form.button(Item::LTExitRestore);
    EXPECT_TRUE(link.keep) << "kept while the line is closed for the restore";
    runTimers();
    // The line was closed twice, yet no port is given up until Turn On/Off.
    EXPECT_EQ(link.closes, 2);
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(link.portsGivenUp, 0);
    EXPECT_FALSE(link.keep) << "once open again, a later close gives the port up";
    form.button(Item::TurnOnOff);
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.portsGivenUp, 1);
}

TEST_F(LinkTest, Timer3TicksByStateAndMode) {
    struct Case {
        const char* name;
        LtStep step;
        bool remote;
        int tab, ltTab;
        bool focusOnSaveCfg;
        std::size_t framesSent; // what the tick sends
        std::size_t framesSize; // size of the frame sent (0 when none)
        LtStep stepAfter;
    };
    const Case cases[] = {
        {"config-mode entry", LtStep::SwitchOn, false, 0, 0, false, 1, 48, LtStep::AwaitConfigMode},
        {"remote: no config-mode entry", LtStep::SwitchOn, true, 0, 0, false, 0, 0,
         LtStep::SwitchOn},
        {"Step 1 write on the OK button", LtStep::Idle, false, 2, 0, true, 1, 145, LtStep::Idle},
        {"Step 1 tab, focus elsewhere: test-frame tick", LtStep::Idle, false, 2, 0, false, 0, 0,
         LtStep::Idle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own view, link and form, so nothing from the fixture's switch-on or
        // Step 1 carries over.
        FakeMainFormView v;
        FakeSerialLink l;
        MainForm f(v, settingsIn(dir));
        f.exchanges().setLink(&l);
        f.load();
        l.open(1);
        // In remote mode the tick sends nothing and the sequence stays at SwitchOn.
        if (c.remote) f.menu(Item::remoto);
        f.tabChanged(c.tab);
        f.ltTabChanged(c.ltTab);
        if (c.focusOnSaveCfg) f.focusInItem(Item::LTSaveCfg);
        else f.focusInItem(Item::ReadData);
        // Bring LTStep where the case wants it.
        if (c.step == LtStep::Idle) {
            // A fixed two-byte reply to the 48-byte frame lets two ticks carry the sequence from
            // SwitchOn to Idle. The frames of this setup are then cleared.
            l.respond = [](const Bytes& fr) { return fr.size() == 48 ? Bytes{0x96, 13} : Bytes{}; };
            f.timer3Tick();
            f.timer3Tick();
            l.respond = nullptr;
            l.clearSent();
            // The focus is set again after those ticks, before the measured tick.
            if (c.focusOnSaveCfg) f.focusInItem(Item::LTSaveCfg);
        }
        ASSERT_EQ(f.linkTester().sequence().step(), c.remote ? LtStep::SwitchOn : c.step);
        // On tab 2 with the focus on LTSaveCfg, this tick sends the 145-byte Step 1 write. With
        // the focus elsewhere it sends nothing.
        f.timer3Tick();
        EXPECT_EQ(l.sent().size(), c.framesSent);
        if (c.framesSize) {
            ASSERT_FALSE(l.sent().empty());
            EXPECT_EQ(l.sent().back().size(), c.framesSize);
        }
        EXPECT_EQ(f.linkTester().sequence().step(), c.stepAfter);
    }
}

// Exit / Restore that cannot write the modem's own configuration back keeps it in the
// user's folder of kept configurations and says so, with the line's words behind the
// details button; the next switch-on offers it, Yes opens it, and once Write has put it
// back into the modem it is forgotten.
TEST_F(LinkTest, AFailedRestoreKeepsTheConfigurationAndOffersItAtTheNextSwitchOn) {
    // XDG_DATA_HOME points into the test's folder, so kept configurations land there. The Restore
    // guard puts the old value back, or unsets it, even when an ASSERT ends the test early.
    const std::string data = (dir / "data").string();
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    struct Restore {
        bool had;
        std::string value;
        ~Restore() {
            if (had) ::setenv("XDG_DATA_HOME", value.c_str(), 1);
            else ::unsetenv("XDG_DATA_HOME");
        }
    } restoreEnv{before != nullptr, saved};
    form.settings().guardKeptConfigurations = true;
    step1(nullptr);
    // The modem goes silent: Step 1's configuration stays in it.
    link.respond = [](const Bytes& f) { return f.size() == 48 ? Bytes{0x96, 0x0D} : Bytes{}; };
    view.boxes.clear();
    form.button(Item::LTExitRestore);
    runTimers();
    // Exactly one box reports the failure, with the line's message and kUnacknowledgedWriteAdvice
    // as its details.
    ASSERT_EQ(view.boxes.size(), 1u);
    const MessageBoxRequest& told = view.boxes[0];
    EXPECT_EQ(told.title, "Exit / Restore failed");
    EXPECT_EQ(told.details,
              std::string("No answer from MODEM unit\n") + kUnacknowledgedWriteAdvice);
    const auto kept = keptConfigurations();
    ASSERT_EQ(kept.size(), 1u);
    // rfind at position 0 checks that the path begins with the link-test- prefix inside the kept
    // folder.
    EXPECT_EQ(kept[0].path.rfind(data + "/telim/kept/link-test-", 0), 0u) << kept[0].path;
    EXPECT_NE(told.text.find(kept[0].path), std::string::npos) << told.text;
    const ConfigFileResult keptFile = ConfigFile::read(kept[0].path);
    ASSERT_TRUE(keptFile.ok());
    ChannelTable fromFile;
    keptFile.data().applyTo(fromFile);
    // The kept file holds the modem's own table as read before Step 1, not the link-test
    // configuration.
    for (int c = 0; c < 6; ++c)
        for (int b = 1; b <= 22; ++b)
            ASSERT_EQ(fromFile.at(c, b), modem.at(c, b)) << c << "/" << b;

    // Later, away from the link test: switched on again, the kept one is offered.
    form.button(Item::TurnOnOff);
    form.tabChanged(0);
    view.boxes.clear();
    // The queued Yes accepts the offer, which opens the kept file as the active file.
    view.answers.push_back(MsgAnswer::Yes);
    switchOn();
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].title, "Kept configuration");
    EXPECT_NE(view.boxes[0].text.find(kept[0].path), std::string::npos);
    // The offer names both the path and the time that keptTimeText formats.
    EXPECT_NE(view.boxes[0].text.find(keptTimeText(kept[0].keptAt)), std::string::npos);
    EXPECT_EQ(form.files().activeFileName(), kept[0].path);
    Bytes written;
    link.respond = modemAnswers(modem, &written);
    form.button(Item::WriteData);
    runTimers();
    ASSERT_EQ(written.size(), 145u);
    for (int c = 0; c < 6; ++c)
        for (int b = 1; b <= 22; ++b)
            EXPECT_EQ(written[1 + 24 * c + b - 1], modem.at(c, b)) << c << "/" << b;
    // A successful Write of the kept configuration removes it from the kept list.
    EXPECT_TRUE(keptConfigurations().empty()) << "written back, so forgotten";
    // Offered once a session: switching on again asks nothing.
    view.boxes.clear();
    form.button(Item::TurnOnOff);
    switchOn();
    // The offer is made once per session, so the second switch-on shows no box.
    EXPECT_TRUE(view.boxes.empty());
}
