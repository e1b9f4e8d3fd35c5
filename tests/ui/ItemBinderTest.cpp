// The item binder alone: what it changes on a widget, and what it leaves as it is.
#include "app/ItemBinder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace telim;

namespace {

// States are looked up through the map's operator[], so an unbound name yields a default
// ItemState. A reference to a map element stays valid as other names are added.
class ItemBinderTest : public ::testing::Test {
protected:
    // The widgets below are children of page, which frees them. binder is declared last, so it is
    // destroyed first.
    QWidget page;
    std::map<std::string, ItemState> states;
    ItemBinder binder{[this](const std::string& name) -> const ItemState& { return states[name]; }};
};

} // namespace

TEST_F(ItemBinderTest, ATextBoxThatAlreadyShowsItsTextKeepsItsCaret) {
    auto* box = new QLineEdit(&page);
    // The text box is bound before any state is set, and the first render shows the caption.
    binder.add("LTTextInput", box);
    states["LTTextInput"].caption = "hello";
    binder.render();
    ASSERT_EQ(box->text(), "hello");

    // The user types in the middle; the form takes the text as it is.
    box->setCursorPosition(2);
    // The insertion turns "hello" into "hexllo" with the caret at 3. The form then holds the same
    // text, so the render must leave the caret where the user put it.
    box->insert(QStringLiteral("x"));
    ASSERT_EQ(box->cursorPosition(), 3);
    states["LTTextInput"].caption = "hexllo";
    binder.render();
    // Setting the same text again would move the caret to the end, so a caret still at 3 shows the
    // box was not written.
    EXPECT_EQ(box->cursorPosition(), 3);

    // A text the form sets is shown without the box telling it as a change.
    QSignalSpy changed(box, &QLineEdit::textChanged);
    states["LTTextInput"].caption = "bye";
    binder.render();
    EXPECT_EQ(box->text(), "bye");
    // A box that took new text would normally report it through textChanged. A count of 0 shows
    // the render kept the box silent.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ItemBinderTest, CheckMarksAreSetWithoutSignals) {
    auto* box = new QCheckBox(&page);
    auto* action = new QAction(&page);
    action->setCheckable(true);
    binder.add("Check1", box);
    binder.add("khz25", action);
    QSignalSpy boxToggled(box, &QCheckBox::toggled);
    QSignalSpy actionToggled(action, &QAction::toggled);
    QSignalSpy triggered(action, &QAction::triggered);
    // Going true then false covers both directions. The spies, made before the loop, count every
    // signal from either render.
    for (bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        states["Check1"].checked = checked;
        states["khz25"].checked = checked;
        binder.render();
        EXPECT_EQ(box->isChecked(), checked);
        EXPECT_EQ(action->isChecked(), checked);
    }
    EXPECT_EQ(boxToggled.count() + actionToggled.count() + triggered.count(), 0);
}

// Each step sets both states alike. The input follows its lock, turning read-only with the window
// colour. The output bound read-only always shows the window colour unless it has a background of
// its own. 0xFFC6C6 gives the red of 0xFF, 0xC6, 0xC6. The last step returns to the first state,
// so taking the colour away must bring back the plain base.
TEST_F(ItemBinderTest, ATextBoxShowsItsLockAndColourAndABoxBoundReadOnlyStaysSo) {
    auto* box = new QLineEdit(&page);
    auto* output = new QLineEdit(&page);
    binder.add("LTTextInput", box);
    ItemBinder::Binding readOnly;
    readOnly.readOnly = true;
    binder.add("LTTextOutput", output, readOnly);

    const QPalette system = QApplication::palette("QLineEdit");
    const QColor plain = system.color(QPalette::Base);
    const QColor window = system.color(QPalette::Window);
    const QColor red(0xFF, 0xC6, 0xC6);
    const std::uint32_t none = ItemState::kSystemColour;
    const struct {
        bool locked;
        std::uint32_t background;
        QColor boxBase;    // the box bound as its state says
        QColor outputBase; // the box bound read-only
    } steps[] = {
        {false, none, plain, window}, {true, none, window, window}, {true, 0xFFC6C6, red, red},
        {false, 0xFFC6C6, red, red},  {false, none, plain, window},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message()
                     << "locked " << step.locked << ", colour " << std::hex << step.background);
        for (const char* name : {"LTTextInput", "LTTextOutput"}) {
            states[name].locked = step.locked;
            states[name].background = step.background;
        }
        binder.render();
        EXPECT_EQ(box->isReadOnly(), step.locked);
        EXPECT_TRUE(output->isReadOnly());
        EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Base), step.boxBase);
        EXPECT_EQ(output->palette().color(QPalette::Active, QPalette::Base), step.outputBase);
    }
}

TEST_F(ItemBinderTest, WidgetsTheWindowDrawsItselfAndOtherObjectsAreLeftAlone) {
    auto* cover = new QFrame(&page);
    cover->hide();
    ItemBinder::Binding drawnByWindow;
    // With rendered false, the render must not show the cover even though its state asks for it.
    drawnByWindow.rendered = false;
    binder.add("ChBlanked", cover, drawnByWindow);

    auto* logo = new QLabel(QStringLiteral("logo"), &page);
    logo->setAccessibleName(QStringLiteral("Maker's web page"));
    ItemBinder::Binding picture;
    // With caption false, an empty caption neither blanks the logo's text nor changes its
    // accessible name.
    picture.caption = false;
    binder.add("Image1", logo, picture);

    states["ChBlanked"].visible = true;
    states["Image1"].caption = "";
    page.show();
    binder.render();
    EXPECT_TRUE(cover->isHidden());
    EXPECT_EQ(logo->text(), "logo");
    EXPECT_EQ(logo->accessibleName(), "Maker's web page");

    // Found by name and by object; anything else is not an item.
    EXPECT_EQ(binder.widget("ChBlanked"), cover);
    // nameOf gives a pointer to the bound name, or null for an object that is not bound, and
    // widget gives null for an unknown name.
    EXPECT_EQ(*binder.nameOf(logo), "Image1");
    QLabel other(&page);
    EXPECT_EQ(binder.nameOf(&other), nullptr);
    EXPECT_EQ(binder.widget("ErrMsg1"), nullptr);
}
