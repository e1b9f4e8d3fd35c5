// What the main window offers beyond its documented menus, wired to the form: changed
// fields marked and counted, the mode and the remote target shown, the Tools menu's
// comparison, history and protocol log, help in context from a dialog, and the folder the
// file dialogs start in.
#include "EnvVar.h"
#include "ModalDriver.h"
#include "TableRows.h"
#include "app/CheckLinkDialog.h"
#include "app/CompareDialog.h"
#include "app/FormWidgets.h"
#include "app/HelpBrowser.h"
#include "app/HistoryDialog.h"
#include "app/MainWindow.h"
#include "files/ConfigFile.h"
#include "files/ConfigHistory.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace telim;

namespace {

using test::EnvVar;

class MainWindowTools : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp stops gtest from running the test body, so no test works
        // without its temporary folder.
        ASSERT_TRUE(dir.isValid());
        // The form is loaded before the window is shown. SetUp then waits until the window is
        // active, because the typing, Tab and shortcut steps in the tests reach nothing in an
        // inactive window.
        window.load();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Finds the editor of control c in record r by its object name: the name of the control, an
    // underscore, then the record. For SysCode in record 0 the name ends in "_0". A missing editor
    // is a non-fatal failure, and null is returned.
    QLineEdit* field(Ctl c, int r) {
        auto* w = window.findChild<QLineEdit*>(QString::fromLatin1(ctlName(c)) + '_' +
                                               QString::number(r));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Looks up an action by object name; a miss is recorded with the name it looked for.
    QAction* action(const char* name) {
        auto* a = window.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // Reads a status bar label by object name. A missing label yields an empty string, so the
    // comparison that follows fails without touching null.
    QString statusBarText(const char* name) {
        auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(label, nullptr) << name;
        return label ? label->text() : QString();
    }
    /// Types into a field and leaves it, as a user does.
    void type(QLineEdit* edit, const QString& text) {
        // Focus arrives only once the window system delivers it, so the wait of up to 2 s comes
        // before any key. Keys sent earlier would be lost.
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 2000));
        // Selecting all makes the typed text replace the old value instead of being inserted into
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Tab moves focus out of the field, which ends the edit as a user's would. processEvents
        // lets the form's queued reactions, such as marking and counting, run before the test
        // checks them.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    /// The step that answers a file dialog with `path`.
    static ModalDriver::Step chooseFile(const std::string& path) {
        // The step writes the path into the dialog's file-name editor, which Qt's widget-based
        // file dialog names "fileNameEdit", then accepts the dialog directly.
        return [path](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromStdString(path));
            QMetaObject::invokeMethod(dialog, "accept");
        };
    }
    std::string writeConfiguration(const QString& name, int sysCode) {
        // Starting from the configuration on screen keeps the written file equal to it except for
        // record 0, byte 9. With 1 on screen and 77 written, the comparison and link-check tests
        // find exactly one differing field.
        ConfigFileData data = *window.form().files().onScreenConfiguration();
        data.records[0][9] = static_cast<std::uint8_t>(sysCode);
        const std::string path = dir.filePath(name).toStdString();
        // A failed write is a non-fatal failure; the path is returned either way.
        EXPECT_TRUE(ConfigFile::write(path, data).ok);
        return path;
    }

    // Members are destroyed in reverse order, so the window goes before the temporary folder is
    // removed.
    QTemporaryDir dir;
    MainWindow window;
};

} // namespace

TEST_F(MainWindowTools, ChangedFieldsAreMarkedForEyesAndScreenReadersAndCounted) {
    QLineEdit* sys = field(Ctl::SysCode, 0);
    const QString before = sys->text();
    const QColor plain = sys->palette().color(QPalette::Base);
    // Chooses a value that surely differs from the starting one: 13 when the field shows 12, and
    // 12 otherwise.
    type(sys, before == QStringLiteral("12") ? QStringLiteral("13") : QStringLiteral("12"));
    // A changed field is marked four ways: a property, a bold font, another base colour, and an
    // accessible description that begins with "changed" for screen readers.
    EXPECT_TRUE(sys->property("changed").toBool());
    EXPECT_TRUE(sys->font().bold());
    EXPECT_NE(sys->palette().color(QPalette::Base), plain);
    EXPECT_TRUE(sys->accessibleDescription().startsWith(QStringLiteral("changed")));
    // With one field edited, the count label uses the singular wording.
    EXPECT_EQ(statusBarText("ChangedFields"), "1 field changed since start-up");

    // Typing the start-up value back clears every mark and empties the count, so the comparison is
    // with the value at start-up, not with whether the field was touched.
    type(sys, before);
    EXPECT_FALSE(sys->property("changed").toBool());
    EXPECT_FALSE(sys->font().bold());
    EXPECT_EQ(sys->palette().color(QPalette::Base), plain);
    EXPECT_FALSE(sys->accessibleDescription().startsWith(QStringLiteral("changed")));
    EXPECT_EQ(statusBarText("ChangedFields"), "");
}

TEST_F(MainWindowTools, RemoteModeShowsItselfAndItsTargetInTheCaptionAndStatusBar) {
    EXPECT_EQ(statusBarText("ModeShown"), "Local");
    const QString local = window.windowTitle();
    // In remote mode with no target chosen, the caption gets the status text appended in brackets
    // after two spaces.
    action("remoto")->trigger();
    EXPECT_EQ(statusBarText("ModeShown"), "Remote, no target chosen yet");
    EXPECT_EQ(window.windowTitle(), local + "  [Remote, no target chosen yet]");
    // Returning to local mode restores the caption exactly.
    action("locale")->trigger();
    EXPECT_EQ(window.windowTitle(), local);
    EXPECT_EQ(statusBarText("ModeShown"), "Local");

    // remoteTargetText is checked directly. The address comes first, then digipeaters after "via"
    // separated by ", ", then the system in parentheses.
    RemoteTarget target;
    target.system = 12;
    target.address = 5;
    EXPECT_EQ(remoteTargetText(target), "Remote, target 5 (system 12)");
    target.digipeaters = {3, 7};
    EXPECT_EQ(remoteTargetText(target), "Remote, target 5 via 3, 7 (system 12)");
}

TEST_F(MainWindowTools, TheToolsMenuComesBeforeHelpAndKeepsTheDocumentedMenusInOrder) {
    QStringList menus;
    // Only entries on the bar that carry a menu are collected, so the order compared is that of
    // the menus alone.
    for (QAction* a : window.menuBar()->actions())
        if (a->menu()) menus << a->menu()->objectName();
    EXPECT_EQ(menus, (QStringList{"file", "options", "tools", "help"}));
    // Each Tools entry must have a keyboard shortcut.
    for (const char* name : {"compareModem", "compareFile", "history", "protocolLog"})
        EXPECT_FALSE(action(name)->shortcut().isEmpty()) << name;
    // Compare with Modem needs the modem on; the protocol log needs the program's log.
    EXPECT_FALSE(action("compareModem")->isEnabled());
    EXPECT_FALSE(action("protocolLog")->isEnabled());
    // Giving the window an opener enables the protocol log action at once. Triggering it calls
    // that opener exactly once.
    int opened = 0;
    window.setProtocolLogOpener([&opened] { ++opened; });
    EXPECT_TRUE(action("protocolLog")->isEnabled());
    action("protocolLog")->trigger();
    EXPECT_EQ(opened, 1);
}

TEST_F(MainWindowTools, CompareWithFileListsWhatDiffers) {
    // The file differs from the screen only in the system code, 77.
    const std::string path = writeConfiguration(QStringLiteral("other.qcf"), 77);
    ModalDriver driver;
    int listed = -1;
    // The two steps answer, in order, the file dialog and then the comparison dialog.
    driver.then(chooseFile(path));
    driver.then([&](QWidget* w) {
        auto* compare = qobject_cast<CompareDialog*>(w);
        ASSERT_NE(compare, nullptr);
        // takeAll copies the listed differences into the form. Rejecting the dialog afterwards
        // does not undo what was taken.
        listed = static_cast<int>(compare->differences().size());
        compare->takeAll();
        compare->reject();
    });
    // trigger returns only when the modal dialogs have closed. The driver's timer answers them
    // from inside their event loops, so handled() is final on the next line.
    action("compareFile")->trigger();
    EXPECT_EQ(driver.handled(), 2);
    EXPECT_EQ(listed, 1);
    // Taken into the form, and marked as changed.
    EXPECT_EQ(field(Ctl::SysCode, 0)->text(), "77");
    EXPECT_TRUE(field(Ctl::SysCode, 0)->property("changed").toBool());
}

TEST_F(MainWindowTools, HistoryOpensAnEntryWithoutMakingItTheActiveFile) {
    // The history lives under XDG_DATA_HOME, which points here at the temporary folder, so the
    // dialog lists only the one entry kept below.
    const EnvVar data("XDG_DATA_HOME", dir.path().toStdString());
    ConfigFileData kept = *window.form().files().onScreenConfiguration();
    // Port 7 marks the kept entry, so opening it shows up in the form's port number.
    kept.port = 7;
    std::string problem;
    ASSERT_TRUE(keepInHistory(kept, HistoryLine::onPort(7), "read", problem)) << problem;
    ModalDriver driver;
    int listed = -1;
    driver.then([&](QWidget* w) {
        auto* history = qobject_cast<HistoryDialog*>(w);
        ASSERT_NE(history, nullptr);
        listed = static_cast<int>(history->shownEntries().size());
        // With one entry listed, openSelected opens the kept one.
        history->openSelected();
    });
    action("history")->trigger();
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_EQ(listed, 1);
    // Opening a history entry takes its port and content. It leaves no active file name, and the
    // baseline becomes Opened.
    EXPECT_EQ(window.form().exchanges().portNumber(), 7);
    EXPECT_EQ(window.form().files().activeFileName(), "");
    EXPECT_EQ(window.form().files().baseline(), Baseline::Opened);
}

TEST_F(MainWindowTools, F1InADialogOpensItsTopicOverTheDialog) {
    ModalDriver driver;
    QString topic;
    driver.then([&](QWidget* w) {
        // F1 goes to the focused widget when that widget belongs to the dialog, and otherwise to
        // the dialog itself.
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != w) focus = w;
        QTest::keyClick(focus, Qt::Key_F1);
        // The help browser is searched for among the dialog's children: the topic opens over the
        // dialog. Its source's file name is the topic.
        auto* help = w->findChild<HelpBrowser*>();
        if (help) topic = help->source().fileName();
        w->close();
    });
    action("configport")->trigger();
    EXPECT_EQ(driver.handled(), 1);
    // The port selector, opened by "configport", has serial-ports.html as its topic.
    EXPECT_EQ(topic, "serial-ports.html");
}

TEST_F(MainWindowTools, FileDialogsStartInTheHomeFolderWhenThereIsNoDocumentsFolder) {
    // HOME is the temporary folder. XDG_DOCUMENTS_DIR names a Documents folder that is never
    // created there, so the dialog has to fall back to home.
    const EnvVar home("HOME", dir.path().toStdString());
    const EnvVar documents("XDG_DOCUMENTS_DIR",
                           dir.filePath(QStringLiteral("Documents")).toStdString());
    ModalDriver driver;
    QString folder;
    QString name;
    driver.then([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath();
        name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        dialog->reject();
    });
    action("saveas")->trigger();
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    // The missing Documents folder must not turn up as the proposed file name either.
    EXPECT_NE(name, "Documents");
}

TEST(FormWidgets, AClearButtonIsNamedForScreenReaders) {
    QLineEdit edit;
    // The clear button is enabled before any text is set; once text is there, the button shows.
    enableNamedClearButton(&edit);
    edit.setText(QStringLiteral("history"));
    // Showing the editor and processing events lets the clear button come into being, so it can be
    // found as the editor's QToolButton child.
    edit.show();
    QCoreApplication::processEvents();
    auto* button = edit.findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Clear");
}

TEST_F(MainWindowTools, CheckLinkWithAFileShowsTheVerdictsAndWhatBWouldTake) {
    const std::string path = writeConfiguration(QStringLiteral("site-b.qcf"), 77);
    ModalDriver driver;
    QString summary;
    Rows fields;
    QString reason;
    QString firstFailing;
    driver.then([&](QWidget* w) {
        // The first step clicks CheckFile, which opens the file dialog over the check dialog.
        // Three modal dialogs are handled in all.
        auto* file = w->findChild<QPushButton*>(QStringLiteral("CheckFile"));
        ASSERT_NE(file, nullptr);
        file->click();
    });
    driver.then(chooseFile(path));
    // When the file dialog closes, the check dialog is the active modal widget again. The driver
    // skips only the widget it handled last, so it hands the check dialog to this third step.
    driver.then([&](QWidget* w) {
        auto* check = qobject_cast<CheckLinkDialog*>(w);
        ASSERT_NE(check, nullptr);
        summary = check->findChild<QLabel*>(QStringLiteral("CheckSummary"))->text();
        auto* rules = check->findChild<QTableWidget*>(QStringLiteral("LinkRules"));
        // Column 2 of the current row holds the rule's name.
        firstFailing = rules->item(rules->currentRow(), 2)->text();
        reason = check->findChild<QLabel*>(QStringLiteral("RuleReason"))->text();
        // The only row to agree names sysCode and the file's 77.
        fields = tableRows(check->findChild<QTableWidget*>(QStringLiteral("FieldsToAgree")));
        check->reject();
    });
    action("checkLink")->trigger();
    EXPECT_EQ(driver.handled(), 3);
    EXPECT_TRUE(summary.contains("B: site-b.qcf")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("The link cannot work: 1 \"must\" rule fails."))
        << summary.toStdString();
    // The cursor starts on the first failing rule, with its reason below.
    EXPECT_EQ(firstFailing, "Same system code");
    EXPECT_TRUE(reason.startsWith("Same system code: A modem takes only packets of its own"))
        << reason.toStdString();
    EXPECT_EQ(fields, (Rows{{"1", "sysCode", "77", "1"}}));
    // The configuration on screen is as it was.
    EXPECT_EQ(field(Ctl::SysCode, 0)->text(), "1");
}

TEST_F(MainWindowTools, CheckLinkWithTheRemoteModemAsksForRemoteModeFirst) {
    ModalDriver driver;
    QString told;
    driver.then([&](QWidget* w) {
        auto* remote = w->findChild<QPushButton*>(QStringLiteral("CheckRemote"));
        ASSERT_NE(remote, nullptr);
        remote->click();
    });
    // The second modal widget is a message box. Its text is read from the label Qt names
    // "qt_msgbox_label".
    driver.then([&](QWidget* w) {
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            told = label->text();
        w->close();
    });
    action("checkLink")->trigger();
    EXPECT_EQ(driver.handled(), 2);
    EXPECT_TRUE(told.contains("Options > Mode > Remote")) << told.toStdString();
}
