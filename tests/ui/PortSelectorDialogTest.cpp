// The port selector's wiring: opened from the menu, it lists the sixteen ports with their
// devices and the current one selected; OK hands the choice to the form, Cancel nothing.
#include "FakeSerialLink.h"
#include "ModalDriver.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace telim;

namespace {

class PortSelectorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setPortDevices([](int n) {
            return n == 1 ? std::string("/dev/pts/7") : n == 3 ? "/dev/ttyUSB0" : "";
        });
        window.form().setLink(&line);
        window.load();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { window.form().setLink(nullptr); }

    /// Opens the selector from the menu; `step` handles it.
    void openSelector(ModalDriver::Step step) {
        ModalDriver driver;
        driver.then(std::move(step));
        auto* item = window.findChild<QAction*>(QStringLiteral("configport"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_EQ(driver.handled(), 1);
    }

    FakeSerialLink line;
    MainWindow window;
};

struct Listed {
    QString title;
    QStringList ports, devices;
    int selected = -1;
};

Listed readList(QWidget* dialog) {
    Listed out;
    out.title = dialog->windowTitle();
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("List1"));
    if (!list) return out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        out.ports << list->topLevelItem(i)->text(0);
        out.devices << list->topLevelItem(i)->text(1);
    }
    if (!list->selectedItems().isEmpty())
        out.selected = list->indexOfTopLevelItem(list->selectedItems().constFirst());
    return out;
}

void choose(QWidget* dialog, int row, const char* button) {
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("List1"));
    ASSERT_NE(list, nullptr);
    if (row >= 0) list->setCurrentItem(list->topLevelItem(row));
    auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

TEST_F(PortSelectorDialogTest, ListsEveryPortWithItsDeviceAndOkSwitchesToTheChosenOne) {
    window.form().setPortNumber(16);
    ASSERT_TRUE(line.open(16).ok());
    Listed shown;
    openSelector([&](QWidget* dialog) {
        shown = readList(dialog);
        choose(dialog, 2, "SelComOk");
    });
    EXPECT_EQ(shown.title, "Serial Port Selector");
    ASSERT_EQ(shown.ports.size(), 16);
    EXPECT_EQ(shown.ports.front(), "COM 1");
    EXPECT_EQ(shown.ports.back(), "COM 16");
    EXPECT_EQ(shown.devices[0], "/dev/pts/7");
    EXPECT_EQ(shown.devices[2], "/dev/ttyUSB0");
    EXPECT_EQ(shown.devices[1], "(no device)");
    EXPECT_EQ(shown.selected, 15);

    EXPECT_EQ(window.form().portNumber(), 3);
    EXPECT_FALSE(line.isOpen());
    for (const char* power : {"TurnOnOff", "TurnOnOff2"})
        EXPECT_EQ(window.findChild<QPushButton*>(QString::fromLatin1(power))->text(), "Turn ON");
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("ReadData"))->isEnabled());
}

TEST_F(PortSelectorDialogTest, CancelChangesNothingAndTheListIsWholeAgainNextTime) {
    ASSERT_TRUE(line.open(1).ok());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Listed shown;
        openSelector([&](QWidget* dialog) {
            shown = readList(dialog);
            choose(dialog, 5, "SelComCancel");
        });
        EXPECT_EQ(shown.ports.size(), 16);
        EXPECT_EQ(shown.selected, 0);
        EXPECT_EQ(window.form().portNumber(), 1);
        EXPECT_TRUE(line.isOpen());
    }
}

TEST_F(PortSelectorDialogTest, OkNeedsAChosenPort) {
    bool okWithoutChoice = true;
    openSelector([&](QWidget* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("List1"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("SelComOk"));
        ASSERT_TRUE(list && ok);
        list->clearSelection();
        okWithoutChoice = ok->isEnabled();
        choose(dialog, -1, "SelComCancel");
    });
    EXPECT_FALSE(okWithoutChoice);
    EXPECT_EQ(window.form().portNumber(), 1);
}
