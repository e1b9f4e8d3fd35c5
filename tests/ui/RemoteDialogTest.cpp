// The remote address dialog's wiring: Read in remote mode opens it; its fields, keys and
// mouse moves reach the form; a refused OK empties and focuses the field while the main
// window's status line says why; an accepted OK sends the remote frame.
#include "FakeSerialLink.h"
#include "ModalDriver.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace telim;

// PrintTo sits in Qt's namespace so that googletest finds it by argument-dependent lookup for
// QString and prints a failed comparison as quoted text rather than raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The order fixes the indices of Fields::edit: index 0 is the system code, 1 the digipeater, 2 the
// target address, and 3 is R_PwSavOff; the tests rely on these indices.
const char* const kFieldNames[] = {"R_System", "R_Digi", "R_Target", "R_PwSavOff"};

class RemoteDialogTest : public ::testing::Test {
protected:
    // Order matters: the fake link is set before load, and remote mode is chosen before TurnOnOff,
    // so switching on only opens the port and Read becomes enabled without any exchange.
    void SetUp() override {
        window.form().exchanges().setLink(&line);
        window.load();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Remote mode: switching on only opens the port.
        window.findChild<QAction*>(QStringLiteral("remoto"))->trigger();
        QTest::mouseClick(button("TurnOnOff"), Qt::LeftButton);
        ASSERT_TRUE(button("ReadData")->isEnabled());
    }
    // Detaches the fake link from the form's exchanges before the fixture's members are destroyed.
    void TearDown() override { window.form().exchanges().setLink(nullptr); }

    QPushButton* button(const char* name) {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QString mainLabel(const char* name) {
        auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }

    /// Clicks Read; `step` handles the dialog.
    void readWith(ModalDriver::Step step) {
        // The driver runs the step on the next modal dialog; handled() == 1 shows that the Read
        // click opened exactly one dialog and the step ran on it.
        ModalDriver driver;
        driver.then(std::move(step));
        QTest::mouseClick(button("ReadData"), Qt::LeftButton);
        EXPECT_EQ(driver.handled(), 1);
    }

    // Declared before window, so it is destroyed after the window that points to it.
    FakeSerialLink line;
    MainWindow window;
};

struct Fields {
    std::array<QLineEdit*, 4> edit{};
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    // The tests assert this before touching any pointer, so a renamed widget fails the test
    // instead of crashing it.
    bool complete() const {
        for (auto* e : edit)
            if (!e) return false;
        return ok && cancel;
    }
};

Fields fieldsOf(QWidget* dialog) {
    Fields f;
    for (std::size_t i = 0; i < 4; ++i)
        f.edit[i] = dialog->findChild<QLineEdit*>(QString::fromLatin1(kFieldNames[i]));
    f.ok = dialog->findChild<QPushButton*>(QStringLiteral("RemoteOk"));
    f.cancel = dialog->findChild<QPushButton*>(QStringLiteral("RemoteCancel"));
    return f;
}

bool focusedSoon(QWidget* w) {
    // Focus can arrive through queued events after a click or key, so this polls for up to 2000 ms
    // rather than checking once.
    return QTest::qWaitFor([w] { return w->hasFocus(); }, 2000);
}

} // namespace

TEST_F(RemoteDialogTest, ARefusedOkEmptiesAndFocusesTheFieldAndAnAcceptedOneSendsTheFrame) {
    QString title, loadHelp, refusal, targetAfterRefusal, targetName, targetHelp;
    bool targetFocused = false, openAfterRefusal = false;
    readWith([&](QWidget* dialog) {
        title = dialog->windowTitle();
        loadHelp = mainLabel("Info1");
        Fields f = fieldsOf(dialog);
        ASSERT_TRUE(f.complete());
        targetName = f.edit[2]->accessibleName();
        targetHelp = f.edit[2]->accessibleDescription();
        // The digipeater field stays empty. The target 255 is then refused, because the rule
        // allows 1 to 254 even though the field's own help says 1 to 255.
        QTest::keyClicks(f.edit[0], "10");
        QTest::keyClicks(f.edit[2], "255");
        QTest::keyClicks(f.edit[3], "0");
        QTest::mouseClick(f.ok, Qt::LeftButton);
        // These values are read inside the modal step, while the refused dialog is still open.
        openAfterRefusal = dialog->isVisible();
        targetAfterRefusal = f.edit[2]->text();
        targetFocused = focusedSoon(f.edit[2]);
        refusal = mainLabel("ErrMsg1");
        // The refusal emptied the field, so these keys leave exactly "254" and not "255254".
        QTest::keyClicks(f.edit[2], "254");
        QTest::mouseClick(f.ok, Qt::LeftButton);
    });
    EXPECT_EQ(title, "Remote radiomodem address");
    EXPECT_EQ(loadHelp, "Insert: System code, Digipeaters(if used) and Target address");
    EXPECT_EQ(targetName, "Target address");
    EXPECT_EQ(targetHelp, "Insert target address (1 to 255)");
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(targetAfterRefusal, "");
    EXPECT_TRUE(targetFocused);
    EXPECT_EQ(refusal, "Incorrect parameter, allowed value: number from 1 to 254");

    // System 10, no digipeater, target 254, then the 48-byte read command.
    ASSERT_EQ(line.sent().size(), 1u);
    const Bytes& frame = line.sent().front();
    // 52 bytes is a 4-byte address header plus the 48-byte read command: 10 is the system code and
    // 254 is the target, as typed.
    ASSERT_EQ(frame.size(), 52u);
    EXPECT_EQ(frame[0], 10);
    EXPECT_EQ(frame[1], 2);
    EXPECT_EQ(frame[2], 1);
    EXPECT_EQ(frame[3], 254);
    // After the frame is sent, the status line says a read is under way, the help line is cleared,
    // and Read stays disabled.
    EXPECT_EQ(mainLabel("ErrMsg1"), "Wait - Reading in progress");
    EXPECT_EQ(mainLabel("Info1"), "");
    EXPECT_FALSE(button("ReadData")->isEnabled());
}

TEST_F(RemoteDialogTest, KeysMoveBetweenFieldsMouseMovesShowHelpAndCancelSendsNothing) {
    struct Seen {
        QString focused;
        QString help;
    };
    std::vector<Seen> seen;
    // Starts true, so the expectation below only passes if the check actually ran and the dialog
    // was still visible.
    bool enterClosed = true;
    QString digiHelp;
    readWith([&](QWidget* dialog) {
        Fields f = fieldsOf(dialog);
        ASSERT_TRUE(f.complete());
        auto record = [&] {
            QWidget* focus = QApplication::focusWidget();
            seen.push_back({focus ? focus->objectName() : QString(), mainLabel("Info1")});
        };
        auto expectFocus = [&](int i) { return focusedSoon(f.edit[static_cast<std::size_t>(i)]); };
        ASSERT_TRUE(expectFocus(0));
        QTest::keyClicks(f.edit[0], "12");
        QTest::keyClick(f.edit[0], Qt::Key_Return); // to the next field, never the default button
        enterClosed = !dialog->isVisible();
        ASSERT_TRUE(expectFocus(1));
        record();
        QTest::keyClick(f.edit[1], Qt::Key_Down); // empty: the caret is at the end
        ASSERT_TRUE(expectFocus(2));
        QTest::keyClicks(f.edit[2], "7");
        // Typing "7" left the caret at the end, so Right moves on to the next field.
        QTest::keyClick(f.edit[2], Qt::Key_Right);
        ASSERT_TRUE(expectFocus(3));
        QTest::keyClick(f.edit[3], Qt::Key_Left);
        ASSERT_TRUE(expectFocus(2));
        // Back in a field, its text is selected; Left first puts the caret after the first
        // character, so it stays; at the start, Up goes on to the previous field.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.edit[2]->selectedText() == "7"; }, 2000));
        QTest::keyClick(f.edit[2], Qt::Key_Left);
        record();
        QTest::keyClick(f.edit[2], Qt::Key_Up);
        ASSERT_TRUE(expectFocus(1));
        record();
        // The pointer moves over the digipeater field.
        const QPointF at(4, 4);
        QMouseEvent move(QEvent::MouseMove, at, f.edit[1]->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.edit[1], &move);
        digiHelp = mainLabel("Info1");
        QTest::mouseClick(f.cancel, Qt::LeftButton);
    });
    EXPECT_FALSE(enterClosed);
    // Three records: after Return (digipeater), after Left inside the target field (focus stays
    // there), and after Up (back to the digipeater).
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].focused, "R_Digi");
    EXPECT_EQ(seen[1].focused, "R_Target");
    EXPECT_EQ(seen[2].focused, "R_Digi");
    EXPECT_EQ(digiHelp, "Insert digipeater address ; leave blank if not used");

    EXPECT_TRUE(line.sent().empty());
    EXPECT_EQ(mainLabel("Info1"), "");
    EXPECT_TRUE(button("ReadData")->isEnabled());
    // A cancelled dialog confirmed nothing: it opens empty again.
    QString systemAgain = QStringLiteral("<not opened>");
    readWith([&](QWidget* dialog) {
        Fields f = fieldsOf(dialog);
        ASSERT_TRUE(f.complete());
        systemAgain = f.edit[0]->text();
        // Escape closes the dialog as a cancel, so nothing is sent.
        QTest::keyClick(f.edit[0], Qt::Key_Escape);
    });
    EXPECT_EQ(systemAgain, "");
    EXPECT_TRUE(line.sent().empty());
}
