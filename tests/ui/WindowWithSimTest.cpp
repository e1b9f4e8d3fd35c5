// The window against the simulated modem over a real pseudo-terminal and its QSerialPort
// line: switch on, read, edit a field, write, and the modem holds the edit.
#include "EnvVar.h"
#include "ModalDriver.h"
#include "SimProcess.h"
#include "app/CheckLinkDialog.h"
#include "app/MainWindow.h"
#include "files/ConfigFile.h"
#include "qt/QtSerialLink.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using telim::e2e::SimProcess;
using namespace telim;

namespace {

QString labelText(MainWindow& window, const char* name) {
    auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

/// Pumps the event loop until the status line shows `text` (or another text stays).
bool statusBecomes(MainWindow& window, const char* text, int ms) {
    return QTest::qWaitFor([&] { return labelText(window, "ErrMsg1") == QLatin1String(text); }, ms);
}

/// Shows the window on a line, as the program starts it.
void showOn(MainWindow& window, QtSerialLink& line) {
    window.form().exchanges().setLink(&line);
    window.load();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace

TEST(WindowWithSim, SwitchOnReadEditWriteAndTheModemHoldsTheEdit) {
    if (::access("/dev/ptmx", R_OK | W_OK) != 0) GTEST_SKIP() << "no pseudo-terminals here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string saved = QDir(dir.path()).filePath(QStringLiteral("after.qcf")).toStdString();
    SimProcess sim({"--band", "9", "--save", saved});
    ASSERT_TRUE(sim.started());
    const std::string device = sim.nextLine();
    ASSERT_FALSE(device.empty()) << sim.errorOutput();
    QtSerialLink line([device] { return PortMap("1=" + device, {}); });
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(showOn(window, line));
    auto* power = window.findChild<QPushButton*>(QStringLiteral("TurnOnOff"));
    auto* read = window.findChild<QPushButton*>(QStringLiteral("ReadData"));
    auto* write = window.findChild<QPushButton*>(QStringLiteral("WriteData"));
    auto* sysCode = window.findChild<QLineEdit*>(QStringLiteral("SysCode_0"));
    auto* other = window.findChild<QLineEdit*>(QStringLiteral("SysCode_1"));
    ASSERT_TRUE(power && read && write && sysCode && other);

    // Turn ON: configuration mode, acknowledged well before the 60 polls run out.
    QTest::mouseClick(power, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return power->text() == "Turn OFF"; }, 10000))
        << labelText(window, "ErrMsg1").toStdString() << sim.errorOutput();
    EXPECT_LT(window.form().exchanges().ackPolls(), 60);

    QTest::mouseClick(read, Qt::LeftButton);
    ASSERT_TRUE(statusBecomes(window, "All Channels are succesfully read", 5000))
        << labelText(window, "ErrMsg1").toStdString();
    EXPECT_EQ(window.form().channels().currentSubBand(), 9);

    // A new system code for channel 1, typed and left as a user does.
    sysCode->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sysCode->hasFocus(); }, 2000));
    sysCode->selectAll();
    QTest::keyClicks(sysCode, "42");
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 2000));
    EXPECT_EQ(sysCode->text(), "42");

    ASSERT_TRUE(QTest::qWaitFor([&] { return write->isEnabled(); }, 2000));
    QTest::mouseClick(write, Qt::LeftButton);
    ASSERT_TRUE(statusBecomes(window, "All channels are successfully written", 5000))
        << labelText(window, "ErrMsg1").toStdString();

    // The modem saves what it holds when it ends.
    window.form().exchanges().setLink(nullptr);
    line.close();
    sim.signal(SIGTERM);
    ASSERT_EQ(sim.waitExit(5000), 0) << sim.errorOutput();
    const ConfigFileResult back = ConfigFile::read(saved);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.data().byte(0, 10), 42); // byte 10: the system code
    EXPECT_EQ(back.data().subBand, 9);
}

TEST(WindowWithSim, CheckLinkMakesTheRemoteAgreeAndReadsItBack) {
    if (::access("/dev/ptmx", R_OK | W_OK) != 0) GTEST_SKIP() << "no pseudo-terminals here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::EnvVar data("XDG_DATA_HOME", dir.path().toStdString());
    // Remote 7 listens to system code 5; once written, to what it holds.
    SimProcess sim({"-v", "--band", "9", "--remote", "7:takes-identity,sys=5"});
    ASSERT_TRUE(sim.started());
    const std::string device = sim.nextLine();
    ASSERT_FALSE(device.empty()) << sim.errorOutput();
    QtSerialLink line([device] { return PortMap("1=" + device, {}); });
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(showOn(window, line));
    auto* power = window.findChild<QPushButton*>(QStringLiteral("TurnOnOff"));
    auto* read = window.findChild<QPushButton*>(QStringLiteral("ReadData"));
    ASSERT_TRUE(power && read);
    // The local modem's configuration on screen (A), then remote mode.
    QTest::mouseClick(power, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return power->text() == "Turn OFF"; }, 10000));
    QTest::mouseClick(read, Qt::LeftButton);
    ASSERT_TRUE(statusBecomes(window, "All Channels are succesfully read", 5000));
    window.findChild<QAction*>(QStringLiteral("remoto"))->trigger();
    // The port closed: the modem leaves configuration mode before it is switched on again,
    // as it has long done when a technician does this by hand.
    ASSERT_TRUE(sim.errorOutputHas("configuration mode left", 5000)) << sim.errorOutput();
    QTest::mouseClick(power, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return power->text() == "Turn OFF"; }, 5000));

    ModalDriver driver;
    QString before;
    QString after;
    driver.then([](QWidget* w) { // what to check against
        w->findChild<QPushButton*>(QStringLiteral("CheckRemote"))->click();
    });
    driver.then([](QWidget* w) { // the remote address dialog, typed into as a user does
        for (const auto& [name, text] : {std::pair{"R_System", "5"}, std::pair{"R_Target", "7"},
                                         std::pair{"R_PwSavOff", "0"}}) {
            auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(name));
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(text));
        }
        w->findChild<QPushButton*>(QStringLiteral("RemoteOk"))->click();
    });
    driver.then([&](QWidget* w) { // the check: the system codes differ
        auto* check = qobject_cast<CheckLinkDialog*>(w);
        ASSERT_NE(check, nullptr);
        before = check->findChild<QLabel*>(QStringLiteral("CheckSummary"))->text();
        check->findChild<QPushButton*>(QStringLiteral("MakeRemoteAgree"))->click();
    });
    driver.then([&](QWidget* w) { // written, read back where it now answers, checked again
        auto* check = qobject_cast<CheckLinkDialog*>(w);
        if (check) after = check->findChild<QLabel*>(QStringLiteral("CheckSummary"))->text();
        else if (auto* label = w->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            after = label->text();
        w->close();
    });
    window.findChild<QAction*>(QStringLiteral("checkLink"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() == 4; }, 30000))
        << labelText(window, "ErrMsg1").toStdString() << sim.errorOutput();
    EXPECT_TRUE(before.contains("The link cannot work")) << before.toStdString();
    EXPECT_TRUE(after.contains("B: the remote, target 7 (system 1)")) << after.toStdString();
    EXPECT_TRUE(after.contains("The link can work")) << after.toStdString();
    // The configuration on screen is still the local modem's; the remote's old one is kept.
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("SysCode_0"))->text(), "1");
    window.form().exchanges().setLink(nullptr);
    line.close();
}
