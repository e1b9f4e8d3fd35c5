// The "Link Test" page's wiring: clicks, typing, the pointer and the focus reach the form;
// a render shows what the form decided; the chart takes one point per cycle; "Save log"
// writes the cycle log. The link test's rules are tested on the form (tests/forms).
//
// The page loads its chart from the plugin telim-linkchart; the tests read the chart's
// series through Qt Charts, which this test program links (with the chart's code) where the
// plugin is built.
#include <QtGlobal>
#ifdef QT_CHARTS_LIB

#include "../forms/DeviceFixture.h"
#include "EnvVar.h"
#include "Screenshot.h"
#include "app/LinkChart.h"
#include "app/LinkChartLoader.h"
#include "app/LinkTestPage.h"
#include "app/MainWindow.h"
#include "files/ConfigHistory.h"
#include "forms/LinkCycleLog.h"
#include "model/RecordFields.h"
#include "report/ReportFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <gtest/gtest.h>

#include <memory>

using namespace telim;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Every window of this test program finds the plugin the build made (the program itself
// finds it beside itself, or in its installed tree); a test that wants another folder says
// so for its own time (ChartFolder).
const bool kChartPluginOfTheBuild = [] {
    if (!qEnvironmentVariableIsSet("TELIM_LINKCHART_DIR"))
        qputenv("TELIM_LINKCHART_DIR", TELIM_LINKCHART_BUILD_DIR);
    return true;
}();

/// Points the plugin's search at `folder` while it lives.
class ChartFolder {
public:
    explicit ChartFolder(const QString& folder) : old_(qgetenv("TELIM_LINKCHART_DIR")) {
        qputenv("TELIM_LINKCHART_DIR", folder.toLocal8Bit());
    }
    ~ChartFolder() { qputenv("TELIM_LINKCHART_DIR", old_); }
    ChartFolder(const ChartFolder&) = delete;
    ChartFolder& operator=(const ChartFolder&) = delete;

private:
    QByteArray old_;
};

/// A series of the chart `chart` by its name, read through Qt Charts alone (the chart may
/// come from the plugin).
QLineSeries* series(const QWidget* chart, const char* name) {
    const auto* view = chart ? chart->findChild<QChartView*>() : nullptr;
    if (!view) return nullptr;
    for (QAbstractSeries* s : view->chart()->series())
        if (s->name() == QLatin1String(name)) return qobject_cast<QLineSeries*>(s);
    return nullptr;
}
QLineSeries* remoteRssi(const QWidget* chart) {
    return series(chart, "Remote RSSI");
}
QLineSeries* localRssi(const QWidget* chart) {
    return series(chart, "Local RSSI");
}
QLineSeries* successRate(const QWidget* chart) {
    return series(chart, "Success rate");
}

constexpr QRgb kLightRedBox = 0xFFFFC6C6;    // the empty target box
constexpr QRgb kLightRedButton = 0xFFFFC0C0; // "Start Test" while the test stops

class LinkTestPageTest : public DeviceSequence {
protected:
    ChannelTable modem = modemTable(9);
    std::unique_ptr<LinkTestPage> page;

    void SetUp() override {
        DeviceSequence::SetUp();
        page = std::make_unique<LinkTestPage>(form, [this] { page->render(); });
        page->resize(1000, 420);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    void TearDown() override {
        page.reset();
        DeviceSequence::TearDown();
    }

    template <class T> T* find(const char* name) {
        T* w = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    QLineEdit* box(const char* name) { return find<QLineEdit>(name); }
    QString shown(const char* name) { return find<QLabel>(name)->text(); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    /// Fires Timer1 and Timer3 in order of their intervals until neither runs, then renders.
    void runTimers() {
        for (int i = 0; i < 200; ++i) {
            const bool t1 = form.timer1().running(), t3 = form.timer3().running();
            if (!t1 && !t3) {
                page->render();
                return;
            }
            if (t1 && (!t3 || form.timer1().interval() <= form.timer3().interval()))
                form.timer1Tick();
            else form.timer3Tick();
        }
        FAIL() << "timers still running";
    }
    /// One cycle of a running measurement: the modem's answer, the tick, the render.
    void cycle(const Bytes& answer) {
        link.feed(answer);
        form.timer3Tick();
        page->render();
    }
    /// Modem on and read, "Link Test" / "Step 1", OK clicked: Step 2 runs.
    void toStep2(Bytes* linkTestWrite = nullptr) {
        switchOn();
        readWith(readAnswerOf(modem));
        form.tabChanged(2);
        form.ltTabChanged(0);
        page->render();
        link.respond = modemAnswers(modem, linkTestWrite);
        click("LTSaveCfg");
        runTimers();
        link.respond = nullptr;
        link.clearSent();
    }
    /// Types into a box as the user does: focus, then keys.
    void type(const char* name, const char* text) {
        QLineEdit* b = box(name);
        b->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([b] { return b->hasFocus(); }, 2000));
        b->selectAll();
        if (*text) QTest::keyClicks(b, QString::fromLatin1(text));
        else QTest::keyClick(b, Qt::Key_Delete);
    }
    static QRgb base(const QWidget* w) { return w->palette().color(QPalette::Base).rgba(); }
    static QRgb face(const QWidget* w) { return w->palette().color(QPalette::Button).rgba(); }
};

} // namespace

TEST_F(LinkTestPageTest, OkOnStep1ReachesTheFormAndTheRenderOpensStep2) {
    QTabWidget* steps = page->steps();
    EXPECT_EQ(steps->objectName(), "LTSSTab2");
    ASSERT_EQ(steps->count(), 2);
    EXPECT_EQ(steps->tabText(0), "Step 1");
    EXPECT_EQ(steps->tabText(1), "Step 2");
    EXPECT_EQ(button("LTSaveCfg")->text(), "OK");
    EXPECT_FALSE(button("LTSaveCfg")->isEnabled()) << "disabled until the modem is switched on";

    Bytes written;
    toStep2(&written);
    EXPECT_EQ(form.screen().ltTab(), 1);
    EXPECT_EQ(steps->currentIndex(), 1);
    EXPECT_EQ(status(), "All channels are successfully written");
    ASSERT_EQ(written.size(), 145u) << "the link-test configuration was written";
    EXPECT_EQ(written[1 + 13], 6);

    // A click on the tab strip reaches the form.
    QTabBar* bar = steps->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(form.screen().ltTab(), 0);
    EXPECT_EQ(steps->currentIndex(), 0);
}

TEST_F(LinkTestPageTest, TheChartIsBuiltOnceWhenStep2IsFirstShown) {
    // Qt Charts costs the program's start nothing while the chart is not shown.
    EXPECT_EQ(page->chart(), nullptr);
    EXPECT_TRUE(page->findChildren<QChartView*>().isEmpty());
    toStep2();
    LinkChartWidget* chart = page->chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(page->chartError(), nullptr);
    EXPECT_TRUE(find<QWidget>("LTChartPlace")->isAncestorOf(chart));
    EXPECT_TRUE(chart->isVisible());
    for (int step : {0, 1}) {
        page->steps()->setCurrentIndex(step);
        page->render();
    }
    EXPECT_EQ(page->chart(), chart);
    EXPECT_EQ(page->findChildren<QChartView*>().size(), 1);
}

TEST_F(LinkTestPageTest, TheChartComesFromThePluginWhenStep2IsFirstShown) {
    const QString plugin =
        QDir(QStringLiteral(TELIM_LINKCHART_BUILD_DIR)).filePath(linkChartFileName());
    ASSERT_TRUE(QFileInfo::exists(plugin)) << plugin.toStdString();
    toStep2();
    LinkChartWidget* chart = page->chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(QLibrary(plugin).isLoaded());
    const auto* chartView = chart->findChild<QChartView*>();
    ASSERT_NE(chartView, nullptr);
    EXPECT_EQ(chartView->accessibleName(), "Link test chart");
    EXPECT_EQ(chartView->focusPolicy(), Qt::NoFocus) << "Tab passes the chart by";
    EXPECT_EQ(chartView->viewport()->focusPolicy(), Qt::NoFocus);

    // The page feeds the plugin's chart through the interface.
    type("LTTargetInput", "7");
    click("LTRSSIStartStop");
    cycle({0, 150, 76, 60});
    cycle({});
    EXPECT_EQ(chart->cycleCount(), 2);
    ASSERT_NE(successRate(chart), nullptr);
    EXPECT_EQ(successRate(chart)->count(), 2);
    EXPECT_EQ(remoteRssi(chart)->count(), 1);
}

TEST_F(LinkTestPageTest, AChartThatCannotBeLoadedLeavesALineSayingWhyAndThePageWorks) {
    QTemporaryDir empty, broken;
    ASSERT_TRUE(empty.isValid() && broken.isValid());
    // A file of the plugin's name that is no library.
    const QString brokenPlugin = broken.filePath(linkChartFileName());
    {
        QFile file(brokenPlugin);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
    }
    const QString missingPlugin = empty.filePath(linkChartFileName());
    auto loaderMessage = [](const QString& path) {
        QLibrary library(path);
        EXPECT_FALSE(library.load());
        return library.errorString();
    };

    const ChartFolder emptyFolder(empty.path());
    toStep2();
    EXPECT_EQ(page->chart(), nullptr);
    EXPECT_TRUE(page->findChildren<QChartView*>().isEmpty());
    QLabel* line = page->chartError();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(find<QWidget>("LTChartPlace")->isAncestorOf(line));
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("The chart could not be loaded: ")))
        << line->text().toStdString();
    EXPECT_TRUE(line->text().contains(loaderMessage(missingPlugin))) << line->text().toStdString();
    EXPECT_TRUE(line->text().contains(missingPlugin)) << line->text().toStdString();

    // The measurement runs, counts and logs without the chart; the line is made once.
    type("LTTargetInput", "7");
    click("LTRSSIStartStop");
    cycle({0, 150, 76, 60});
    cycle({});
    EXPECT_EQ(shown("LTRSSIRem"), "-55");
    EXPECT_EQ(form.linkTester().form().cycles().size(), 2u);
    EXPECT_TRUE(button("LTSaveLog")->isEnabled());
    click("LTRSSIStartStop");
    for (int step : {0, 1}) {
        page->steps()->setCurrentIndex(step);
        page->render();
    }
    EXPECT_EQ(page->chartError(), line);
    EXPECT_EQ(page->findChildren<QLabel*>(QStringLiteral("LTChartError")).size(), 1);

    // A file that is there but no plugin: the line names it and says what the loader found.
    const ChartFolder brokenFolder(broken.path());
    LinkTestPage second(form, [] {});
    second.render();
    ASSERT_EQ(second.steps()->currentIndex(), 1);
    EXPECT_EQ(second.chart(), nullptr);
    ASSERT_NE(second.chartError(), nullptr);
    EXPECT_TRUE(second.chartError()->text().contains(loaderMessage(brokenPlugin)))
        << second.chartError()->text().toStdString();
    EXPECT_TRUE(second.chartError()->text().contains(brokenPlugin));
}

TEST(LinkChartLoader, LooksBesideTheProgramThenInItsInstalledTreeUnlessTold) {
    const QString build = QStringLiteral(TELIM_LINKCHART_BUILD_DIR);
    {
        const ChartFolder folder(QStringLiteral("/some/where"));
        EXPECT_EQ(linkChartFolders(), QStringList{QStringLiteral("/some/where")});
    }
    {
        const ChartFolder folder(QString{});
        const QString programDir = QCoreApplication::applicationDirPath();
        const QStringList folders = linkChartFolders();
        ASSERT_EQ(folders.size(), 2);
        EXPECT_EQ(folders[0], programDir);
        // <prefix>/<libdir>/telim, <prefix> the folder above the program's.
        const QString prefix = QDir::cleanPath(programDir + QStringLiteral("/.."));
        EXPECT_TRUE(folders[1].startsWith(prefix + QStringLiteral("/lib")))
            << folders[1].toStdString();
        EXPECT_TRUE(folders[1].endsWith(QStringLiteral("/telim"))) << folders[1].toStdString();
    }

    // The first folder that has a working plugin wins.
    QTemporaryDir empty, broken;
    ASSERT_TRUE(empty.isValid() && broken.isValid());
    {
        QFile file(broken.filePath(linkChartFileName()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
    }
    LinkChartLoad found = loadLinkChart({empty.path(), broken.path(), build});
    EXPECT_NE(found.create, nullptr) << found.error.toStdString();
    EXPECT_EQ(found.path, QDir(build).filePath(linkChartFileName()));
    EXPECT_TRUE(found.error.isEmpty());

    // None works: the file that is there but broken tells more than a missing one.
    LinkChartLoad failed = loadLinkChart({empty.path(), broken.path()});
    EXPECT_EQ(failed.create, nullptr);
    EXPECT_EQ(failed.path, broken.filePath(linkChartFileName()));
    EXPECT_FALSE(failed.error.isEmpty());
    failed = loadLinkChart({empty.path()});
    EXPECT_EQ(failed.path, empty.filePath(linkChartFileName()));
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_FALSE(loadLinkChart({}).error.isEmpty());
}

TEST_F(LinkTestPageTest, SignalMeasurementShowsEachCycleAndChartsIt) {
    toStep2();
    QLineEdit* target = box("LTTargetInput");
    EXPECT_EQ(base(target), kLightRedBox) << "empty target";
    type("LTTargetInput", "7");
    EXPECT_EQ(form.item("LTTargetInput").caption, "7");
    EXPECT_NE(base(target), kLightRedBox);
    EXPECT_FALSE(button("LTSaveLog")->isEnabled()) << "nothing logged yet";

    click("LTRSSIStartStop");
    ASSERT_EQ(link.sent().size(), 1u);
    EXPECT_EQ(link.sent()[0], (Bytes{30, 8, 1, 7, 'U'}));
    EXPECT_EQ(button("LTRSSIStartStop")->text(), "Stop");
    EXPECT_FALSE(button("LTStartTest")->isEnabled());
    EXPECT_FALSE(button("LTExitRestore")->isEnabled());
    EXPECT_FALSE(button("LTCounterReset")->isEnabled());
    EXPECT_TRUE(box("LTTextInput")->isReadOnly());

    LinkChartWidget* chart = page->chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(remoteRssi(chart), nullptr);
    ASSERT_NE(localRssi(chart), nullptr);
    ASSERT_NE(successRate(chart), nullptr);
    QSignalSpy replaced(successRate(chart), &QXYSeries::pointsReplaced);
    QSignalSpy removed(successRate(chart), &QXYSeries::pointsRemoved);
    struct Cycle {
        Bytes answer;
        const char *remote, *battery, *local;
        double rate; // % of cycles answered so far
        int reports; // points of the RSSI lines
    };
    const Cycle cycles[] = {
        {{0, 150, 76, 60}, "-55", "3.60", "-100", 100.0, 1},
        {{}, "-55", "3.60", "-100", 50.0, 1}, // no answer: the values stay
        {{0, 150, 10}, "-55", "3.60", "-100", 100.0 / 3, 1},
        {{1, 151, 10, 61}, "-54.5", ".47", "-99.5", 50.0, 2},
    };
    for (std::size_t i = 0; i < std::size(cycles); ++i) {
        const Cycle& c = cycles[i];
        SCOPED_TRACE(i);
        cycle(c.answer);
        EXPECT_EQ(shown("LTRSSIRem"), c.remote);
        EXPECT_EQ(shown("LTVBattRem"), c.battery);
        EXPECT_EQ(shown("LTRSSILoc"), c.local);
        EXPECT_EQ(chart->cycleCount(), static_cast<int>(i + 1));
        ASSERT_EQ(successRate(chart)->count(), static_cast<int>(i + 1));
        const QPointF last = successRate(chart)->at(static_cast<int>(i));
        EXPECT_EQ(last.x(), static_cast<double>(i + 1));
        EXPECT_NEAR(last.y(), c.rate, 1e-9);
        ASSERT_EQ(remoteRssi(chart)->count(), c.reports);
        EXPECT_EQ(localRssi(chart)->count(), c.reports);
    }
    EXPECT_EQ(remoteRssi(chart)->at(1), QPointF(4, -54.5));
    EXPECT_EQ(localRssi(chart)->at(0), QPointF(1, -100));
    EXPECT_EQ(find<QLabel>("LTRSSIRem")->accessibleName(), "Remote RSSI: -54.5 dBm");
    EXPECT_EQ(find<QLabel>("LTVBattRem")->accessibleName(), "Remote battery: .47 V");
    // Renders without a new cycle add nothing; cycles were appended, never redrawn.
    page->render();
    page->render();
    EXPECT_EQ(successRate(chart)->count(), 4);
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_TRUE(button("LTSaveLog")->isEnabled());

    click("LTRSSIStartStop");
    EXPECT_EQ(button("LTRSSIStartStop")->text(), "Start");
    EXPECT_TRUE(button("LTStartTest")->isEnabled());
    EXPECT_FALSE(box("LTTextInput")->isReadOnly());
    EXPECT_EQ(chart->cycleCount(), 4) << "the chart keeps the last run";

    // A new measurement starts its own chart.
    click("LTRSSIStartStop");
    EXPECT_EQ(chart->cycleCount(), 0);
    cycle({0, 100, 80, 90});
    EXPECT_EQ(chart->cycleCount(), 1);
    EXPECT_EQ(remoteRssi(chart)->at(0), QPointF(1, -80));
}

TEST_F(LinkTestPageTest, TextTestCountsAndItsStopIsLightRedUntilTheNextTick) {
    toStep2();
    type("LTTargetInput", "7");
    type("LTTextInput", "AB");
    click("LTStartTest");
    EXPECT_EQ(button("LTStartTest")->text(), "Stop Test");
    EXPECT_FALSE(button("LTRSSIStartStop")->isEnabled());
    EXPECT_TRUE(box("LTTextInput")->isReadOnly());
    EXPECT_EQ(shown("LTTXCounter"), " 1");
    cycle({7, 'A', 'B'});
    cycle({});
    EXPECT_EQ(box("LTTextOutput")->text(), "AB");
    EXPECT_EQ(shown("LTTXCounter"), " 3");
    EXPECT_EQ(shown("LTRXCounter"), " 1");
    EXPECT_EQ(form.item("Info3").caption, "No data received");

    const QRgb normalFace = face(button("LTCounterReset"));
    click("LTStartTest");
    EXPECT_EQ(button("LTStartTest")->text(), "Start Test");
    EXPECT_EQ(face(button("LTStartTest")), kLightRedButton);
    EXPECT_FALSE(button("LTRSSIStartStop")->isEnabled()) << "still stopping";
    cycle({7, 'A', 'B'});
    EXPECT_EQ(face(button("LTStartTest")), normalFace);
    EXPECT_TRUE(button("LTRSSIStartStop")->isEnabled());
    EXPECT_FALSE(box("LTTextInput")->isReadOnly());
    EXPECT_EQ(shown("LTRXCounter"), " 2");
    EXPECT_EQ(page->chart()->cycleCount(), 3);
    EXPECT_EQ(remoteRssi(page->chart())->count(), 0) << "a text test has no RSSI";

    // A click into the received text empties it; "Counters Reset" sets both counters to 0.
    QTest::mouseClick(box("LTTextOutput"), Qt::LeftButton);
    EXPECT_EQ(box("LTTextOutput")->text(), "");
    cycle({});
    click("LTCounterReset");
    EXPECT_EQ(shown("LTTXCounter"), " 0");
    EXPECT_EQ(shown("LTRXCounter"), " 0");
}

TEST_F(LinkTestPageTest, ThePointerOverABoxShowsItsHelpWhichIsAlsoItsDescription) {
    toStep2();
    const struct {
        const char* name;
        const char* help;
    } boxes[] = {
        {"LTTargetInput", "Insert the target address"},
        {"LTDigiInput1",
         "Insert the digipeaters addresses in the exact order. Leave blank if not used"},
        {"LTDigiInput7",
         "Insert the digipeaters addresses in the exact order. Leave blank if not used"},
        {"LTTextInput", "Insert here the text which will be sent"},
        {"LTTextOutput", "The received text is shown here"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        QTest::mouseMove(box(b.name));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.item("Info3").caption == b.help; }, 2000))
            << form.item("Info3").caption;
        EXPECT_EQ(box(b.name)->accessibleDescription().toStdString(), b.help);
        EXPECT_FALSE(box(b.name)->accessibleName().isEmpty());
    }
    // Over the inner tab strip the help line empties.
    QTabBar* bar = page->steps()->tabBar();
    QTest::mouseMove(bar, bar->tabRect(1).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.item("Info3").caption.empty(); }, 2000));

    // Every button is named by its caption for screen readers.
    for (QPushButton* b : page->findChildren<QPushButton*>()) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->accessibleName(), b->text());
        EXPECT_FALSE(b->accessibleDescription().isEmpty());
    }
}

TEST_F(LinkTestPageTest, ARefusedAddressGetsTheFocusWithItsTextSelected) {
    toStep2();
    const struct {
        const char* target;
        const char* digi3;
        const char* focus;
    } cases[] = {{"12a", "", "LTTargetInput"}, {"7", "0", "LTDigiInput3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        type("LTTargetInput", c.target);
        type("LTDigiInput3", c.digi3);
        button("LTExitRestore")->setFocus(Qt::TabFocusReason);
        click("LTStartTest");
        EXPECT_EQ(status(), "Incorrect parameter, allowed value: number from 1 to 255");
        QLineEdit* refused = box(c.focus);
        ASSERT_TRUE(QTest::qWaitFor([refused] { return refused->hasFocus(); }, 2000));
        EXPECT_EQ(refused->selectedText(), refused->text());
        EXPECT_FALSE(refused->text().isEmpty());
        EXPECT_TRUE(link.sent().empty());
    }
}

TEST_F(LinkTestPageTest, EnterIsSwallowedAndAltLetterPressesTheButton) {
    toStep2();
    QLineEdit* target = box("LTTargetInput");
    QSignalSpy returns(target, &QLineEdit::returnPressed);
    type("LTTargetInput", "9");
    QTest::keyClick(target, Qt::Key_Return);
    QTest::keyClick(target, Qt::Key_Enter);
    EXPECT_EQ(returns.count(), 0);
    EXPECT_EQ(target->text(), "9");

    // Alt+S starts the signal-strength measurement; the caption keeps its text.
    QTest::keyClick(target, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(form.item("LTRSSIStartStop").caption, "Stop");
    EXPECT_EQ(button("LTRSSIStartStop")->text(), "Stop");
    // Alt+T belongs to a disabled button now: nothing happens.
    QTest::keyClick(target, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(form.item("LTStartTest").caption, "Start Test");
    EXPECT_EQ(link.sent().size(), 1u);
}

namespace {

/// A save of the page: the name of the case, what the file dialog answers ("" = cancelled),
/// whether the file is then written and whether a failure is told.
struct SaveCase {
    const char* name;
    QString path;
    bool written;
    bool reported;
};

/// Saved, cancelled, and into a folder that does not exist: the cases of a save named `file`.
std::vector<SaveCase> saveCases(const QTemporaryDir& dir, const QString& file) {
    return {{"saved", dir.filePath(file), true, false},
            {"cancelled", QString(), false, false},
            {"folder missing", dir.filePath(QStringLiteral("no/such/") + file), false, true}};
}

} // namespace

TEST_F(LinkTestPageTest, SaveLogWritesTheCycleLogWhereTheDialogSays) {
    toStep2();
    type("LTTargetInput", "7");
    click("LTRSSIStartStop");
    cycle({0, 150, 76, 60});
    cycle({});
    const std::string csv = linkCyclesCsv(form.linkTester().form().cycles());
    ASSERT_NE(csv.find("\n"), std::string::npos);

    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    for (const SaveCase& c : saveCases(logs, QStringLiteral("run.csv"))) {
        SCOPED_TRACE(c.name);
        QString proposed, reported;
        page->setSaveDialog([&](const QString& p) {
            proposed = p;
            return c.path;
        });
        page->setErrorReport([&](const QString&, const QString& text) { reported = text; });
        QFile::remove(logs.filePath(QStringLiteral("run.csv")));
        click("LTSaveLog");
        EXPECT_TRUE(proposed.endsWith(QStringLiteral(".csv"))) << proposed.toStdString();
        QFile file(c.path);
        EXPECT_EQ(!c.path.isEmpty() && file.exists(), c.written);
        if (c.written) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll().toStdString(), csv);
        }
        EXPECT_EQ(!reported.isEmpty(), c.reported);
        if (c.reported) {
            EXPECT_TRUE(reported.contains(QStringLiteral("run.csv"))) << reported.toStdString();
        }
    }
}

// "Save Report..." writes the commissioning report of the run on the page: who, where and
// the minimum as asked (and remembered), the local modem as Step 1 read it, the remote one
// as it was last read over the air at the target's address (from the history, newest
// first, only if recent), the figures and the check.
TEST_F(LinkTestPageTest, SaveReportWritesThePdfAndTheHtmlOfTheRun) {
    QTemporaryDir reports;
    ASSERT_TRUE(reports.isValid());
    const test::EnvVar data("XDG_DATA_HOME",
                            reports.filePath(QStringLiteral("data")).toStdString());
    // The history: address 7 read an hour ago, another modem since, address 7 again a day
    // ago (too old to be taken).
    const auto remoteAt = [&](int address) {
        ChannelTable t = modem;
        for (int c = 0; c < ChannelTable::kChannels; ++c)
            field::kItsAdr.set(t.channel(c), address);
        return ConfigFileData::fromTable(9, 1, t);
    };
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    std::string problem;
    ASSERT_TRUE(keepInHistory(remoteAt(7), HistoryLine::onPort(1), "remote read",
                              now - 26LL * 3600 * 1000, problem));
    ASSERT_TRUE(keepInHistory(remoteAt(7), HistoryLine::onPort(1), "remote read", now - 3600 * 1000,
                              problem));
    ASSERT_TRUE(keepInHistory(remoteAt(8), HistoryLine::onPort(1), "remote read", now - 60 * 1000,
                              problem));

    toStep2();
    type("LTTargetInput", "7");
    EXPECT_FALSE(button("LTSaveReport")->isEnabled()) << "nothing measured yet";
    click("LTRSSIStartStop");
    cycle({0, 150, 76, 60});
    cycle({});
    cycle({1, 151, 10, 61});
    ASSERT_TRUE(button("LTSaveReport")->isEnabled());

    for (const SaveCase& c : saveCases(reports, QStringLiteral("weir.pdf"))) {
        SCOPED_TRACE(c.name);
        ReportSigner shown;
        QString proposed, reported;
        page->setReportDialog(
            [&](const ReportSigner& remembered,
                const QString& p) -> std::optional<std::pair<ReportSigner, QString>> {
                shown = remembered;
                proposed = p;
                if (c.path.isEmpty()) return std::nullopt;
                return std::make_pair(ReportSigner{"Ann", "Weir 2", 60}, c.path);
            });
        page->setErrorReport([&](const QString&, const QString& text) { reported = text; });
        click("LTSaveReport");
        EXPECT_TRUE(proposed.endsWith(QStringLiteral(".pdf"))) << proposed.toStdString();
        const ReportPaths paths = reportPaths(c.path.toStdString());
        EXPECT_EQ(!c.path.isEmpty() && QFile::exists(QString::fromStdString(paths.html)),
                  c.written);
        EXPECT_EQ(!c.path.isEmpty() && QFile::exists(QString::fromStdString(paths.pdf)), c.written);
        EXPECT_EQ(!reported.isEmpty(), c.reported) << reported.toStdString();
        if (c.reported) {
            EXPECT_TRUE(reported.contains(QStringLiteral("weir"))) << reported.toStdString();
        }
        if (std::string(c.name) != "saved") {
            EXPECT_EQ(shown.technician, "Ann") << "remembered from the report before";
            continue;
        }
        QFile pdf(QString::fromStdString(paths.pdf));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
        QFile html(QString::fromStdString(paths.html));
        ASSERT_TRUE(html.open(QIODevice::ReadOnly));
        const std::string text = html.readAll().toStdString();
        for (const char* part :
             {"<th align=\"left\">Technician</th><td>Ann</td>",
              "<th align=\"left\">Site</th><td>Weir 2</td>",
              "<b>PASSED</b>: 66.7 % of the requests were answered (minimum 60 %)",
              "Made during the link test, before Exit / Restore",
              "<th align=\"left\">Requests sent</th><td>3</td>",
              "<th align=\"left\">Reports received</th><td>2</td>",
              "<th align=\"left\">Remote signal strength (min / mean / max)</th><td>-55.0 / -54.8 "
              "/ "
              "-54.5 dBm</td>",
              "<th align=\"left\">Own address</th><td>", "The link can work",
              "data:image/png;base64,"})
            EXPECT_NE(text.find(part), std::string::npos) << part;
        // The reading of address 7 from an hour ago: neither the newer one of another modem
        // nor the one of yesterday.
        EXPECT_NE(
            text.find("over the air (read " + historyTimeText(now - 3600 * 1000).substr(0, 16)),
            std::string::npos);
    }
}

// The chart alone, fed logs as the form keeps them.
TEST(LinkChartTest, FollowsTheLogWhenItDropsOldCyclesOrStartsAgain) {
    auto cycleAt = [](std::int64_t t, bool received) {
        LinkCycle c;
        c.timeMs = t;
        c.signal = true;
        c.sent = Bytes{1, 8, 1, 7, 'U'};
        c.received = received;
        c.remoteRssi = -60.0 - static_cast<double>(t % 7);
        c.localRssi = -70.0;
        return c;
    };
    LinkChart chart;
    std::vector<LinkCycle> log;
    for (int i = 0; i < 3; ++i)
        log.push_back(cycleAt(600 * i, i != 1));
    chart.showCycles(log);
    EXPECT_EQ(chart.cycleCount(), 3);
    EXPECT_EQ(chart.remoteRssiSeries()->count(), 2);

    // A full log drops its oldest cycle as it takes a new one: the chart goes on counting.
    QSignalSpy removed(chart.successRateSeries(), &QXYSeries::pointsRemoved);
    log.erase(log.begin());
    log.push_back(cycleAt(1800, true));
    chart.showCycles(log);
    EXPECT_EQ(chart.cycleCount(), 4);
    EXPECT_EQ(chart.successRateSeries()->at(3), QPointF(4, 75.0));
    EXPECT_EQ(removed.count(), 0);

    // A new measurement: the log starts again from time 0.
    log = {cycleAt(0, false)};
    chart.showCycles(log);
    EXPECT_EQ(chart.cycleCount(), 1);
    EXPECT_EQ(chart.successRateSeries()->at(0), QPointF(1, 0.0));
    EXPECT_EQ(chart.remoteRssiSeries()->count(), 0);
    chart.showCycles({});
    EXPECT_EQ(chart.cycleCount(), 0);

    // A long run scrolls: the chart keeps its newest cycles.
    log.clear();
    for (int i = 0; i < LinkChart::kMaxCycles + 3; ++i)
        log.push_back(cycleAt(i, true));
    chart.showCycles(log);
    EXPECT_EQ(chart.successRateSeries()->count(), LinkChart::kMaxCycles);
    EXPECT_EQ(chart.successRateSeries()->at(0).x(), 4.0);
    EXPECT_EQ(chart.remoteRssiSeries()->at(0).x(), 4.0);
    EXPECT_EQ(chart.cycleAxis()->min(), 3.0);
    EXPECT_GE(chart.cycleAxis()->max(), LinkChart::kMaxCycles + 3.0);
}

// Placed in the main window, the page renders with it: the window's help and status lines
// show what the page's events caused, and the focus a refusal asks for reaches the box.
TEST(LinkTestPageInWindow, ARefusedTargetGetsTheFocusThroughTheWindowsRender) {
    QTemporaryDir work;
    FormSettings settings;
    settings.workFolder = work.path().toStdString();
    MainWindow window(settings);
    FakeSerialLink link;
    window.form().exchanges().setLink(&link);
    auto* page = new LinkTestPage(window.form(), [&window] { window.render(); });
    window.setLinkTestPage(page);
    window.setExtraRender([page] { page->render(); });
    window.load();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.showTab(2);
    page->steps()->setCurrentIndex(1);
    EXPECT_EQ(window.form().screen().ltTab(), 1);

    QWidget* target = page->widget("LTTargetInput");
    QTest::mouseMove(target);
    auto* info = window.findChild<QLabel*>(QStringLiteral("Info3"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([info] { return info->text() == "Insert the target address"; }, 2000));

    page->widget("LTExitRestore")->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(page->widget("LTRSSIStartStop"), Qt::LeftButton);
    auto* status = window.findChild<QLabel*>(QStringLiteral("ErrMsg3"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "Incorrect parameter, allowed value: number from 1 to 255");
    EXPECT_TRUE(QTest::qWaitFor([target] { return target->hasFocus(); }, 2000));
    EXPECT_TRUE(link.sent().empty());
}

// Not a check: draws the two steps inside the main window against a simulated modem, in
// real time, for the documentation (scripts/screenshots.sh).
TEST(LinkTestScreenshots, DISABLED_DrawBothSteps) {
    if (test::screenshotDir().isEmpty()) GTEST_SKIP() << "TELIM_SCREENSHOT_DIR is not set";
    QTemporaryDir work;
    FormSettings settings;
    settings.workFolder = work.path().toStdString();
    MainWindow window(settings);
    MainForm& form = window.form();

    // The local modem answers as a real one would; the remote one over a link that loses
    // a frame now and then, with some noise on the signal strength.
    FakeSerialLink link;
    const ChannelTable modem = modemTable(9);
    const auto configuration = modemAnswers(modem, nullptr);
    std::uint32_t seed = 2024;
    auto noise = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(range));
    };
    link.respond = [&](const Bytes& f) -> Bytes {
        if (Bytes answer = configuration(f); !answer.empty()) return answer;
        if (f.size() < 5 || noise(8) == 0) return {};
        const std::size_t targetAt = 2 + f[2];
        if (f[1] == 8) // signal report: remote RSSI, battery, local RSSI
            return {0, static_cast<std::uint8_t>(146 + noise(12)), 77,
                    static_cast<std::uint8_t>(128 + noise(10))};
        Bytes echo{f[targetAt]};
        echo.insert(echo.end(), f.begin() + static_cast<std::ptrdiff_t>(targetAt) + 1, f.end());
        return echo;
    };
    form.exchanges().setLink(&link);
    auto* page = new LinkTestPage(form, [&window] { window.render(); });
    window.setLinkTestPage(page);
    window.setExtraRender([page] { page->render(); });
    window.load();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    form.button(Item::TurnOnOff);
    window.render();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form.item("TurnOnOff").caption == "Turn OFF"; }, 10000));
    window.showTab(2);
    page->steps()->setCurrentIndex(0);
    QTest::qWait(300);
    ASSERT_TRUE(test::saveScreenshot(&window, "link-test-step1"));

    QTest::mouseClick(page->widget("LTSaveCfg"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return form.screen().ltTab() == 1 &&
                   form.linkTester().sequence().step() == LtStep::Idle;
        },
        10000));
    auto type = [&](const char* name, const char* text) {
        auto* box = static_cast<QLineEdit*>(page->widget(name));
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(box, QString::fromLatin1(text));
    };
    type("LTTargetInput", "7");
    type("LTDigiInput1", "12");
    type("LTTextInput", "KT169 link check");
    QTest::mouseClick(page->widget("LTStartTest"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.linkTester().form().txCount() >= 6; }, 20000));
    QTest::mouseClick(page->widget("LTStartTest"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.timer3().running(); }, 5000));
    QTest::mouseClick(page->widget("LTRSSIStartStop"), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form.linkTester().form().cycles().size() >= 20; }, 60000));
    QTest::mouseMove(page->widget("LTTextOutput"));
    QTest::qWait(300);
    ASSERT_TRUE(test::saveScreenshot(&window, "link-test-step2"));
    QTest::mouseClick(page->widget("LTRSSIStartStop"), Qt::LeftButton);
}

#endif // QT_CHARTS_LIB
