#include "MainFormFixture.h"
#include <algorithm>
#include <filesystem>

using namespace telim;

namespace {
std::vector<int> activeRows(const MainForm& f) {
    std::vector<int> rows;
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(f.row(Ctl::ChAttivo, r).checked, f.row(Ctl::ChAttivo2, r).checked);
        if (f.row(Ctl::ChAttivo, r).checked) rows.push_back(r);
    }
    return rows;
}
} // namespace

TEST_F(MainFormFixture, AdjacentChannelsAreRefusedInSubBandNine) {
    useSubBand(9);
    form.click(Ctl::ChAttivo, 2);
    form.click(Ctl::ChAttivo, 3);
    form.click(Ctl::ChAttivo2, 1);
    EXPECT_EQ(activeRows(form), (std::vector<int>{2}));
    form.click(Ctl::ChAttivo, 4);
    form.click(Ctl::ChAttivo, 0);
    EXPECT_EQ(activeRows(form), (std::vector<int>{0, 2, 4}));
    // Row 0 is the main channel; 2 and 4 show only their frequencies; 1, 3, 5 are hidden.
    EXPECT_TRUE(row(Ctl::SysCode, 0).visible);
    EXPECT_FALSE(row(Ctl::SysCode, 2).visible);
    EXPECT_TRUE(row(Ctl::RxFreq, 2).visible && row(Ctl::TxFreq, 4).visible);
    EXPECT_FALSE(row(Ctl::RxFreq, 3).visible);
    EXPECT_TRUE(row(Ctl::ChAttivo, 3).visible && row(Ctl::LabelChan, 3).visible);
    EXPECT_FALSE(form.item("copy").visible);
    EXPECT_EQ(form.channels().popupChannel(), 0);
    form.mouseMove(Ctl::ChAttivo, 0);
    EXPECT_EQ(form.item("Info1").caption, "This is the Main Channel of the active channels group");
    // Leaving the box stores the mask in every record.
    form.focusOut(Ctl::ChAttivo, 0);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(form.channels().table().at(c, 3) & 0x3F, 0x15);
    // Clearing every box brings the rows and the Edit items back.
    for (int r : {0, 2, 4})
        form.click(Ctl::ChAttivo, r);
    EXPECT_TRUE(row(Ctl::SysCode, 3).visible);
    EXPECT_TRUE(form.item("copy").visible);
}

// Saving tries three times; the outcome is the last attempt's: a save whose first attempt
// failed and whose second wrote the file is written.
TEST_F(MainFormFixture, ASaveIsWrittenWhenALaterAttemptSucceeds) {
    struct Case {
        const char* name;
        int failingAttempts; // the folder appears after this many failed attempts
        FileWrite outcome;
    };
    const Case cases[] = {
        {"first attempt", 0, FileWrite::Written},
        {"second attempt", 1, FileWrite::Written},
        {"third attempt", 2, FileWrite::Written},
        {"no attempt", 3, FileWrite::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folderLater = dir / c.name;
        const std::string path = (folderLater / "later.qcf").string();
        int failed = 0;
        view.onBox = [&](const MessageBoxRequest&) {
            if (++failed == c.failingAttempts) std::filesystem::create_directory(folderLater);
        };
        if (c.failingAttempts == 0) std::filesystem::create_directory(folderLater);
        view.savePaths.push_back(path);
        form.menu(Item::saveas);
        view.onBox = nullptr;
        EXPECT_EQ(failed, std::min(c.failingAttempts, 3));
        EXPECT_EQ(form.files().lastFileWrite(), c.outcome);
        EXPECT_EQ(std::filesystem::exists(path), c.outcome == FileWrite::Written);
    }
}

TEST_F(MainFormFixture, ActiveMaskSurvivesAWriteToFileAndBack) {
    form.click(Ctl::ChAttivo, 1);
    form.click(Ctl::ChAttivo, 2); // adjacency only matters in sub-bands 9 and 14
    form.focusOut(Ctl::ChAttivo, 2);
    EXPECT_EQ(activeRows(form), (std::vector<int>{1, 2}));
    const std::string path = (dir / "active.qcf").string();
    view.savePaths.push_back(path);
    form.menu(Item::saveas);
    form.menu(Item::khz12_5); // clears the boxes and reloads defaults
    EXPECT_TRUE(activeRows(form).empty());
    open(path);
    EXPECT_EQ(activeRows(form), (std::vector<int>{1, 2}));
}
