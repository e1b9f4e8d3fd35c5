// The service window's opening, the bytes each command sends, and the judging of every
// answer by the answer timer.
#include "FakeMainFormView.h"
#include "ServiceFormFixture.h"
#include "device/ServiceFrame.h"
#include "forms/MainForm.h"

namespace telim {
namespace {

using ServiceOpening = ServiceFormFixture;

// load checks PLow and DecVal, hides both viewer panels, sets the threshold to 0 and the mode to
// 5, and arms a 50 ms tick. The port is opened only at that tick.
TEST_F(ServiceOpening, LoadSelectsLowAndDecimalHidesTheViewerAndArmsTheOpeningTick) {
    form->load();
    EXPECT_TRUE(form->item("PLow").checked);
    EXPECT_FALSE(form->item("PMid").checked);
    EXPECT_TRUE(form->item("DecVal").checked);
    EXPECT_FALSE(form->item("AscVal").checked);
    EXPECT_FALSE(form->item("ViewFrame").visible);
    EXPECT_FALSE(form->item("CalibView").visible);
    EXPECT_EQ(form->receiveThreshold(), 0);
    EXPECT_EQ(form->serviceMode(), 5);
    EXPECT_TRUE(form->timer1().running());
    EXPECT_EQ(form->timer1().interval(), 50);
    // The PLow click rules ran with the port closed: nothing was opened or sent.
    EXPECT_EQ(link.opens, 0);
    EXPECT_TRUE(link.sent().empty());
}

// The opening takes two ticks. The first opens the port on kPort and moves to mode 6 with a 150 ms
// interval. The second drains the input, sends the 48-byte configuration-mode frame, then settles
// in mode 1 with the timer stopped.
TEST_F(ServiceOpening, FirstTickOpensThePortSecondSendsTheConfigurationModeFrame) {
    form->load();
    form->timer1Tick();
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(link.openedPort, kPort);
    EXPECT_EQ(form->serviceMode(), 6);
    EXPECT_TRUE(form->timer1().running());
    EXPECT_EQ(form->timer1().interval(), 150);
    EXPECT_TRUE(link.sent().empty());

    link.feed({1, 2, 3}); // left over in the input buffer: read and discarded
    form->timer1Tick();
    ASSERT_EQ(link.sent().size(), 1u);
    EXPECT_EQ(link.sent()[0], configModeFrame());
    EXPECT_EQ(link.sent()[0].size(), 48u);
    EXPECT_EQ(textFromBytes(link.sent()[0]).substr(0, 22), "JT571-O duony jmhh xhl");
    EXPECT_TRUE(link.readAll(nullptr).empty());
    EXPECT_EQ(form->serviceMode(), 1);
    EXPECT_FALSE(form->timer1().running());
    EXPECT_EQ(form->timer1().interval(), 0);
    // A normal opening writes nothing to the main window's status line.
    EXPECT_TRUE(statuses.empty());
}

TEST_F(ServiceOpening, APortThatCannotBeOpenedIsReportedAndTheCommandsReportItAgain) {
    // Opening fails with a vanished device: the message appears with one beep, and the timer
    // stops.
    link.failNextOpen(LinkError::DeviceUnavailable, 8002);
    form->load();
    form->timer1Tick();
    EXPECT_EQ(status(), "Device unavailable, change serial port");
    EXPECT_EQ(view.beeps, 1);
    EXPECT_FALSE(form->timer1().running());
    EXPECT_FALSE(link.isOpen());

    // Commands that await an answer say so again; the one-character keys do nothing.
    for (const char* click : {"StartPowerSet", "PowerStore", "Command1", "Command2"}) {
        // Each command that would await an answer repeats the message and beeps once.
        SCOPED_TRACE(click);
        statuses.clear();
        view.beeps = 0;
        form->click(serviceItemNamed(click).value());
        EXPECT_EQ(status(), "Device unavailable, change serial port");
        EXPECT_EQ(view.beeps, 1);
        EXPECT_FALSE(form->timer1().running());
    }
    statuses.clear();
    view.beeps = 0;
    // The one-character power keys stay silent on a closed port.
    for (const char* click : {"PLow", "PMid", "PHigh", "PDown", "PUp"})
        form->click(serviceItemNamed(click).value());
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(view.beeps, 0);
    EXPECT_TRUE(form->item("PHigh").checked); // the option still follows the click
    EXPECT_TRUE(link.sent().empty());
    // Exit still closes the window.
    form->click(ServiceItem::Command3);
    EXPECT_EQ(view.closes, 1);
}

// Loading again resets the option to PLow without sending anything. The configuration-mode frame
// follows after the same two ticks as the first opening.
TEST_F(ServiceOpening, LoadingAgainOnAnOpenLineSendsNothingUntilTheConfigurationModeTick) {
    openWindow();
    form->click(ServiceItem::PHigh);
    link.clearSent();
    form->load();
    EXPECT_TRUE(form->item("PLow").checked);
    EXPECT_TRUE(link.sent().empty());
    form->timer1Tick();
    form->timer1Tick();
    EXPECT_EQ(link.sent(), std::vector<Bytes>{configModeFrame()});
}

TEST_F(ServiceOpening, WithoutALineTheOpeningIsReported) {
    // With no line at all, the first tick reports the device as unavailable.
    ServiceForm noLine(
        view, nullptr, [this](const std::string& t, const std::string&) { statuses.push_back(t); },
        1);
    noLine.load();
    noLine.timer1Tick();
    EXPECT_EQ(status(), "Device unavailable, change serial port");
    EXPECT_FALSE(noLine.timer1().running());
    noLine.click(ServiceItem::PUp); // nothing to send on, nothing happens
    noLine.click(ServiceItem::Command1);
    // There are two beeps: one from the opening and one from Command1. PUp adds none.
    EXPECT_EQ(view.beeps, 2);
}

// A service window built from the main form takes that form's port number and writes into its
// ErrMsg1.
TEST_F(ServiceOpening, ReportsIntoTheMainWindowsStatusLineOnItsPortNumber) {
    FakeMainFormView mainView;
    MainForm main(mainView);
    main.load();
    main.exchanges().setPortNumber(12);
    ServiceForm service(view, &link, main);
    service.load();
    service.timer1Tick();
    EXPECT_EQ(link.openedPort, 12);
    service.timer1Tick();
    service.click(ServiceItem::Command2);
    EXPECT_EQ(main.item("ErrMsg1").caption, "Waiting for the response");
}

TEST_F(ServiceOpening, ExitAndUnloadCloseTheWindowsPort) {
    openWindow();
    // Exit closes the port once and then the window.
    form->click(ServiceItem::Command3);
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.closes, 1);
    EXPECT_EQ(view.closes, 1);

    openWindow();
    form->click(ServiceItem::Command1); // an answer is awaited when the window goes
    // Unload closes the line and stops the timer even while an answer is awaited.
    form->unload();
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(form->timer1().running());
}

// ---- what each click sends -------------------------------------------------------------

struct SentCase {
    // The name is resolved through serviceItemNamed and also labels the generated test.
    const char* click;
    Bytes sent;
    int mode;           // ServiceMode after the click (1 after opening when unchanged)
    int timerInterval;  // 300 when an answer is awaited, else 0 (timer not armed)
    const char* status; // main window status after the click; nullptr: unchanged
};

class ServiceClicks : public ServiceFormFixture, public ::testing::WithParamInterface<SentCase> {};

TEST_P(ServiceClicks, SendsItsBytesAfterEmptyingTheInputBuffer) {
    const SentCase& c = GetParam();
    openWindow();
    statuses.clear();
    link.feed({'x', 'y'}); // stale bytes: must be read and thrown away before sending
    form->click(serviceItemNamed(c.click).value());
    ASSERT_EQ(link.sent().size(), 1u);
    EXPECT_EQ(link.sent()[0], c.sent);
    // The stale bytes were read off before the send, so nothing is left in the buffer.
    EXPECT_TRUE(link.readAll(nullptr).empty());
    EXPECT_EQ(form->serviceMode(), c.mode);
    EXPECT_EQ(form->timer1().running(), c.timerInterval > 0);
    EXPECT_EQ(form->timer1().interval(), c.timerInterval);
    if (c.status) EXPECT_EQ(status(), c.status);
    else EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(view.beeps, 0);
}

// Four commands await an answer: they arm a 300 ms timer and set modes 3, 4, 1 and 2. The five
// power keys send one character, 'a' to 'e', and arm nothing.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, ServiceClicks,
    ::testing::Values(SentCase{"StartPowerSet", serviceFrame("PWRLEVEL__PWRLEVEL____"), 3, 300,
                               "Wait - Entering Power setting mode"},
                      SentCase{"PowerStore", Bytes{'f'}, 4, 300, nullptr},
                      SentCase{"Command1", serviceFrame("THR_THR__THR___THR____"), 1, 300,
                               "Wait - LBT Treshold reading in progress"},
                      SentCase{"Command2", serviceFrame("CX_CX__CX___CX____CX__"), 2, 300,
                               "Waiting for the response"},
                      SentCase{"PLow", Bytes{'a'}, 1, 0, nullptr},
                      SentCase{"PMid", Bytes{'b'}, 1, 0, nullptr},
                      SentCase{"PHigh", Bytes{'c'}, 1, 0, nullptr},
                      SentCase{"PDown", Bytes{'d'}, 1, 0, nullptr},
                      SentCase{"PUp", Bytes{'e'}, 1, 0, nullptr}),
    [](const auto& p) { return std::string(p.param.click); });

// Each mode frame has 49 characters. It starts with '0', followed by a 24-character block that
// begins with the 22-character command. That block is repeated at positions 25 to 48.
TEST_F(ServiceFormFixture, ModeFramesCarryTheCommandTextAfterALeadingZeroTwice) {
    openWindow();
    const struct {
        const char* click;
        const char* command;
    } cases[] = {{"StartPowerSet", "PWRLEVEL__PWRLEVEL____"},
                 {"Command1", "THR_THR__THR___THR____"},
                 {"Command2", "CX_CX__CX___CX____CX__"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click);
        link.clearSent();
        form->click(serviceItemNamed(c.click).value());
        ASSERT_EQ(link.sent().size(), 1u);
        const std::string frame = textFromBytes(link.sent()[0]);
        ASSERT_EQ(frame.size(), 49u);
        EXPECT_EQ(frame[0], '0');
        EXPECT_EQ(frame.substr(1, 22), c.command);
        EXPECT_EQ(frame.substr(1, 24), frame.substr(25, 24));
    }
}

// Clicking the option that is already checked still resends its key, and the three options stay
// exclusive.
TEST_F(ServiceFormFixture, PowerOptionsAreExclusiveAndResendOnEveryClick) {
    openWindow();
    form->click(ServiceItem::PHigh);
    form->click(ServiceItem::PHigh);
    form->click(ServiceItem::PMid);
    EXPECT_FALSE(form->item("PLow").checked);
    EXPECT_FALSE(form->item("PHigh").checked);
    EXPECT_TRUE(form->item("PMid").checked);
    EXPECT_EQ(link.sent(), (std::vector<Bytes>{{'c'}, {'c'}, {'b'}}));
}

TEST_F(ServiceFormFixture, AFailedSendIsReportedAndNoAnswerIsAwaited) {
    openWindow();
    // The next send fails: the message carries code 57, there is one beep, and no answer is
    // awaited.
    link.failNextSend(LinkError::Io, 57);
    form->click(ServiceItem::Command1);
    EXPECT_EQ(status(), "I/O Error, code: 57");
    EXPECT_EQ(view.beeps, 1);
    EXPECT_FALSE(form->timer1().running());
}

// ---- the answer tick ------------------------------------------------------------------

struct AnswerCase {
    // Names each generated test.
    const char* name;
    const char* click;
    Bytes answer;
    const char* status;
    const char* label1; // expected after the tick; prefilled "-45", "170"
    const char* label2;
    const char* powerValues; // prefilled " 10,  20,  30"
    bool beep;
};

class ServiceAnswers : public ServiceFormFixture,
                       public ::testing::WithParamInterface<AnswerCase> {};

// These are the status texts shared by the cases: no answer at all, a malformed answer, a stored
// power table, and entry into power-setting mode.
constexpr const char* kNoAnswer = "No answer from MODEM unit. Is the radiomodem in configuration ?";
constexpr const char* kIncorrect = "Incorrect answer. Check the connection and try again";
constexpr const char* kStored = "Succesfully completed: See power levels stored values";
constexpr const char* kPowerMode =
    "Mode = Power level setting. Press: Up, Down or Low, Mid, High ; Exit by Store";

TEST_P(ServiceAnswers, AreJudgedByTheModeOfTheCommand) {
    const AnswerCase& c = GetParam();
    openWindow();
    // Fill every label first, so that emptying them shows.
    exchange(ServiceItem::Command1, {170, 13});
    // The LBT reading 170 has already filled Label1 with -45 and Label2 with 170; this store fills
    // PowerValues.
    exchange(ServiceItem::PowerStore, {10, 20, 30, 13});
    ASSERT_EQ(caption("Label1"), "-45");
    ASSERT_EQ(caption("PowerValues"), " 10,  20,  30");

    link.feed({'s', 't', 'a', 'l', 'e'}); // discarded by the command
    form->click(serviceItemNamed(c.click).value());
    // The mode after the click is kept, so the test can check that the answer tick leaves it as it
    // was.
    const int mode = form->serviceMode();
    link.feed(c.answer);
    form->timer1Tick();
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(caption("Label1"), c.label1);
    EXPECT_EQ(caption("Label2"), c.label2);
    EXPECT_EQ(caption("PowerValues"), c.powerValues);
    EXPECT_EQ(view.beeps, c.beep ? 1 : 0);
    EXPECT_FALSE(form->timer1().running());
    EXPECT_EQ(form->timer1().interval(), 0);
    EXPECT_EQ(form->serviceMode(), mode); // the tick leaves the mode as it was
}

// The LBT cases fit Label1 = code / 2 - 130, rounded half to even. 171 gives -44.5, shown as -44;
// 173 gives -43.5, shown as -44; 1 gives -129.5, shown as -130. Every failure empties all three
// labels and beeps. A successful power entry empties only PowerValues. Power values show as " a,
// b,  c".
INSTANTIATE_TEST_SUITE_P(
    EveryCase, ServiceAnswers,
    ::testing::Values(
        AnswerCase{"EntryPW", "StartPowerSet", {'P', 'W', 13}, kPowerMode, "-45", "170", "", false},
        AnswerCase{
            "EntryPWLonger", "StartPowerSet", {'P', 'W', 13, 'P'}, kIncorrect, "", "", "", true},
        AnswerCase{"EntryWithoutCr", "StartPowerSet", {'P', 'W'}, kIncorrect, "", "", "", true},
        AnswerCase{"EntryNone", "StartPowerSet", {}, kNoAnswer, "", "", "", true},
        AnswerCase{"Store102030",
                   "PowerStore",
                   {10, 20, 30, 13},
                   kStored,
                   "-45",
                   "170",
                   " 10,  20,  30",
                   false},
        AnswerCase{"StoreZeroAnd255",
                   "PowerStore",
                   {0, 255, 7, 13},
                   kStored,
                   "-45",
                   "170",
                   " 0,  255,  7",
                   false},
        AnswerCase{
            "StoreThreeCharacters", "PowerStore", {10, 20, 13}, kIncorrect, "", "", "", true},
        AnswerCase{
            "StoreFourthNotCr", "PowerStore", {10, 20, 30, 40}, kIncorrect, "", "", "", true},
        AnswerCase{"StoreNone", "PowerStore", {}, kNoAnswer, "", "", "", true},
        AnswerCase{"Lbt170",
                   "Command1",
                   {170, 13},
                   "Succesfully completed",
                   "-45",
                   "170",
                   " 10,  20,  30",
                   false},
        AnswerCase{"Lbt171HalfToEven",
                   "Command1",
                   {171, 13},
                   "Succesfully completed",
                   "-44",
                   "171",
                   " 10,  20,  30",
                   false},
        AnswerCase{"Lbt173HalfToEven",
                   "Command1",
                   {173, 13},
                   "Succesfully completed",
                   "-44",
                   "173",
                   " 10,  20,  30",
                   false},
        AnswerCase{"Lbt1",
                   "Command1",
                   {1, 13},
                   "Succesfully completed",
                   "-130",
                   "1",
                   " 10,  20,  30",
                   false},
        AnswerCase{"LbtCodeZero", "Command1", {0, 13}, kIncorrect, "", "", "", true},
        AnswerCase{"LbtThreeCharacters", "Command1", {170, 13, 13}, kIncorrect, "", "", "", true},
        AnswerCase{"LbtNone", "Command1", {}, kNoAnswer, "", "", "", true},
        AnswerCase{"Ir255",
                   "Command2",
                   {255, 13},
                   "Succesfully completed: IR Calibration flag deleted",
                   "-45",
                   "170",
                   " 10,  20,  30",
                   false},
        AnswerCase{"Ir254", "Command2", {254, 13}, kIncorrect, "", "", "", true},
        AnswerCase{"IrNone", "Command2", {}, kNoAnswer, "", "", "", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ServiceFormFixture, LbtEmptiesItsLabelsWhenItStarts) {
    openWindow();
    exchange(ServiceItem::Command1, {170, 13});
    // Starting an LBT reading empties both labels before any answer arrives.
    form->click(ServiceItem::Command1);
    EXPECT_EQ(caption("Label1"), "");
    EXPECT_EQ(caption("Label2"), "");
}

TEST_F(ServiceFormFixture, AConfigurationModeAcknowledgeLeftInTheBufferIsDiscarded) {
    form->load();
    // The modem answers the configuration-mode frame with two bytes, which are left in the buffer.
    link.respond = [](const Bytes& sent) {
        return sent.size() == 48 ? Bytes{0x16, 0x00} : Bytes{}; // the modem acknowledges
    };
    form->timer1Tick();
    form->timer1Tick();
    link.respond = nullptr;
    // Those bytes are discarded before StartPowerSet, so its answer is judged on its own.
    exchange(ServiceItem::StartPowerSet, {'P', 'W', 13});
    EXPECT_EQ(status(), kPowerMode);
}

TEST_F(ServiceFormFixture, ALineLostBeforeTheAnswerIsReported) {
    openWindow();
    form->click(ServiceItem::Command1);
    // The line fails on the read at the answer tick.
    link.failNextRead(LinkError::Io, 57);
    form->timer1Tick();
    EXPECT_EQ(status(), "I/O Error, code: 57");
    EXPECT_EQ(view.beeps, 1);
    // Label1 stays empty after the failure.
    EXPECT_EQ(caption("Label1"), "");
}

} // namespace
} // namespace telim
