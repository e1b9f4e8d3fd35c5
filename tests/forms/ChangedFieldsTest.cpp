// Fields changed on screen since the configuration was last read, written, opened or saved;
// the question before Read, Open or Load Default replaces them; the history the window
// keeps of what it read and wrote.
#include "DeviceFixture.h"
#include "EnvVar.h"
#include "files/ConfigHistory.h"
#include "files/HistoryLine.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace telim;

namespace {

/// A text for a number field that differs from what it shows.
std::string otherNumber(const std::string& shown) {
    // Gives "13" when the field shows "12" and "12" for anything else, so the typed text always
    // differs from what is shown: "40" becomes "12", "12" becomes "13". The last check of
    // SaveFirstGoesOnOnlyOnceTheFileIsWritten predicts an edit by applying this same rule to the
    // modem's value.
    return shown == "12" ? "13" : "12";
}

// Adds two helpers to the device fixture. edit types a value that differs from the field's current
// text, so each call marks that field as changed.
class ChangedFields : public DeviceSequence {
protected:
    void edit(Ctl c, int r) { type(c, r, otherNumber(text(c, r))); }
    void openFile(const std::string& path) {
        // The path is queued before the menu is chosen because the view's open dialog takes its
        // answer from openPaths; queued afterwards, the dialog would find nothing.
        view.openPaths.emplace_back(path);
        form.menu(Item::open);
    }
};

/// A fixture of its own for each case of a table.
class FreshForm : public ChangedFields {
public:
    // Table cases build their own form inside a loop, outside the framework's fixture calls, so
    // the constructor runs SetUp itself. The empty TestBody is needed because the base declares it
    // pure. The using-declarations make the protected members public, so the case lambdas can
    // reach them through a FreshForm reference.
    FreshForm() { SetUp(); }
    void TestBody() override {}
    using ChangedFields::edit;
    using ChangedFields::openFile;
    using DeviceSequence::link;
    using DeviceSequence::switchOn;
    using MainFormFixture::form;
    using MainFormFixture::useSubBand;
    using MainFormFixture::view;
    using MainFormFixture::writeFile;
};

} // namespace

// Walks one form through every baseline in turn (start-up, Save, Read, Write, Open) and checks
// that each one sets the changed count back to zero.
TEST_F(ChangedFields, AreCountedAgainstTheLastReadWriteOpenOrSave) {
    EXPECT_EQ(form.files().changedFieldCount(), 0);
    EXPECT_EQ(form.files().changedFieldsText(), "");

    const std::string before = text(Ctl::SysCode, 0);
    edit(Ctl::SysCode, 0);
    EXPECT_TRUE(form.files().fieldChanged(Ctl::SysCode, 0));
    EXPECT_FALSE(form.files().fieldChanged(Ctl::SysCode, 1));
    // The count text names the baseline the count is measured against, here the form's own start.
    EXPECT_EQ(form.files().changedFieldsText(), "1 field changed since start-up");
    form.click(Ctl::Lbt, 2);
    EXPECT_TRUE(form.files().fieldChanged(Ctl::Lbt, 2));
    EXPECT_EQ(form.files().changedFieldsText(), "2 fields changed since start-up");
    // Typed back to what it was: no longer changed.
    type(Ctl::SysCode, 0, before);
    EXPECT_FALSE(form.files().fieldChanged(Ctl::SysCode, 0));
    // SysCode row 0 is back to its first text, so only the Lbt box of row 2 is still counted.
    EXPECT_EQ(form.files().changedFieldCount(), 1);

    // Saved: what is on screen is the new baseline.
    view.savePaths.emplace_back(folder.file("plan.qcf"));
    form.menu(Item::saveas);
    EXPECT_EQ(form.files().changedFieldCount(), 0);
    edit(Ctl::TimeDtx, 1);
    EXPECT_EQ(form.files().changedFieldsText(), "1 field changed since Save");

    // Read from the modem.
    switchOn();
    // Switched off so the read replaces the edited TimeDtx field without a question box; it stays
    // off for the Open at the end of the test.
    form.settings().askBeforeDiscard = false;
    readWith(readAnswerOf(modemTable(9)));
    ASSERT_EQ(status(), "All Channels are succesfully read");
    EXPECT_EQ(form.files().baseline(), Baseline::Read);
    EXPECT_EQ(form.files().changedFieldCount(), 0);

    // Written: the baseline is what the write sent; a field typed while the modem answers
    // stays changed.
    edit(Ctl::SysCode, 3);
    // The write is sent before SysCode row 4 is edited, and its two-byte answer is only handled on
    // the timer tick after that. The Written baseline therefore holds what was sent, and row 4
    // still differs from it.
    form.button(Item::WriteData);
    edit(Ctl::SysCode, 4);
    link.feed({0x96, 0x0D});
    form.timer1Tick();
    EXPECT_EQ(form.files().baseline(), Baseline::Written);
    EXPECT_FALSE(form.files().fieldChanged(Ctl::SysCode, 3));
    EXPECT_TRUE(form.files().fieldChanged(Ctl::SysCode, 4));
    EXPECT_EQ(form.files().changedFieldsText(), "1 field changed since Write");

    // Opened.
    openFile(writeFile("other.qcf", 9));
    EXPECT_EQ(form.files().baseline(), Baseline::Opened);
    EXPECT_EQ(form.files().changedFieldCount(), 0);
}

// ChAttivo and ChAttivo2 show the same box on two tabs; a click on one sets both, yet they count
// as a single field.
TEST_F(ChangedFields, TheActiveBoxShownOnBothTabsCountsOnce) {
    form.click(Ctl::ChAttivo, 1);
    ASSERT_TRUE(row(Ctl::ChAttivo2, 1).checked);
    EXPECT_TRUE(form.files().fieldChanged(Ctl::ChAttivo, 1));
    EXPECT_TRUE(form.files().fieldChanged(Ctl::ChAttivo2, 1));
    EXPECT_FALSE(form.files().fieldChanged(Ctl::LabelChan, 1));
    EXPECT_EQ(form.files().changedFieldCount(), 1);
}

// Each of the three actions is tried with both answers on a fresh form, so boxes and queued
// answers from one case cannot reach the next. A replaced case is judged differently for each
// action: Read by anything sent on the link, Load Default by a count of zero, Open by the Opened
// baseline.
TEST_F(ChangedFields, ReadOpenAndLoadDefaultAskBeforeReplacingThem) {
    struct Entry {
        const char* name;
        std::function<void(FreshForm&)> act;
        std::function<bool(FreshForm&)> replaced; // the fields were replaced
    };
    const std::vector<Entry> entries{
        {"Read", [](FreshForm& t) { t.form.button(Item::ReadData); },
         [](FreshForm& t) { return !t.link.sent().empty(); }},
        {"Load Default", [](FreshForm& t) { t.form.button(Item::LoadDef); },
         [](FreshForm& t) { return t.form.files().changedFieldCount() == 0; }},
        {"Open",
         [](FreshForm& t) {
             t.view.openPaths.emplace_back(t.writeFile("plan.qcf", 9));
             t.form.menu(Item::open);
         },
         [](FreshForm& t) { return t.form.files().baseline() == Baseline::Opened; }},
    };
    struct Answer {
        MsgAnswer answer;
        bool replaced;
    };
    for (const Entry& e : entries) {
        for (const Answer a :
             {Answer{MsgAnswer::Discard, true}, Answer{MsgAnswer::Cancel, false}}) {
            SCOPED_TRACE(std::string(e.name) + (a.replaced ? ", Discard" : ", Cancel"));
            FreshForm t;
            t.switchOn();
            t.form.settings().askBeforeDiscard = true;
            t.edit(Ctl::SysCode, 0);
            // The answer is queued before the action runs, because the box takes it when it is
            // shown.
            t.view.answers.push_back(a.answer);
            e.act(t);
            ASSERT_EQ(t.view.boxes.size(), 1u);
            EXPECT_EQ(t.view.boxes[0].text,
                      "1 field changed since start-up. Save them to a file before they are "
                      "replaced?");
            EXPECT_EQ(t.view.boxes[0].buttons, MsgButtons::SaveDiscardCancel);
            EXPECT_EQ(t.view.boxes[0].defaultAnswer, MsgAnswer::Save);
            EXPECT_EQ(e.replaced(t), a.replaced);
        }
        // Nothing changed, or the question turned off: nothing is asked.
        for (const bool changed : {false, true}) {
            FreshForm t;
            t.switchOn();
            // The two quiet cases come from one expression. With changed false, asking is on but
            // nothing changed; with changed true, a field changed but asking is off. In both, the
            // action must go ahead with no box.
            t.form.settings().askBeforeDiscard = !changed;
            if (changed) t.edit(Ctl::SysCode, 0);
            e.act(t);
            EXPECT_TRUE(t.view.boxes.empty()) << e.name;
            EXPECT_TRUE(e.replaced(t)) << e.name;
        }
    }
}

// Every entry is tried from sub-band 9. Only banda_nove, the sub-band already in use, keeps the
// channels and so asks nothing.
TEST_F(ChangedFields, MenuEntriesThatLoadTheDefaultsAskFirst) {
    const struct {
        Item entry;
        bool asks;
    } cases[] = {
        {Item::khz12_5, true},     // another spacing
        {Item::khz25, true},       // the same spacing loads the defaults again
        {Item::banda_sette, true}, // another sub-band
        {Item::kt169, true},       // a model of another sub-band
        {Item::banda_nove, false}, // the current sub-band keeps the channels
    };
    for (const auto& c : cases) {
        for (const MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::Discard}) {
            SCOPED_TRACE(std::string(itemName(c.entry)) +
                         (answer == MsgAnswer::Cancel ? ", Cancel" : ", Discard"));
            FreshForm t;
            t.useSubBand(9);
            ASSERT_TRUE(t.form.item(c.entry).enabled && t.form.item(c.entry).visible);
            t.form.settings().askBeforeDiscard = true;
            t.edit(Ctl::SysCode, 0);
            const std::string edited = t.form.row(Ctl::SysCode, 0).text;
            const bool spacing25 = t.form.item("khz25").checked;
            t.view.answers.push_back(answer);
            t.form.menu(c.entry);
            ASSERT_EQ(t.view.boxes.size(), c.asks ? 1u : 0u);
            // A cancel only counts when a box was shown. In that case the sub-band, the spacing
            // tick and the sub-band menu tick must all be as they were before the entry was
            // chosen.
            const bool cancelled = c.asks && answer == MsgAnswer::Cancel;
            if (cancelled) {
                EXPECT_EQ(t.form.channels().currentSubBand(), 9);
                EXPECT_EQ(t.form.item("khz25").checked, spacing25);
                EXPECT_TRUE(t.form.item("banda_nove").checked);
            }
            // The edited text survives when no question was needed or the question was cancelled.
            // With khz12_5 and Discard, for example, the defaults reload and the edit is gone.
            EXPECT_EQ(t.form.row(Ctl::SysCode, 0).text == edited, !c.asks || cancelled);
        }
    }
}

TEST_F(ChangedFields, SaveFirstGoesOnOnlyOnceTheFileIsWritten) {
    switchOn();
    form.settings().askBeforeDiscard = true;
    edit(Ctl::SysCode, 0);
    const std::string edited = text(Ctl::SysCode, 0);

    // The save dialog cancelled: nothing is read.
    view.answers.push_back(MsgAnswer::Save);
    view.savePaths.emplace_back(std::nullopt);
    form.button(Item::ReadData);
    EXPECT_TRUE(link.sent().empty());
    EXPECT_TRUE(form.files().fieldChanged(Ctl::SysCode, 0));

    // Saved under a name: the file holds the edit, then the read goes on.
    view.answers.push_back(MsgAnswer::Save);
    const std::string path = folder.file("kept.qcf");
    view.savePaths.emplace_back(path);
    form.button(Item::ReadData);
    const ConfigFileResult kept = ConfigFile::read(path);
    ASSERT_TRUE(kept.ok());
    // Records count from 0 while the table's at() counts bytes from 1, so records[0][9] is byte 10
    // of row 0. That is the value these checks compare with SysCode.
    EXPECT_EQ(std::to_string(kept.data().records[0][9]), edited);
    EXPECT_FALSE(link.sent().empty());

    // With an active file, Save writes it without a dialog.
    link.feed(readAnswerOf(modemTable(9)));
    form.timer1Tick();
    edit(Ctl::SysCode, 1);
    view.answers.push_back(MsgAnswer::Save);
    form.button(Item::LoadDef);
    EXPECT_TRUE(view.savePaths.empty());
    EXPECT_EQ(form.files().baseline(), Baseline::Saved);
    ASSERT_TRUE(ConfigFile::read(path).ok());
    // Row 1 showed the modem's byte 10 after the read, and edit typed otherNumber of that text, so
    // the file must hold the same transformed value.
    EXPECT_EQ(std::to_string(ConfigFile::read(path).data().records[1][9]),
              otherNumber(std::to_string(modemTable(9).at(1, 10))));
}

TEST_F(ChangedFields, TheWindowKeepsWhatItReadsAndWritesInTheHistory) {
    // XDG_DATA_HOME is pointed at the fixture's folder, so the history files this test writes land
    // there.
    const test::EnvVar ownHistory("XDG_DATA_HOME", dir.string());
    switchOn();
    readWith(readAnswerOf(modemTable(9)));
    // Nothing is kept while keepHistory is false, which is how the form starts here.
    EXPECT_TRUE(historyEntries().empty()) << "kept only when asked";

    form.settings().keepHistory = true;
    readWith(readAnswerOf(modemTable(9)));
    edit(Ctl::SysCode, 2);
    writeWith({0x96, 0x0D});
    const std::vector<HistoryEntry> entries = historyEntries();
    // The newest entry comes first: the write comes before the read that preceded it.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].origin, "written");
    EXPECT_EQ(entries[1].origin, "read");
    for (const HistoryEntry& e : entries) {
        EXPECT_EQ(e.line.text(), "--port 1");
        EXPECT_EQ(e.subBand, 9);
    }
    const ConfigFileResult written = ConfigFile::read(entries[0].path);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(std::to_string(written.data().records[2][9]), text(Ctl::SysCode, 2));
}

TEST_F(ChangedFields, EndingTheProgramKeepsUnsavedChangesInTheHistoryWithoutAQuestion) {
    const test::EnvVar ownHistory("XDG_DATA_HOME", dir.string());
    struct Case {
        const char* name;
        bool keep;    // the history is kept
        bool changed; // a field changed on screen
        std::function<void(FreshForm&)> end;
        bool kept;
    };
    const auto exitMenu = [](FreshForm& t) { t.form.menu(Item::exit); };
    const std::vector<Case> cases{
        {"Exit menu", true, true, exitMenu, true},
        {"Exit on Basic", true, true, [](FreshForm& t) { t.form.button(Item::Uscita); }, true},
        {"Exit on Advanced", true, true, [](FreshForm& t) { t.form.button(Item::Uscita2); }, true},
        {"close box", true, true, [](FreshForm& t) { t.form.windowClosing(); }, true},
        {"nothing changed", true, false, exitMenu, false},
        {"history off", false, true, exitMenu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied before each case, so the entry count reflects that case alone.
        std::filesystem::remove_all(historyFolder());
        FreshForm t;
        t.form.settings().keepHistory = c.keep;
        t.form.settings().askBeforeDiscard = true;
        if (c.changed) t.edit(Ctl::SysCode, 3);
        const std::string shown = t.form.row(Ctl::SysCode, 3).text;
        c.end(t);
        // Even with askBeforeDiscard on, ending the program asks nothing; unsaved edits go to the
        // history instead of a box.
        EXPECT_TRUE(t.view.boxes.empty()) << "the program ends without a question";
        const std::vector<HistoryEntry> entries = historyEntries();
        ASSERT_EQ(entries.size(), c.kept ? 1u : 0u);
        if (!c.kept) continue;
        EXPECT_EQ(entries[0].origin, "unsaved at exit");
        EXPECT_EQ(entries[0].line.text(), "--port 1");
        const ConfigFileResult kept = ConfigFile::read(entries[0].path);
        ASSERT_TRUE(kept.ok());
        EXPECT_EQ(std::to_string(kept.data().records[3][9]), shown);
    }
}

// The entry names the port the form uses, the one an opened file gave it too; a number no
// port has (a file may hold 0 to 99) is kept without a line.
TEST_F(ChangedFields, TheHistoryNamesThePortTheFormUses) {
    const test::EnvVar ownHistory("XDG_DATA_HOME", dir.string());
    struct Case {
        int port;
        std::string text;
        std::string tag;
    };
    // Ports 0 and 20 fit the file's 0..99 range but name no port. They give an empty line text and
    // a "-line-" tag in the entry's name.
    const Case cases[] = {
        {7, "--port 7", "-port7-"},
        {16, "--port 16", "-port16-"},
        {0, "", "-line-"},
        {20, "", "-line-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        std::filesystem::remove_all(historyFolder());
        FreshForm t;
        t.form.settings().keepHistory = true;
        t.openFile(t.writeFile("plan.qcf", 9, c.port));
        // The port comes from the opened file, the third argument of writeFile.
        ASSERT_EQ(t.form.exchanges().portNumber(), c.port);
        t.edit(Ctl::SysCode, 3);
        t.form.menu(Item::exit);
        const std::vector<HistoryEntry> entries = historyEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].line, HistoryLine::onPort(c.port));
        EXPECT_EQ(entries[0].line.text(), c.text);
        EXPECT_NE(entries[0].name.find(c.tag), std::string::npos) << entries[0].name;
    }
}

TEST_F(ChangedFields, NumbersThatDoNotFitAreRepairedQuietlyBeforeTheyAreKeptAtTheEnd) {
    const test::EnvVar ownHistory("XDG_DATA_HOME", dir.string());
    form.settings().keepHistory = true;
    // Typed and not left: the menu is reached from the keyboard.
    for (const auto& [r, typed] : {std::pair{0, "999"}, std::pair{5, "300"}}) {
        form.focusIn(Ctl::SysCode, r);
        form.textEdited(Ctl::SysCode, r, typed);
    }
    // The beep count is reset so that only beeps caused by Exit are counted.
    view.beeps = 0;
    form.menu(Item::exit);
    EXPECT_EQ(view.beeps, 0);
    EXPECT_EQ(view.quits, 1);
    const std::vector<HistoryEntry> entries = historyEntries();
    ASSERT_EQ(entries.size(), 1u);
    const ConfigFileResult kept = ConfigFile::read(entries[0].path);
    ASSERT_TRUE(kept.ok());
    for (int r : {0, 5}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(std::to_string(kept.data().records[r][9]), text(Ctl::SysCode, r));
        // The kept value must match the repaired screen text and fit in a byte, whatever was
        // typed.
        EXPECT_LE(kept.data().records[r][9], 255);
    }
}

TEST_F(MainFormFixture, AnUnsupportedSubBandInAFileStaysInTheStatusLineAfterItsMessageBox) {
    const std::string path =
        folder.put("band-15.qcf", "qCfFoRmAt153" + std::string(264, 'Z') + "\r\n");
    // The user takes longer than the status line's time to answer the box.
    view.onBox = [this](const MessageBoxRequest&) {
        for (int i = 0; i < 30; ++i)
            form.timer2Tick();
    };
    view.openPaths.emplace_back(path);
    form.menu(Item::open);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text, "Band not supported");
    EXPECT_EQ(status(), "Error: band is  15; not supported in this version");
    EXPECT_FALSE(form.item("save").enabled);
}

TEST_F(ChangedFields, AReadForAComparisonLeavesTheScreenAsItWas) {
    form.settings().askBeforeDiscard = true;
    // The modem is not switched on yet, so a comparison must send nothing.
    form.exchanges().compareWithModem(); // switched off: nothing happens
    EXPECT_TRUE(link.sent().empty());
    switchOn();
    edit(Ctl::SysCode, 0);
    const std::string edited = text(Ctl::SysCode, 0);
    const ChannelTable modem = modemTable(9);

    form.exchanges().compareWithModem();
    link.feed(readAnswerOf(modem));
    form.timer1Tick();
    EXPECT_TRUE(view.boxes.empty()) << "nothing on screen is replaced: no question";
    ASSERT_EQ(view.comparisons.size(), 1u);
    EXPECT_EQ(view.comparisons[0].subBand, 9);
    EXPECT_EQ(view.comparisons[0].records[0][9], modem.at(0, 10));
    EXPECT_EQ(text(Ctl::SysCode, 0), edited);
    // A comparison hands the modem's records to the view only; the screen, the baseline and the
    // changed fields stay as they were.
    EXPECT_EQ(form.files().baseline(), Baseline::Start);
    EXPECT_EQ(status(), "All Channels are succesfully read");
    EXPECT_TRUE(form.item("ReadData").enabled);

    // A failed read hands nothing over, and the next Read is a plain one again.
    form.exchanges().compareWithModem();
    form.timer1Tick();
    EXPECT_EQ(view.comparisons.size(), 1u);
    form.settings().askBeforeDiscard = false;
    // After the failed comparison, readWith is an ordinary read again: its records go to the
    // screen (Read baseline), not to the comparison view.
    readWith(readAnswerOf(modem));
    EXPECT_EQ(view.comparisons.size(), 1u);
    EXPECT_EQ(form.files().baseline(), Baseline::Read);
}

TEST_F(ChangedFields, OpenFileLoadsAsOpenDoesAndAsksFirst) {
    const std::string path = writeFile("plan.qcf", 9, 4);
    form.settings().askBeforeDiscard = true;
    edit(Ctl::SysCode, 0);
    view.answers.push_back(MsgAnswer::Cancel);
    // openFile asks the same question as Open and returns false when it is cancelled, leaving the
    // Start baseline in place.
    EXPECT_FALSE(form.files().openFile(path));
    EXPECT_EQ(form.files().baseline(), Baseline::Start);
    view.answers.push_back(MsgAnswer::Discard);
    EXPECT_TRUE(form.files().openFile(path));
    EXPECT_EQ(form.files().baseline(), Baseline::Opened);
    EXPECT_EQ(form.exchanges().portNumber(), 4);
    EXPECT_EQ(form.files().activeFileName(), path);
    EXPECT_TRUE(form.item("save").enabled);
    EXPECT_NE(form.windowCaption().find("Active file: plan.qcf"), std::string::npos);
}

TEST_F(ChangedFields, ACopyOpenedLeavesTheActiveFileAlone) {
    const std::string active = writeFile("plan.qcf", 9, 2);
    ASSERT_TRUE(form.files().openFile(active));
    const std::string copy = writeFile("kept.qcf", 9, 5);
    // A copy loads the fields and the port (5) but keeps the active file's name, so Save still has
    // a file to write to.
    EXPECT_TRUE(form.files().openCopyOf(copy));
    EXPECT_EQ(form.exchanges().portNumber(), 5);
    EXPECT_EQ(form.files().baseline(), Baseline::Opened);
    EXPECT_EQ(form.files().activeFileName(), active);
    EXPECT_TRUE(form.item("save").enabled);
    // Save writes the active file, never the copy.
    edit(Ctl::SysCode, 0);
    form.menu(Item::save);
    // Save wrote the active file with the port taken from the copy, 5 in place of its own 2.
    EXPECT_EQ(ConfigFile::read(active).data().port, 5);
    // The copy still holds equal values in rows 0 and 1, so the edit to row 0 never reached it.
    EXPECT_EQ(ConfigFile::read(copy).data().records[0][9],
              ConfigFile::read(copy).data().records[1][9]);
    // A copy that cannot be read changes nothing.
    EXPECT_FALSE(form.files().openCopyOf(folder.put("bad.qcf", "nonsense")));
    EXPECT_EQ(form.files().activeFileName(), active);
    EXPECT_TRUE(form.item("save").enabled);
}
