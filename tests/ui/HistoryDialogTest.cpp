// The history dialog lists the configurations kept in the user's history (a history of the
// test's own: XDG_DATA_HOME in a temporary folder), newest first with their columns, hands
// the selected entry to the caller's Open and Write, narrows the list by a filter, explains
// an empty history, and reads the list again when an entry's file has gone.
#include "app/HistoryDialog.h"
#include "TableRows.h"

#include "EnvVar.h"
#include "TempFolder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

using namespace telim;

namespace {

using test::EnvVar;

// Each of the six records gets subBand * 16 + c as its first byte, so sub-band 9 gives 144 to 149
// and sub-band 10 gives 160 to 165. Entries kept with different sub-bands therefore hold different
// bytes, while the port stays 1 in every case.
ConfigFileData configuration(int subBand) {
    ConfigFileData d;
    d.subBand = subBand;
    d.port = 1;
    for (int c = 0; c < 6; ++c)
        d.records[static_cast<std::size_t>(c)][0] = static_cast<std::uint8_t>(subBand * 16 + c);
    return d;
}

// The entry table is found by its object name. If the dialog has no child of that name, findChild
// gives null, and the callers below use the result unchecked.
QTableWidget* tableOf(QWidget* dialog) {
    return dialog->findChild<QTableWidget*>(QStringLiteral("HistoryEntries"));
}

// These are the rows of the entry table as tableRows reads them, compared below against lists of
// cell texts in column order.
Rows rowsOf(QWidget* dialog) {
    return tableRows(tableOf(dialog));
}

QPushButton* buttonOf(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

void selectRow(QWidget* dialog, int row) {
    tableOf(dialog)->selectRow(row);
}

// A plain, case-sensitive substring search on the UTF-8 form of the text.
bool contains(const QString& text, const std::string& piece) {
    return text.toStdString().find(piece) != std::string::npos;
}

// dataHome is built from dir's path, so dir must be declared first. Members are destroyed in
// reverse order, so dataHome goes before the folder is removed. Every dialog in these tests reads
// and keeps its history under that folder.
class HistoryDialogTest : public ::testing::Test {
protected:
    test::TempFolder dir;
    EnvVar dataHome{"XDG_DATA_HOME", dir.path().string()};
    // Times are in milliseconds since the epoch. keep adds seconds * 1000, so 60 seconds gives
    // kStart + 60000, and later offsets are newer entries.
    static constexpr std::int64_t kStart = 1'800'000'000'000; // a time in 2027

    /// Keeps an entry `seconds` after the start; its name.
    std::string keep(int subBand, const HistoryLine& line, const std::string& origin, int seconds) {
        // keepInHistory fills problem when it fails. The expectation reports it, and an empty name
        // comes back so that the test carries on instead of crashing.
        std::string problem;
        const auto e =
            keepInHistory(configuration(subBand), line, origin, kStart + seconds * 1000LL, problem);
        EXPECT_TRUE(e) << problem;
        return e ? e->name : std::string();
    }

    // opened and written record, in call order, the name of each entry handed to Open or Write.
    // openOutcome and writeOutcome are what those actions answer, and a test may change them
    // before the dialog is built.
    std::vector<std::string> opened, written;
    HistoryOutcome openOutcome{true, {}};
    HistoryOutcome writeOutcome{true, {}};

    // The lambdas capture this, so the fixture must outlive every dialog given these actions.
    // compare is left unset, which hides the Compare button.
    HistoryActions actions() {
        HistoryActions a;
        a.open = [this](const HistoryEntry& e) {
            opened.push_back(e.name);
            return openOutcome;
        };
        a.write = [this](const HistoryEntry& e) {
            written.push_back(e.name);
            return writeOutcome;
        };
        a.showFolder = [](const std::string&) {};
        return a;
    }
};

} // namespace

TEST_F(HistoryDialogTest, ListsTheKeptConfigurationsNewestFirstWithTheirColumns) {
    const std::string read = keep(9, HistoryLine::onPort(3), "read", 0);
    const std::string usb = keep(10, HistoryLine::onDevice("/dev/ttyUSB0"), "written", 60);
    const std::string quoted = keep(9, HistoryLine::onDevice("/dev/my port"), "before write", 120);
    const std::string test = keep(14, HistoryLine::onPort(13), "link test", 180);
    // From the command line, with the port the device stands for; from nowhere known.
    const std::string standsFor = keep(9, HistoryLine::onDevice("/dev/ttyS1", 2), "read", 240);
    // A default HistoryLine names neither port nor device, and its port column shows an em dash. A
    // device given with a port shows the device path, not the port.
    const std::string nowhere = keep(9, HistoryLine(), "read", 300);

    HistoryDialog dialog(actions());
    EXPECT_EQ(dialog.objectName(), QStringLiteral("HistoryDialog"));
    auto time = [](int seconds) { return historyTimeText(kStart + seconds * 1000LL); };
    // The columns are time, port or device, sub-band, origin and name. The entries were kept 0 to
    // 300 seconds after the start and are listed in reverse order of keeping.
    EXPECT_EQ(rowsOf(&dialog), (Rows{{time(300), "\u2014", "9", "read", nowhere},
                                     {time(240), "/dev/ttyS1", "9", "read", standsFor},
                                     {time(180), "13", "14", "link test", test},
                                     {time(120), "/dev/my port", "9", "before write", quoted},
                                     {time(60), "/dev/ttyUSB0", "10", "written", usb},
                                     {time(0), "3", "9", "read", read}}));
    // An empty text means the dialog has entries to show, so no explanation replaces the table.
    EXPECT_EQ(dialog.emptyText(), QString());
    // The newest is selected, ready for Enter.
    ASSERT_TRUE(dialog.selectedEntry());
    EXPECT_EQ(dialog.selectedEntry()->name, nowhere);
}

// The list is newest first, so row 1 is the entry kept at 60 seconds. Each case builds a new
// dialog after clearing both call lists. A total of one call proves the other action was not
// called.
TEST_F(HistoryDialogTest, OpenAndWriteHandTheSelectedEntryToTheCaller) {
    keep(9, HistoryLine::onPort(1), "read", 0);
    const std::string second = keep(9, HistoryLine::onPort(2), "read", 60);
    keep(9, HistoryLine::onPort(3), "read", 120);
    struct Case {
        const char* button;
        std::vector<std::string>* calls;
    };
    for (const Case& c : {Case{"HistoryOpen", &opened}, Case{"HistoryWrite", &written}}) {
        SCOPED_TRACE(c.button);
        opened.clear();
        written.clear();
        HistoryDialog dialog(actions());
        selectRow(&dialog, 1);
        QTest::mouseClick(buttonOf(&dialog, c.button), Qt::LeftButton);
        EXPECT_EQ(*c.calls, std::vector<std::string>{second});
        EXPECT_EQ(opened.size() + written.size(), 1u);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

// writeOutcome's false marks the Write as not done. Its message is expected to appear word for
// word in the status line.
TEST_F(HistoryDialogTest, AnActionLeftUndoneKeepsTheDialogOpenWithTheCallersMessage) {
    const std::string name = keep(9, HistoryLine::onPort(1), "read", 0);
    writeOutcome = {false, "The modem is switched off: turn it on first."};
    int listed = 0;
    HistorySource source;
    // Each call of the source's entries bumps listed, so a later count shows whether the dialog
    // read the history again.
    source.entries = [&listed] {
        ++listed;
        return historyEntries();
    };
    HistoryDialog dialog(actions(), source);
    dialog.show();
    // Taken after show, so that only a reading caused by the failed Write can raise the count
    // above it.
    const int listedBefore = listed;
    QTest::mouseClick(buttonOf(&dialog, "HistoryWrite"), Qt::LeftButton);
    EXPECT_EQ(written, std::vector<std::string>{name});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.statusText(), QStringLiteral("The modem is switched off: turn it on first."));
    EXPECT_GT(listed, listedBefore); // read again
    ASSERT_TRUE(dialog.selectedEntry());
    // After the reading the same entry is still selected, so the user can try again.
    EXPECT_EQ(dialog.selectedEntry()->name, name);
}

// The first dialog lives in its own block and is destroyed before the second is built. It must be
// active with the table focused, or the Return key would not reach the table.
TEST_F(HistoryDialogTest, EnterAndADoubleClickOpenTheSelectedEntry) {
    const std::string older = keep(9, HistoryLine::onPort(1), "read", 0);
    const std::string newest = keep(9, HistoryLine::onPort(2), "written", 60);
    {
        HistoryDialog dialog(actions());
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_TRUE(tableOf(&dialog)->hasFocus());
        QTest::keyClick(tableOf(&dialog), Qt::Key_Return);
        EXPECT_EQ(opened, std::vector<std::string>{newest});
    }
    opened.clear();
    HistoryDialog dialog(actions());
    dialog.show();
    QTableWidget* table = tableOf(&dialog);
    // The single click selects row 1, the older entry. The double-click at the same point must
    // then open that row, not the newest one selected at first.
    const QRect cell = table->visualItemRect(table->item(1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(opened, std::vector<std::string>{older});
}

// Only the selected entry's file is removed. Open must then refuse it, name it in the status line
// and read the list again, which leaves the other entry.
TEST_F(HistoryDialogTest, AnEntryWhoseFileHasGoneIsNotHandedOnAndLeavesTheList) {
    keep(9, HistoryLine::onPort(1), "read", 0);
    const std::string gone = keep(9, HistoryLine::onPort(2), "read", 60);
    HistoryDialog dialog(actions());
    ASSERT_EQ(dialog.selectedEntry()->name, gone);
    std::filesystem::remove(dialog.selectedEntry()->path);
    QTest::mouseClick(buttonOf(&dialog, "HistoryOpen"), Qt::LeftButton);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(contains(dialog.statusText(), gone)) << dialog.statusText().toStdString();
    EXPECT_TRUE(contains(dialog.statusText(), "its file has gone"));
    ASSERT_EQ(dialog.shownEntries().size(), 1u);
    EXPECT_NE(dialog.shownEntries()[0].name, gone);
}

// An empty history hides the table and disables Open and Write. A source with no folder gets a
// text naming both environment variables, and its Show Folder button is disabled.
TEST_F(HistoryDialogTest, AnEmptyHistorySaysWhereConfigurationsWillBeKept) {
    HistoryDialog dialog(actions());
    const QString text = dialog.emptyText();
    EXPECT_TRUE(contains(text, "No configuration has been kept yet")) << text.toStdString();
    EXPECT_TRUE(contains(text, historyFolder())) << text.toStdString();
    EXPECT_TRUE(contains(text, "automatically")) << text.toStdString();
    EXPECT_TRUE(tableOf(&dialog)->isHidden());
    EXPECT_FALSE(buttonOf(&dialog, "HistoryOpen")->isEnabled());
    EXPECT_FALSE(buttonOf(&dialog, "HistoryWrite")->isEnabled());

    HistorySource nowhere;
    nowhere.entries = [] { return std::vector<HistoryEntry>{}; };
    nowhere.folder = [] { return std::string(); };
    HistoryDialog noFolder(actions(), nowhere);
    EXPECT_TRUE(contains(noFolder.emptyText(), "neither XDG_DATA_HOME nor HOME"))
        << noFolder.emptyText().toStdString();
    EXPECT_FALSE(buttonOf(&noFolder, "HistoryShowFolder")->isEnabled());
}

// Traced cases: a number is a port, so "3" finds ports 3 but not 13, "port 03" and "--port=3" mean
// the same, and "1" finds nothing, since no entry is on port 1. Other words match origins and
// devices regardless of case ("LINK", "writ"). A --device option matches one path exactly, after
// slashes are tidied, but not a path in other letter case.
TEST_F(HistoryDialogTest, TheFilterNarrowsTheListByPortOrOrigin) {
    const std::string p3 = keep(9, HistoryLine::onPort(3), "read", 0);
    const std::string p13 = keep(9, HistoryLine::onPort(13), "before write", 60);
    const std::string usb = keep(9, HistoryLine::onDevice("/dev/ttyUSB0"), "written", 120);
    const std::string test = keep(9, HistoryLine::onPort(3), "link test", 180);
    const std::string usb01 = keep(9, HistoryLine::onDevice("/dev/ttyUSB01", 2), "read", 240);
    struct Case {
        const char* filter;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"", {usb01, test, usb, p13, p3}},
        {"3", {test, p3}}, // port 3, not port 13
        {"port 13", {p13}},
        {" --port 3 ", {test, p3}},
        {"port 03", {test, p3}},
        {"--port=3", {test, p3}},
        {"1", {}}, // port 1, not every line holding a 1
        {"0", {}}, // no port has that number
        {"writ", {usb, p13}},
        {"written", {usb}},
        {"ttyUSB", {usb01, usb}},
        // A device named as an option is that device exactly, however its path is written.
        {"--device /dev/ttyUSB0", {usb}},
        {"--device=/dev//ttyUSB01/", {usb01}},
        {"--device /dev/ttyusb0", {}},
        {"LINK", {test}},
        {"remote", {}},
    };
    HistoryDialog dialog(actions());
    auto* filter = dialog.findChild<QLineEdit*>(QStringLiteral("HistoryFilter"));
    ASSERT_NE(filter, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // The list is read right after setText with no event processing between, so the filter
        // must apply synchronously.
        filter->setText(QString::fromUtf8(c.filter));
        std::vector<std::string> names;
        for (const HistoryEntry& e : dialog.shownEntries())
            names.push_back(e.name);
        EXPECT_EQ(names, c.shown);
        EXPECT_EQ(tableOf(&dialog)->rowCount(), static_cast<int>(c.shown.size()));
        // The empty text shows exactly when the filter leaves nothing.
        EXPECT_EQ(dialog.emptyText().isEmpty(), !c.shown.empty())
            << dialog.emptyText().toStdString();
    }
}

TEST_F(HistoryDialogTest, ControlsHaveAccessibleNames) {
    HistoryActions a = actions();
    // A compare action is given, so the Compare button exists and can be checked.
    a.compare = [](const HistoryEntry&) { return HistoryOutcome{}; };
    HistoryDialog dialog(a);
    EXPECT_FALSE(tableOf(&dialog)->accessibleName().isEmpty());
    EXPECT_FALSE(
        dialog.findChild<QLineEdit*>(QStringLiteral("HistoryFilter"))->accessibleName().isEmpty());
    for (const char* name :
         {"HistoryOpen", "HistoryWrite", "HistoryCompare", "HistoryShowFolder", "HistoryClose"})
        EXPECT_FALSE(buttonOf(&dialog, name)->accessibleName().isEmpty()) << name;
    // No Compare button when the caller offers no comparison.
    HistoryDialog withoutCompare(actions());
    EXPECT_TRUE(buttonOf(&withoutCompare, "HistoryCompare")->isHidden());
}
