// The calibration viewer of the service window: opening and closing, the display forms,
// "Stop Update", the counter, clearing, the colours, and saving and loading text files.
#include "ServiceFormFixture.h"
#include "files/DelimitedFieldReader.h"

#include <sys/stat.h>

namespace telim {
namespace {

using ServiceViewer = ServiceFormFixture;

// Check1 is clicked before the viewer is shown and stays unchecked, so a click on a hidden item
// has no effect. Command4 then shows the frame and sets the receive threshold to 1. It also sets
// the counter caption to "0", without the leading blank that counts carry after receiving.
TEST_F(ServiceViewer, OpeningShowsTheFrameUncheckedWithAZeroCounter) {
    openWindow();
    form->click(ServiceItem::Check1); // hidden: ignored
    EXPECT_FALSE(form->item("Check1").checked);
    form->click(ServiceItem::Command4);
    EXPECT_TRUE(form->item("ViewFrame").visible);
    EXPECT_TRUE(form->item("CalibView").visible);
    EXPECT_EQ(form->receiveThreshold(), 1);
    EXPECT_FALSE(form->item("Check1").checked);
    EXPECT_EQ(caption("NumChar"), "0");
}

// One display-form case: the option item's name, looked up through serviceItemNamed; the bytes fed
// in one charactersReceived call; and the exact text the viewer must show.
struct PieceCase {
    const char* option;
    Bytes received;
    std::string shown;
};

class ServiceViewerPieces : public ServiceFormFixture,
                            public ::testing::WithParamInterface<PieceCase> {};

// Besides the shown text, it checks that the viewer buffer mirrors the control text. It also
// checks that the counter caption is a blank followed by the byte count, e.g. " 2" for {255, 7}.
TEST_P(ServiceViewerPieces, ShowEachCharacterInTheChosenForm) {
    const PieceCase& c = GetParam();
    openViewer(serviceItemNamed(c.option).value());
    form->charactersReceived(c.received);
    EXPECT_EQ(form->calibViewText(), c.shown);
    EXPECT_EQ(form->viewer().buffer(), form->calibViewText());
    EXPECT_EQ(caption("NumChar"), " " + std::to_string(c.received.size()));
}

// Decimal puts one blank on each side of a value, so 65 gives " 65 " and neighbouring values are
// two blanks apart. Hexadecimal is uppercase with no leading zero, followed by two blanks, so 10
// gives "A  ". Ascii appends the byte itself, including CR, LF and a zero byte.
INSTANTIATE_TEST_SUITE_P(
    DisplayForms, ServiceViewerPieces,
    ::testing::Values(PieceCase{"DecVal", {65}, " 65 "}, PieceCase{"DecVal", {0}, " 0 "},
                      PieceCase{"DecVal", {255, 7}, " 255  7 "}, PieceCase{"HexVal", {65}, "41  "},
                      PieceCase{"HexVal", {65, 10}, "41  A  "},
                      PieceCase{"HexVal", {0, 255}, "0  FF  "}, PieceCase{"AscVal", {65}, "A"},
                      PieceCase{"AscVal", {'O', 'K', 13, 10}, "OK\r\n"},
                      PieceCase{"AscVal", {0}, std::string(1, '\0')}));

// Changing the option only affects bytes that arrive after it, and text already shown keeps its
// form. So the three 65s become " 65 ", "41  " and "A", and the counter counts across all three.
TEST_F(ServiceViewer, TheDisplayFormCanChangeWhileCharactersArrive) {
    openViewer(ServiceItem::DecVal);
    form->charactersReceived({65});
    form->click(ServiceItem::HexVal);
    form->charactersReceived({65});
    form->click(ServiceItem::AscVal);
    form->charactersReceived({65});
    EXPECT_EQ(form->calibViewText(), " 65 41  A");
    EXPECT_EQ(caption("NumChar"), " 3");
}

// With only the window open, receiveEvent and charactersReceived leave the viewer empty, and the
// fed byte stays readable on the link. Once Command4 opens the viewer, comm event 2 drains all
// three waiting bytes into it.
TEST_F(ServiceViewer, ReceiveEventsReadTheLineOnlyWhileTheViewerIsOpen) {
    openWindow();
    link.feed({65});
    form->receiveEvent();
    form->charactersReceived({66});
    EXPECT_EQ(form->viewer().buffer(), "");
    EXPECT_EQ(link.readAll(nullptr), Bytes{65}); // left for the answer timer

    form->click(ServiceItem::Command4);
    link.feed({65, 66, 67});
    form->commEvent(2); // the receive event
    EXPECT_EQ(form->calibViewText(), " 65  66  67 ");
    EXPECT_EQ(caption("NumChar"), " 3");
    EXPECT_TRUE(link.readAll(nullptr).empty());
}

// pollViewer returns Skipped while the viewer is closed or a command waits, Nothing on an empty
// line, Received once bytes were taken, and LineFailed after a read error. viewerPollWanted tells
// the caller whether polling should continue.
TEST_F(ServiceViewer, PollsLeaveAwaitedAnswersAloneAndHaltAfterAFailedReadUntilTheNextClick) {
    openWindow();
    EXPECT_FALSE(form->viewerPollWanted()); // the viewer is closed
    EXPECT_EQ(form->pollViewer(), ServiceForm::ViewerPoll::Skipped);

    form->click(ServiceItem::Command4);
    EXPECT_TRUE(form->viewerPollWanted());
    EXPECT_EQ(form->pollViewer(), ServiceForm::ViewerPoll::Nothing);
    link.feed({65});
    EXPECT_EQ(form->pollViewer(), ServiceForm::ViewerPoll::Received);
    EXPECT_EQ(caption("NumChar"), " 1");

    // While a command waits for its answer, the answer stays on the line for it.
    form->click(ServiceItem::Command2);
    // These bytes are the answer Command2 waits for. Skipped shows the poll leaves them unread, so
    // timer1Tick can still complete the command as Succeeded.
    link.feed({255, 13});
    EXPECT_EQ(form->pollViewer(), ServiceForm::ViewerPoll::Skipped);
    form->timer1Tick();
    EXPECT_EQ(form->lastCommand().result, ServiceOutcome::Result::Succeeded);

    // A failed read is reported once; the polls halt until the user acts.
    const int beeps = view.beeps;
    link.failNextRead(LinkError::Io, kIoErrorCode);
    EXPECT_EQ(form->pollViewer(), ServiceForm::ViewerPoll::LineFailed);
    // The status text carries the code passed to failNextRead.
    EXPECT_EQ(status(), "I/O Error, code: 57");
    EXPECT_EQ(view.beeps, beeps + 1);
    EXPECT_FALSE(form->viewerPollWanted());
    // A click on Check1 is enough to resume polling. It also toggles Stop Update as a side effect.
    form->click(ServiceItem::Check1);
    EXPECT_TRUE(form->viewerPollWanted());
}

// While Stop Update is checked, bytes still reach the viewer buffer and the counter, but the
// control text and its revision stay frozen. Unchecking copies the whole buffer into the control,
// which changes the revision.
TEST_F(ServiceViewer, StopUpdateKeepsCountingAndShowsEverythingWhenUnchecked) {
    openViewer(ServiceItem::HexVal);
    form->charactersReceived({1});
    form->click(ServiceItem::Check1);
    EXPECT_TRUE(form->item("Check1").checked);
    // The revision detects whether the control was rewritten at all, even when its text would be
    // the same.
    const auto revision = form->calibViewRevision();
    form->charactersReceived({2, 3});
    EXPECT_EQ(form->calibViewText(), "1  ");
    EXPECT_EQ(form->calibViewRevision(), revision);
    EXPECT_EQ(form->viewer().buffer(), "1  2  3  ");
    EXPECT_EQ(caption("NumChar"), " 3");
    form->click(ServiceItem::Check1);
    EXPECT_FALSE(form->item("Check1").checked);
    EXPECT_EQ(form->calibViewText(), "1  2  3  ");
    EXPECT_NE(form->calibViewRevision(), revision);
}

// Reopening with Command4 while Stop Update is checked unchecks it and refills the control from
// the buffer, so the "1  " received while stopped appears. The counter caption goes back to "0"
// even though the buffer keeps its text.
TEST_F(ServiceViewer, ReopeningUnchecksStopUpdateAndRefills) {
    openViewer(ServiceItem::HexVal);
    form->click(ServiceItem::Check1);
    form->charactersReceived({1});
    form->click(ServiceItem::Command4);
    EXPECT_FALSE(form->item("Check1").checked);
    EXPECT_EQ(form->calibViewText(), "1  ");
    EXPECT_EQ(caption("NumChar"), "0");
}

// Clicking CalibView empties both the control and the buffer and resets the counter. The focus
// request is consumed by the first take, so the second take returns nullopt.
TEST_F(ServiceViewer, ClickingIntoTheTextClearsItAndMovesTheFocusToExit) {
    openViewer();
    form->charactersReceived({1, 2});
    form->click(ServiceItem::CalibView);
    EXPECT_EQ(form->calibViewText(), "");
    EXPECT_EQ(form->viewer().buffer(), "");
    EXPECT_EQ(caption("NumChar"), "0");
    EXPECT_EQ(form->takeFocusRequest(), std::optional<std::string>("ViewExit"));
    EXPECT_EQ(form->takeFocusRequest(), std::nullopt);
}

// After ViewExit the receive threshold drops to 0, and bytes arriving later are not stored; the
// empty buffer after reopening with Command4 proves this. A save click on the hidden button
// records no preset, so no dialog was opened.
TEST_F(ServiceViewer, ExitEmptiesAndHidesTheViewerAndStopsReceiving) {
    openViewer();
    form->charactersReceived({1, 2});
    form->click(ServiceItem::ViewExit);
    EXPECT_EQ(form->calibViewText(), "");
    EXPECT_EQ(form->viewer().buffer(), "");
    EXPECT_FALSE(form->item("ViewFrame").visible);
    EXPECT_FALSE(form->item("CalibView").visible);
    EXPECT_EQ(form->receiveThreshold(), 0);
    form->charactersReceived({3});
    form->click(ServiceItem::ViewSave); // hidden: no dialog
    EXPECT_TRUE(view.presets.empty());
    form->click(ServiceItem::Command4);
    EXPECT_EQ(form->viewer().buffer(), "");
}

// openWindow runs a second time on the same form while the viewer holds text and Stop Update is
// checked. The frame starts hidden, and once reopened the viewer shows an empty buffer with Check1
// unchecked.
TEST_F(ServiceViewer, TheWindowOpensWithAnEmptyViewerEvenWhenClosedWithTextInIt) {
    openViewer();
    form->charactersReceived({1, 2});
    form->click(ServiceItem::Check1);
    openWindow(); // the same model loaded again, as a window opened anew

    EXPECT_FALSE(form->item("ViewFrame").visible);
    form->click(ServiceItem::Command4);
    EXPECT_EQ(form->viewer().buffer(), "");
    EXPECT_EQ(form->calibViewText(), "");
    EXPECT_FALSE(form->item("Check1").checked);
}

// The form is built by makeForm(64), and the buffer is expected never to exceed 64 characters. A
// thousand decimal values of several characters each far exceed that, so the buffer must keep
// between 40 and 64 characters, all taken from the end of the full text.
TEST_F(ServiceViewer, AStreamKeepsOnlyTheNewestTextWithinTheLimit) {
    makeForm(64);
    openViewer(ServiceItem::DecVal);
    Bytes stream;
    // i % 251 keeps every value within a byte; the values 0 to 250 repeat.
    for (int i = 0; i < 1000; ++i)
        stream.push_back(static_cast<std::uint8_t>(i % 251));
    form->charactersReceived(stream);
    const std::string& kept = form->viewer().buffer();
    EXPECT_LE(kept.size(), 64u);
    EXPECT_GE(kept.size(), 40u);
    EXPECT_EQ(form->calibViewText(), kept);
    EXPECT_EQ(caption("NumChar"), " 1000");
    // It is the newest text and starts at a whole value.
    EXPECT_NE(kept[0], ' ');
    // Putting back the one blank dropped at the cut lets the kept text be compared as an exact
    // suffix of the full rendering. That rendering is built below with the same " value " padding.
    const std::string whole = " " + kept;
    const std::string all = [&] {
        std::string s;
        for (std::uint8_t b : stream)
            s += " " + std::to_string(b) + " ";
        return s;
    }();
    EXPECT_EQ(all.substr(all.size() - whole.size()), whole);
}

// view.colours holds the dialog results in order, and nullopt stands for a cancelled dialog that
// leaves the colour unchanged. colourStarts records the colour each dialog opens with: the system
// colour while a colour is unset, then the foreground chosen earlier.
TEST_F(ServiceViewer, TheColoursAreChosenInTheColourDialog) {
    openViewer();
    view.colours = {0x112233u, std::nullopt, 0xFF00A0u};
    form->click(ServiceItem::ViewForeColor);
    EXPECT_EQ(form->calibViewForeColour(), 0x112233u);
    form->click(ServiceItem::ViewForeColor); // cancelled: unchanged
    EXPECT_EQ(form->calibViewForeColour(), 0x112233u);
    form->click(ServiceItem::ViewBackColor);
    EXPECT_EQ(form->calibViewBackColour(), 0xFF00A0u);
    EXPECT_EQ(view.colourStarts, (std::vector<std::uint32_t>{ItemState::kSystemColour, 0x112233u,
                                                             ItemState::kSystemColour}));
}

// Line events other than the receive event put their text into the main status line. A code
// without a text, 42 here, clears the line.
TEST_F(ServiceViewer, OtherLineEventsWriteTheirTextIntoTheMainStatusLine) {
    openWindow();
    form->commEvent(1008);
    EXPECT_EQ(status(), "Receive buffer overflow");
    form->commEvent(3);
    EXPECT_EQ(status(), "Change in the CTS line");
    form->commEvent(42);
    EXPECT_EQ(status(), "");
}

// ---- saving -----------------------------------------------------------------------------

TEST_F(ServiceViewer, SavingInHexAfter65And10WritesTheTextAndALineEnd) {
    // Save offers the "*.txt" preset and writes the shown text followed by CR LF. A new file
    // raises no message box.
    openViewer(ServiceItem::HexVal);
    form->charactersReceived({65, 10});
    view.savePaths = {path("calib.txt")};
    form->click(ServiceItem::ViewSave);
    EXPECT_EQ(view.presets, std::vector<std::string>{"*.txt"});
    EXPECT_EQ(slurp(path("calib.txt")), "41  A  \r\n");
    EXPECT_TRUE(view.boxes.empty());
}

// A name without an extension gets ".txt" appended, and only the completed file is created.
// Answering with a bare preset in either case, or cancelling, writes nothing, so the folder ends
// with plain.txt alone.
TEST_F(ServiceViewer, SaveCompletesTheNameAndEndsOnThePresetOrACancel) {
    openViewer(ServiceItem::AscVal);
    form->charactersReceived({'h', 'i'});
    view.savePaths = {path("plain")};
    form->click(ServiceItem::ViewSave);
    EXPECT_EQ(slurp(path("plain.txt")), "hi\r\n");
    EXPECT_FALSE(std::filesystem::exists(path("plain")));

    for (const char* preset : {"*.txt", "*.TXT"}) {
        view.savePaths = {std::string(preset)};
        form->click(ServiceItem::ViewSave);
    }
    view.savePaths = {std::nullopt};
    form->click(ServiceItem::ViewSave);
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// Each case scripts the save-dialog paths and the message-box answers in order. Cancel stops the
// save, while No reopens the dialog. The cases share old.txt, so CompletedName finds the "new"
// text written by NoThenYes; its question comes only because the ".txt"-completed name exists.
TEST_F(ServiceViewer, SaveAsksBeforeReplacingAFile) {
    openViewer(ServiceItem::AscVal);
    form->charactersReceived({'n', 'e', 'w'});
    const std::string existing = put("old.txt", "old\r\n");

    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> paths;
        std::vector<MsgAnswer> answers;
        int questions;
        const char* content;
    } cases[] = {
        {"Cancel", {existing}, {MsgAnswer::Cancel}, 1, "old\r\n"},
        {"NoAsksForANameAgain", {existing, std::nullopt}, {MsgAnswer::No}, 1, "old\r\n"},
        {"NoThenYes", {existing, existing}, {MsgAnswer::No, MsgAnswer::Yes}, 2, "new\r\n"},
        // The name as typed does not exist, the completed one does: asked as well.
        {"CompletedName", {path("old")}, {MsgAnswer::Cancel}, 1, "new\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.boxes.clear();
        view.savePaths.assign(c.paths.begin(), c.paths.end());
        view.answers.assign(c.answers.begin(), c.answers.end());
        form->click(ServiceItem::ViewSave);
        // ASSERT ends the loop on a wrong count, so front() is never read from an empty list.
        ASSERT_EQ(view.boxes.size(), static_cast<std::size_t>(c.questions));
        const MessageBoxRequest& q = view.boxes.front();
        EXPECT_EQ(q.text, "File Already Existing, OVERWRITE ?");
        EXPECT_EQ(q.title, "File Overwrite");
        EXPECT_EQ(q.icon, MsgIcon::Critical);
        EXPECT_EQ(q.buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(q.defaultAnswer, MsgAnswer::No);
        EXPECT_EQ(slurp(existing), c.content);
    }
}

// Writing into a folder that does not exist fails. The save is tried three times, each time with
// an Ok box whose text is the error description followed by "  Protected disk ?", and no file
// appears.
TEST_F(ServiceViewer, AFailedSaveIsTriedThreeTimesWithTheProtectedDiskMessage) {
    openViewer();
    form->charactersReceived({1});
    const std::string target = path("missing-folder/calib.txt");
    view.savePaths = {target};
    form->click(ServiceItem::ViewSave);
    ASSERT_EQ(view.boxes.size(), 3u);
    for (const MessageBoxRequest& box : view.boxes) {
        EXPECT_EQ(box.text, "No such file or directory.  Protected disk ?");
        EXPECT_EQ(box.title, "No such file or directory");
        EXPECT_EQ(box.buttons, MsgButtons::Ok);
    }
    EXPECT_FALSE(std::filesystem::exists(target));
}

// ---- loading -----------------------------------------------------------------------------

struct RoundTrip {
    // One save-then-load case: the display option, the bytes received, the text shown after
    // loading back, and the expected counter caption.
    const char* option;
    Bytes received;
    const char* loadedText; // what the viewer shows after saving and loading again
    const char* counter;
};

class ServiceViewerRoundTrip : public ServiceFormFixture,
                               public ::testing::WithParamInterface<RoundTrip> {};

// The file is saved, the viewer is cleared, and the same file is loaded again. The counter after
// loading must equal the one seen while receiving, so loading recounts the items in the file.
TEST_P(ServiceViewerRoundTrip, SaveThenLoadGivesTheTextAndTheItemCount) {
    const RoundTrip& c = GetParam();
    openViewer(serviceItemNamed(c.option).value());
    form->charactersReceived(c.received);
    const std::string counted = caption("NumChar");
    view.savePaths = {path("trip.txt")};
    form->click(ServiceItem::ViewSave);
    // Clicking CalibView clears the viewer, so the loaded text cannot mix with the received text.
    form->click(ServiceItem::CalibView);
    view.openPaths = {path("trip.txt")};
    form->click(ServiceItem::ViewLoad);
    EXPECT_EQ(form->viewer().buffer(), c.loadedText);
    EXPECT_EQ(form->calibViewText(), c.loadedText);
    EXPECT_EQ(caption("NumChar"), c.counter);
    EXPECT_EQ(caption("NumChar"), counted); // the same count as while receiving
    EXPECT_TRUE(view.boxes.empty());
}

// In every case the CR LF added by the save is gone after loading. Hexadecimal text comes back
// unchanged.
INSTANTIATE_TEST_SUITE_P(EveryDisplay, ServiceViewerRoundTrip,
                         ::testing::Values(
                             // The field reader skips the leading blank of the first decimal value.
                             RoundTrip{"DecVal", {65, 10, 0}, "65  10  0 ", " 3"},
                             RoundTrip{"HexVal", {65, 10, 0}, "41  A  0  ", " 3"},
                             // Line ends, commas and quotes inside survive an Ascii round trip.
                             RoundTrip{
                                 "AscVal", {'a', 13, 10, ',', '"', 13, 10}, "a\r\n,\"\r\n", " 7"}));

// A .csv file is refused with an "Unknow Extension" box. An absent .TXT path passes the extension
// check, so the check ignores case, and reports a missing file. A cancelled dialog shows nothing,
// and the viewer keeps its earlier " 9 " and count.
TEST_F(ServiceViewer, LoadingRefusesOtherExtensionsAndReportsAMissingFile) {
    openViewer();
    form->charactersReceived({9});
    put("data.csv", "1,2\r\n");
    view.openPaths = {path("data.csv"), path("absent.TXT"), std::nullopt};
    form->click(ServiceItem::ViewLoad);
    form->click(ServiceItem::ViewLoad);
    form->click(ServiceItem::ViewLoad); // cancelled: nothing
    ASSERT_EQ(view.boxes.size(), 2u);
    EXPECT_EQ(view.boxes[0].text, "Unknow Extension");
    EXPECT_EQ(view.boxes[0].title, "File Error");
    EXPECT_EQ(view.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(view.boxes[1].text, "File not Found");
    EXPECT_EQ(view.boxes[1].title, "File not found");
    EXPECT_EQ(view.presets, (std::vector<std::string>{"*.txt", "*.txt", "*.txt"}));
    EXPECT_EQ(form->viewer().buffer(), " 9 ");
    EXPECT_EQ(caption("NumChar"), " 1");
}

// None of these three failing loads shows a box, and the buffer, the control and the counter all
// stay as before.
TEST_F(ServiceViewer, AFailedLoadLeavesTheViewerAsItWas) {
    openViewer(ServiceItem::DecVal);
    form->charactersReceived({9});
    std::filesystem::create_directories(dir / "folder.txt");
    const std::string empty = put("empty.txt", "");
    const std::string fifo = path("pipe.txt");
    // mkfifo creates a named pipe with owner read and write. Asserting 0 stops the test if it
    // cannot be made.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A folder, an empty file read for its first field, a pipe nobody writes into.
    view.openPaths = {path("folder.txt"), empty, fifo};
    for (int i = 0; i < 3; ++i)
        form->click(ServiceItem::ViewLoad);
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(form->viewer().buffer(), " 9 ");
    EXPECT_EQ(form->calibViewText(), " 9 ");
    EXPECT_EQ(caption("NumChar"), " 1");
}

// In Ascii form an empty file loads successfully, unlike in decimal form. The buffer empties and
// the counter reads " 0", with the leading blank that reopening omits.
TEST_F(ServiceViewer, AnEmptyFileLoadsAsNoCharactersInAscii) {
    openViewer(ServiceItem::AscVal);
    form->charactersReceived({'x'});
    view.openPaths = {put("empty.txt", "")};
    form->click(ServiceItem::ViewLoad);
    EXPECT_EQ(form->viewer().buffer(), "");
    EXPECT_EQ(caption("NumChar"), " 0");
}

// Loading bypasses Stop Update: the control shows the file although Check1 is checked. The
// trailing CR LF is dropped, and the counter shows the two hex items.
TEST_F(ServiceViewer, LoadingWhileStoppedStillShowsTheFile) {
    openViewer(ServiceItem::HexVal);
    form->click(ServiceItem::Check1);
    view.openPaths = {put("calib.txt", "41  A  \r\n")};
    form->click(ServiceItem::ViewLoad);
    EXPECT_EQ(form->calibViewText(), "41  A  ");
    EXPECT_EQ(caption("NumChar"), " 2");
}

// A file three times kDefaultLimit long is cut to exactly the limit in both Ascii and hex form,
// with a note in the status line. statuses is cleared on each pass, so status() reads this pass's
// note.
TEST_F(ServiceViewer, AHugeFileIsCutAtTheLimitWithANote) {
    const std::string huge(3 * ViewerBuffer::kDefaultLimit, 'Z');
    const std::string file = put("huge.txt", huge);
    for (const char* option : {"AscVal", "HexVal"}) {
        SCOPED_TRACE(option);
        statuses.clear();
        openViewer(serviceItemNamed(option).value());
        view.openPaths = {file};
        form->click(ServiceItem::ViewLoad);
        EXPECT_EQ(form->viewer().buffer().size(), ViewerBuffer::kDefaultLimit);
        EXPECT_EQ(form->calibViewText().size(), ViewerBuffer::kDefaultLimit);
        EXPECT_EQ(status(), "File too long: only its first 1048576 characters are shown");
    }
}

// Exactly kDefaultLimit characters plus the trailing CR LF is not cut. The buffer holds the limit
// and no status text appears, so the line end does not count toward the limit.
TEST_F(ServiceViewer, AFileThatFitsLeavesTheStatusLineAlone) {
    openViewer(ServiceItem::AscVal);
    view.openPaths = {put("fits.txt", std::string(ViewerBuffer::kDefaultLimit, 'Z') + "\r\n")};
    form->click(ServiceItem::ViewLoad);
    EXPECT_EQ(form->viewer().buffer().size(), ViewerBuffer::kDefaultLimit);
    EXPECT_TRUE(statuses.empty());
}

// 5000 pseudo-random bytes come from a fixed linear congruential step seeded with 12345, taking
// bits 16 to 23 of each state. The file is therefore the same on every run.
TEST_F(ServiceViewer, AnyBytesLoadInEveryDisplay) {
    std::string bytes;
    unsigned x = 12345;
    for (int i = 0; i < 5000; ++i) {
        x = x * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>((x >> 16) & 0xFF));
    }
    const std::string file = put("noise.txt", bytes);
    for (const char* option : {"AscVal", "HexVal", "DecVal"}) {
        SCOPED_TRACE(option);
        openViewer(serviceItemNamed(option).value());
        view.openPaths = {file};
        form->click(ServiceItem::ViewLoad);
        // Ascii loads the bytes unchanged. Hex and decimal must match
        // DelimitedFieldReader::fromText run over the whole content, with the byte count as its
        // limit.
        const std::string loaded = option == std::string("AscVal")
                                       ? bytes
                                       : DelimitedFieldReader::fromText(bytes, bytes.size()).text;
        EXPECT_EQ(form->viewer().buffer(), loaded);
        // A byte received after the load is appended in the current display form, as built by
        // displayPiece, so loading leaves the display form in place.
        form->charactersReceived({1});
        EXPECT_EQ(form->viewer().buffer(), loaded + displayPiece(form->viewer().display(), 1));
    }
}

} // namespace
} // namespace telim
