// The main window's wiring: user events reach the form, and the render shows what the form
// decided. The rules themselves are tested on the form (tests/forms).
#include "app/MainWindow.h"
#include "FakeSerialLink.h"
#include "ModalDriver.h"
#include "app/HelpBrowser.h"
#include "model/Variants.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace telim;

// Readable failure messages for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Builds the object name a per-channel widget carries: the control's name, an underscore and the
// row number. If ctlName gives "SysCode", row 3 yields "SysCode_3".
QString cell(Ctl c, int r) {
    return QString::fromLatin1(ctlName(c)) + '_' + QString::number(r);
}

// Each test gets its own window, loaded, shown and made active, so that the key and mouse events
// QTest sends reach the focused field.
class MainWindowTest : public ::testing::Test {
protected:
    // load() runs before show(), so the first paint already shows the form's state.
    void SetUp() override {
        window.load();
        window.show();
        // Keyboard focus and key events only go to the active window, so the tests wait for
        // activation. A failed ASSERT here stops the test before its body runs.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Looks the widget up by object name anywhere below the window. A missing widget is recorded
    // as a failure naming it, but null is still returned, so callers that go on to use it must
    // ASSERT or check first.
    template <class T> T* find(const QString& name) {
        T* w = window.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    template <class T> T* find(Ctl c, int r) { return find<T>(cell(c, r)); }
    QAction* action(const char* name) { return find<QAction>(QString::fromLatin1(name)); }
    // The form's own state for one cell, which the widgets are compared against.
    const ControlState& state(Ctl c, int r) { return window.form().row(c, r); }

    /// Gives the field the focus as a click would, and waits for it.
    void focus(QWidget* w) {
        // Focus set with a mouse reason behaves like a click. The window system can deliver the
        // change later, so the helper waits up to two seconds for it.
        w->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->hasFocus(); }, 2000));
    }

    // Built before SetUp and destroyed after each test, so no state carries from one test to the
    // next.
    MainWindow window;
};

} // namespace

TEST_F(MainWindowTest, StartUpShowsTheFormsStateUnderTheFormsNames) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Telim  Configuration Utility"));
    auto* tabs = find<QTabWidget>(QStringLiteral("SSTab1"));
    ASSERT_NE(tabs, nullptr);
    // The tab strip has exactly three pages, in the form's order.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Basic");
    EXPECT_EQ(tabs->tabText(1), "Advanced");
    EXPECT_EQ(tabs->tabText(2), "Link Test");
    auto* steps = find<QTabWidget>(QStringLiteral("LTSSTab2"));
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->tabText(0), "Step 1");
    EXPECT_EQ(steps->tabText(1), "Step 2");

    // Every per-channel control exists and shows its state.
    for (int c = 0; c < kCtlCount; ++c)
        for (int r = 0; r < MainForm::kRows; ++r) {
            const Ctl ctl = static_cast<Ctl>(c);
            QWidget* w = find<QWidget>(ctl, r);
            // find has already recorded the missing widget; skipping it keeps the loop from
            // dereferencing null.
            if (!w) continue;
            const ControlState& s = state(ctl, r);
            EXPECT_EQ(w->isEnabled(), s.enabled) << cell(ctl, r).toStdString();
            // isVisibleTo the parent, not isVisible, so rows on tabs that are not shown are still
            // checked against their own visible flag.
            EXPECT_EQ(w->isVisibleTo(w->parentWidget()), s.visible) << cell(ctl, r).toStdString();
            // What is compared depends on the widget kind. For line edits it is the text and the
            // read-only flag against locked. For check boxes it is the check. For labels,
            // including cycling selectors, it is the text.
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                EXPECT_EQ(e->text().toStdString(), s.text) << cell(ctl, r).toStdString();
                EXPECT_EQ(e->isReadOnly(), s.locked) << cell(ctl, r).toStdString();
            } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
                EXPECT_EQ(b->isChecked(), s.checked) << cell(ctl, r).toStdString();
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                EXPECT_EQ(l->text().toStdString(), s.text) << cell(ctl, r).toStdString();
            }
        }
    // Spot checks of the start-up record: channel 1's receive frequency, row 5's locked transmit
    // field, and row labels counted from 1, so row 5 reads "Channel 6".
    EXPECT_EQ(find<QLineEdit>(Ctl::RxFreq, 0)->text(), "169.406.25");
    EXPECT_TRUE(find<QLineEdit>(Ctl::TxFreq, 5)->isReadOnly());
    EXPECT_EQ(find<QLabel>(Ctl::LabelChan2, 5)->text(), "Channel 6");

    // Column headers with their line breaks kept exactly as the form gives them.
    const struct {
        const char* name;
        const char* text;
    } headers[] = {
        {"Header_SysCode", "System Code"},           {"Header_TimeDtx", "Time\nDTX"},
        {"Header_BaudDte", "Baud R. DTE /\nParity"}, {"Header_DigRepeatT", "Dig. In\nRepet.\nTime"},
        {"Header_RxAddForTx", "Rx Addr for Tx"},     {"Header_PwSavOff", "PwsavOff"}};
    for (const auto& h : headers)
        if (auto* l = find<QLabel>(QString::fromLatin1(h.name))) {
            EXPECT_EQ(l->text(), h.text);
        }

    // With no modem switched on, Read stays disabled and the power button offers "Turn ON".
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("ReadData"))->isEnabled());
    EXPECT_EQ(find<QPushButton>(QStringLiteral("TurnOnOff2"))->text(), "Turn ON");
    EXPECT_FALSE(find<QWidget>(QStringLiteral("ErrMsg1"))->isVisible());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("PassOption"))->isVisible());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("ChBlanked"))->isVisible()); // six usable rows

    // Menus: captions as the form has them (accelerators kept, no shortcut text added).
    EXPECT_EQ(action("file")->text(), "&File");
    // Captions keep their ampersand accelerators as plain QAction text.
    EXPECT_EQ(action("saveas")->text(), "Save &As");
    EXPECT_EQ(action("italiano")->text(), "&Index   F1");
    // The F1 in the Index caption is only text: no shortcut is bound to the action.
    EXPECT_TRUE(action("italiano")->shortcut().isEmpty());
    EXPECT_FALSE(action("save")->isEnabled());
    EXPECT_TRUE(action("locale")->isChecked());
    EXPECT_TRUE(action("khz12_5")->isChecked());
    EXPECT_TRUE(action("banda_uno")->isChecked());
    // Sub-band captions and the heading come from the model's tables, so the menu and the model
    // cannot drift apart.
    EXPECT_EQ(action("banda_nove")->text().toStdString(), subBandInfo(9)->caption);
    // The sub-band 15 entry and the kt433 item exist but stay hidden in the start-up state.
    EXPECT_FALSE(action("banda_quindici")->isVisible());
    EXPECT_EQ(action("titolo")->text().toStdString(), kSubBandHeading);
    EXPECT_FALSE(action("kt433")->isVisible());
    for (QAction* a : window.menuBar()->actions()) // "Edit" is a pop-up only
        EXPECT_NE(a->text(), "Edit");
}

TEST_F(MainWindowTest, TypingAndLeavingAFieldReachTheFormAndItsRepairsShow) {
    auto* sysCode = find<QLineEdit>(Ctl::SysCode, 0);
    focus(sysCode);
    sysCode->selectAll();
    // The form repairs the value as the keys arrive: typing 129 over the whole field leaves 63,
    // and the widget shows that repair at once.
    QTest::keyClicks(sysCode, "129");
    EXPECT_EQ(state(Ctl::SysCode, 0).text, "63");
    EXPECT_EQ(sysCode->text(), "63");

    // A blank clears the field when the key comes up.
    QTest::keyClicks(sysCode, " ");
    // The blank typed after 63 leaves the field empty rather than holding a space.
    EXPECT_EQ(sysCode->text(), "");

    // The power-save field lives on the Advanced page, which must be shown before the field can
    // take focus.
    window.showTab(1);
    auto* off = find<QLineEdit>(Ctl::PwSavOff, 2);
    focus(off);
    off->selectAll();
    QTest::keyClicks(off, "300");
    // Leaving with Tab runs the check on exit: 300 is over the limit, so the field becomes 240.
    QTest::keyClick(off, Qt::Key_Tab);
    // Repaired, with its message, and the focus back on the field.
    EXPECT_EQ(off->text(), "240");
    // The focus is handed back after the Tab has moved it, so the test waits rather than checks at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([off] { return off->hasFocus(); }, 2000));
    auto* status = find<QLabel>(QStringLiteral("ErrMsg2"));
    ASSERT_TRUE(QTest::qWaitFor([status] { return status->isVisible(); }, 2000));
    EXPECT_EQ(status->text(), "Maximum allowed value: 240");
    // Clicking the status label clears it.
    QTest::mouseClick(status, Qt::LeftButton);
    // Clicking the status label hides it and also clears the caption in the form, not just in the
    // widget.
    EXPECT_FALSE(status->isVisible());
    EXPECT_TRUE(window.form().item("ErrMsg2").caption.empty());
}

TEST_F(MainWindowTest, ACheckBoxShowsWhatTheFormDecidesNotItsOwnToggle) {
    auto* broad = find<QCheckBox>(Ctl::Broad, 0);
    auto* ack = find<QCheckBox>(Ctl::Ack, 0);
    // In the start-up record Broad is set and Ack is disabled. Clearing Broad through the form
    // enables Ack.
    ASSERT_TRUE(broad->isChecked()); // the start-up record broadcasts
    EXPECT_FALSE(ack->isEnabled());
    QTest::mouseClick(broad, Qt::LeftButton);
    EXPECT_FALSE(state(Ctl::Broad, 0).checked);
    EXPECT_FALSE(broad->isChecked());
    EXPECT_TRUE(ack->isEnabled());

    // In sub-band 9 neighbouring channels cannot be active together: the form undoes the
    // click and the box stays clear.
    window.form().channels().setCurrentSubBand(9);
    auto* active2 = find<QCheckBox>(Ctl::ChAttivo, 2);
    auto* active3 = find<QCheckBox>(Ctl::ChAttivo, 3);
    // Row 2 is accepted, but row 3 neighbours it, so the form refuses row 3. The box shows the
    // form's refusal, not Qt's own toggle.
    QTest::mouseClick(active2, Qt::LeftButton);
    QTest::mouseClick(active3, Qt::LeftButton);
    EXPECT_TRUE(active2->isChecked());
    EXPECT_FALSE(active3->isChecked());
    // The ChAttivo2 box of row 2 follows the same active state as row 2's ChAttivo.
    EXPECT_TRUE(find<QCheckBox>(Ctl::ChAttivo2, 2)->isChecked());
    // One active channel: the other rows' fields are hidden, their labels stay.
    EXPECT_TRUE(find<QWidget>(Ctl::SysCode, 2)->isVisible());
    EXPECT_FALSE(find<QWidget>(Ctl::SysCode, 0)->isVisible());
    EXPECT_TRUE(find<QWidget>(Ctl::LabelChan, 0)->isVisible());

    // A cycling selector is a label: a click steps it.
    auto* parity = find<QLabel>(Ctl::ParityLabel, 2);
    // From its start-up value, one click steps the parity selector to "E".
    QTest::mouseClick(parity, Qt::LeftButton);
    EXPECT_EQ(parity->text(), "E");
}

TEST_F(MainWindowTest, TheKeyPreviewMovesTheFocusAsTheFormAsks) {
    auto* sys0 = find<QLineEdit>(Ctl::SysCode, 0);
    auto* sys5 = find<QLineEdit>(Ctl::SysCode, 5);
    focus(sys0);
    // Up from the first row wraps to the last row of the same column.
    QTest::keyClick(sys0, Qt::Key_Up); // wraps to the last channel
    ASSERT_TRUE(QTest::qWaitFor([sys5] { return sys5->hasFocus(); }, 2000));
    QTest::keyClick(sys5, Qt::Key_Return); // acts as Tab
    auto* rx5 = find<QLineEdit>(Ctl::RxFreq, 5);
    ASSERT_TRUE(QTest::qWaitFor([rx5] { return rx5->hasFocus(); }, 2000));
    // F5 and F6 step the read-only frequency field; from the top channel F6 wraps round.
    QTest::keyClick(rx5, Qt::Key_F5);
    // After the two F6 presses the field is back to the frequency row 0 shows at start-up, which
    // is the wrap the comment above describes.
    EXPECT_EQ(rx5->text(), "169.456.25");
    QTest::keyClick(rx5, Qt::Key_F6);
    QTest::keyClick(rx5, Qt::Key_F6);
    EXPECT_EQ(rx5->text(), "169.406.25");
    // Left at the start of the text goes back a field.
    rx5->setCursorPosition(0);
    // With the cursor at position 0, Left moves the focus back to the field that Return had moved
    // it from.
    QTest::keyClick(rx5, Qt::Key_Left);
    ASSERT_TRUE(QTest::qWaitFor([sys5] { return sys5->hasFocus(); }, 2000));
}

TEST_F(MainWindowTest, RightClickOnAChannelLabelOpensTheEditPopup) {
    auto* label = find<QLabel>(Ctl::LabelChan2, 3);
    // The label clicked is on the Advanced page, so that page is shown first.
    window.showTab(1);
    // Press and release are sent separately, as a real right click delivers them.
    QTest::mousePress(label, Qt::RightButton);
    QTest::mouseRelease(label, Qt::RightButton);
    // The window keeps one edit pop-up, so the same QMenu is watched for visibility in every test.
    QMenu* popup = window.editMenu();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 2000));
    // The form records which row the pop-up belongs to, here the row of the label clicked.
    EXPECT_EQ(window.form().channels().popupChannel(), 3);
    // Paste stays disabled until something is copied. After Copy both Paste and Paste to All are
    // enabled.
    EXPECT_FALSE(action("paste")->isEnabled());
    action("copy")->trigger();
    popup->close();
    EXPECT_TRUE(action("paste")->isEnabled());
    EXPECT_TRUE(action("paste_to_all")->isEnabled());
    // A left click opens nothing.
    QTest::mouseClick(find<QLabel>(Ctl::LabelChan2, 1), Qt::LeftButton);
    // The recorded row stays 3, showing that the left click opened no pop-up for row 1.
    EXPECT_EQ(window.form().channels().popupChannel(), 3);
}

TEST_F(MainWindowTest, TheMenuKeyOrShiftF10OpensTheEditPopupOfTheFocusedRow) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Ctl ctl;
        int row;
    } cases[] = {
        {Qt::Key_Menu, Qt::NoModifier, Ctl::SysCode, 2},
        {Qt::Key_F10, Qt::ShiftModifier, Ctl::TimeDtx, 4},
    };
    QMenu* popup = window.editMenu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto* field = find<QLineEdit>(c.ctl, c.row);
        // Focus is set with a Tab reason, as keyboard use would set it, since both keys are
        // keyboard ways to reach the pop-up.
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 2000));
        QTest::keyClick(field, c.key, c.modifiers);
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 2000));
        EXPECT_EQ(window.form().channels().popupChannel(), c.row);
        // Beside the field, not wherever the pointer happens to be.
        EXPECT_LT((popup->pos() - field->mapToGlobal(QPoint(0, field->height()))).manhattanLength(),
                  field->height());
        popup->close();
        // Closing the pop-up gives the focus back to the field, so the next case starts from a
        // settled window.
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 2000));
    }
    // Shift+F10 on a button is not about a channel: no pop-up.
    auto* button = find<QWidget>(QStringLiteral("LoadDef"));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_F10, Qt::ShiftModifier);
    // Waiting for something not to appear has no condition to poll, so a short fixed wait gives
    // the pop-up time to show if it wrongly would.
    QTest::qWait(50);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(MainWindowTest, MenuChoicesRenderTheirChecksAndTheCoveringFrame) {
    // At 25 kHz only three channels are usable, and the ChBlanked frame covers the rows from the
    // fourth on.
    action("khz25")->trigger();
    EXPECT_TRUE(action("khz25")->isChecked());
    EXPECT_FALSE(action("khz12_5")->isChecked());
    ASSERT_EQ(window.form().channels().usableChannels(), 3);
    auto* frame = find<QFrame>(QStringLiteral("ChBlanked"));
    ASSERT_TRUE(frame->isVisible());
    QWidget* row2 = find<QWidget>(Ctl::SysCode, 2);
    QWidget* row3 = find<QWidget>(Ctl::SysCode, 3);
    // Compares geometries given in each widget's parent coordinates, so the result holds only
    // while the frame and the fields share a parent.
    const auto covered = [frame](QWidget* w) {
        return frame->geometry().contains(w->geometry().center());
    };
    // The frame is placed by layout, so the test waits until row 3 falls under it. Row 2, the last
    // usable row, must stay uncovered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return covered(row3); }, 2000));
    EXPECT_FALSE(covered(row2));
    // The rows under the frame keep their state.
    EXPECT_EQ(find<QLineEdit>(Ctl::SysCode, 4)->text().toStdString(), state(Ctl::SysCode, 4).text);

    // A checked item the form leaves checked stays checked, whatever QAction did on its own.
    action("kt169")->trigger();
    EXPECT_TRUE(action("kt169")->isChecked());
    // Going back to 12.5 kHz makes all six rows usable again, so the frame is hidden.
    action("khz12_5")->trigger();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(MainWindowTest, ButtonsAndTimersReachTheFormAndTheRenderShowsTheBlink) {
    // A button: Load Default puts back what was typed over.
    auto* sys = find<QLineEdit>(Ctl::SysCode, 0);
    focus(sys);
    sys->selectAll();
    QTest::keyClicks(sys, "77");
    QTest::mouseClick(find<QPushButton>(QStringLiteral("LoadDef")), Qt::LeftButton);
    // Load Default replaces the typed 77 with the default value 1.
    EXPECT_EQ(sys->text(), "1");

    // Turn ON: the configuration-mode wait runs on Timer3; the power buttons blink green
    // until the modem acknowledges, then read "Turn OFF" with Read and Write usable.
    FakeSerialLink modem;
    int frames = 0;
    // The fake modem answers nothing until the sixth frame, which gets a two-byte reply. The
    // turn-on therefore waits through several frames, long enough to see the blink.
    modem.respond = [&frames](const Bytes&) { return ++frames == 6 ? Bytes{0x06, 0x00} : Bytes{}; };
    window.form().exchanges().setLink(&modem);
    auto* power = find<QPushButton>(QStringLiteral("TurnOnOff2"));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("TurnOnOff")), Qt::LeftButton);
    // The exact green the power button blinks with. The check compares the palette's Button colour
    // with it.
    const QColor green(0, 255, 17);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return power->palette().color(QPalette::Button) == green; }, 5000));
    EXPECT_EQ(power->text(), "Wait");
    auto* read = find<QPushButton>(QStringLiteral("ReadData"));
    // The long timeout covers the wait for the sixth frame, after which Read becomes usable and
    // the blink stops.
    ASSERT_TRUE(QTest::qWaitFor([read] { return read->isEnabled(); }, 8000));
    EXPECT_EQ(power->text(), "Turn OFF");
    EXPECT_NE(power->palette().color(QPalette::Button), green);
    // The fake is a local, so it is detached before it goes out of scope.
    window.form().exchanges().setLink(nullptr);
}

TEST_F(MainWindowTest, TabsReachTheFormAndItsTabsAreRendered) {
    auto* tabs = find<QTabWidget>(QStringLiteral("SSTab1"));
    auto* steps = find<QTabWidget>(QStringLiteral("LTSSTab2"));
    // Hovering over a field fills Info1 with that field's help text, the one the form has for the
    // receive frequency.
    QTest::mouseMove(find<QLineEdit>(Ctl::RxFreq, 0));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !window.form().item("Info1").caption.empty(); }, 2000));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Info1"))->text(),
              "Set receive frequency   (F5 to decrement  F6 to increment)");

    QTabBar* bar = tabs->tabBar();
    // The click goes to tab 2's centre on the bar, so the form sees a real tab change rather than
    // a call from code.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(window.form().screen().tab(), 2);
    EXPECT_TRUE(find<QLabel>(QStringLiteral("Info1"))->text().isEmpty()); // press clears the help
    // Changing the inner strip from code reaches the form as its link-test step.
    steps->setCurrentIndex(1);
    EXPECT_EQ(window.form().screen().ltTab(), 1);
    // Back on "Basic", the release returns the link test to "Step 1".
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(window.form().screen().tab(), 0);
    // The release on Basic returns the inner strip to Step 1, as the form asks.
    EXPECT_EQ(steps->currentIndex(), 0);
}

TEST_F(MainWindowTest, TheCodeDialogIsMaskedAndItsCodeReachesTheForm) {
    window.form()
        .exchanges()
        .enableReadWriteButtons(); // the dialog opens only while Read/Write are usable
    // render() makes the widgets show the enabled Read/Write state before the key is sent.
    window.render();
    auto* sys = find<QLineEdit>(Ctl::SysCode, 1);
    focus(sys);
    // As used here, each handler given to then gets the next modal widget to open, and handled()
    // reports how many ran.
    ModalDriver driver;
    bool masked = false;
    QString title;
    driver.then([&](QWidget* dialog) {
        title = dialog->windowTitle();
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
        ASSERT_NE(text, nullptr);
        masked = text->echoMode() == QLineEdit::Password;
        QTest::keyClicks(text, QString::fromStdString(window.form().settings().codes.power));
        QTest::keyClick(text, Qt::Key_Return);
    });
    // Shift+Alt+J in a channel field asks the form for the code dialog, which then runs modally
    // under the driver.
    QTest::keyClick(sys, Qt::Key_J, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_EQ(title, "Password");
    EXPECT_TRUE(masked);
    // Entering the power code sets the variant code. That shows the PassOption button and unlocks
    // the receive frequency fields.
    EXPECT_EQ(window.form().channels().variantCode(), window.form().settings().codes.power);
    EXPECT_TRUE(find<QWidget>(QStringLiteral("PassOption"))->isVisible());
    EXPECT_FALSE(find<QLineEdit>(Ctl::RxFreq, 0)->isReadOnly());
}

TEST_F(MainWindowTest, SaveAsAsksTheFormsOverwriteQuestionNotTheDialogs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plan.qcf"));
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old\r\n");
    }
    ModalDriver driver;
    QString filter;
    bool confirms = true;
    QString question, questionTitle;
    bool noIsDefault = false;
    driver.then([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        filter = dialog->nameFilters().join(';');
        // The dialog's own overwrite prompt must be off, so the only question asked is the form's.
        confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        // Typed into the name box (selectFile leaves a focused box alone).
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        // Accepted as if OK had been pressed, with the name typed in the box.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    driver.then([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        question = box->text();
        questionTitle = box->windowTitle();
        // No is the default answer, so Enter alone does not overwrite. The test then answers Yes.
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        box->button(QMessageBox::Yes)->click();
    });
    action("saveas")->trigger();
    EXPECT_EQ(driver.handled(), 2);
    EXPECT_EQ(filter, "Configuration files (*.qcf)");
    EXPECT_FALSE(confirms);
    EXPECT_EQ(question, "File Already Existing, OVERWRITE ?");
    EXPECT_EQ(questionTitle, "File Overwrite");
    EXPECT_TRUE(noIsDefault);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The overwrite took place: the file now starts with the configuration header instead of the
    // old text.
    EXPECT_TRUE(saved.readAll().startsWith("qCfFoRmAt01"));
    // After saving, the title names the active file and Save becomes usable.
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral("Active file: plan.qcf")));
    EXPECT_TRUE(action("save")->isEnabled());
}

TEST_F(MainWindowTest, F1OpensTheShippedGuideAtTheTopicOfTheFocusedControl) {
    QWidget* sys = find<QWidget>(Ctl::SysCode, 0);
    focus(sys);
    // F1 opens the guide at the topic of the field that has focus, here the system code field's
    // anchor in edit.html.
    QTest::keyClick(sys, Qt::Key_F1);
    auto* help = window.findChild<HelpBrowser*>(QStringLiteral("HelpBrowser"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->source().fileName(), "edit.html");
    EXPECT_EQ(help->source().fragment(), "field-syscode");
    // The Help menu's index opens the contents.
    action("italiano")->trigger();
    auto* text = help->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Telim Configuration Utility")));
    // Every page the contents link to is shipped.
    QFile index(QStringLiteral(":/help/index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    // Captures href values that contain no '#', ':' or quote, so only relative page links are
    // checked; anchors and addresses with a scheme are skipped.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)\""));
    int links = 0;
    // The loop's increment counts each match, so links ends as the number of pages checked.
    for (auto it = href.globalMatch(html); it.hasNext(); ++links) {
        const QString page = it.next().captured(1);
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/") + page)) << page.toStdString();
    }
    // At least four links are required, so an empty or unreadable index cannot pass.
    EXPECT_GE(links, 4);
}

TEST(MainWindowLayout, TheWindowKeepsItsSizeWhicheverTabItOpensOn) {
    // Pages not shown at start must be laid out with their texts, or choosing them
    // later makes the window jump.
    for (int start = 0; start < 3; ++start) {
        MainWindow window;
        window.load();
        // The start tab is chosen before show(), so the window opens on it.
        window.showTab(start);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QSize opened = window.size();
        for (int tab = 0; tab < 3; ++tab) {
            window.showTab(tab);
            // Layout changes arrive as events, so they are processed before the size is compared.
            QCoreApplication::processEvents();
            EXPECT_EQ(window.size(), opened) << "opened on " << start << ", then tab " << tab;
        }
    }
}

TEST_F(MainWindowTest, OpeningAFileOfAnUnsupportedSubBandSaysSoInTheStatusLineToo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("band-15.qcf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The header text, 264 filler bytes and a CRLF make a file the form rejects for its band,
        // as the expected messages show.
        file.write("qCfFoRmAt153" + QByteArray(264, 'Z') + "\r\n");
    }
    ModalDriver driver;
    QString box;
    driver.then([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    driver.then([&](QWidget* w) {
        auto* message = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(message, nullptr);
        box = message->text();
        message->button(QMessageBox::Ok)->click();
    });
    // Open runs the file dialog and then the form's message box, each answered by the driver in
    // turn.
    action("open")->trigger();
    EXPECT_EQ(driver.handled(), 2);
    EXPECT_EQ(box, "Band not supported");
    // The double space is part of the text the form writes to the status line.
    const QString status = QStringLiteral("Error: band is  15; not supported in this version");
    EXPECT_EQ(find<QLabel>(QStringLiteral("ErrMsg1"))->text(), status);
    // The status label shows exactly the caption the form holds for ErrMsg1.
    EXPECT_EQ(window.form().item(Item::ErrMsg1).caption, status.toStdString());
}
