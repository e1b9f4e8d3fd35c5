// Every control a keyboard user can reach, in every window and dialog, has a name a screen
// reader can say.
#include "FakeSerialLink.h"
#include "app/CodeDialog.h"
#include "app/LinkTestPage.h"
#include "app/MainWindow.h"
#include "app/PortSelectorDialog.h"
#include "app/RemoteDialog.h"
#include "app/ServiceWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace telim;

namespace {

/// The focusable widgets under `top` whose accessible name is empty ("class objectName").
std::vector<std::string> unnamed(QWidget* top) {
    std::vector<std::string> out;
    // findChildren walks every descendant widget, not just direct children. Widgets that take no
    // focus, or are hidden relative to top, are skipped; controls on a tab that is not shown count
    // only once showTab makes them visible.
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(top)) continue;
        QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(w);
        // A widget with no accessible interface is not reported, and a name of only spaces counts
        // as empty. Each entry gives the class, the object name and the parent's class, so a
        // failure points at the widget.
        if (acc && acc->text(QAccessible::Name).trimmed().isEmpty())
            out.push_back(std::string(w->metaObject()->className()) + " " +
                          w->objectName().toStdString() + " in " +
                          (w->parentWidget() ? w->parentWidget()->metaObject()->className() : ""));
    }
    return out;
}

} // namespace

TEST(AccessibleNames, EveryReachableControlOfEveryWindowIsNamed) {
    MainWindow window;
    // The link test page re-renders through the window, and the window's render also renders the
    // page, so both stay in step as the test moves through them.
    auto* page = new LinkTestPage(window.form(), [&window] { window.render(); });
    window.setLinkTestPage(page);
    window.setExtraRender([page] { page->render(); });
    window.load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        window.showTab(tab);
        EXPECT_EQ(unnamed(&window), std::vector<std::string>{});
    }
    // Step 1 of the link test page holds controls that the first step does not show.
    page->steps()->setCurrentIndex(1);
    EXPECT_EQ(unnamed(&window), std::vector<std::string>{});

    PortSelectorDialog ports(
        1, [](int) { return std::string("/dev/pts/3"); }, &window);
    ports.show();
    EXPECT_EQ(unnamed(&ports), std::vector<std::string>{});

    RemoteDialog remote(
        window.form(), [] {}, &window);
    remote.show();
    EXPECT_EQ(unnamed(&remote), std::vector<std::string>{});

    CodeDialog code(&window);
    code.show();
    EXPECT_EQ(unnamed(&code), std::vector<std::string>{});

    FakeSerialLink link;
    ServiceWindow service(
        &link, window.form(), [&window] { window.render(); }, &window);
    service.show();
    EXPECT_EQ(unnamed(&service), std::vector<std::string>{});
    auto* viewer = service.findChild<QAbstractButton*>(QStringLiteral("Command4"));
    ASSERT_NE(viewer, nullptr);
    // Clicking Command4 brings up more controls, which must be named as well.
    QTest::mouseClick(viewer, Qt::LeftButton);
    EXPECT_EQ(unnamed(&service), std::vector<std::string>{});
}
