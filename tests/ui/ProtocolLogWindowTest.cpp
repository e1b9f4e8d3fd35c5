// The protocol log window: the lines of the wrapped serial lines in the format of
// `telimctl --trace`, live from any thread, those recorded before the window first opened,
// the bound on the lines kept, following the end, Save As (and a save that fails), Copy,
// Clear, closing by the keyboard, and the window's controls for the keyboard and for
// assistive technology.
#include "app/ProtocolLogWindow.h"
#include "FakeSerialLink.h"
#include "ModalDriver.h"
#include "TempFolder.h"
#include "device/ConfigModeFrame.h"
#include "device/ConfigurationImage.h"
#include "device/LinkTestFrame.h"
#include "device/TracingLink.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace telim;

namespace {

// Every wait in this file gives up after 5 s.
constexpr int kDeadlineMs = 5000;

using Lines = std::vector<std::string>;

// Processes events while polling done; returns false when the deadline passes first.
bool waitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, kDeadlineMs);
}

template <class T> T* child(QWidget* window, const char* name) {
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

/// The lines the window's view shows.
Lines shown(QWidget* window) {
    const QString text = child<QPlainTextEdit>(window, "LogView")->toPlainText();
    Lines out;
    if (text.isEmpty()) return out;
    for (const QString& line : text.split(QLatin1Char('\n')))
        out.push_back(line.toStdString());
    return out;
}

QString status(QWidget* window) {
    return child<QLabel>(window, "LogStatus")->text();
}

/// A trace line as `telimctl --trace` writes it.
std::string traceLine(double ms, const std::string& line, TraceDirection direction,
                      const std::string& kind, const Bytes& bytes, const std::string& note = {}) {
    // The fields go in the order time in ms, line name, direction, kind, bytes and note.
    return formatTraceEntry({ms, line, direction, kind, bytes, note});
}

/// The text Save As writes: the column names, then each line with its line end.
std::string fileOf(const Lines& lines) {
    // The header line comes first, so an empty log gives the header and one line end.
    std::string out = std::string(kTraceHeader) + "\n";
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

/// Lines "line 1" .. "line n" from `first` on.
Lines numbered(int first, int n) {
    Lines out;
    for (int i = first; i < first + n; ++i)
        out.push_back("line " + std::to_string(i));
    return out;
}

/// A log on a still clock, with the main window's line wrapped.
class ProtocolLogTest : public ::testing::Test {
protected:
    // Any window the test opened is hidden before the log is destroyed.
    void TearDown() override {
        if (log.window()) log.window()->hide();
    }

    /// Shows the window and waits until it is the active one (its shortcuts work then).
    ProtocolLogWindow* open() {
        // With no parent, the window is a top-level window of its own.
        log.show(nullptr);
        ProtocolLogWindow* w = log.window();
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }

    // The log reads the clock through the lambda each time it stamps a line, so tests set now
    // before each call. now is declared before log, and log and inner before line, because line's
    // initializer needs both of them.
    double now = 0.0;
    WindowProtocolLog log{ProtocolLogWindow::kDefaultMaxLines, [this] { return now; }};
    FakeSerialLink inner;
    SerialLink& line = log.wrap(inner, "main");
};

// ---- lines --------------------------------------------------------------------------------

TEST_F(ProtocolLogTest, LinesRecordedBeforeTheFirstShowAppearWhenItOpensThenNewOnesAsTheyCome) {
    // The fake answers the config-mode frame with two bytes and answers anything else with
    // nothing.
    inner.respond = [](const Bytes& sent) {
        return sent == configModeFrame() ? Bytes{0x96, 0x0D} : Bytes{};
    };
    // The open is stamped 0, since the clock starts at 0. The send, the read and the second send
    // come at 100, 170 and 175.
    line.open(3);
    now = 100;
    line.send(configModeFrame());
    now = 170;
    line.readAll();
    now = 175;
    line.send(readCommand());
    EXPECT_EQ(log.window(), nullptr) << "no window before it is asked for";
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "ProtocolLogWindow");

    ProtocolLogWindow* window = open();
    // These four lines were recorded while no window existed, and they all appear when it first
    // opens.
    const Lines before = {
        "0.000\tmain\t--\topen\t0\topen port 3: ok",
        traceLine(100, "main", TraceDirection::ToModem, "config-mode-command", configModeFrame()),
        "170.000\tmain\t<-\tconfig-mode-answer\t2\t96 0D",
        "175.000\tmain\t->\tread-request\t4\t03 03 03 03",
    };
    EXPECT_EQ(shown(window), before);

    // A single byte read at 200 is marked as a short answer, and the close follows it. Both lines
    // reach the window later, hence the wait.
    now = 200;
    inner.feed({0x41});
    line.readAll();
    line.close();
    Lines after = before;
    after.push_back("200.000\tmain\t<-\tread-answer (short: 1 of 145)\t1\t41");
    after.push_back("200.000\tmain\t--\tclose\t0\tclose port 3");
    ASSERT_TRUE(waitFor([&] { return shown(window).size() == after.size(); }));
    EXPECT_EQ(shown(window), after);
    // logText is the header plus every line; the status counts the six lines.
    EXPECT_EQ(window->logText(), fileOf(after));
    EXPECT_EQ(status(window), "6 lines");
}

TEST_F(ProtocolLogTest, AnAnswerShowsOnceTheLineIsQuietWithoutWaitingForTheNextReadOrSend) {
    ProtocolLogWindow* window = open();
    line.open(1);
    now = 100;
    line.send(configModeFrame());
    inner.feed({0x96, 0x0D});
    now = 170;
    line.readAll(); // the window reads nothing more until the user acts
    // The clock moves just past the burst gap after the last read. The answer line then appears on
    // its own, still stamped 170, the time it was read.
    now = 170 + TracingLink::kBurstGapMs + 1;
    ASSERT_TRUE(waitFor([&] { return shown(window).size() == 3; })) << status(window).toStdString();
    EXPECT_EQ(shown(window).back(), "170.000\tmain\t<-\tconfig-mode-answer\t2\t96 0D");
}

TEST_F(ProtocolLogTest, LinesFromAnotherThreadArriveWholeAndInOrder) {
    ProtocolLogWindow* window = open();
    constexpr int kFrames = 300;
    // The widgets are only ever changed on their own thread.
    std::atomic<bool> changedElsewhere{false};
    // A direct connection runs the slot in whichever thread changes the document, so a change made
    // from the writer thread would set the flag.
    const QMetaObject::Connection watch = QObject::connect(
        child<QPlainTextEdit>(window, "LogView")->document(), &QTextDocument::contentsChange,
        window,
        [&changedElsewhere] {
            if (QThread::currentThread() != QApplication::instance()->thread())
                changedElsewhere = true;
        },
        Qt::DirectConnection);
    FakeSerialLink otherInner;
    // A second wrapped line, named "/dev/pts/4", is driven only from the writer thread. The writer
    // finishes before the wait, so 300 sends plus the open give 301 lines.
    SerialLink& other = log.wrap(otherInner, "/dev/pts/4");
    std::thread writer([&other] {
        other.open(1);
        for (int i = 0; i < kFrames; ++i)
            other.send(linkTestTextFrame(5, {}, 7, bytesFromText(std::to_string(i))));
    });
    writer.join();

    ASSERT_TRUE(waitFor([&] { return shown(window).size() == kFrames + 1; }))
        << shown(window).size();
    const Lines got = shown(window);
    EXPECT_EQ(got[0], "0.000\t/dev/pts/4\t--\topen\t0\topen port 1: ok");
    for (int i = 0; i < kFrames; ++i)
        ASSERT_EQ(got[static_cast<std::size_t>(i) + 1],
                  traceLine(0, "/dev/pts/4", TraceDirection::ToModem, "link-test-text",
                            linkTestTextFrame(5, {}, 7, bytesFromText(std::to_string(i)))))
            << i;
    EXPECT_FALSE(changedElsewhere);
    // The slot refers to a local flag, while the window outlives this test body, so the connection
    // must end here.
    QObject::disconnect(watch);
}

TEST_F(ProtocolLogTest, ClosingHidesTheWindowAndTheLogGoesOnRecording) {
    const struct {
        const char* name;
        QKeyCombination keys;
    } ways[] = {{"Esc", QKeyCombination(Qt::Key_Escape)},
                {"Ctrl+W", QKeyCombination(Qt::CTRL, Qt::Key_W)}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ProtocolLogWindow* window = open();
        // before is counted again in each round, because the hidden-time line of the first round
        // stays in the log.
        const std::size_t before = shown(window).size();
        QTest::keyClick(child<QPlainTextEdit>(window, "LogView"), way.keys.key(),
                        way.keys.keyboardModifiers());
        ASSERT_FALSE(window->isVisible());

        // The send goes through the same log while its window is hidden, and it appears once the
        // window is shown again.
        line.send(readCommand()); // recorded while hidden
        QApplication::processEvents();
        ProtocolLogWindow* again = open();
        EXPECT_EQ(again, window) << "the same window comes back";
        ASSERT_TRUE(waitFor([&] { return shown(window).size() == before + 1; }));
        EXPECT_EQ(shown(window).back(), "0.000\tmain\t->\tread-request\t4\t03 03 03 03");
    }
}

// A window given a parent stays a separate window but is deleted along with that parent.
TEST(ProtocolLog, AWindowDeletedWithItsParentComesBackWithTheLinesRecordedSince) {
    auto parent = std::make_unique<QWidget>();
    WindowProtocolLog log(ProtocolLogWindow::kDefaultMaxLines, [] { return 0.0; });
    FakeSerialLink inner;
    SerialLink& line = log.wrap(inner, "main");
    line.send(readCommand());
    log.show(parent.get());
    ASSERT_NE(log.window(), nullptr);
    EXPECT_EQ(log.window()->parentWidget(), parent.get());
    EXPECT_TRUE(log.window()->isWindow());
    EXPECT_EQ(shown(log.window()).size(), 1u);

    parent.reset();
    // The log no longer hands out a deleted window.
    EXPECT_EQ(log.window(), nullptr);
    line.send(configModeFrame());
    QApplication::processEvents();
    log.show(nullptr);
    ASSERT_NE(log.window(), nullptr);
    // The new window shows only what was recorded after the old window went; the earlier read
    // request is not in it.
    EXPECT_EQ(shown(log.window()), Lines{traceLine(0, "main", TraceDirection::ToModem,
                                                   "config-mode-command", configModeFrame())});
    log.window()->hide();
}

TEST(ProtocolLog, EndingTheLogWithLinesStillQueuedLeavesNothingBehind) {
    FakeSerialLink inner;
    {
        // A default-constructed log with one window, shown while a second thread sends 50
        // requests.
        WindowProtocolLog log;
        SerialLink& line = log.wrap(inner, "main");
        log.show(nullptr);
        std::thread writer([&line] {
            for (int i = 0; i < 50; ++i)
                line.send(readCommand());
        });
        writer.join(); // the deliveries are queued, not yet run
    }
    QApplication::processEvents(); // a delivery left behind would reach a deleted window
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "ProtocolLogWindow");
}

// ---- the bound ----------------------------------------------------------------------------

TEST(ProtocolLogBound, KeepsTheNewestLinesAndSaysHowManyOlderOnesWereDropped) {
    // A batch is one appendLines call with the count of lines reported as lost before it.
    struct Batch {
        int lines;
        std::uint64_t droppedBefore = 0;
    };
    struct Case {
        const char* name;
        std::vector<Batch> batches;
        Lines kept;
        const char* status;
    };
    const Case cases[] = {
        {"within the bound", {{2}, {3}}, numbered(1, 5), "5 lines"},
        {"one line", {{1}}, numbered(1, 1), "1 line"},
        {"over it by batches",
         {{3}, {4}},
         numbered(3, 5),
         "5 lines; 2 older lines dropped (the log keeps the last 5)"},
        {"over it in one batch",
         {{8}},
         numbered(4, 5),
         "5 lines; 3 older lines dropped (the log keeps the last 5)"},
        {"a batch that replaces them all",
         {{4}, {5}},
         numbered(5, 5),
         "5 lines; 4 older lines dropped (the log keeps the last 5)"},
        {"a batch larger than the bound after others",
         {{4}, {7}},
         numbered(7, 5),
         "5 lines; 6 older lines dropped (the log keeps the last 5)"},
        {"lost before they reached the window",
         {{2, 1}},
         numbered(1, 2),
         "2 lines; 1 older line dropped (the log keeps the last 5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProtocolLogWindow window(5);
        int next = 1;
        for (const Batch& b : c.batches) {
            // next keeps the numbering running across batches.
            window.appendLines(numbered(next, b.lines), b.droppedBefore);
            next += b.lines;
        }
        EXPECT_EQ(shown(&window), c.kept);
        EXPECT_EQ(window.lineCount(), c.kept.size());
        EXPECT_EQ(window.logText(), fileOf(c.kept));
        EXPECT_EQ(status(&window), c.status);
        // The status label's accessible name always matches its text, so screen readers hear the
        // same count.
        EXPECT_EQ(child<QLabel>(&window, "LogStatus")->accessibleName(), c.status);
    }
}

TEST(ProtocolLogBound, LinesRecordedBeforeTheFirstShowAreBoundToo) {
    // The bound is 4, and ten notes come before the first show. Notes 6 to 9 stay and 6 are
    // dropped.
    WindowProtocolLog log(4, [] { return 0.0; });
    for (int i = 0; i < 10; ++i)
        log.trace().write({0.0, "main", TraceDirection::Note, "note", {}, std::to_string(i)});
    log.show(nullptr);
    ProtocolLogWindow* window = log.window();
    ASSERT_NE(window, nullptr);
    Lines want;
    for (int i = 6; i < 10; ++i)
        want.push_back("0.000\tmain\t--\tnote\t0\t" + std::to_string(i));
    EXPECT_EQ(shown(window), want);
    EXPECT_EQ(window->droppedLines(), 6u);
    EXPECT_EQ(status(window), "4 lines; 6 older lines dropped (the log keeps the last 4)");

    // After clear the status mentions no dropped lines, only "0 lines".
    window->clear();
    EXPECT_TRUE(shown(window).empty());
    EXPECT_EQ(window->logText(), fileOf({}));
    EXPECT_EQ(status(window), "0 lines");
    window->hide();
}

// ---- following the end ----------------------------------------------------------------------

TEST(ProtocolLogView, FollowsTheEndUntilTheUserScrollsUpAndKeepsTheirSelection) {
    ProtocolLogWindow window;
    window.resize(500, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* view = child<QPlainTextEdit>(&window, "LogView");
    QScrollBar* bar = view->verticalScrollBar();

    // 200 lines overflow a view 300 pixels high, so the scroll bar gets a range.
    window.appendLines(numbered(1, 200));
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "follows the end";

    // Scrolling to the top and selecting the first line must both survive the next appends.
    bar->triggerAction(QAbstractSlider::SliderToMinimum); // the user scrolls up
    QTextCursor selection(view->document());
    selection.setPosition(0);
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view->setTextCursor(selection);
    window.appendLines(numbered(201, 100));
    EXPECT_EQ(bar->value(), 0) << "stays where the user is";
    EXPECT_EQ(view->textCursor().selectedText(), "line 1");

    // Going back to the end makes the view follow again, and the earlier selection is still kept.
    bar->triggerAction(QAbstractSlider::SliderToMaximum); // and back to the end
    window.appendLines(numbered(301, 100));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(view->textCursor().selectedText(), "line 1");
}

TEST(ProtocolLogView, ColumnsLineUpWhileTheTextKeepsItsTabs) {
    ProtocolLogWindow window;
    window.resize(900, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* view = child<QPlainTextEdit>(&window, "LogView");
    // Fields of every width a column holds in the window: short and long times and kinds,
    // counts of one to three digits.
    const Lines lines = {
        "1.015\tport 1\t--\topen\t0\topen port 1: ok",
        "101.933\tport 1\t->\tconfig-mode-command\t48\t4A 54 35",
        "530.511\tport 12\t<-\tread-answer\t145\t10 00 00",
        "86400.001\tport 3\t->\tservice-power-command\t3\t50 57 0D",
    };
    window.appendLines(lines);
    ASSERT_EQ(shown(&window), lines) << "the text keeps its tabs";

    // Where the line, the direction, the kind and the bytes begin, and where the count ends.
    const auto edges = [view](const QTextBlock& block) {
        std::vector<int> tabs;
        const QString text = block.text();
        for (int i = 0; i < text.size(); ++i)
            if (text[i] == QLatin1Char('\t')) tabs.push_back(i);
        std::vector<int> x;
        // In "1.015\tport 1\t...", tabs[0] is 5, so offset 6 is where "port 1" begins.
        for (const int offset : {tabs[0] + 1, tabs[1] + 1, tabs[2] + 1, tabs[4], tabs[4] + 1}) {
            QTextCursor at(block);
            at.setPosition(block.position() + offset);
            x.push_back(view->cursorRect(at).left());
        }
        return x;
    };
    const std::vector<int> first = edges(view->document()->firstBlock());
    for (QTextBlock block = view->document()->firstBlock().next(); block.isValid();
         block = block.next()) {
        SCOPED_TRACE(block.text().toStdString());
        EXPECT_EQ(edges(block), first);
    }
}

// ---- Save As, Copy, Clear -------------------------------------------------------------------

/// A window holding three lines.
class ProtocolLogSaveTest : public ::testing::Test {
protected:
    // The window holds the three lines below and is active, so its keyboard shortcuts work.
    void SetUp() override {
        window.appendLines(lines);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    /// Clicks Save As, answers the file dialog with `path`, and the error box, if one comes,
    /// with OK; returns the error box's text (empty when none came).
    QString saveThroughDialog(const std::string& path) {
        // error stays empty when no message box ever comes.
        QString error;
        driver.then([&](QWidget* w) {
            auto* files = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(files, nullptr);
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromStdString(path));
            // Queued, the accept runs from the file dialog's own event loop after this step has
            // returned.
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        });
        driver.then([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            error = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        // The click returns only after the dialogs have closed, and by then the second step has
        // already filled error.
        QTest::mouseClick(child<QPushButton>(&window, "SaveAs"), Qt::LeftButton);
        return error;
    }

    Lines lines = {"0.000\tmain\t--\topen\t0\topen port 1: ok",
                   "1.250\tmain\t->\tread-request\t4\t03 03 03 03",
                   "3.500\tmain\t<-\tread-answer (short: 2 of 145)\t2\t96 0D"};
    ProtocolLogWindow window;
    ModalDriver driver;
    const test::TempFolder folder;
};

TEST_F(ProtocolLogSaveTest, SaveAsProposesADatedNameInTheHomeFolderAndWritesHeaderAndLines) {
    // The proposed name is the date, then the time to the second as six digits, then ".txt".
    EXPECT_EQ(ProtocolLogWindow::proposedFileName(QDateTime(QDate(2024, 5, 17), QTime(14, 32, 10))),
              "protocol-log-2024-05-17-143210.txt");

    QString proposed, folderShown, filters;
    driver.then([&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(files, nullptr);
        proposed = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        folderShown = files->directory().absolutePath();
        filters = files->nameFilters().join(QLatin1Char(';'));
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QString::fromStdString(folder.file("saved")));
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    });
    // Ctrl+S opens Save As.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^protocol-log-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.txt$"))
            .match(proposed)
            .hasMatch())
        << proposed.toStdString();
    EXPECT_EQ(folderShown, QDir(QDir::homePath()).absolutePath());
    EXPECT_EQ(filters, "Text files (*.txt)");
    // The name "saved" gets ".txt" added. It is the only file left in the folder, so the save
    // creates nothing else.
    EXPECT_EQ(test::slurp(folder.file("saved.txt")), fileOf(lines));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"saved.txt"});

    // Saved again over the same file, with a line more and one more dropped: exactly what
    // the window holds.
    window.appendLines({"4.000\tmain\t--\tclose\t0\tclose port 1"});
    // Saving over an existing file replaces its content with what the window holds now.
    EXPECT_TRUE(window.saveTo(folder.file("saved.txt")).ok);
    Lines more = lines;
    more.push_back("4.000\tmain\t--\tclose\t0\tclose port 1");
    EXPECT_EQ(test::slurp(folder.file("saved.txt")), fileOf(more));
}

TEST_F(ProtocolLogSaveTest, AFailedSaveSaysWhyAndLeavesNothingHalfWritten) {
    // A regular file used as a folder makes the path impossible, and the system reports "Not a
    // directory".
    const std::string inTheWay = folder.put("not-a-folder", "x");
    const QString error = saveThroughDialog(inTheWay + "/log.txt");
    EXPECT_EQ(driver.handled(), 2) << "the error box came";
    EXPECT_TRUE(error.contains(QString::fromStdString(inTheWay + "/log.txt")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Not a directory"))) << error.toStdString();
    // The failed save leaves only the original file, with its content "x" unchanged.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"not-a-folder"});
    EXPECT_EQ(test::slurp(inTheWay), "x");
}

TEST_F(ProtocolLogSaveTest, AFailedSaveKeepsTheFileItWouldHaveReplaced) {
    const std::string old = "an older log\n";
    struct Case {
        const char* name;
        std::function<bool()> prepare; // false: the case cannot be made here
        std::function<void()> undo;
    };
    const std::string sub = folder.file("logs");
    // Both cases prepare a folder already holding a file with the old text, then make the save
    // over it fail.
    const Case cases[] = {
        {"the folder cannot be written",
         [&] {
             // The superuser writes in any folder.
             return geteuid() != 0 && ::chmod(sub.c_str(), 0500) == 0;
         },
         [&] { ::chmod(sub.c_str(), 0700); }},
        {"the disk takes fewer bytes than the log",
         [&] {
             // With SIGXFSZ ignored, a write past the file-size limit fails with an error instead
             // of ending the process.
             std::signal(SIGXFSZ, SIG_IGN);
             struct rlimit limit {};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 40; // the header and a little more
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
         },
         [&] {
             struct rlimit limit {};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             // The soft limit goes back up to the hard limit.
             limit.rlim_cur = limit.rlim_max;
             ::setrlimit(RLIMIT_FSIZE, &limit);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh folder holding only the old file.
        std::filesystem::create_directory(sub);
        const std::string target = sub + "/protocol-log.txt";
        folder.put("logs/protocol-log.txt", old);
        if (!c.prepare()) {
            std::cout << "[ SKIPPED  ] case \"" << c.name << "\": cannot be made here\n";
            c.undo();
            continue;
        }
        const FileWriteResult result = window.saveTo(target);
        // Undoing before the checks means a failed expectation cannot leave the folder locked or
        // the limit lowered.
        c.undo();
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.description.empty());
        // The old file keeps its text, and no partial or extra file is left beside it.
        EXPECT_EQ(test::slurp(target), old);
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(sub))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"protocol-log.txt"});
        // Removing the folder lets the next case start from nothing.
        std::filesystem::remove_all(sub);
    }
}

TEST_F(ProtocolLogSaveTest, CopyTakesTheSelectionOrTheWholeLogAndClearEmptiesIt) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // With nothing selected, Copy takes the whole log text, header included.
    QTest::mouseClick(child<QPushButton>(&window, "Copy"), Qt::LeftButton);
    EXPECT_EQ(clipboard->text().toStdString(), fileOf(lines));

    auto* view = child<QPlainTextEdit>(&window, "LogView");
    // Selects the second line (block 1) from its start to the end of its block.
    QTextCursor selection(view->document()->findBlockByNumber(1));
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view->setTextCursor(selection);
    ASSERT_TRUE(view->textCursor().hasSelection());
    clipboard->clear();
    QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier); // Copy by its mnemonic
    // The clipboard is waited for rather than read at once. The selection alone is copied, with no
    // header and no line end.
    EXPECT_TRUE(waitFor([&] { return !clipboard->text().isEmpty(); }));
    EXPECT_EQ(clipboard->text().toStdString(), lines[1]);

    // Clear empties the view and the log text, and lines appended afterwards show as usual.
    QTest::mouseClick(child<QPushButton>(&window, "Clear"), Qt::LeftButton);
    EXPECT_TRUE(shown(&window).empty());
    EXPECT_EQ(window.logText(), fileOf({}));
    window.appendLines({lines[0]});
    EXPECT_EQ(shown(&window), Lines{lines[0]});
}

// ---- the window's controls ------------------------------------------------------------------

TEST(ProtocolLogControls, EachIsReachedByTabAndNamedAndDescribed) {
    ProtocolLogWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.objectName(), "ProtocolLogWindow");
    EXPECT_EQ(window.windowTitle(), "Protocol Log");
    // The window is not modal, so the main window stays usable beside it.
    EXPECT_FALSE(window.isModal());

    auto* view = child<QPlainTextEdit>(&window, "LogView");
    EXPECT_TRUE(view->isReadOnly());
    // The system's fixed-pitch font (whichever font the system has for it).
    EXPECT_EQ(view->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_TRUE(view->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));

    const struct {
        const char* name;
        const char* accessibleName;
    } controls[] = {{"LogView", "Protocol log"},
                    {"SaveAs", "Save As..."},
                    {"Clear", "Clear"},
                    {"Copy", "Copy"}};
    // Starting from the view, each Tab must land on the next control in the listed order. After
    // Copy, Tab comes back to the view.
    view->setFocus();
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget* w = child<QWidget>(&window, c.name);
        EXPECT_EQ(w->accessibleName(), c.accessibleName);
        EXPECT_FALSE(w->accessibleDescription().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), w);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), view) << "Tab comes round again";
    EXPECT_FALSE(window.accessibleDescription().isEmpty());
    EXPECT_FALSE(child<QLabel>(&window, "LogStatus")->accessibleDescription().isEmpty());
}

} // namespace
