// Not checks: draw the windows and dialogs for the documentation. Run through
// scripts/screenshots.sh, which sets TELIM_SCREENSHOT_DIR and runs them at scale 1 and 2.
#include "FakeSerialLink.h"
#include "Screenshot.h"
#include "TempFolder.h"
#include "app/AboutDialog.h"
#include "app/CheckLinkDialog.h"
#include "app/CodeDialog.h"
#include "app/CompareDialog.h"
#include "app/HelpBrowser.h"
#include "app/HistoryDialog.h"
#include "app/MainWindow.h"
#include "app/PortSelectorDialog.h"
#include "app/ProtocolLogWindow.h"
#include "app/RemoteDialog.h"
#include "app/ServiceWindow.h"
#include "cli/HeadlessView.h"
#include "device/ConfigModeFrame.h"
#include "device/ConfigurationImage.h"
#include "device/PortAdvice.h"
#include "device/PortInventory.h"
#include "device/ReadAnswer.h"
#include "engine/ValueEntry.h"
#include "model/Variants.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace telim;
using telim::test::saveScreenshot;
using telim::test::screenshotDir;

namespace {

// Every test starts from a main window that is loaded, shown and exposed. The DISABLED_ prefix on
// each test means gtest runs them only when asked with --gtest_also_run_disabled_tests.
class DocScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp also skips the test body, so without a target folder nothing is
        // drawn or saved and nothing fails.
        if (screenshotDir().isEmpty()) GTEST_SKIP() << "TELIM_SCREENSHOT_DIR is not set";
        // Port 1 names a pseudo-terminal and port 2 a USB device; any other number gives an empty
        // name.
        window.setPortDevices([](int n) {
            return n == 1 ? std::string("/dev/pts/3") : n == 2 ? "/dev/ttyUSB0" : "";
        });
        // The form is loaded before the window is shown, and the wait for exposure means the
        // window is mapped before any test grabs it.
        window.load();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    /// Shows `w` and saves it once it has been painted.
    void shoot(QWidget* w, const char* name) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        // Exposure can come before layouts and paints finish; the extra 100 ms of event processing
        // lets them settle before the grab.
        QTest::qWait(100);
        EXPECT_TRUE(saveScreenshot(w, name)) << name;
    }
    /// Enters `value` into `field` of channel `channel` (1..6) of `form` as a user does.
    static void enter(MainForm& form, int channel, const char* field, const std::string& value) {
        // Channels are counted from 1 for readers but enterValue takes an index from 0, so channel
        // 1 is index 0. The value goes through the same entry path a keystroke takes, so the
        // field's rules run, and a refused value fails with the form's own message.
        const FieldEntryResult r =
            form.channels().enterValue(channel - 1, *findChannelField(field), value);
        ASSERT_TRUE(r.accepted) << field << " " << value << ": " << r.message;
    }
    /// The button `name` of `w`, clicked.
    static void click(QWidget* w, const char* name) {
        // The button is looked up by object name among all descendants, so it may sit in any
        // nested layout or tab.
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    MainWindow window;
};

/// What a machine tells of its ports: two USB adapters, one held by another program, a
/// pseudo-terminal, and a device that has been unplugged.
PortInventory sampleInventory(const PortMap& /*map*/) {
    // The four entries are built by hand, so the selector shows each kind of port without real
    // hardware.
    PortInventory inventory;
    SerialPortEntry ftdi;
    ftdi.port = 1;
    ftdi.device = "/dev/ttyUSB0";
    ftdi.byId = {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KZP5P-if00-port0"};
    ftdi.usb = UsbAdapter{"0403", "6001", "FTDI", "FT232R USB UART", "A10KZP5P"};
    ftdi.driver = "ftdi_sio";
    ftdi.exists = ftdi.readWrite = true;

    SerialPortEntry held;
    held.port = 2;
    held.device = "/dev/ttyUSB1";
    held.byId = {"/dev/serial/by-id/usb-FTDI_FT231X_USB_UART_DN02ABCD-if00-port0"};
    held.usb = UsbAdapter{"0403", "6015", "FTDI", "FT231X USB UART", "DN02ABCD"};
    held.driver = "ftdi_sio";
    held.exists = held.readWrite = true;
    // A holder marks the port as opened by another process, given by its process id and name.
    held.holder = PortHolder{4242, "telimctl"};

    SerialPortEntry pty;
    pty.port = 3;
    pty.device = "/dev/pts/3";
    pty.driver = "pty_slave";
    pty.exists = pty.readWrite = true;

    // Only the number and the device are set; every other field keeps its default.
    SerialPortEntry gone;
    gone.port = 4;
    gone.device = "/dev/ttyUSB2";

    // One PortChoice is reused for both advices: port and device are overwritten before each
    // portAdvice call, while found keeps ports 1 to 3. Port 4's device is therefore not among the
    // found ones.
    PortChoice choice;
    choice.found = {{1, ftdi.device}, {2, held.device}, {3, pty.device}};
    PortFacts inUse;
    inUse.problem = PortProblem::InUse;
    inUse.holder = held.holder;
    choice.port = 2;
    choice.device = held.device;
    held.problem = inUse;
    held.advice = portAdvice(choice, inUse);
    PortFacts missing;
    missing.problem = PortProblem::NoDevice;
    choice.port = 4;
    choice.device = gone.device;
    gone.problem = missing;
    gone.advice = portAdvice(choice, missing);

    inventory.ports = {ftdi, held, pty, gone};
    return inventory;
}

/// The configuration a form on the defaults of `subBand` holds after `change`, as a file
/// saved from it would hold it.
ConfigFileData edited(int subBand, const std::function<void(MainForm&)>& change) {
    // The form runs against a headless view that writes its errors into a string stream, so no
    // window opens.
    std::ostringstream err;
    HeadlessView view(err);
    MainForm form(view);
    form.load();
    // Switching to the sub-band's defaults first means the change is applied on top of that
    // sub-band's default values.
    form.runMenuItem(subBandMenuItem(subBand));
    change(form);
    std::string problem;
    const auto data = onScreenConfiguration(form, problem);
    // When the form cannot be turned into file data, the problem text fails the test, and an empty
    // ConfigFileData is returned so the caller still runs.
    EXPECT_TRUE(data) << problem;
    return data ? *data : ConfigFileData{};
}

} // namespace

TEST_F(DocScreenshots, DISABLED_MainWindowAndDialogs) {
    QTest::qWait(100);
    EXPECT_TRUE(saveScreenshot(&window, "main-basic"));
    // Tab 1 is shot and then tab 0 is restored, so the dialogs below sit above the basic tab.
    window.showTab(1);
    QTest::qWait(100);
    EXPECT_TRUE(saveScreenshot(&window, "main-advanced"));
    window.showTab(0);

    const std::vector<std::string> devices = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/pts/3",
                                              "/dev/ttyUSB2"};
    // Port 4 chosen: its details tell what stands in its way and what to do.
    PortSelectorDialog ports(
        4,
        [&devices](int n) {
            // Port n maps to devices[n - 1], so ports 1 to 4 name the four devices and any higher
            // number gives an empty name.
            return n <= static_cast<int>(devices.size()) ? devices[n - 1] : std::string();
        },
        &window, sampleInventory);
    // Port 4 is the unplugged entry of sampleInventory, so the details show the advice built for
    // it.
    shoot(&ports, "port-selector");

    RemoteDialog remote(
        window.form(), [] {}, &window);
    remote.show();
    const char* values[] = {"7", "12,30", "5", "20"};
    const auto fields = remote.findChildren<QLineEdit*>();
    // The values go into the dialog's line edits in findChildren order. The loop stops at
    // whichever runs out first, so fewer fields than values do not overrun.
    for (int i = 0; i < 4 && i < fields.size(); ++i)
        QTest::keyClicks(fields[i], QString::fromLatin1(values[i]));
    shoot(&remote, "remote-dialog");

    CodeDialog code(&window);
    shoot(&code, "code-dialog");

    // The version comes from the TELIM_VERSION compile definition.
    AboutDialog about(QString::fromLatin1(MainForm::kProgramName),
                      QString::fromLatin1(TELIM_VERSION), &window);
    shoot(&about, "about");
}

TEST_F(DocScreenshots, DISABLED_ServiceWindowWithTheViewer) {
    FakeSerialLink link;
    ServiceWindow service(
        &link, window.form(), [this] { window.render(); }, &window);
    service.show();
    // The window sends on the link when it opens. Waiting up to 3 s for that first send means it
    // is talking to the fake link before any button is clicked.
    ASSERT_TRUE(QTest::qWaitFor([&link] { return !link.sent().empty(); }, 3000));
    // This shadows the fixture's static click, doing the same lookup within the service window.
    auto click = [&service](const char* name) {
        auto* b = service.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    };
    // After each display-mode click, bytes are fed and 200 ms pass, so the viewer holds text, hex
    // and decimal data together.
    click("Command4");
    click("AscVal");
    const std::string text = "RSSI -71 dBm\r\nT=23.5C\r\n";
    // The Bytes are built from the string's characters, CR LF included.
    link.feed(Bytes(text.begin(), text.end()));
    QTest::qWait(200);
    click("HexVal");
    link.feed({0x02, 0x41, 0x7F, 0xFF});
    QTest::qWait(200);
    click("DecVal");
    link.feed({13, 10, 200});
    QTest::qWait(200);
    EXPECT_TRUE(saveScreenshot(&service, "service-window"));
}

TEST_F(DocScreenshots, DISABLED_ChangedFieldsAndTheStatusBar) {
    MainForm& form = window.form();
    // Channels 1 and 2 get the same system code, channel 3 a power and channel 4 a DTX time.
    // render then redraws, so the changed fields and the status bar show the edits.
    enter(form, 1, "sysCode", "5");
    enter(form, 2, "sysCode", "5");
    enter(form, 3, "power", "M");
    enter(form, 4, "timeDtx", "20");
    window.render();
    QTest::qWait(100);
    EXPECT_TRUE(saveScreenshot(&window, "main-changed"));
}

TEST_F(DocScreenshots, DISABLED_CompareWithFile) {
    // The plan starts from the defaults of the sub-band the window shows, so the only differences
    // are the four entered values. That is why the table must hold exactly 4 rows.
    const ConfigFileData plan = edited(window.form().channels().currentSubBand(), [](MainForm& f) {
        enter(f, 1, "sysCode", "3");
        enter(f, 2, "baud", "19200");
        enter(f, 2, "parity", "E");
        enter(f, 5, "power", "L");
    });
    CompareDialog compare(
        window.form(), plan, {CompareSource::File, QStringLiteral("plan.qcf"), {}},
        [this] { window.render(); }, &window);
    compare.show();
    auto* table = compare.findChild<QTableWidget*>(QStringLiteral("Differences"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 4);
    // Selecting the first row makes the screenshot show a selected difference.
    table->selectRow(0);
    shoot(&compare, "compare-dialog");
}

TEST_F(DocScreenshots, DISABLED_CheckLink) {
    // The remote modem answers to system code 7 and sends to an address nobody has.
    const ConfigFileData remote =
        edited(window.form().channels().currentSubBand(), [](MainForm& f) {
            // All six channels get system code 7, broadcast off and target address 9.
            for (int c = 1; c <= 6; ++c) {
                enter(f, c, "sysCode", "7");
                enter(f, c, "broad", "false");
                enter(f, c, "tarAdr", "9");
            }
        });
    // The window's on-screen configuration is compared against the remote one built above.
    CheckLinkDialog check(*window.form().files().onScreenConfiguration(), remote,
                          QStringLiteral("the remote modem 7 (system 7)"), true, &window);
    check.show();
    shoot(&check, "check-link");
}

TEST_F(DocScreenshots, DISABLED_History) {
    // The entry's path is a fixed history folder joined with the entry name and ".qcf".
    const auto entry = [](const char* name, std::int64_t timeMs, const char* line, int subBand,
                          const char* origin) {
        HistoryEntry e;
        e.name = name;
        e.path = std::string("/home/user/.local/share/telim/history/") + name + ".qcf";
        e.timeMs = timeMs;
        e.line = HistoryLine::stored(line);
        e.subBand = subBand;
        e.origin = origin;
        return e;
    };
    const std::vector<HistoryEntry> entries = {
        entry("20240518-091502-004-dev-ttyUSB0-sb9", 1716023702004, "--device /dev/ttyUSB0", 9,
              "written"),
        entry("20240518-091458-871-dev-ttyUSB0-sb9", 1716023698871, "--device /dev/ttyUSB0", 9,
              "before write"),
        entry("20240517-143210-250-port3-sb5", 1715956330250, "--port 3", 5, "read"),
    };
    HistoryActions actions;
    // Open, write and compare all return a default outcome and do nothing, so the dialog offers
    // them without side effects.
    const auto nothing = [](const HistoryEntry&) { return HistoryOutcome{}; };
    actions.open = actions.write = actions.compare = nothing;
    HistorySource source;
    // The entries are captured by copy and returned whole on each call.
    source.entries = [entries] { return entries; };
    const test::TempFolder folder; // Show Folder is offered for a folder that is there
    // The folder must exist on disk; the TempFolder keeps it alive until the test ends.
    source.folder = [&folder] { return folder.file({}); };
    HistoryDialog history(actions, source, &window);
    history.show();
    auto* table = history.findChild<QTableWidget*>(QStringLiteral("HistoryEntries"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 3);
    table->selectRow(0);
    shoot(&history, "history-dialog");
}

TEST_F(DocScreenshots, DISABLED_ProtocolLogOfASwitchOnAndARead) {
    // The modem: acknowledges the switch-on and answers the read with the configuration on
    // screen.
    FakeSerialLink modem;
    std::string problem;
    // The read answer is built from the configuration already on screen, so the read changes
    // nothing that is shown.
    const auto onScreen = onScreenConfiguration(window.form(), problem);
    ASSERT_TRUE(onScreen) << problem;
    ChannelTable table;
    onScreen->applyTo(table);
    Bytes answer = imageWithChecksums(table);
    // The image with checksums is padded with zeros to kReadAnswerSize, the length of a read
    // answer.
    answer.resize(kReadAnswerSize, 0);
    // The fake modem answers only the config-mode frame and the read command; anything else gets
    // an empty reply.
    modem.respond = [answer](const Bytes& sent) {
        if (sent == configModeFrame()) return Bytes{0x96, 0x0D};
        if (sent == readCommand()) return answer;
        return Bytes{};
    };
    WindowProtocolLog log;
    window.form().exchanges().setLink(&log.wrap(modem, {}));
    auto* power = window.findChild<QPushButton*>(QStringLiteral("TurnOnOff"));
    ASSERT_NE(power, nullptr);
    click(&window, "TurnOnOff");
    // The button's label turning to "Turn OFF" is the sign that the switch-on exchange has
    // finished.
    ASSERT_TRUE(QTest::qWaitFor([power] { return power->text() == "Turn OFF"; }, 5000));
    click(&window, "ReadData");
    // The wait ends once at least two frames were sent and the last one is the read command.
    ASSERT_TRUE(QTest::qWaitFor(
        [&modem] { return modem.sent().size() >= 2 && modem.sent().back() == readCommand(); },
        5000));
    // The 500 ms let the read answer be received and logged before switching off.
    QTest::qWait(500);
    click(&window, "TurnOnOff");
    ASSERT_TRUE(QTest::qWaitFor([power] { return power->text() == "Turn ON"; }, 5000));
    log.show(&window);
    ProtocolLogWindow* shown = log.window();
    ASSERT_NE(shown, nullptr);
    // The switch-on, read and switch-off exchanges must reach the log window, at least six lines,
    // before it is grabbed.
    ASSERT_TRUE(QTest::qWaitFor([shown] { return shown->lineCount() >= 6; }, 5000));
    shoot(shown, "protocol-log");
    window.form().exchanges().setLink(nullptr);
}

TEST_F(DocScreenshots, DISABLED_HelpSearch) {
    HelpBrowser help(&window);
    help.show();
    auto* search = help.findChild<QLineEdit*>(QStringLiteral("HelpSearch"));
    ASSERT_NE(search, nullptr);
    // Typing runs the search. At least one result must be listed, and Return then opens a match,
    // so the page shown is a search hit.
    QTest::keyClicks(search, QStringLiteral("history"));
    auto* results = help.findChild<QListWidget*>(QStringLiteral("HelpResults"));
    ASSERT_NE(results, nullptr);
    ASSERT_GT(results->count(), 0);
    QTest::keyClick(search, Qt::Key_Return);
    shoot(&help, "help-search");
}
