// The port selector's wiring: opened from the menu, it lists the sixteen ports with their
// devices and the current one selected; OK hands the choice to the form, Cancel nothing.
// Beside each device it shows what the system tells of it, read from a machine of the
// test's own.
#include "app/PortSelectorDialog.h"
#include "FakeSerialLink.h"
#include "ModalDriver.h"
#include "TempFolder.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdlib.h>
#include <unistd.h>

using namespace telim;

namespace {

// The fixture is a main window with a fake serial link and a port-to-device map. Port 1 is
// /dev/pts/7, port 3 is /dev/ttyUSB0, and every other port has an empty device.
class PortSelectorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The map and the link are both set before load().
        window.setPortDevices([](int n) {
            // The first branch is a std::string, so every branch of the chain yields one.
            return n == 1 ? std::string("/dev/pts/7") : n == 3 ? "/dev/ttyUSB0" : "";
        });
        window.form().exchanges().setLink(&line);
        window.load();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The form stops referring to the fake link before the fixture's members are destroyed.
    void TearDown() override { window.form().exchanges().setLink(nullptr); }

    /// Opens the selector from the menu; `step` handles it.
    void openSelector(ModalDriver::Step step) {
        // trigger returns only after the selector has closed, so exactly one handled dialog can be
        // checked on the next line.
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

// What readList saw: the title, the port and device columns of each row, and the index of the
// first selected row, or -1 when none is selected.
struct Listed {
    QString title;
    QStringList ports, devices;
    int selected = -1;
};

// Without a tree named List1, only the title is filled in.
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

// A row of -1 leaves the current item alone. The button is found by object name and clicked with a
// real mouse click, and a disabled button ignores such a click.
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
    // Port 16 is current and open, so the selector opens with row 15 (rows count from 0) selected.
    window.form().exchanges().setPortNumber(16);
    ASSERT_TRUE(line.open(16).ok());
    Listed shown;
    openSelector([&](QWidget* dialog) {
        shown = readList(dialog);
        // Row 2 is COM 3, so OK should switch the form to port 3.
        choose(dialog, 2, "SelComOk");
    });
    EXPECT_EQ(shown.title, "Serial Port Selector");
    ASSERT_EQ(shown.ports.size(), 16);
    EXPECT_EQ(shown.ports.front(), "COM 1");
    EXPECT_EQ(shown.ports.back(), "COM 16");
    EXPECT_EQ(shown.devices[0], "/dev/pts/7");
    EXPECT_EQ(shown.devices[2], "/dev/ttyUSB0");
    // Port 2's device is empty, which the list shows as "(no device)".
    EXPECT_EQ(shown.devices[1], "(no device)");
    EXPECT_EQ(shown.selected, 15);

    // Switching ports closes the open line; both power buttons go back to "Turn ON", and ReadData
    // is disabled.
    EXPECT_EQ(window.form().exchanges().portNumber(), 3);
    EXPECT_FALSE(line.isOpen());
    for (const char* power : {"TurnOnOff", "TurnOnOff2"})
        EXPECT_EQ(window.findChild<QPushButton*>(QString::fromLatin1(power))->text(), "Turn ON");
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("ReadData"))->isEnabled());
}

TEST_F(PortSelectorDialogTest, CancelChangesNothingAndTheListIsWholeAgainNextTime) {
    ASSERT_TRUE(line.open(1).ok());
    // Two rounds show that Cancel keeps nothing. Row 5, chosen before cancelling, is not kept. The
    // next opening again lists all 16 ports with the current port 1, row 0, selected.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Listed shown;
        openSelector([&](QWidget* dialog) {
            shown = readList(dialog);
            choose(dialog, 5, "SelComCancel");
        });
        EXPECT_EQ(shown.ports.size(), 16);
        EXPECT_EQ(shown.selected, 0);
        EXPECT_EQ(window.form().exchanges().portNumber(), 1);
        EXPECT_TRUE(line.isOpen());
    }
}

TEST_F(PortSelectorDialogTest, OkNeedsAChosenPort) {
    bool okWithoutChoice = true;
    openSelector([&](QWidget* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("List1"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("SelComOk"));
        ASSERT_TRUE(list && ok);
        // With no row selected, OK must be disabled. Cancel then closes the selector, and the port
        // stays 1.
        list->clearSelection();
        okWithoutChoice = ok->isEnabled();
        choose(dialog, -1, "SelComCancel");
    });
    EXPECT_FALSE(okWithoutChoice);
    EXPECT_EQ(window.form().exchanges().portNumber(), 1);
}

// ---- what the selector tells of each port --------------------------------------------------

namespace {

namespace fs = std::filesystem;

/// A machine of its own in a test folder: sysfs with a USB serial adapter (ttyUSB0 behind an
/// FTDI converter, its stable name under dev/serial/by-id), and the braille display daemon
/// installed and running. Its devices are plain files, so they are no serial lines.
class FakeMachine {
public:
    // The fake tree has four roots under the test folder: sys, dev, proc and a single program
    // folder, bin.
    FakeMachine() {
        roots.sys = folder.file("sys");
        roots.dev = folder.file("dev");
        roots.proc = folder.file("proc");
        roots.programFolders = {folder.file("bin")};
        const std::string usb = "sys/devices/usb1/1-2";
        // Each USB attribute is written as its own file with a trailing newline.
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"idVendor", "0403"},
                                          {"idProduct", "6001"},
                                          {"manufacturer", "FTDI"},
                                          {"product", "FT232R USB UART"},
                                          {"serial", "A10KZP5P"}})
            put(usb + "/" + name, std::string(value) + "\n");
        // The uevent file brings the driver's folder into being, so the relative link below
        // resolves.
        put("sys/bus/usb-serial/drivers/ftdi_sio/uevent");
        // The link sits in sys/devices/usb1/1-2/1-2:1.0. Going up four levels reaches sys, so the
        // link resolves to sys/bus/usb-serial/drivers/ftdi_sio.
        link(usb + "/1-2:1.0/driver", "../../../../bus/usb-serial/drivers/ftdi_sio");
        // From sys/class/tty/ttyUSB0, three levels up is sys, so the link leads to the interface
        // folder devices/usb1/1-2/1-2:1.0.
        link("sys/class/tty/ttyUSB0/device", "../../../devices/usb1/1-2/1-2:1.0");
        put("dev/ttyUSB0");
        // From dev/serial/by-id, two levels up is dev, so the stable name resolves to dev/ttyUSB0.
        link("dev/serial/by-id/" + byIdName(), "../../ttyUSB0");
        // An empty program file in bin, plus a process numbered 321 whose comm file names the
        // daemon, make the daemon appear installed and running.
        put("bin/brltty");
        put("proc/321/comm", "brltty\n");
    }
    std::string dev(const std::string& name) const { return roots.dev + "/" + name; }
    static std::string byIdName() { return "usb-FTDI_FT232R_USB_UART_A10KZP5P-if00-port0"; }
    // The closure captures a copy of the roots. The files they point at exist only as long as this
    // machine's folder does.
    PortSelectorDialog::Inventory inventory() const {
        return [roots = roots](const PortMap& map) { return PortInventory::take(map, roots); };
    }

    SystemRoots roots;

private:
    // Parent folders are created first; the content defaults to empty.
    void put(const std::string& path, const std::string& content = {}) const {
        fs::create_directories(fs::path(folder.file(path)).parent_path());
        std::ofstream(folder.file(path)) << content;
    }
    // The target is stored as given, so a relative target resolves from the link's own folder.
    void link(const std::string& path, const std::string& target) const {
        fs::create_directories(fs::path(folder.file(path)).parent_path());
        fs::create_symlink(target, folder.file(path));
    }
    test::TempFolder folder;
};

/// A pseudo-terminal: a serial line this user may open.
class PseudoTerminal {
public:
    // posix_openpt, grantpt and unlockpt must all succeed before ptsname is read. Otherwise the
    // path stays empty, which SetUp rejects. The master descriptor stays open for the object's
    // life, so the slave path can be opened meanwhile.
    PseudoTerminal() : fd_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (fd_ >= 0 && ::grantpt(fd_) == 0 && ::unlockpt(fd_) == 0) path_ = ::ptsname(fd_);
    }
    ~PseudoTerminal() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The object cannot be copied, so the descriptor is closed exactly once.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    const std::string& path() const { return path_; }

private:
    int fd_;
    std::string path_;
};

class PortSelectorDetails : public ::testing::Test {
protected:
    // The details tests need a pseudo-terminal, so the fixture stops when none could be made.
    void SetUp() override { ASSERT_FALSE(pty.path().empty()); }

    /// Port 1: the USB adapter; 2: nothing; 3: the pseudo-terminal; 4: a device not there.
    std::unique_ptr<PortSelectorDialog> open(int portNumber) {
        // Port n takes devices[n - 1]. Port 3 gets the pseudo-terminal, and ports above 4 get no
        // device.
        const std::vector<std::string> devices = {machine.dev("ttyUSB0"), "", pty.path(),
                                                  machine.dev("ttyUSB9")};
        return std::make_unique<PortSelectorDialog>(
            portNumber,
            [devices](int n) {
                return n <= static_cast<int>(devices.size()) ? devices[n - 1] : std::string();
            },
            nullptr, machine.inventory());
    }
    static QString row(QWidget* dialog, int index, int column) {
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("List1"));
        return list ? list->topLevelItem(index)->text(column) : QString();
    }
    static QString details(QWidget* dialog) {
        auto* pane = dialog->findChild<QPlainTextEdit*>(QStringLiteral("PortDetails"));
        return pane ? pane->toPlainText() : QString();
    }

    FakeMachine machine;
    PseudoTerminal pty;
};

} // namespace

TEST_F(PortSelectorDetails, EachPortShowsItsAdapterStateAndDetailsWithTheCure) {
    const QString usb0 = QString::fromStdString(machine.dev("ttyUSB0"));
    const QString usb9 = QString::fromStdString(machine.dev("ttyUSB9"));
    // The found sentence names only ports whose device exists. Port 1's plain file counts, while
    // port 4's ttyUSB9 does not.
    const QString found = QStringLiteral("Serial devices found: port 1 ") + usb0 +
                          QStringLiteral(", port 3 ") + QString::fromStdString(pty.path()) +
                          QLatin1Char('.');
    // In each case, every expected detail line must appear as a whole line in the pane; the lines
    // may come in any order.
    const struct {
        int port;
        const char* device; // "" when the row shows the port's own device
        const char* adapter;
        const char* state;
        QStringList details;
    } cases[] = {
        {1,
         "",
         "FTDI FT232R USB UART",
         "not a serial line",
         {QStringLiteral("COM 1: ") + usb0,
          QStringLiteral("Stable name: ") + QString::fromStdString(machine.dev("serial/by-id/")) +
              QString::fromStdString(FakeMachine::byIdName()),
          QStringLiteral("Maker: FTDI"), QStringLiteral("Product: FT232R USB UART"),
          QStringLiteral("Serial number: A10KZP5P"),
          QStringLiteral("USB ids (vendor:product): 0403:6001"), QStringLiteral("Driver: ftdi_sio"),
          QStringLiteral("Access: not a serial line. ") + usb0 +
              QStringLiteral(" is not a serial line. Choose another port.")}},
        {2,
         "(no device)",
         "",
         "",
         {QStringLiteral("COM 2 stands for no device."),
          QStringLiteral("Port 2 has no device. ") + found +
              QStringLiteral(" Choose another port.")}},
        {3, "", "", "ready", {QStringLiteral("Access: this user can open it.")}},
        {4,
         "",
         "",
         "no such device",
         {QStringLiteral("Access: no such device. There is no device ") + usb9 +
          QStringLiteral(". ") + found + QStringLiteral(" Choose another port.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        const auto dialog = open(c.port);
        const int i = c.port - 1;
        // An empty device string skips the device-column check.
        if (*c.device) {
            EXPECT_EQ(row(dialog.get(), i, 1), c.device);
        }
        EXPECT_EQ(row(dialog.get(), i, 2), c.adapter);
        EXPECT_EQ(row(dialog.get(), i, 3), c.state);
        // The pane text is split on newlines, so each expected line is matched whole and not as a
        // fragment.
        const QStringList lines = details(dialog.get()).split(QLatin1Char('\n'));
        for (const QString& line : c.details)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nin:\n"
                                              << details(dialog.get()).toStdString();
        // The daemon that takes adapters away is named whichever port is chosen.
        EXPECT_TRUE(
            details(dialog.get())
                .contains(QStringLiteral("Warning: The braille display daemon brltty is running")));
    }
}

TEST_F(PortSelectorDetails, TheDetailsFollowTheChoiceAndAreReachedByTab) {
    const auto dialog = open(1);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("List1"));
    auto* pane = dialog->findChild<QPlainTextEdit*>(QStringLiteral("PortDetails"));
    ASSERT_TRUE(list && pane);
    // The list holds the focus when the dialog opens.
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(pane->accessibleName(), "Port details");
    EXPECT_TRUE(pane->isReadOnly());

    // Down moves from row 0 to row 1. The pane follows the selection and shows port 2's text.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(dialog->selectedIndex(), 1);
    EXPECT_TRUE(pane->toPlainText().startsWith(QStringLiteral("COM 2 stands for no device.")));
    // Tab goes from the list to the pane and then on to OK.
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_TRUE(pane->hasFocus());
    QTest::keyClick(pane, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "SelComOk");

    // Wide enough for its columns, no wider than a dialog should be.
    const int chars = dialog->fontMetrics().averageCharWidth();
    // The bounds are 150 average characters wide and 45 text lines high.
    EXPECT_LE(dialog->width(), chars * 150);
    EXPECT_LE(dialog->height(), dialog->fontMetrics().height() * 45);
    dialog->reject();
}
