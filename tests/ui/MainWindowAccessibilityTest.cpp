// What a screen reader gets from the main window: per-channel controls named by column and
// channel, the help line's text as each control's description, buttons by their captions,
// the help and status lines by what they show; Alt+letter clicks a button.
#include "app/MainWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace telim;

// Putting PrintTo in the same namespace as QString lets googletest find it by argument-dependent
// lookup, so a failing QString comparison prints the quoted text instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

class MainWindowAccessibilityTest : public ::testing::Test {
protected:
    // The window must be shown and active before any test runs, because the focus, key and mouse
    // steps below only reach widgets of an active window; the ASSERT stops the test if activation
    // never happens.
    void SetUp() override {
        window.load();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Looks a child up by object name and returns null when there is none, which is why each test
    // asserts non-null before using the result.
    QWidget* widget(const char* name) {
        return window.findChild<QWidget*>(QString::fromLatin1(name));
    }
    // An absent label gives an empty string, so a missing help line fails the non-empty check
    // below rather than crashing.
    QString infoText(const char* name) {
        auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    MainWindow window;
};

} // namespace

TEST_F(MainWindowAccessibilityTest,
       ChannelControlsAreNamedByColumnAndChannelAndDescribedByTheirHelp) {
    // Object names end in a zero-based channel index while accessible names count from one:
    // "TimeDtx_2" is read as "Channel 3".
    const struct {
        const char* widget;
        const char* name;
        const char* infoLine; // where the pointer over it shows its help
    } cases[] = {
        {"SysCode_0", "System Code, Channel 1", "Info1"},
        {"TimeDtx_2", "Time DTX, Channel 3", "Info1"},
        {"BaudDte_0", "Baud R. DTE, Channel 1", "Info1"},
        {"ParityLabel_0", "Parity, Channel 1", "Info1"},
        {"DigRepeatT_4", "Dig. In Repet. Time, Channel 5", "Info1"},
        {"Lbt_1", "LBT, Channel 2", "Info1"},
        {"ChAttivo2_5", "Active, Channel 6", "Info2"},
        {"PwSavOff_1", "PwsavOff, Channel 2", "Info2"},
        {"RxAddForTx_3", "Rx Addr for Tx, Channel 4", "Info2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widget);
        QWidget* w = widget(c.widget);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->accessibleName(), c.name);
        // (2, 2) is a point inside the widget; the mouse move is what makes the window fill the
        // help line for it.
        const QPointF at(2, 2);
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        // Without this check an empty help line and an empty description would still compare equal
        // and pass.
        EXPECT_FALSE(infoText(c.infoLine).isEmpty());
        EXPECT_EQ(w->accessibleDescription(), infoText(c.infoLine));
    }
}

TEST_F(MainWindowAccessibilityTest, ButtonsAndLinesFollowWhatTheyShow) {
    QWidget* power = widget("TurnOnOff");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->accessibleName(), "Turn ON");
    EXPECT_EQ(power->accessibleDescription(),
              "Turn ON the radio modem and put it in configuration mode");
    // Triggering the action named remoto changes the power button's description, so the
    // description must track the window's state rather than be fixed when the window is built.
    window.findChild<QAction*>(QStringLiteral("remoto"))->trigger();
    EXPECT_EQ(power->accessibleDescription(), "Turn ON the radio modem");
    EXPECT_EQ(widget("LoadDef2")->accessibleDescription(), "Load default values in all channels");

    // The message is set on the model and only reaches the widgets through render().
    window.form().screen().setErrMsg1("Incorrect parameter");
    window.render();
    QWidget* status = widget("ErrMsg1");
    EXPECT_EQ(status->accessibleName(), "Incorrect parameter");
    EXPECT_EQ(status->accessibleDescription(), "Status message");
    // A notification: what a screen reader speaks when it is reported as showing.
    QAccessibleInterface* statusAcc = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(statusAcc, nullptr);
    EXPECT_EQ(statusAcc->role(), QAccessible::Notification);
    EXPECT_EQ(statusAcc->text(QAccessible::Name), "Incorrect parameter");
    EXPECT_EQ(widget("Info2")->accessibleDescription(), "Help");
}

TEST_F(MainWindowAccessibilityTest, ANewStatusMessageIsAnnounced) {
    // The spy counts each emission; the steps below trace it: a new text gives 1, an unchanged
    // render stays at 1, clearing stays at 1, and a different text gives 2.
    QSignalSpy announced(&window, &MainWindow::statusAnnounced);
    window.form().screen().setErrMsg1("Frequency input error");
    window.render();
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toString(), "Frequency input error");
    window.render(); // nothing new: no second announcement
    EXPECT_EQ(announced.count(), 1);
    window.form().messageLabelClick(Item::ErrMsg1); // cleared: nothing to announce
    window.render();
    EXPECT_EQ(announced.count(), 1);
    window.form().screen().setErrMsg1("Frequency above upper limit");
    window.render();
    EXPECT_EQ(announced.count(), 2);
}

TEST_F(MainWindowAccessibilityTest, AltAndALetterClicksTheButtonOfTheShownPage) {
    // Alt+L must reach the button even while the keyboard focus is in a line edit; the field
    // starts at its default, "77" replaces it, and Load Default restores "1" in both the widget
    // and the form row.
    auto* sys = window.findChild<QLineEdit*>(QStringLiteral("SysCode_0"));
    ASSERT_NE(sys, nullptr);
    sys->setFocus(Qt::MouseFocusReason);
    // Setting focus can take effect later, so the test polls for up to two seconds instead of
    // checking at once.
    ASSERT_TRUE(QTest::qWaitFor([sys] { return sys->hasFocus(); }, 2000));
    sys->selectAll();
    QTest::keyClicks(sys, "77");
    QTest::keyClick(sys, Qt::Key_L, Qt::AltModifier); // Load Default
    EXPECT_EQ(sys->text(), "1");
    EXPECT_EQ(sys->text().toStdString(), window.form().row(Ctl::SysCode, 0).text);
}

TEST_F(MainWindowAccessibilityTest, SelectorsAreReachedByTabSteppedByKeysAndReadAsSpinBoxes) {
    auto* baud = window.findChild<QLineEdit*>(QStringLiteral("BaudDte_1"));
    QWidget* parity = widget("ParityLabel_1");
    ASSERT_NE(baud, nullptr);
    ASSERT_NE(parity, nullptr);
    baud->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([baud] { return baud->hasFocus(); }, 2000));
    // A single Tab from the baud field has to land on the parity selector, so the selector must be
    // in the tab chain right after it.
    QTest::keyClick(baud, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([parity] { return parity->hasFocus(); }, 2000));

    QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(parity);
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->role(), QAccessible::SpinBox);
    EXPECT_EQ(acc->text(QAccessible::Name), "Parity, Channel 2");
    ASSERT_NE(acc->textInterface(), nullptr);
    ASSERT_NE(acc->valueInterface(), nullptr);
    // A maximum of 2 means three values, indexed 0 to 2 in the order "NEO" used below.
    EXPECT_EQ(acc->valueInterface()->maximumValue().toInt(), 2);
    const auto shown = [&] { return acc->textInterface()->text(0, -1); };
    const auto inForm = [&] {
        return QString::fromStdString(window.form().row(Ctl::ParityLabel, 1).text);
    };

    // Space and Up move on like a click, Down back; the form, the label and what a screen
    // reader reads agree, and the focus stays.
    const struct {
        Qt::Key key;
        const char* after;
    } steps[] = {{Qt::Key_Space, "E"},
                 {Qt::Key_Up, "O"},
                 {Qt::Key_Up, "N"},
                 {Qt::Key_Down, "O"},
                 {Qt::Key_Down, "E"}};
    ASSERT_EQ(shown(), "N");
    // Traced by index: Space N(0)→E(1), Up →O(2), Up wraps to N(0), Down wraps back to O(2), Down
    // →E(1).
    for (const auto& step : steps) {
        SCOPED_TRACE(step.after);
        QTest::keyClick(parity, step.key);
        EXPECT_EQ(shown(), step.after);
        EXPECT_EQ(inForm(), step.after);
        EXPECT_EQ(acc->valueInterface()->currentValue().toInt(),
                  QStringLiteral("NEO").indexOf(QLatin1String(step.after)));
    }
    EXPECT_TRUE(parity->hasFocus());

    // The accessible Press action and setting the value do the same.
    ASSERT_NE(acc->actionInterface(), nullptr);
    // Starting from "E" after the last step, Press advances to "O" just as Space did, and setting
    // value 0 selects "N".
    acc->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(inForm(), "O");
    acc->valueInterface()->setCurrentValue(0);
    EXPECT_EQ(inForm(), "N");

    // A click does not take the focus from the field being edited.
    auto* power = widget("PowerSel_1");
    ASSERT_NE(power, nullptr);
    baud->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([baud] { return baud->hasFocus(); }, 2000));
    const std::string powerBefore = window.form().row(Ctl::PowerSel, 1).text;
    // The click has to change the power selector's value while the keyboard focus stays on the
    // baud field.
    QTest::mouseClick(power, Qt::LeftButton);
    EXPECT_NE(window.form().row(Ctl::PowerSel, 1).text, powerBefore);
    EXPECT_TRUE(baud->hasFocus());
}
