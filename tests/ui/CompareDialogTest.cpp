// Comparing the configuration on screen with another one and taking its values: each value
// taken goes into the main form as a user enters it (accepted, repaired or refused by the
// window's checks); the dialog lists exactly what differs, takes the rows asked for, lists
// again, and keeps the global values out of reach with the reason.
#include "app/CompareDialog.h"
#include "TableRows.h"
#include "cli/HeadlessView.h"
#include "forms/MainForm.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

using namespace telim;

namespace {

/// A main form with no window, on the defaults of a sub-band.
struct ScreenForm {
    // The headless view writes its output into err, so the form runs with no window.
    std::ostringstream err;
    HeadlessView view{err};
    MainForm form{view};

    // Loads the form, then picks the sub-band through its menu item. Two ScreenForms on the same
    // sub-band therefore start from identical defaults.
    explicit ScreenForm(int subBand = 9) {
        form.load();
        form.runMenuItem(subBandMenuItem(subBand));
    }
    // On failure, onScreenConfiguration explains in `problem`. The test is marked failed, but an
    // empty ConfigFileData is returned so the caller can go on.
    ConfigFileData data() {
        std::string problem;
        const auto d = onScreenConfiguration(form, problem);
        EXPECT_TRUE(d) << problem;
        return d ? *d : ConfigFileData{};
    }
    /// Enters a value as `telimctl set` does; the test needs it accepted.
    void enter(int channel, const char* field, const std::string& value) {
        // Tests number channels from 1 and enterValue takes a row from 0, so channel 3 is row 2.
        // The field name must exist, because findChannelField's result is dereferenced.
        const FieldEntryResult r =
            form.channels().enterValue(channel - 1, *findChannelField(field), value);
        ASSERT_TRUE(r.accepted) << channel << " " << field << "=" << value << ": " << r.message;
    }
};

/// `data` with the stored bytes of its records changed by `change`.
ConfigFileData changed(ConfigFileData data, const std::function<void(ChannelTable&)>& change) {
    // Applies the data to a fresh table, changes its bytes and rebuilds with the same sub-band and
    // port. This bypasses the form's checks, so the other side can hold values the window would
    // not accept as typed.
    ChannelTable table;
    data.applyTo(table);
    change(table);
    return ConfigFileData::fromTable(data.subBand, data.port, table);
}

QTableWidget* tableOf(QWidget* dialog) {
    return dialog->findChild<QTableWidget*>(QStringLiteral("Differences"));
}

Rows rowsOf(QWidget* dialog) {
    return tableRows(tableOf(dialog));
}

QPushButton* buttonOf(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Clears the selection, then selects each listed row whole. The order given does not matter; the
// dialog takes rows in table order.
void selectRows(QWidget* dialog, std::initializer_list<int> rows) {
    QTableWidget* table = tableOf(dialog);
    table->clearSelection();
    for (int r : rows)
        table->selectionModel()->select(table->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::string sameText(QWidget* dialog) {
    return dialog->findChild<QLabel*>(QStringLiteral("SameValues"))->text().toStdString();
}

bool contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

} // namespace

// ---- the helpers on a real form -----------------------------------------------------------

// The defaults of sub-band 9: broadcast on, acknowledges off, no active channel.
TEST(CompareTakeValue, ATakenValueOfEachKindLeavesNoDifference) {
    // Each case enters one value on the other form. Exactly one difference must follow, with the
    // entered value on side b. Taking it must leave no difference and no message.
    struct Case {
        int channel;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {2, "sysCode", "12"},  {3, "rxFreq", "869.537.50"}, {4, "txFreq", "869.462.50"},
        {1, "baud", "19200"},  {6, "pwSavOff", "30"},       {1, "lbt", "true"},
        {1, "broad", "false"}, {1, "parity", "E"},          {2, "parity", "O"},
        {1, "power", "L"},     {4, "active", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + "." + c.field + "=" + c.value);
        // Both forms are built fresh for each case, so no entry carries over to the next.
        ScreenForm screen, other;
        other.enter(c.channel, c.field, c.value);
        const ConfigFileData otherData = other.data();
        const auto before = compareConfigurations(screen.data(), otherData);
        ASSERT_EQ(before.size(), 1u);
        EXPECT_EQ(before[0].channel, c.channel);
        EXPECT_EQ(before[0].field, c.field);
        EXPECT_EQ(before[0].b, c.value);

        const TakeResult r = takeValue(screen.form, before[0]);
        EXPECT_TRUE(r.accepted) << r.message;
        EXPECT_EQ(r.message, "");
        EXPECT_EQ(compareConfigurations(screen.data(), otherData), std::vector<FieldDifference>{});
    }
}

TEST(CompareTakeValue, TheWindowRepairsOrRefusesWhatItDoesNotTakeAsGiven) {
    struct Case {
        const char* what;
        std::function<void(ScreenForm&)> screenFirst; // the form before the take
        std::function<void(ChannelTable&)> other;     // the other side's bytes
        bool accepted;
        const char* message;
        FieldDifference left; // what still differs
    };
    // pwSavOff 250 is repaired to 240 and accepted with a message, so 240 vs 250 stays listed. ack
    // is refused while broadcast is on. Baud code 15 has no text in the window. The last case has
    // channel 1 active on screen, while the other side's mask 0b11 marks channels 1 and 2; taking
    // channel 2 is cleared by the neighbour rule.
    const Case cases[] = {
        {"a number above the field's maximum",
         nullptr,
         [](ChannelTable& t) { field::kPwSavOff.set(t.channel(5), 250); },
         true,
         "Maximum allowed value: 240",
         {6, "pwSavOff", "240", "250"}},
        {"a box disabled by another",
         nullptr,
         [](ChannelTable& t) { field::kAck.setOn(t.channel(0), true); },
         false,
         "disabled while broad is on",
         {1, "ack", "false", "true"}},
        {"a baud rate code the window has no text for",
         nullptr,
         [](ChannelTable& t) { field::kBaud.set(t.channel(0), 15); },
         false,
         "the window has no entry for code 15",
         {1, "baud", "9600", "code 15"}},
        {"an active box the group's rules clear again",
         [](ScreenForm& s) { s.enter(1, "active", "true"); },
         [](ChannelTable& t) { field::kActiveChannels.set(t.channel(0), 0b11); },
         false,
         "neighbouring channels cannot both be active on sub-band 9",
         {2, "active", "false", "true"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenForm screen;
        if (c.screenFirst) c.screenFirst(screen);
        // The other side is built from the screen's data after screenFirst, so only the changed
        // bytes differ.
        const ConfigFileData otherData = changed(screen.data(), c.other);
        const auto before = compareConfigurations(screen.data(), otherData);
        ASSERT_EQ(before.size(), 1u);

        const TakeResult r = takeValue(screen.form, before[0]);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_TRUE(contains(r.message, c.message)) << r.message;
        EXPECT_EQ(compareConfigurations(screen.data(), otherData),
                  std::vector<FieldDifference>{c.left});
    }
}

TEST(CompareTakeValue, GlobalValuesAreNotTakenAndSayWhereTheyAreChanged) {
    struct Case {
        FieldDifference d;
        CompareSource source;
        const char* reason;
    };
    // Channel 0 marks a value that belongs to the whole configuration. The reason depends on the
    // source: a modem's sub-band points to the selector menu, a file's to opening the file.
    const Case cases[] = {
        {{0, "subBand", "9", "10"}, CompareSource::Modem, "Sub-band selector menu"},
        {{0, "subBand", "9", "10"}, CompareSource::File, "open the file to take its sub-band"},
        {{0, "port", "1", "2"}, CompareSource::File, "Serial port selector"},
        {{0, "spacing25", "true", "false"}, CompareSource::Modem, "Canalization menu"},
        {{0, "secondFamily", "false", "true"}, CompareSource::File, "Model menu"},
        {{3, "header", "0x92", "0x95"}, CompareSource::Modem, "read the modem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d.field);
        const auto reason = untakeableReason(c.d, c.source);
        ASSERT_TRUE(reason);
        EXPECT_TRUE(contains(*reason, c.reason)) << *reason;

        ScreenForm screen;
        const ConfigFileData before = screen.data();
        EXPECT_FALSE(takeValue(screen.form, c.d).accepted);
        // A refused global value must leave the whole on-screen configuration unchanged.
        EXPECT_EQ(screen.data(), before);
    }
    // An ordinary channel field has no reason, so it can be taken.
    EXPECT_FALSE(untakeableReason({2, "sysCode", "0", "12"}, CompareSource::File));
}

TEST(CompareTakeValue, TheScreenIsNotComparedWhileAFieldHoldsANumberThatDoesNotFit) {
    ScreenForm screen;
    screen.form.focusIn(Ctl::SysCode, 0);
    // The 300 is typed but the field is not left, so it never went through the check on leaving.
    // The snapshot is refused, and the problem names the channel and the field and says more after
    // them.
    screen.form.textEdited(Ctl::SysCode, 0, "300"); // typed, not left
    std::string problem;
    EXPECT_FALSE(onScreenConfiguration(screen.form, problem));
    EXPECT_TRUE(contains(problem, "channel 1 sysCode: ")) << problem;
    EXPECT_GT(problem.size(), std::string("channel 1 sysCode: ").size());
}

// ---- the dialog ---------------------------------------------------------------------------

namespace {

/// The dialog over a list of differences the test holds: a value taken leaves the list
/// unless the test refuses it.
class CompareDialogTest : public ::testing::Test {
protected:
    // One global row (channel 0, port) and three channel rows; takes remove them from this list,
    // so each new compare sees what is left.
    std::vector<FieldDifference> listed{{0, "port", "1", "2"},
                                        {2, "sysCode", "0", "12"},
                                        {3, "rxFreq", "869.412.50", "869.537.50"},
                                        {5, "ack", "false", "true"}};
    std::map<std::string, std::string> refuse; // field -> the window's message
    std::vector<std::string> taken;            // "channel.field", in the order asked
    int compared = 0;

    // The compare callback counts its calls and returns the current list. The take callback
    // records each attempt, refuses fields listed in refuse, and otherwise removes the difference
    // so the next compare no longer returns it.
    std::unique_ptr<CompareDialog> dialog() {
        return std::make_unique<CompareDialog>(
            CompareTarget{CompareSource::Modem, QStringLiteral("Modem (port 1)"),
                          QStringLiteral("the modem on port 1")},
            [this] {
                ++compared;
                return listed;
            },
            [this](const FieldDifference& d) {
                taken.push_back(std::to_string(d.channel) + "." + d.field);
                if (const auto it = refuse.find(d.field); it != refuse.end())
                    return TakeResult{false, it->second};
                listed.erase(std::find(listed.begin(), listed.end(), d));
                return TakeResult{true, {}};
            });
    }
};

} // namespace

TEST_F(CompareDialogTest, ListsEachDifferenceByChannelAndFieldWithBothValues) {
    const auto d = dialog();
    EXPECT_EQ(d->objectName(), QStringLiteral("CompareDialog"));
    QTableWidget* table = tableOf(d.get());
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c)
        headers << table->horizontalHeaderItem(c)->text();
    // The last header is the target's label, and a channel-0 row is shown as "All".
    EXPECT_EQ(headers, QStringList({"Channel", "Field", "On screen", "Modem (port 1)"}));
    EXPECT_EQ(rowsOf(d.get()), (Rows{{"All", "port", "1", "2"},
                                     {"2", "sysCode", "0", "12"},
                                     {"3", "rxFreq", "869.412.50", "869.537.50"},
                                     {"5", "ack", "false", "true"}}));
    EXPECT_EQ(d->differences(), listed);
}

// Rows 3 and 1 are selected, but the takes come in table order, 2.sysCode then 5.ack. The dialog
// compares again afterwards, and the status names the target.
TEST_F(CompareDialogTest, TakeSelectedTakesJustTheSelectedRowsAndListsAgain) {
    const auto d = dialog();
    selectRows(d.get(), {3, 1});
    const int comparedBefore = compared;
    QTest::mouseClick(buttonOf(d.get(), "TakeSelected"), Qt::LeftButton);
    EXPECT_EQ(taken, (std::vector<std::string>{"2.sysCode", "5.ack"})); // in the table's order
    EXPECT_GT(compared, comparedBefore);
    EXPECT_EQ(rowsOf(d.get()),
              (Rows{{"All", "port", "1", "2"}, {"3", "rxFreq", "869.412.50", "869.537.50"}}));
    EXPECT_TRUE(contains(d->statusText().toStdString(), "Took 2 values from the modem on port 1"))
        << d->statusText().toStdString();
}

TEST_F(CompareDialogTest, GlobalRowsAreListedWithTheirReasonButNeverTaken) {
    const auto d = dialog();
    QTableWidget* table = tableOf(d.get());
    // Only the global row carries a tooltip with its reason in the first cell. A selection of
    // nothing but global rows disables TakeSelected; adding a channel row enables it.
    EXPECT_TRUE(contains(table->item(0, 0)->toolTip().toStdString(), "Serial port selector"));
    EXPECT_EQ(table->item(1, 0)->toolTip(), QString());

    selectRows(d.get(), {0});
    EXPECT_FALSE(buttonOf(d.get(), "TakeSelected")->isEnabled());
    selectRows(d.get(), {0, 2});
    EXPECT_TRUE(buttonOf(d.get(), "TakeSelected")->isEnabled());

    // Take All skips the global row. Once only that row is left, Take All is disabled.
    QTest::mouseClick(buttonOf(d.get(), "TakeAll"), Qt::LeftButton);
    EXPECT_EQ(taken, (std::vector<std::string>{"2.sysCode", "3.rxFreq", "5.ack"}));
    EXPECT_EQ(rowsOf(d.get()), (Rows{{"All", "port", "1", "2"}}));
    EXPECT_FALSE(buttonOf(d.get(), "TakeAll")->isEnabled());
}

TEST_F(CompareDialogTest, ARefusedValueStaysListedAndSelectedWithTheWindowsMessage) {
    refuse["ack"] = "disabled while broad is on";
    const auto d = dialog();
    // Three attempts plus one retry: the refused value is tried once more after the others, in
    // case a value taken since makes it acceptable. The row remains, selected, with the window's
    // message on its value cell, and the status counts 2 of 3.
    QTest::mouseClick(buttonOf(d.get(), "TakeAll"), Qt::LeftButton);
    // Tried again once the others were taken, then left.
    EXPECT_EQ(taken, (std::vector<std::string>{"2.sysCode", "3.rxFreq", "5.ack", "5.ack"}));
    EXPECT_EQ(rowsOf(d.get()), (Rows{{"All", "port", "1", "2"}, {"5", "ack", "false", "true"}}));
    QTableWidget* table = tableOf(d.get());
    EXPECT_EQ(table->item(1, 3)->toolTip(),
              QStringLiteral("Not taken: disabled while broad is on"));
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows().constFirst().row(), 1);
    const std::string status = d->statusText().toStdString();
    EXPECT_TRUE(contains(status, "Took 2 of 3 values")) << status;
    EXPECT_TRUE(contains(status, "channel 5 ack (disabled while broad is on)")) << status;
}

TEST_F(CompareDialogTest, SaysSoWhenNothingDiffers) {
    listed.clear();
    // For a file target the third text is empty; the "same values" sentence uses the label,
    // plan.qcf. With nothing to list, the table is hidden and both take buttons are disabled.
    const auto d = std::make_unique<CompareDialog>(
        CompareTarget{CompareSource::File, QStringLiteral("plan.qcf"), {}},
        [this] { return listed; },
        [](const FieldDifference&) {
            return TakeResult{true, {}};
        });
    EXPECT_EQ(sameText(d.get()), "The configuration on screen and plan.qcf hold the same values.");
    EXPECT_TRUE(tableOf(d.get())->isHidden());
    EXPECT_FALSE(buttonOf(d.get(), "TakeSelected")->isEnabled());
    EXPECT_FALSE(buttonOf(d.get(), "TakeAll")->isEnabled());
}

TEST_F(CompareDialogTest, KeysReachTheButtonsAndEscapeCloses) {
    const auto d = dialog();
    // The table and each button carry an accessible name. Focus starts in the table, so the keys
    // below reach the dialog directly.
    EXPECT_FALSE(tableOf(d.get())->accessibleName().isEmpty());
    for (const char* name : {"TakeSelected", "TakeAll", "CompareClose"})
        EXPECT_FALSE(buttonOf(d.get(), name)->accessibleName().isEmpty()) << name;
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    EXPECT_TRUE(tableOf(d.get())->hasFocus());

    // Alt+A reaches Take All, which takes the three channel rows. Escape then closes the dialog as
    // rejected.
    QTest::keyClick(d.get(), Qt::Key_A, Qt::AltModifier); // Take All
    EXPECT_EQ(taken.size(), 3u);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

// On a real form, Take All takes values in an order the window accepts: a box another one
// disables once that one is taken, and a channel joining the active group after the fields
// it would hide.
TEST(CompareDialogOnForm, TakeAllLeavesTheSameValuesWhereTheOrderMatters) {
    // Case one: the screen has broadcast off and acknowledges on, while the other side has the
    // defaults. The acknowledge box must be taken before broadcast disables it. Case two: the
    // other side has a sysCode on channel 2 and channel 1 active, and the field must be taken
    // before the active box. Each case has exactly two differences.
    struct Case {
        const char* what;
        std::function<void(ScreenForm&)> screen, other;
    };
    const Case cases[] = {
        {"broadcast disabled by acknowledges on screen",
         [](ScreenForm& s) {
             s.enter(1, "broad", "false");
             s.enter(1, "ack", "true");
         },
         nullptr},
        {"a channel made active after the field it hides", nullptr,
         [](ScreenForm& o) {
             o.enter(2, "sysCode", "12");
             o.enter(1, "active", "true");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenForm screen, other;
        if (c.screen) c.screen(screen);
        if (c.other) c.other(other);
        int rendered = 0;
        // This dialog works on the real form and the other side's data. It must re-render the
        // screen at least twice during Take All and end with nothing listed.
        CompareDialog d(screen.form, other.data(),
                        {CompareSource::File, QStringLiteral("other.qcf"), {}},
                        [&rendered] { ++rendered; });
        ASSERT_EQ(d.differences().size(), 2u);
        QTest::mouseClick(buttonOf(&d, "TakeAll"), Qt::LeftButton);
        EXPECT_EQ(d.differences(), std::vector<FieldDifference>{}) << d.statusText().toStdString();
        EXPECT_EQ(sameText(&d), "The configuration on screen and other.qcf hold the same values.");
        EXPECT_GE(rendered, 2);
    }
}
