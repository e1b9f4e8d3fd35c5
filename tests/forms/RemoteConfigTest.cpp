/*
 * Tests the main form's remote exchanges, in which frames reach a modem behind an address over a
 * FakeSerialLink. They cover the address dialog's checks, and read and write retries driven by
 * timer1 ticks. They also cover checksum and band-mismatch endings, failed lines, and images
 * written to or read from a remote while the screen stays untouched. The Remote fixture puts the
 * form in remote mode and answers every address dialog from its fields array, cancelling when ok()
 * refuses the fields. remoteAnswer builds the answer of a sub-band 9 modem, with the sender's
 * address byte in front.
 */
#include "FakeSerialLink.h"
#include "MainFormFixture.h"
#include "device/ConfigurationImage.h"
#include "device/DeviceMessages.h"
#include "device/RemoteFrame.h"

using namespace telim;

class Remote : public MainFormFixture {
protected:
    FakeSerialLink link;
    std::array<std::string, 4> fields{"5", "", "7", "0"}; // system, digis, target, pwsavoff
    void SetUp() override {
        MainFormFixture::SetUp();
        form.exchanges().setLink(&link);
        form.menu(Item::remoto);
        form.button(Item::TurnOnOff); // remote mode: on at once, no command sent
        // The form calls this hook whenever it needs addresses. A refused field set cancels the
        // dialog, so the exchange sends nothing.
        view.remoteDialog = [this] {
            form.exchanges().remoteDialog().load();
            for (int i = 0; i < 4; ++i)
                form.exchanges().remoteDialog().fieldEdited(i, fields[static_cast<std::size_t>(i)]);
            if (!form.exchanges().remoteDialog().ok()) form.exchanges().remoteDialog().cancel();
        };
    }
    /// The image a remote modem of sub-band 9 answers with, behind its address.
    Bytes remoteAnswer(std::uint8_t sender, ChannelTable t) {
        // Rewrites each record to sub-band 9 (byte 1 = 9*16 + c, 144 to 149), 25 kHz spacing and
        // system code 42. The checksums are stored afterwards so that the image stays valid.
        for (int c = 0; c < 6; ++c) {
            t.at(c, 1) = static_cast<std::uint8_t>(9 * 16 + c);
            t.at(c, 2) = 0x80;
            t.at(c, 10) = 42;
        }
        storeChecksums(t);
        // The answer is the sender byte followed by the 144-byte image, which carries no
        // checksum-tail byte.
        Bytes a{sender};
        const Bytes img = imageBytes(t);
        a.insert(a.end(), img.begin(), img.end());
        return a;
    }
};

TEST_F(Remote, DialogChecksItsFieldsInOrder) {
    struct Case {
        std::array<const char*, 4> in;
        int badField; // -1 accepted
        const char* message;
    };
    // The same message serves the target and the digipeater fields.
    const char* address = "Incorrect parameter, allowed value: number from 1 to 254";
    // The cases set these ranges: system code 0 to 255 and not empty, and target 1 to 254. The
    // digipeater list holds at most eight numbers from 1 to 255, separated by single commas.
    // Power-save-off runs from 0 to 240. The first failing field in order is the one reported.
    const Case cases[] = {
        {{"100", "", "254", "240"}, -1, ""},
        {{"0", "1,2,3,4,5,6,7,255", "1", "0"}, -1, ""},
        {{"256", "", "7", "0"}, 0, "Incorrect parameter, allowed value: number from 0 to 255"},
        {{"", "", "7", "0"}, 0, "Incorrect parameter, allowed value: number from 0 to 255"},
        {{"5", "", "255", "0"}, 2, address},
        {{"5", "", "0", "0"}, 2, address},
        {{"5", "", "7", "241"}, 3, "Incorrect parameter, allowed value: number from 0 to 240"},
        {{"5", "1,2,3,4,5,6,7,8,9", "7", "0"}, 1, address},
        {{"5", "0", "7", "0"}, 1, address},
        {{"5", "1,,2", "7", "0"}, 1, address},
        {{"5", "1000", "7", "0"}, 1, address},
        {{"5", "1;2", "7", "0"}, 1, address},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in[0]) + "|" + c.in[1] + "|" + c.in[2] + "|" + c.in[3]);
        form.exchanges().remoteDialog().load();
        for (int i = 0; i < 4; ++i)
            form.exchanges().remoteDialog().fieldEdited(i, c.in[static_cast<std::size_t>(i)]);
        // ok() returns true only when every field passes; otherwise the dialog stays open.
        const bool closed = form.exchanges().remoteDialog().ok();
        EXPECT_EQ(closed, c.badField < 0);
        if (c.badField >= 0) {
            // The refused field gets the focus, its text is emptied, and its message goes to the
            // status line.
            EXPECT_EQ(form.exchanges().remoteDialog().focus(), c.badField);
            EXPECT_EQ(form.exchanges().remoteDialog().field(c.badField), "");
            EXPECT_EQ(status(), c.message);
        }
    }
    // The confirmed texts come back the next time the dialog opens.
    form.exchanges().remoteDialog().load();
    // The second case was the last one accepted, so its list comes back, although ten refused
    // cases followed it.
    EXPECT_EQ(form.exchanges().remoteDialog().field(1), "1,2,3,4,5,6,7,255");
    EXPECT_EQ(form.item("Info1").caption,
              "Insert: System code, Digipeaters(if used) and Target address");
    // Hovering a field gives field-specific help in Info2, while Info1 keeps the general prompt.
    form.exchanges().remoteDialog().fieldMouseMove(2);
    EXPECT_EQ(form.item("Info2").caption, "Insert target address (1 to 255)");
}

TEST_F(Remote, ReadSendsUpToFiveFramesThenGivesUp) {
    form.button(Item::ReadData);
    ASSERT_EQ(link.sent().size(), 1u);
    const Bytes& frame = link.sent()[0];
    // Read frame layout: system code 5, byte 1 equal to 2, the address count 1, target 7, then the
    // 48-byte remoteReadCommand.
    ASSERT_EQ(frame.size(), 52u);
    EXPECT_EQ(frame[0], 5);
    EXPECT_EQ(frame[1], 2);
    EXPECT_EQ(frame[2], 1);
    EXPECT_EQ(frame[3], 7);
    EXPECT_EQ(Bytes(frame.begin() + 4, frame.end()), remoteReadCommand());
    // Reads wait 1000 ms on timer1 between attempts, and timer2 runs at 2000 ms.
    EXPECT_EQ(form.timer1().interval(), 1000);
    EXPECT_EQ(status(), "Wait - Reading in progress");
    EXPECT_EQ(form.timer2().interval(), 2000);
    EXPECT_FALSE(form.item("ReadData").enabled);
    // Answers from another address are never taken.
    for (int i = 0; i < 5; ++i) {
        // Each answer carries sender 8 instead of target 7, so each tick counts as no answer and
        // sends the next frame.
        link.feed(remoteAnswer(8, form.channels().table()));
        form.timer1Tick();
    }
    // Five frames in all, then the read gives up, and the form's sub-band stays at 1.
    EXPECT_EQ(link.sent().size(), 5u);
    EXPECT_EQ(status(), "No answer from MODEM unit");
    EXPECT_EQ(form.item("ErrMsg1").detail, "") << "a read changes nothing";
    EXPECT_FALSE(form.timer1().running());
    EXPECT_TRUE(form.item("ReadData").enabled);
    EXPECT_EQ(form.channels().currentSubBand(), 1);
}

// Five write frames went out unanswered: the remote modem may have stored any of them.
TEST_F(Remote, AnUnansweredWriteSaysTheRemoteModemMayHoldIt) {
    form.button(Item::WriteData);
    // Each tick without an answer resends the write frame until five have gone out.
    for (int i = 0; i < 5; ++i)
        form.timer1Tick();
    EXPECT_EQ(link.sent().size(), 5u);
    EXPECT_EQ(status(), "No answer from MODEM unit");
    // Unlike a failed read, this ending adds advice to ErrMsg1's detail.
    EXPECT_EQ(form.item("ErrMsg1").detail, kUnacknowledgedRemoteWriteAdvice);
}

TEST_F(Remote, ReadRetriesAChecksumErrorAndTakesAGoodAnswer) {
    form.button(Item::ReadData2);
    Bytes bad = remoteAnswer(7, form.channels().table());
    // Flips one bit of record 3, byte 11: offset 1 for the sender byte, plus 3 records of 24
    // bytes, plus 11.
    bad[1 + 3 * 24 + 11] ^= 0x10;
    link.feed(bad);
    form.timer1Tick();
    // A checksum error counts as a failed attempt, so the frame is sent again.
    EXPECT_EQ(link.sent().size(), 2u); // a new attempt, not the end
    EXPECT_TRUE(form.timer1().running());
    link.feed(remoteAnswer(7, form.channels().table()));
    form.timer1Tick();
    EXPECT_EQ(status(), "All Channels are succesfully read");
    // The good answer is taken whole: sub-band 9 and system code 42 come from remoteAnswer.
    EXPECT_EQ(form.channels().currentSubBand(), 9);
    EXPECT_EQ(text(Ctl::SysCode, 0), "42");
    EXPECT_TRUE(form.item("ReadData").enabled);
}

TEST_F(Remote, ReadEndsOnAStoredSumThatCannotBeOne) {
    form.button(Item::ReadData);
    Bytes a = remoteAnswer(7, form.channels().table());
    a[1 + 23] = 0x80; // byte 24 of record 0
    link.feed(a);
    form.timer1Tick();
    // A stored sum that can never match ends the read with this message after one frame, with no
    // retry.
    EXPECT_EQ(status(),
              "Checksum error: not programmed radio modem. Select the right Band and Write data");
    EXPECT_EQ(link.sent().size(), 1u);
    EXPECT_FALSE(form.timer1().running());
}

TEST_F(Remote, WriteIsAcceptedOnTheEchoOfRecordZero) {
    fields = {"5", "1,2,3", "7", "10"};
    form.button(Item::WriteData);
    ASSERT_EQ(link.sent().size(), 1u);
    const Bytes& frame = link.sent()[0];
    // The write frame is a 4-byte header, 3 digipeater addresses, then the 144-byte image.
    ASSERT_EQ(frame.size(), 4u + 3u + 144u);
    // Byte 2 counts the addresses, the three digipeaters plus the target, and the addresses follow
    // in route order.
    EXPECT_EQ(frame[2], 4);
    EXPECT_EQ(Bytes(frame.begin() + 3, frame.begin() + 7), (Bytes{1, 2, 3, 7}));
    // The wait is 4 * 300 + 4000 + 700 = 5900 ms for this four-address route.
    EXPECT_EQ(form.timer1().interval(), 4 * 300 + 4000 + 700);
    const ChannelTable& t = form.channels().table();
    // The expected echo is the target address followed by bytes 1 to 6 of record 0.
    const Bytes echo{7, t.at(0, 1), t.at(0, 2), t.at(0, 3), t.at(0, 4), t.at(0, 5), t.at(0, 6)};
    struct Step {
        Bytes answer;
        std::size_t framesAfter;
    };
    Bytes wrongEcho = echo;
    wrongEcho[3] ^= 1;
    // An empty answer, an echo with one byte changed, and an echo cut to four bytes each trigger a
    // resend, so the frame count grows to 2, 3, then 4.
    const Step steps[] = {{{}, 2}, {wrongEcho, 3}, {Bytes(echo.begin(), echo.begin() + 4), 4}};
    for (const auto& s : steps) {
        link.feed(s.answer);
        form.timer1Tick();
        EXPECT_EQ(link.sent().size(), s.framesAfter);
    }
    // Only the exact seven-byte echo completes the write.
    link.feed(echo);
    form.timer1Tick();
    EXPECT_EQ(status(), "All Channels are succesfully Write");
    EXPECT_TRUE(form.item("WriteData").enabled);
}

TEST_F(Remote, WriteAnswerLongerThanTheEchoIsABandMismatch) {
    form.button(Item::WriteData);
    const ChannelTable& t = form.channels().table();
    // The echo followed by one extra byte is taken as an answer from a modem of another band.
    Bytes a{7, t.at(0, 1), t.at(0, 2), t.at(0, 3), t.at(0, 4), t.at(0, 5), t.at(0, 6), 0};
    link.feed(a);
    form.timer1Tick();
    EXPECT_EQ(status(), "Bands do not match, please read data before write");
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].title, "Band mismatch");
    // The mismatch leaves the form's sub-band unchanged.
    EXPECT_EQ(form.channels().currentSubBand(), 1);
}

// The line fails while a remote exchange waits: an I/O error ends it with its message;
// a vanished device also switches the window off.
TEST_F(Remote, AFailedLineEndsTheExchangeAtOnce) {
    struct Case {
        const char* name;
        LinkError error;
        int code;
        const char* message;
        bool stillOn;
    };
    const Case cases[] = {
        {"I/O error", LinkError::Io, kIoErrorCode, "I/O Error, code: 57", true},
        {"device gone", LinkError::DeviceUnavailable, kDeviceGoneCode,
         "Device unavailable, change serial port", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A vanished device switches the form off, so each case turns it back on before reading.
        if (form.exchanges().power() == Power::Off) form.button(Item::TurnOnOff);
        link.clearSent();
        form.button(Item::ReadData);
        ASSERT_EQ(link.sent().size(), 1u);
        // The link reports an error on its next read, which happens at the next tick.
        link.failNextRead(c.error, c.code);
        form.timer1Tick();
        EXPECT_EQ(link.sent().size(), 1u) << "no new attempt on a failed line";
        EXPECT_FALSE(form.timer1().running());
        EXPECT_EQ(form.item("ErrMsg1").caption, c.message);
        EXPECT_EQ(form.exchanges().lastExchange().result, ExchangeResult::Failed);
        // Only an I/O error keeps the form on with read and write still enabled; a vanished device
        // turns both off.
        EXPECT_EQ(form.exchanges().power() == Power::On, c.stillOn);
        EXPECT_EQ(form.exchanges().readWriteEnabled(), c.stillOn);
    }
}

TEST_F(Remote, CancelledDialogSendsNothing) {
    // Target 255 is outside 1 to 254, so the dialog cancels itself.
    fields[2] = "255";
    form.button(Item::ReadData);
    EXPECT_TRUE(link.sent().empty());
    EXPECT_TRUE(form.item("ReadData").enabled);
    // Info1 stays empty, so no exchange was started.
    EXPECT_EQ(form.item("Info1").caption, "");
}

TEST_F(Remote, AnImageIsWrittenForTheRemoteAloneAndReadBackAtItsNewAddress) {
    ChannelTable other = form.channels().table();
    for (int c = 0; c < 6; ++c)
        other.at(c, 10) = 42; // system code
    // The image is built from a copy of the screen's table with system code 42 on every channel.
    const ConfigFileData image = ConfigFileData::fromTable(9, 1, other);
    // Without a remote exchange there is no modem to write to.
    EXPECT_FALSE(form.exchanges().writeImageToRemote(image));
    EXPECT_TRUE(link.sent().empty());

    // A successful read sets the remote target in use, 7, which the image write then sends to.
    form.button(Item::ReadData);
    link.feed(remoteAnswer(7, form.channels().table()));
    form.timer1Tick();
    ASSERT_EQ(status(), "All Channels are succesfully read");
    const ChannelTable screen = form.channels().table();
    const Baseline baseline = form.files().baseline();
    link.clearSent();

    ASSERT_TRUE(form.exchanges().writeImageToRemote(image));
    ASSERT_EQ(link.sent().size(), 1u);
    const Bytes& frame = link.sent()[0];
    ASSERT_EQ(frame.size(), 4u + 144u);
    EXPECT_EQ(frame[3], 7); // the target of the read
    // Byte 9 of each 24-byte record carries table column 10, the system code. Here it must be 42,
    // taken from the image.
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(frame[4 + 24 * c + 9], 42)
            << "channel " << c + 1; // the image's, not the screen's
    // The remote echoes target 7 followed by bytes 1 to 6 of the image's record 0, not of the
    // screen's.
    const Bytes echo{7,
                     other.at(0, 1),
                     other.at(0, 2),
                     other.at(0, 3),
                     other.at(0, 4),
                     other.at(0, 5),
                     other.at(0, 6)};
    link.feed(echo);
    form.timer1Tick();
    // The view is told once that the image was written successfully.
    EXPECT_EQ(view.imagesWritten, std::vector<bool>{true});
    EXPECT_EQ(form.exchanges().lastExchange().result, ExchangeResult::Succeeded);
    // The screen, its baseline and its model marks are as they were.
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(form.channels().table().at(c, 10), screen.at(c, 10));
    // Writing an image leaves the screen's baseline unchanged.
    EXPECT_EQ(form.files().baseline(), baseline);

    // Read back at another address, without the dialog: the answer is a comparison's.
    const int dialogs = view.remoteDialogs;
    // The target in use is copied and only its address changed to 9; readRemoteAt then uses it
    // directly.
    RemoteTarget target = *form.exchanges().remoteTargetInUse();
    target.address = 9;
    link.clearSent();
    ASSERT_TRUE(form.exchanges().readRemoteAt(target));
    // No address dialog was opened for this read.
    EXPECT_EQ(view.remoteDialogs, dialogs);
    ASSERT_EQ(link.sent().size(), 1u);
    EXPECT_EQ(link.sent()[0][3], 9);
    link.feed(remoteAnswer(9, other));
    form.timer1Tick();
    // The answer goes to a comparison, and the screen keeps its own system codes.
    ASSERT_EQ(view.comparisons.size(), 1u);
    EXPECT_EQ(form.channels().table().at(0, 10), screen.at(0, 10));
}

TEST_F(Remote, AnImageTheRemoteDoesNotAcknowledgeEndsInItsMessage) {
    form.button(Item::ReadData);
    link.feed(remoteAnswer(7, form.channels().table()));
    form.timer1Tick();
    ASSERT_TRUE(form.exchanges().writeImageToRemote(
        ConfigFileData::fromTable(9, 1, form.channels().table())));
    // Five ticks without an echo end the image write.
    for (int i = 0; i < 5; ++i)
        form.timer1Tick();
    // The view is told once that the image write failed.
    EXPECT_EQ(view.imagesWritten, std::vector<bool>{false});
    EXPECT_EQ(status(), "No answer from MODEM unit");
    EXPECT_TRUE(form.item("WriteData").enabled);
}
