// Not checks: draw the windows and dialogs for the documentation. Run through
// scripts/screenshots.sh, which sets TELIM_SCREENSHOT_DIR and runs them at scale 1 and 2.
#include "FakeSerialLink.h"
#include "Screenshot.h"
#include "app/AboutDialog.h"
#include "app/CodeDialog.h"
#include "app/MainWindow.h"
#include "app/PortSelectorDialog.h"
#include "app/RemoteDialog.h"
#include "app/ServiceWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace telim;
using telim::test::saveScreenshot;
using telim::test::screenshotDir;

namespace {

class DocScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        if (screenshotDir().isEmpty()) GTEST_SKIP() << "TELIM_SCREENSHOT_DIR is not set";
        window.setPortDevices([](int n) {
            return n == 1 ? std::string("/dev/pts/3") : n == 2 ? "/dev/ttyUSB0" : "";
        });
        window.load();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    /// Shows `w` and saves it once it has been painted.
    void shoot(QWidget* w, const char* name) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QTest::qWait(100);
        EXPECT_TRUE(saveScreenshot(w, name)) << name;
    }
    MainWindow window;
};

} // namespace

TEST_F(DocScreenshots, DISABLED_MainWindowAndDialogs) {
    QTest::qWait(100);
    EXPECT_TRUE(saveScreenshot(&window, "main-basic"));
    window.showTab(1);
    QTest::qWait(100);
    EXPECT_TRUE(saveScreenshot(&window, "main-advanced"));
    window.showTab(0);

    PortSelectorDialog ports(
        1, [](int n) { return n == 1   ? std::string("/dev/pts/3")
                              : n == 2 ? "/dev/ttyUSB0"
                                       : ""; },
        &window);
    shoot(&ports, "port-selector");

    RemoteDialog remote(
        window.form(), [] {}, &window);
    remote.show();
    const char* values[] = {"7", "12,30", "5", "20"};
    const auto fields = remote.findChildren<QLineEdit*>();
    for (int i = 0; i < 4 && i < fields.size(); ++i)
        QTest::keyClicks(fields[i], QString::fromLatin1(values[i]));
    shoot(&remote, "remote-dialog");

    CodeDialog code(&window);
    shoot(&code, "code-dialog");

    AboutDialog about(QString::fromLatin1(MainForm::kProgramName),
                      QString::fromLatin1(TELIM_VERSION), &window);
    shoot(&about, "about");
}

TEST_F(DocScreenshots, DISABLED_ServiceWindowWithTheViewer) {
    FakeSerialLink link;
    ServiceWindow service(
        &link, window.form(), [this] { window.render(); }, &window);
    service.show();
    ASSERT_TRUE(QTest::qWaitFor([&link] { return !link.sent().empty(); }, 3000));
    auto click = [&service](const char* name) {
        auto* b = service.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    };
    click("Command4");
    click("AscVal");
    const std::string text = "RSSI -71 dBm\r\nT=23.5C\r\n";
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
