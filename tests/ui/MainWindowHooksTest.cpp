// The places the window keeps for the link test's page and the service window: the page
// takes the place of the empty inner tab strip and renders with the window; the service
// window opens through its factory once the form has closed the main port.
#include "FakeSerialLink.h"
#include "app/MainWindow.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace telim;

TEST(MainWindowHooks, TheLinkTestPageReplacesThePlaceholderAndRendersWithTheWindow) {
    MainWindow window;
    window.load();
    auto* page = new QWidget;
    auto* steps = new QTabWidget(page);
    steps->setObjectName(QStringLiteral("LTSSTab2"));
    (new QVBoxLayout(page))->addWidget(steps);
    int renders = 0;
    window.setLinkTestPage(page);
    window.setExtraRender([&renders] { ++renders; });

    const QList<QTabWidget*> strips = window.findChildren<QTabWidget*>(QStringLiteral("LTSSTab2"));
    ASSERT_EQ(strips.size(), 1);
    EXPECT_EQ(strips.front(), steps);
    EXPECT_TRUE(window.linkTestArea()->isAncestorOf(page));
    window.render();
    EXPECT_EQ(renders, 1);
    window.form().menu("khz25"); // any event the window forwards renders the page too
    window.render();
    EXPECT_EQ(renders, 2);
}

TEST(MainWindowHooks, TheServiceWindowOpensThroughItsFactoryWithTheMainPortClosed) {
    FakeSerialLink line;
    MainWindow window;
    window.form().setLink(&line);
    window.load();
    window.form().enableReadWriteButtons(); // the service window needs a modem switched on
    window.form().codeDialogEnter(window.form().unlockCodes().power); // and shows its button
    ASSERT_TRUE(window.form().item("PassOption").visible);
    ASSERT_TRUE(line.open(1).ok());
    int opened = 0;
    bool portOpenMeanwhile = true;
    window.setServiceWindowFactory([&](MainWindow& w) {
        ++opened;
        portOpenMeanwhile = line.isOpen();
        EXPECT_EQ(&w, &window);
    });
    window.form().button("PassOption");
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(portOpenMeanwhile);
    window.form().setLink(nullptr);
}
