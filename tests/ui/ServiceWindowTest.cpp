// The service window's wiring: opening runs the answer timer on the window's own line,
// clicks reach the form, answers and status texts show (the status texts in the main
// window), the viewer shows what the line receives, and every way of closing closes the
// line. The rules themselves are tested on the form (tests/forms).
#include "app/ServiceWindow.h"
#include "FakeSerialLink.h"
#include "ModalDriver.h"
#include "app/MainWindow.h"
#include "device/ConfigModeFrame.h"
#include "device/ServiceFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace telim;

namespace {

// Every wait in this file gives up after three seconds, so a broken wiring fails its test instead
// of hanging the run.
constexpr int kDeadlineMs = 3000;

// Makes the raw bytes the fake line delivers from a text, one byte per char and with no terminator
// added; "OK\r\n" gives four bytes.
Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Members are built in declaration order, main, link, then dialog, because the dialog's
// initializer uses the other two. SetUp shows only the main window, and each test opens the
// service window itself.
class ServiceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The main window is loaded and shown first, so its ErrMsg1 label exists before the
        // service window writes its status texts there.
        main.load();
        main.show();
    }

    /// Shows the service window and waits for its two opening ticks: the line opened and
    /// the configuration-mode frame sent.
    void open() {
        // Showing the window starts its opening. The first frame on the fake line shows that the
        // line opened and the configuration-mode frame went out, so a test can start counting
        // frames from that point.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !link.sent().empty(); }, kDeadlineMs));
    }
    /// Opens the window and its viewer, and forgets what was sent so far.
    void openViewer() {
        // Command4 opens the viewer. Forgetting what was sent afterwards lets a test compare
        // sent()[0] or back() with what its own clicks produced.
        open();
        click("Command4");
        ASSERT_TRUE(widget<QFrame>("ViewFrame")->isVisible());
        link.clearSent();
    }

    // Looks a child of the service window up by object name. A missing name records a non-fatal
    // failure naming the widget, but nullptr is still returned to the caller.
    template <class T> T* widget(const char* name) {
        T* w = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) {
        QTest::mouseClick(widget<QAbstractButton>(name), Qt::LeftButton);
    }
    QString text(const char* name) { return widget<QLabel>(name)->text(); }
    QString shown() { return widget<QPlainTextEdit>("CalibView")->toPlainText(); }
    // Status texts are read from the main window's label, not from the service window.
    QString mainStatus() { return main.findChild<QLabel*>(QStringLiteral("ErrMsg1"))->text(); }
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kDeadlineMs); }

    MainWindow main;
    FakeSerialLink link;
    // The window gets the fake line, the main window's form, and a callback that re-renders the
    // main window. Members are destroyed in reverse order, so it goes before the line and the main
    // window it points to.
    ServiceWindow dialog{&link, main.form(), [this] { main.render(); }, &main};
};

} // namespace

TEST_F(ServiceWindowTest, OpeningOpensItsLineAndSendsTheConfigurationModeFrame) {
    open();
    EXPECT_EQ(link.opens, 1);
    // The window opens the port number that the main form's exchanges hold.
    EXPECT_EQ(link.openedPort, main.form().exchanges().portNumber());
    ASSERT_EQ(link.sent().size(), 1u);
    EXPECT_EQ(link.sent()[0], configModeFrame());
    EXPECT_EQ(dialog.form().serviceMode(), 1);

    // The defaults are low power and decimal viewing, with the viewer hidden.
    EXPECT_TRUE(widget<QAbstractButton>("PLow")->isChecked());
    EXPECT_TRUE(widget<QAbstractButton>("DecVal")->isChecked());
    EXPECT_FALSE(widget<QFrame>("ViewFrame")->isVisible());
    EXPECT_EQ(widget<QPushButton>("Command1")->text(), "Write LBT treshold to EEPROM");
    // The accessible name carries the same text as the label, spelling included.
    EXPECT_EQ(widget<QPushButton>("Command1")->accessibleName(), "Write LBT treshold to EEPROM");
}

TEST_F(ServiceWindowTest, PowerSettingSendsItsFramesAndShowsTheStoredLevels) {
    open();
    // Frames from the opening are dropped, so the power entry must be the only frame on the line.
    link.clearSent();

    click("StartPowerSet");
    ASSERT_EQ(link.sent().size(), 1u);
    EXPECT_EQ(link.sent()[0], serviceFrame(kPowerLevelCommand));
    EXPECT_EQ(mainStatus(), "Wait - Entering Power setting mode");
    // 'P' 'W' CR answers the power entry. The status changes only after the answer timer has taken
    // it, hence the wait.
    link.feed({'P', 'W', 13});
    EXPECT_TRUE(waitFor([this] {
        return mainStatus() ==
               "Mode = Power level setting. Press: Up, Down or Low, Mid, High ; Exit by Store";
    })) << mainStatus().toStdString();

    // High and Low are exclusive, so checking one unchecks the other.
    click("PHigh");
    EXPECT_TRUE(widget<QAbstractButton>("PHigh")->isChecked());
    EXPECT_FALSE(widget<QAbstractButton>("PLow")->isChecked());
    // Up and Down each send one bare byte, 'e' and 'd'. Down is reached through Alt+D to check its
    // mnemonic.
    click("PUp");
    EXPECT_EQ(link.sent().back(), Bytes{'e'});
    QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier); // Down by its mnemonic
    EXPECT_EQ(link.sent().back(), Bytes{'d'});

    click("PowerStore");
    EXPECT_EQ(link.sent().back(), Bytes{'f'});
    // The store answer is three levels and CR. The label pads each level to three places, " 10,
    // 20,  30", while the accessible name drops the leading space.
    link.feed({10, 20, 30, 13});
    EXPECT_TRUE(waitFor([this] { return text("PowerValues") == " 10,  20,  30"; }))
        << text("PowerValues").toStdString();
    EXPECT_EQ(mainStatus(), "Succesfully completed: See power levels stored values");
    EXPECT_EQ(widget<QLabel>("PowerValues")->accessibleName(), "Power levels stored: 10,  20,  30");
}

TEST_F(ServiceWindowTest, LbtAndIrAnswersShowAndAMissingAnswerEmptiesTheLabels) {
    open();
    link.feed({170, 13});
    click("Command1");
    // The answer 170 shows as -45 in Label1, and 171 shows as -44 in the viewer test below.
    link.feed({170, 13});
    ASSERT_TRUE(waitFor([this] { return text("Label2") == "170"; }));
    EXPECT_EQ(text("Label1"), "-45");
    EXPECT_EQ(mainStatus(), "Succesfully completed");

    // Nothing is fed after Command2, so the answer timer runs out, reports the missing answer and
    // empties both labels.
    click("Command2"); // the IR answer never comes
    EXPECT_EQ(mainStatus(), "Waiting for the response");
    EXPECT_TRUE(waitFor([this] {
        return mainStatus() == "No answer from MODEM unit. Is the radiomodem in configuration ?";
    }));
    EXPECT_EQ(text("Label1"), "");
    EXPECT_EQ(text("Label2"), "");
}

TEST_F(ServiceWindowTest, TheViewerShowsStreamedCharacters) {
    openViewer();
    // The count starts as "0", while later counts carry a leading space, " 2".
    EXPECT_EQ(text("NumChar"), "0");
    link.feed({65, 66});
    ASSERT_TRUE(waitFor([this] { return text("NumChar") == " 2"; }));
    // In decimal each byte is padded to three places and followed by one space: 65 and 66 show as
    // " 65  66 ".
    EXPECT_EQ(shown(), " 65  66 ");

    // Switching to hex changes only the bytes that arrive next. The earlier decimal text stays,
    // and 10 adds "A  ".
    click("HexVal");
    link.feed({10});
    ASSERT_TRUE(waitFor([this] { return text("NumChar") == " 3"; }));
    EXPECT_EQ(shown(), " 65  66 A  ");

    // Stopped, the characters are counted but not shown; unchecked, they show.
    click("Check1");
    EXPECT_TRUE(widget<QAbstractButton>("Check1")->isChecked());
    link.feed({255});
    ASSERT_TRUE(waitFor([this] { return text("NumChar") == " 4"; }));
    EXPECT_EQ(shown(), " 65  66 A  ");
    // Unchecking brings back the byte that came while stopped, 255 shown in hex as "FF  ".
    click("Check1");
    EXPECT_EQ(shown(), " 65  66 A  FF  ");

    // A click into the text clears it and gives the focus to the viewer's Exit.
    QTest::mouseClick(widget<QPlainTextEdit>("CalibView")->viewport(), Qt::LeftButton);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(text("NumChar"), "0");
    // Focus moves only after events are processed, so the test waits for it instead of checking at
    // once.
    EXPECT_TRUE(waitFor([this] { return widget<QPushButton>("ViewExit")->hasFocus(); }));

    // Leaving the viewer hides its frame and sets the form's receive threshold back to 0.
    click("ViewExit");
    EXPECT_FALSE(widget<QFrame>("ViewFrame")->isVisible());
    EXPECT_EQ(dialog.form().receiveThreshold(), 0);
}

TEST_F(ServiceWindowTest, AnAnswerAwaitedWhileTheViewerIsOpenGoesToTheAnswerTimer) {
    openViewer();
    // With the viewer open, the awaited LBT answer 171 CR goes to the labels, and the view stays
    // empty.
    click("Command1");
    link.feed({171, 13});
    ASSERT_TRUE(waitFor([this] { return text("Label2") == "171"; }));
    EXPECT_EQ(text("Label1"), "-44");
    EXPECT_EQ(shown(), "");
    link.feed({7}); // the viewer takes the line again
    EXPECT_TRUE(waitFor([this] { return shown() == " 7 "; }));
}

TEST_F(ServiceWindowTest, AsciiLineEndsAndLongRunsShowAsLines) {
    openViewer();
    click("AscVal");
    // CR, LF and CR LF each end one line, also when the pair arrives in two reads.
    link.feed(bytesOf("OK\r\nGO\rX\nA\r"));
    // "OK\r\nGO\rX\nA\r" is 11 bytes and ends on a lone CR. The LF that opens the next read must
    // join it as one CR LF line end, not start an empty line.
    ASSERT_TRUE(waitFor([this] { return text("NumChar") == " 11"; }));
    link.feed(bytesOf("\nB"));
    ASSERT_TRUE(waitFor([this] { return text("NumChar") == " 13"; }));
    EXPECT_EQ(shown(), "OK\nGO\nX\nA\nB");
    // The view shows one newline per line end, while the form keeps the bytes exactly as received.
    EXPECT_EQ(dialog.form().calibViewText(), "OK\r\nGO\rX\nA\r\nB");

    // A long run of values is shown in lines, each value whole, appended or refilled alike.
    QTest::mouseClick(widget<QPlainTextEdit>("CalibView")->viewport(), Qt::LeftButton);
    click("DecVal");
    // 1500 bytes cycle through 0 to 255 and arrive in reads of 700 and 800, so the second read is
    // appended to text already shown.
    Bytes run;
    for (int i = 0; i < 1500; ++i)
        run.push_back(static_cast<std::uint8_t>(i % 256));
    link.feed(Bytes(run.begin(), run.begin() + 700));
    ASSERT_TRUE(waitFor([this] { return text("NumChar") == " 700"; }));
    link.feed(Bytes(run.begin() + 700, run.end()));
    ASSERT_TRUE(waitFor([this] { return text("NumChar") == " 1500"; }));
    const QString appended = shown();
    // Taking out the view's newlines must give back exactly the form's text, so line breaks are
    // only ever inserted between characters.
    QString joined = appended;
    joined.remove(QLatin1Char('\n'));
    EXPECT_EQ(joined.toStdString(), dialog.form().calibViewText());
    EXPECT_GT(widget<QPlainTextEdit>("CalibView")->document()->blockCount(), 1);
    for (QTextBlock b = widget<QPlainTextEdit>("CalibView")->document()->begin(); b.isValid();
         b = b.next()) {
        // QTextBlock::length counts the block separator too. A block that ends in a space, checked
        // for every block but the last, was broken after a whole value.
        EXPECT_LE(b.length(), 1300);
        if (b.next().isValid()) {
            EXPECT_TRUE(b.text().endsWith(QLatin1Char(' ')))
                << "a value cut at " << b.blockNumber();
        }
    }
    click("Check1");
    // Stopping and restarting rebuilds the whole view, and the result must match the text that was
    // built up by appending.
    click("Check1"); // refilled as a whole
    EXPECT_EQ(shown(), appended);
}

TEST_F(ServiceWindowTest, TheViewerSavesThroughTheFileDialogAndTakesColours) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    openViewer();
    click("HexVal");
    link.feed({65, 10});
    // In hex, 65 and 10 show as "41  A  ".
    ASSERT_TRUE(waitFor([this] { return shown() == "41  A  "; }));

    // The driver hands each modal dialog, in order, to the next function queued with then(), and
    // counts how many it handled.
    ModalDriver driver;
    QString filter, objectName;
    bool confirms = true;
    driver.then([&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(files, nullptr);
        objectName = files->objectName();
        filter = files->nameFilters().join(';');
        confirms = !files->testOption(QFileDialog::DontConfirmOverwrite);
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // The name is typed without an extension; the saved file below is cal.txt.
        name->setText(dir.filePath(QStringLiteral("cal")));
        QMetaObject::invokeMethod(files, "accept");
    });
    click("ViewSave");
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_EQ(objectName, "cdlg");
    EXPECT_EQ(filter, "Text files (*.txt)");
    EXPECT_FALSE(confirms); // the form asks before replacing a file
    QFile saved(dir.filePath(QStringLiteral("cal.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved text ends with CR LF.
    EXPECT_EQ(saved.readAll(), QByteArray("41  A  \r\n"));

    // Each colour button starts from the colour it changes and changes only that one.
    auto* view = widget<QPlainTextEdit>("CalibView");
    // The palette is read before any change, so the test can check that each colour dialog starts
    // from the current colour.
    const QColor text = view->palette().color(QPalette::Text);
    const QColor base = view->palette().color(QPalette::Base);
    const struct {
        const char* button;
        QColor start;
        QColor chosen;
    } steps[] = {{"ViewForeColor", text, QColor(0xC0, 0x10, 0x10)},
                 {"ViewBackColor", base, QColor(0x10, 0x20, 0x60)}};
    // Each step queues one handler and then clicks once, so handlers and dialogs pair up one to
    // one.
    for (const auto& step : steps) {
        QColor started;
        driver.then([&](QWidget* w) {
            auto* colours = qobject_cast<QColorDialog*>(w);
            ASSERT_NE(colours, nullptr);
            started = colours->currentColor();
            colours->setCurrentColor(step.chosen);
            QMetaObject::invokeMethod(colours, "accept");
        });
        click(step.button);
        EXPECT_EQ(started, step.start) << step.button;
    }
    // One file dialog and two colour dialogs make three.
    EXPECT_EQ(driver.handled(), 3);
    EXPECT_EQ(view->palette().color(QPalette::Text), steps[0].chosen);
    EXPECT_EQ(view->palette().color(QPalette::Base), steps[1].chosen);
}

TEST_F(ServiceWindowTest, EveryWayOfClosingClosesTheLine) {
    const struct {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"Exit", [this] { click("Command3"); }},
        {"Escape", [this] { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"close box", [this] { dialog.close(); }},
    };
    int closes = 0;
    for (const auto& w : ways) {
        open();
        ASSERT_TRUE(link.isOpen()) << w.way;
        // The viewer is opened before each close, so every way of closing must also set the
        // receive threshold back to 0.
        click("Command4");
        w.close();
        EXPECT_FALSE(dialog.isVisible()) << w.way;
        EXPECT_FALSE(link.isOpen()) << w.way;
        // The close count adds up across the loop: 1, 2, 3.
        EXPECT_EQ(link.closes, ++closes) << w.way;
        EXPECT_EQ(dialog.form().receiveThreshold(), 0) << w.way;
        // open() waits for the first frame sent, so without clearing here that wait would pass at
        // once on the next pass.
        link.clearSent();
    }
}

TEST_F(ServiceWindowTest, AFailedReadIsReportedAndTheNextClickTriesAgain) {
    openViewer();
    // The failed read is reported in the main status as "I/O Error, code: 57".
    link.failNextRead(LinkError::Io, 57);
    ASSERT_TRUE(waitFor([this] { return mainStatus() == "I/O Error, code: 57"; }))
        << mainStatus().toStdString();
    link.feed({65});
    // After the failure, the byte already fed shows only once a click has made the window read
    // again: 65 in hex, "41  ".
    click("HexVal");
    EXPECT_TRUE(waitFor([this] { return shown() == "41  "; }));
}

TEST(ServiceWindowWithoutLine, ReportsTheDeviceUnavailable) {
    MainWindow main;
    main.load();
    // Without a line, showing the window reports in the main status that the device is
    // unavailable.
    ServiceWindow dialog(
        nullptr, main.form(), [&main] { main.render(); }, &main);
    dialog.show();
    auto* status = main.findChild<QLabel*>(QStringLiteral("ErrMsg1"));
    EXPECT_TRUE(QTest::qWaitFor(
        [status] { return status->text() == "Device unavailable, change serial port"; },
        kDeadlineMs));
    dialog.close();
}
