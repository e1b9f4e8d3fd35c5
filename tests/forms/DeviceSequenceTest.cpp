/*
 * Drives the main window model over a fake serial line through the modem's switch-on handshake,
 * the channel read and write, and the ways each can fail. Timer3 carries the switch-on: its first
 * tick sends the configuration-mode frame, and later ticks poll for the acknowledge and resend it.
 * Timer1 carries a read or write: the button arms it (350 ms to read, 1200 ms to write), and one
 * tick judges whatever answer the link was fed. The outcome is checked through captions, enabled
 * flags, the status text, the beep count and the frames the link recorded.
 */
#include "DeviceFixture.h"
#include "device/ConfigModeFrame.h"
#include "device/DeviceMessages.h"

using namespace telim;

// Turn ON opens the port and arms timer3 at 100 ms. Its first tick sends the frame, shows Wait on
// both buttons and drops the interval to 70 ms for polling.
TEST_F(DeviceSequence, TurnOnSendsTheConfigurationModeFrameAndPollsForTheAcknowledge) {
    form.button(Item::TurnOnOff);
    EXPECT_EQ(link.opens, 1);
    EXPECT_EQ(form.timer3().interval(), 100);
    form.timer3Tick();
    EXPECT_EQ(form.item("TurnOnOff").caption, "Wait");
    EXPECT_EQ(form.item("TurnOnOff2").caption, "Wait");
    ASSERT_EQ(link.sent().size(), 1u);
    EXPECT_EQ(link.sent()[0], configModeFrame());
    EXPECT_EQ(form.timer3().interval(), 70);
    form.button(Item::TurnOnOff); // ignored while waiting
    EXPECT_EQ(form.item("TurnOnOff").caption, "Wait");
    // Three polls without an answer make the buttons blink green; each poll resends.
    for (int i = 0; i < 3; ++i)
        form.timer3Tick();
    // Four frames means the first one plus one resend per poll. The colour turns green after three
    // polls and back after three more, so the blink changes every three polls.
    EXPECT_EQ(form.item("TurnOnOff").background, 0x00FF11u);
    EXPECT_EQ(link.sent().size(), 4u);
    for (int i = 0; i < 3; ++i)
        form.timer3Tick();
    EXPECT_EQ(form.item("TurnOnOff").background, ItemState::kSystemColour);
    // A three-byte answer is no acknowledge; a two-byte one with 6 in the low bits is.
    link.feed({0x06, 0x0D, 0x00});
    form.timer3Tick();
    EXPECT_EQ(form.item("TurnOnOff").caption, "Wait");
    link.feed({0x26, 0x0D});
    form.timer3Tick();
    // An accepted acknowledge stops the polling, enables read and write, leaves the link tester
    // idle and does not beep.
    EXPECT_EQ(form.item("TurnOnOff").caption, "Turn OFF");
    EXPECT_TRUE(form.item("ReadData").enabled && form.item("WriteData2").enabled);
    EXPECT_FALSE(form.timer3().running());
    EXPECT_EQ(form.linkTester().sequence().step(), LtStep::Idle);
    EXPECT_EQ(view.beeps, 0);
}

// The first tick only sends the frame; after it, exactly 60 unanswered polls end the wait. The
// limit of 200 just keeps the loop finite. Silence still ends at Turn OFF, with no status message.
TEST_F(DeviceSequence, SilentModemEndsTheWaitAfterSixtyPolls) {
    form.button(Item::TurnOnOff);
    form.timer3Tick();
    int polls = 0;
    while (form.timer3().running() && polls < 200) {
        form.timer3Tick();
        ++polls;
    }
    EXPECT_EQ(polls, 60);
    EXPECT_EQ(form.item("TurnOnOff").caption, "Turn OFF");
    EXPECT_EQ(form.item("TurnOnOff").background, ItemState::kSystemColour);
    EXPECT_EQ(status(), "");
}

// A device that goes away while the switch waits for its acknowledge ends the wait at once:
// the window is back to switched off, with the port's message.
TEST_F(DeviceSequence, ADeviceGoneDuringTheSwitchLeavesItOff) {
    form.button(Item::TurnOnOff);
    form.timer3Tick(); // the command goes out
    form.timer3Tick(); // one poll without an answer
    ASSERT_EQ(form.exchanges().power(), Power::SwitchingOn);
    // The next poll reads and hits the injected DeviceUnavailable, which ends the switch-on at
    // once instead of after the remaining polls.
    link.failNextRead(LinkError::DeviceUnavailable, kDeviceGoneCode);
    form.timer3Tick();
    EXPECT_EQ(form.exchanges().power(), Power::Off);
    EXPECT_EQ(form.item("TurnOnOff").caption, "Turn ON");
    EXPECT_EQ(form.item("TurnOnOff").background, ItemState::kSystemColour);
    EXPECT_FALSE(form.timer3().running());
    EXPECT_FALSE(form.exchanges().readWriteEnabled());
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(status(), "Device unavailable, change serial port");
    EXPECT_EQ(view.beeps, 1);
    EXPECT_EQ(form.linkTester().sequence().step(), LtStep::SwitchOn); // Turn ON starts afresh
}

// Turning off with the second button closes the port, disables read, write and LTSaveCfg, and puts
// the link tester back at SwitchOn.
TEST_F(DeviceSequence, TurnOffClosesThePortAndDisablesReadAndWrite) {
    switchOn();
    form.button(Item::TurnOnOff2);
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(form.item("TurnOnOff2").caption, "Turn ON");
    EXPECT_FALSE(form.item("ReadData").enabled);
    EXPECT_FALSE(form.item("LTSaveCfg").enabled);
    EXPECT_EQ(form.linkTester().sequence().step(), LtStep::SwitchOn);
}

// In remoto mode, Turn ON switches on with nothing sent and no timer wait. Choosing locale
// switches off again and closes the port.
TEST_F(DeviceSequence, RemoteModeSwitchesOnWithoutTheCommand) {
    form.menu(Item::remoto);
    EXPECT_EQ(form.item("TurnOnOff").caption, "Turn ON"); // only the check mark moved
    form.button(Item::TurnOnOff);
    EXPECT_EQ(form.item("TurnOnOff").caption, "Turn OFF");
    EXPECT_TRUE(form.item("ReadData").enabled);
    EXPECT_TRUE(link.sent().empty());
    form.menu(Item::locale);
    EXPECT_EQ(form.item("TurnOnOff").caption, "Turn ON");
    EXPECT_FALSE(link.isOpen());
}

// A failed open never starts timer3: one beep, the port's message, and the button still offers
// Turn ON.
TEST_F(DeviceSequence, APortThatCannotOpenLeavesTheButtonAtTurnOn) {
    link.failNextOpen(LinkError::DeviceUnavailable, 8002);
    form.button(Item::TurnOnOff);
    EXPECT_EQ(form.item("TurnOnOff").caption, "Turn ON");
    EXPECT_FALSE(form.timer3().running());
    EXPECT_EQ(status(), "Device unavailable, change serial port");
    EXPECT_EQ(view.beeps, 1);
}

// good minus one byte gives 144 and plus one gives 146, so a valid read answer is exactly 145
// bytes. The band sits in the high nibble of row 0, column 1: 15 * 16 is band 15, and 0 is band 0.
// Both are rejected.
TEST_F(DeviceSequence, ReadAnswersEndInTheirMessages) {
    switchOn();
    const ChannelTable modem = modemTable(9);
    Bytes good = readAnswerOf(modem);
    Bytes badSum = good;
    badSum[5 * 24 + 10] ^= 1; // record of channel index 5
    ChannelTable band15 = modem;
    band15.at(0, 1) = 15 * 16;
    ChannelTable band0 = modem;
    band0.at(0, 1) = 0;
    struct Case {
        const char* name;
        Bytes answer;
        const char* message;
    };
    const Case cases[] = {
        {"none", {}, "No answer from MODEM unit"},
        {"144", Bytes(good.begin(), good.end() - 1), "String lenght error: bytes are  144"},
        {"146",
         [&] {
             Bytes b = good;
             b.push_back(1);
             return b;
         }(),
         "String lenght error: bytes are  146"},
        {"checksum", badSum, "Checksum Error: not programmed radiomodem"},
        {"band 15", readAnswerOf(band15), "Error: band is  15; not supported in this version"},
        {"band 0", readAnswerOf(band0), "Error: band is  0; not supported in this version"},
    };
    // Whatever the failure, the table is kept and the sub-band stays at 1. Read is enabled again,
    // timer1 is stopped, focus goes back to ReadData, and there is exactly one beep.
    const ChannelTable before = form.channels().table();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int beeps = view.beeps;
        readWith(c.answer);
        EXPECT_EQ(status(), c.message);
        EXPECT_EQ(view.beeps - beeps, 1);
        EXPECT_EQ(form.channels().table(), before);
        EXPECT_EQ(form.channels().currentSubBand(), 1);
        EXPECT_TRUE(form.item("ReadData").enabled);
        EXPECT_FALSE(form.timer1().running());
        EXPECT_EQ(form.takeFocusRequest(), (FocusTarget{Ctl::Count, 0, "ReadData"}));
    }
    // Each attempt sent the read request {3, 3, 3, 3}; the last one still stands on the link.
    ASSERT_EQ(link.sent().back(), (Bytes{3, 3, 3, 3}));
    // Only the valid 145-byte answer is loaded. It selects sub-band 9, enables and checks kt868
    // and disables kt169, and it copies columns 1 to 22 of all six rows into the table.
    readWith(good);
    EXPECT_EQ(status(), "All Channels are succesfully read");
    EXPECT_EQ(form.channels().currentSubBand(), 9);
    EXPECT_TRUE(form.item("kt868").checked && form.item("kt868").enabled);
    EXPECT_FALSE(form.item("kt169").enabled);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(text(Ctl::SysCode, c), std::to_string(30 + c));
        for (int b = 1; b <= 22; ++b)
            EXPECT_EQ(form.channels().table().at(c, b), modem.at(c, b)) << c << "/" << b;
    }
    EXPECT_EQ(text(Ctl::RxFreq, 0), "869.412.50");
}

// The write frame is one 0x90 byte followed by 24-byte rows. The 99 typed into SysCode row 2
// therefore lands at 1 + 2 * 24 + 9 = 58.
TEST_F(DeviceSequence, WriteSendsTheFrameAndJudgesTheAcknowledge) {
    switchOn();
    readWith(readAnswerOf(modemTable(9)));
    ASSERT_EQ(form.channels().currentSubBand(), 9);
    type(Ctl::SysCode, 2, "99");
    link.clearSent();
    // 0x96 is read as high nibble 9, the sub-band just read, and low nibble 6, the acknowledge.
    writeWith({0x96, 0x0D});
    ASSERT_EQ(link.sent().size(), 1u);
    const Bytes& frame = link.sent()[0];
    ASSERT_EQ(frame.size(), 145u);
    EXPECT_EQ(frame[0], 0x90);
    EXPECT_EQ(frame[1 + 2 * 24 + 9], 99);
    EXPECT_EQ(status(), "All channels are successfully written");
    EXPECT_EQ(view.beeps, 0);
    struct Case {
        const char* name;
        Bytes answer;
        const char* message;
    };
    // The answers, in order: none, too short, low nibble 5 instead of 6, and high nibbles 0 and
    // 15, which are unsupported bands. Each one keeps the sub-band and the table, beeps once and
    // leaves Write enabled.
    const Case cases[] = {
        {"none", {}, "No answer from MODEM unit"},
        {"one byte", {0x96}, "The number of the answer byte are  1 Expected 2 byte"},
        {"code 5", {0x05, 0x00}, "Answer: 5 Expected 6 (ACK)"},
        {"band 0", {0x06, 0x00}, "Error: band is  0; not supported in this version"},
        {"band 15", {0xF6, 0x00}, "Error: band is  15; not supported in this version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChannelTable before = form.channels().table();
        const int beeps = view.beeps;
        writeWith(c.answer);
        EXPECT_EQ(status(), c.message);
        // The frame went out whole: the modem may have stored it, whatever it answered.
        EXPECT_EQ(form.item("ErrMsg1").detail, kUnacknowledgedWriteAdvice);
        EXPECT_EQ(view.beeps - beeps, 1);
        EXPECT_EQ(form.channels().currentSubBand(), 9);
        EXPECT_TRUE(form.item("WriteData").enabled);
        for (int r = 0; r < 6; ++r)
            for (int b = 1; b <= 22; ++b)
                EXPECT_EQ(form.channels().table().at(r, b), before.at(r, b));
    }
    // Another sub-band of the same variant is accepted and changes nothing.
    writeWith({0x56, 0x0D});
    // 0x56 is sub-band 5 with code 6. It is accepted, the sub-band stays 9, and the
    // unacknowledged-write advice from the failed cases is cleared.
    EXPECT_EQ(status(), "All channels are successfully written");
    EXPECT_EQ(form.item("ErrMsg1").detail, "");
    EXPECT_EQ(form.channels().currentSubBand(), 9);
}

// 0x17 is sub-band 1 with code 7. On a mismatch, defaults are reloaded: sub-band 1, kt169 and
// khz12_5 checked, SysCode row 0 back to 1, bit 0x80 set in row 0 column 3, and paste disabled.
// One box, one status line and one beep repeat the request to write again.
TEST_F(DeviceSequence, BandMismatchReloadsDefaultsAndAsksToWriteAgain) {
    switchOn();
    readWith(readAnswerOf(modemTable(9)));
    type(Ctl::SysCode, 0, "77");
    // A first-family answer of sub-band 1 with code 7 (second family) is a mismatch.
    writeWith({0x17, 0x0D});
    const char* text1 = "Bands do not match, please reinsert values and press WRITE again";
    EXPECT_EQ(status(), text1);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].title, "Band mismatch");
    EXPECT_EQ(view.boxes[0].text, text1);
    EXPECT_EQ(form.channels().currentSubBand(), 1);
    EXPECT_TRUE(form.item("kt169").checked);
    EXPECT_TRUE(form.item("khz12_5").checked);
    EXPECT_EQ(text(Ctl::SysCode, 0), "1");
    EXPECT_EQ(form.channels().table().at(0, 3) & 0x80, 0x80);
    EXPECT_FALSE(form.item("paste").enabled);
    EXPECT_EQ(view.beeps, 1);
}

TEST_F(DeviceSequence, SecondFamilyAcknowledgeMatchesTheFlag) {
    switchOn();
    readWith(readAnswerOf(modemTable(14, true)));
    ASSERT_TRUE(form.item("meridan868").checked);
    writeWith({0xE6, 0x0D}); // code 6 with the flag set: accepted
    EXPECT_EQ(status(), "All channels are successfully written");
    // With the second family read (sub-band 14, meridan868), code 7 in 0xE7 is accepted as well as
    // code 6.
    writeWith({0xE7, 0x0D});
    EXPECT_EQ(status(), "All channels are successfully written");
}

// An I/O error reports its code and leaves the line switched on, while DeviceUnavailable switches
// the window off. A failed send on Read is reported at the button press, before timer1 is ever
// armed.
TEST_F(DeviceSequence, ADeviceThatVanishesEndsTheExchangeCleanly) {
    switchOn();
    form.button(Item::ReadData);
    link.failNextRead(LinkError::Io, 57);
    form.timer1Tick();
    EXPECT_EQ(status(), "I/O Error, code: 57");
    EXPECT_TRUE(form.item("ReadData").enabled);
    EXPECT_EQ(form.exchanges().power(), Power::On); // an I/O error leaves the line as it is
    form.button(Item::WriteData);
    link.failNextRead(LinkError::DeviceUnavailable, 68);
    form.timer1Tick();
    EXPECT_EQ(status(), "Device unavailable, change serial port");
    // The device is gone: the window is back to switched off, not on a dead line.
    EXPECT_EQ(form.item("TurnOnOff").caption, "Turn ON");
    EXPECT_FALSE(form.item("WriteData").enabled);
    EXPECT_FALSE(form.item("ReadData").enabled);
    EXPECT_FALSE(link.isOpen());
    switchOn();
    link.failNextSend(LinkError::Io, 57);
    form.button(Item::ReadData);
    EXPECT_EQ(status(), "I/O Error, code: 57");
    EXPECT_FALSE(form.timer1().running());
    EXPECT_TRUE(form.item("ReadData").enabled);
}

// The line reports that its device has gone (a hang-up) while a read or write waits for
// its answer, or while nothing waits: the wait ends at once, never after its full time,
// and the window is switched off with the port's message. A write adds that the modem may
// hold part of the new configuration.
TEST_F(DeviceSequence, AVanishedDeviceEndsWhatWaitsAtOnce) {
    // lineVanished is called directly here, so the hang-up is handled without waiting for a timer
    // tick.
    struct Case {
        const char* name;
        std::optional<Item> button; // none: nothing waits
        bool partial;
    };
    const Case cases[] = {
        {"read waiting", Item::ReadData, false},
        {"write waiting", Item::WriteData, true},
        {"nothing waiting", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        switchOn();
        if (c.button) {
            form.button(*c.button);
            ASSERT_TRUE(form.timer1().running());
        }
        link.failNextRead(LinkError::DeviceUnavailable, kDeviceGoneCode);
        form.exchanges().lineVanished();
        EXPECT_FALSE(form.timer1().running());
        EXPECT_FALSE(form.timer3().running());
        EXPECT_EQ(status(), "Device unavailable, change serial port");
        EXPECT_EQ(form.exchanges().power(), Power::Off);
        EXPECT_EQ(form.item("TurnOnOff").caption, "Turn ON");
        EXPECT_FALSE(form.item("ReadData").enabled);
        EXPECT_FALSE(form.item("WriteData").enabled);
        EXPECT_FALSE(link.isOpen());
        const std::string& detail = form.item("ErrMsg1").detail;
        // Only the interrupted write adds the partial-write advice; a read, or nothing waiting,
        // must not.
        EXPECT_EQ(detail.find(kPartialWriteAdvice) != std::string::npos, c.partial) << detail;
        if (c.button) {
            // The exchange that was cut off is never recorded as Succeeded.
            EXPECT_NE(form.exchanges().lastExchange().result, ExchangeResult::Succeeded);
        }
    }
}

// Choosing entry 2 in the selector gives port number 3. Changing the port switches the window off
// and closes the link.
TEST_F(DeviceSequence, PortSelectorSwitchesOff) {
    switchOn();
    form.exchanges().portSelectorOk(2);
    EXPECT_EQ(form.exchanges().portNumber(), 3);
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(form.item("TurnOnOff").caption, "Turn ON");
    EXPECT_FALSE(form.item("WriteData2").enabled);
}
