// The places the window keeps for the link test's page and the service window: the page
// takes the place of the empty inner tab strip and renders with the window, built by its
// factory only when first needed; the service window opens through its factory once the
// form has closed the main port.
#include "FakeSerialLink.h"
#include "app/LinkTestPage.h"
#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace telim;

namespace {

/// A stand-in for the link test's page: its own inner tab strip under the form's name.
QWidget* makeStandInPage() {
    auto* page = new QWidget;
    auto* steps = new QTabWidget(page);
    steps->setObjectName(QStringLiteral("LTSSTab2"));
    (new QVBoxLayout(page))->addWidget(steps);
    return page;
}

} // namespace

TEST(MainWindowHooks, TheLinkTestPageReplacesThePlaceholderAndRendersWithTheWindow) {
    MainWindow window;
    window.load();
    QWidget* page = makeStandInPage();
    auto* steps = page->findChild<QTabWidget*>(QStringLiteral("LTSSTab2"));
    int renders = 0;
    window.setLinkTestPage(page);
    window.setExtraRender([&renders] { ++renders; });

    const QList<QTabWidget*> strips = window.findChildren<QTabWidget*>(QStringLiteral("LTSSTab2"));
    ASSERT_EQ(strips.size(), 1);
    EXPECT_EQ(strips.front(), steps);
    EXPECT_TRUE(window.linkTestArea()->isAncestorOf(page));
    EXPECT_EQ(window.linkTestPage(), page);
    window.render();
    EXPECT_EQ(renders, 1);
    window.form().menu(Item::khz25); // any event the window forwards renders the page too
    window.render();
    EXPECT_EQ(renders, 2);
}

TEST(MainWindowHooks, TheLinkTestPageIsBuiltOnceWhenFirstNeeded) {
    const struct {
        const char* name;
        std::function<void(MainWindow&)> need;
    } needs[] = {
        {"the tab is shown", [](MainWindow& w) { w.showTab(2); }},
        {"the form chose the tab",
         [](MainWindow& w) {
             w.form().tabChanged(2);
             w.render();
         }},
        {"the page is asked for", [](MainWindow& w) { w.linkTestPage(); }},
    };
    for (const auto& n : needs) {
        SCOPED_TRACE(n.name);
        MainWindow window;
        int built = 0;
        QWidget* page = nullptr;
        window.setLinkTestPageFactory([&](MainWindow& w) {
            ++built;
            EXPECT_EQ(&w, &window);
            page = makeStandInPage();
            return page;
        });
        window.load();
        for (int tab : {1, 0}) // the other tabs need no page
            window.showTab(tab);
        window.form().menu(Item::khz25);
        window.render();
        EXPECT_EQ(built, 0);

        n.need(window);
        ASSERT_EQ(built, 1);
        EXPECT_EQ(window.linkTestPage(), page);
        EXPECT_TRUE(window.linkTestArea()->isAncestorOf(page));
        EXPECT_EQ(window.findChildren<QTabWidget*>(QStringLiteral("LTSSTab2")).size(), 1);
        window.showTab(0);
        window.showTab(2);
        window.render();
        EXPECT_EQ(built, 1);
    }
}

TEST(MainWindowHooks, AFactorySetWhileTheLinkTestTabIsShownBuildsThePageAtOnce) {
    MainWindow window;
    window.load();
    window.showTab(2);
    EXPECT_EQ(window.linkTestPage(), nullptr) << "no page and no factory";
    QWidget* page = makeStandInPage();
    window.setLinkTestPageFactory([page](MainWindow&) { return page; });
    EXPECT_TRUE(window.linkTestArea()->isAncestorOf(page));
}

// The link test's page fits in the size the channel pages give the window: neither building
// it nor showing its Step 2 (with the chart) makes the window grow, and all its controls
// show whole.
TEST(MainWindowHooks, TheWindowKeepsItsSizeWithTheLinkTestPageInIt) {
    MainWindow window;
    LinkTestPage* page = nullptr;
    window.setLinkTestPageFactory([&page](MainWindow& w) {
        page = new LinkTestPage(w.form(), [&w] { w.render(); });
        w.setExtraRender([&page] { page->render(); });
        return page;
    });
    window.load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize size = window.size();

    const auto settle = [&window] {
        QCoreApplication::processEvents();
        if (QLayout* layout = window.layout()) layout->activate();
        QCoreApplication::processEvents();
    };
    const struct {
        int tab;
        int step; // of the link test (-1: as it is)
    } visits[] = {{2, -1}, {0, -1}, {2, 1}, {1, -1}, {2, 0}, {0, -1}};
    for (const auto& v : visits) {
        SCOPED_TRACE(testing::Message() << "tab " << v.tab << ", step " << v.step);
        window.showTab(v.tab);
        if (v.step >= 0) page->steps()->setCurrentIndex(v.step);
        settle();
        EXPECT_EQ(window.size(), size);
    }
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->chart(), nullptr) << "Step 2 was shown";

    // On Step 2, every control of the page is as wide as it needs and inside the window.
    window.showTab(2);
    page->steps()->setCurrentIndex(1);
    settle();
    const QRect inside = window.rect();
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QLabel*>(w)))
            continue;
        SCOPED_TRACE(w->objectName().isEmpty() ? qobject_cast<QLabel*>(w)->text().toStdString()
                                               : w->objectName().toStdString());
        EXPECT_GE(w->width(), w->minimumSizeHint().width());
        const QRect at(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(at));
    }
}

TEST(MainWindowHooks, TheServiceWindowOpensThroughItsFactoryWithTheMainPortClosed) {
    FakeSerialLink line;
    MainWindow window;
    window.form().exchanges().setLink(&line);
    window.load();
    window.form()
        .exchanges()
        .enableReadWriteButtons(); // the service window needs a modem switched on
    window.form().channels().codeDialogEnter(
        window.form().settings().codes.power); // and shows its button
    ASSERT_TRUE(window.form().item("PassOption").visible);
    ASSERT_TRUE(line.open(1).ok());
    int opened = 0;
    bool portOpenMeanwhile = true;
    window.setServiceWindowFactory([&](MainWindow& w) {
        ++opened;
        portOpenMeanwhile = line.isOpen();
        EXPECT_EQ(&w, &window);
    });
    window.form().button(Item::PassOption);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(portOpenMeanwhile);
    window.form().exchanges().setLink(nullptr);
}
