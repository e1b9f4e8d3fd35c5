/*
 * Checks the rules for the six Active boxes of the channel display. applyActiveClick takes the
 * mask as it is after a click and either keeps the click or undoes it, depending on the sub-band
 * and the kt868h flag. activeLayout turns a mask into how each row is shown. activeBoxHelp gives
 * the help text of one box. Most cases go through click, which changes one box before the rules
 * run, just as a user's click does.
 */
#include "model/ActiveGroup.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace telim;

namespace {

using Boxes = std::array<bool, 6>;

// Builds a mask with only the listed rows checked; each index has to lie in 0..5.
Boxes rows(std::initializer_list<int> active) {
    Boxes b{};
    for (int r : active)
        b[static_cast<std::size_t>(r)] = true;
    return b;
}

// A user click that checks (or clears) box i on top of `before`.
ActiveGroupOutcome click(Boxes before, int i, bool value, int subBand, bool kt868h = false) {
    // The rules get the mask after the change, so a refused click comes back as an outcome whose
    // mask equals `before` again.
    before[static_cast<std::size_t>(i)] = value;
    return applyActiveClick(before, i, subBand, kt868h);
}

} // namespace

TEST(ActiveGroup, WhichCombinationsAreAllowed) {
    struct Case {
        const char* what;
        Boxes before;
        int row;
        int subBand;
        bool kt868h;
        Boxes after;
    };
    // From the cases: sub-bands 9 and 14 refuse a box next to a checked one, and refuse a fourth
    // box. Sub-band 4 allows neighbours but not a fourth. With kt868h, sub-bands 12 and 13 allow
    // one box, and 14 allows up to three that are not adjacent. Sub-band 12 without kt868h takes
    // two.
    const Case cases[] = {
        {"9: next to row 2 above", rows({2}), 3, 9, false, rows({2})},
        {"9: next to row 2 below", rows({2}), 1, 9, false, rows({2})},
        {"9: two apart", rows({2}), 4, 9, false, rows({2, 4})},
        {"9: third, apart", rows({2, 4}), 0, 9, false, rows({0, 2, 4})},
        {"9: fourth", rows({0, 2, 4}), 5, 9, false, rows({0, 2, 4})},
        {"9: next to 4", rows({0, 4}), 5, 9, false, rows({0, 4})},
        {"9: next to 4 below", rows({0, 4}), 3, 9, false, rows({0, 4})},
        {"9: next to 0", rows({0, 4}), 1, 9, false, rows({0, 4})},
        {"9: between", rows({0, 4}), 2, 9, false, rows({0, 2, 4})},
        {"14: next to row 2", rows({2}), 3, 14, false, rows({2})},
        {"4: adjacent allowed", rows({0, 1}), 2, 4, false, rows({0, 1, 2})},
        {"4: fourth", rows({0, 1, 2}), 3, 4, false, rows({0, 1, 2})},
        {"4: fourth above", rows({1, 2, 3}), 0, 4, false, rows({1, 2, 3})},
        {"kt868h 12: one only", rows({1}), 3, 12, true, rows({1})},
        {"kt868h 13: one only", rows({4}), 0, 13, true, rows({4})},
        {"kt868h 12: first", rows({}), 3, 12, true, rows({3})},
        {"kt868h 14: up to three", rows({1, 3}), 5, 14, true, rows({1, 3, 5})},
        {"kt868h 14: adjacency", rows({1, 3}), 4, 14, true, rows({1, 3})},
        {"meridan 12: no limit", rows({1}), 3, 12, false, rows({1, 3})},
    };
    for (const auto& c : cases) {
        const ActiveGroupOutcome o = click(c.before, c.row, true, c.subBand, c.kt868h);
        EXPECT_EQ(o.active, c.after) << c.what;
        // The rows always match the boxes that remain.
        EXPECT_EQ(o.rows, activeLayout(c.after).rows) << c.what;
    }
}

TEST(ActiveGroup, ClearingBoxesIsAlwaysAllowed) {
    for (int subBand : {4, 9, 12, 14})
        for (bool kt868h : {false, true}) {
            const ActiveGroupOutcome o = click(rows({0, 2, 4}), 2, false, subBand, kt868h);
            EXPECT_EQ(o.active, rows({0, 4})) << subBand << " " << kt868h;
        }
}

TEST(ActiveGroup, LayoutFollowsTheCount) {
    using R = RowShow;
    struct Case {
        Boxes boxes;
        std::array<RowShow, 6> rows;
        bool editItems;
        std::optional<int> popup;
    };
    // With no box checked, every row shows and the edit items are visible. With one box, only its
    // row shows. With more, the lowest checked row shows fully, the other checked rows show
    // frequencies only, and that lowest row is the popup channel.
    const Case cases[] = {
        {rows({}), {R::All, R::All, R::All, R::All, R::All, R::All}, true, std::nullopt},
        {rows({3}),
         {R::Hidden, R::Hidden, R::Hidden, R::All, R::Hidden, R::Hidden},
         false,
         std::nullopt},
        {rows({1, 3, 5}),
         {R::Hidden, R::All, R::Hidden, R::FrequenciesOnly, R::Hidden, R::FrequenciesOnly},
         false,
         1},
        {rows({4, 5}),
         {R::Hidden, R::Hidden, R::Hidden, R::Hidden, R::All, R::FrequenciesOnly},
         false,
         4},
    };
    for (const auto& c : cases) {
        const ActiveGroupOutcome o = activeLayout(c.boxes);
        EXPECT_EQ(o.active, c.boxes);
        EXPECT_EQ(o.rows, c.rows);
        EXPECT_EQ(o.editItemsVisible, c.editItems);
        EXPECT_EQ(o.popupChannel, c.popup);
    }
}

TEST(ActiveGroup, ClickReportsTheGroupItFormed) {
    const ActiveGroupOutcome grown = click(rows({1, 3}), 5, true, 9);
    EXPECT_EQ(grown.popupChannel, 1);
    EXPECT_FALSE(grown.editItemsVisible);
    // Row 3 next to row 2 is refused on sub-band 9, so the outcome is the single-row layout of row
    // 2 with no popup.
    const ActiveGroupOutcome undone = click(rows({2}), 3, true, 9);
    EXPECT_EQ(undone.popupChannel, std::nullopt);
    EXPECT_EQ(undone.rows[2], RowShow::All);
    EXPECT_EQ(undone.rows[3], RowShow::Hidden);
    // Clearing the only checked box leaves an empty mask, which brings back the layout in which
    // every row shows.
    const ActiveGroupOutcome last = click(rows({2}), 2, false, 9);
    EXPECT_TRUE(last.editItemsVisible);
    EXPECT_EQ(last.rows, activeLayout(rows({})).rows);
}

TEST(ActiveGroup, BoxesSetOneByOneFromAFullMask) {
    // The channel display checks the boxes of a stored mask in row order, each check
    // running the rules: a mask of all six settles to what the rules allow.
    struct Case {
        int subBand;
        bool kt868h;
        Boxes settled;
    };
    const Case cases[] = {{4, false, rows({0, 1, 2})},
                          {9, false, rows({0, 2, 4})},
                          {12, true, rows({0})},
                          {14, true, rows({0, 2, 4})}};
    for (const auto& c : cases) {
        Boxes b{};
        // Starts from an empty mask and checks rows 0 to 5 in turn, keeping each outcome. On
        // sub-band 9, row 1 is refused next to 0, row 3 next to 2, and row 5 next to 4, which
        // leaves {0, 2, 4}.
        for (int i = 0; i < 6; ++i)
            b = click(b, i, true, c.subBand, c.kt868h).active;
        EXPECT_EQ(b, c.settled) << c.subBand;
    }
}

TEST(ActiveGroup, OutOfRangeRowChangesNothing) {
    // Calls applyActiveClick directly, because click would index the array at 6 and at -1.
    const ActiveGroupOutcome o = applyActiveClick(rows({1, 2}), 6, 9, false);
    EXPECT_EQ(o.active, rows({1, 2}));
    EXPECT_EQ(applyActiveClick(rows({1}), -1, 4, true).active, rows({1}));
    // With no box checked, the help names hardware selection whatever the row, even row 9.
    EXPECT_STREQ(activeBoxHelp(rows({}), 9), "The Channel is selected by hardware");
}

TEST(ActiveGroup, HelpTextOfEachBox) {
    struct Case {
        Boxes boxes;
        int row;
        const char* text;
    };
    // A single checked box is the selected channel. In a group, the lowest checked row is the Main
    // Channel and the other checked rows are its members.
    const Case cases[] = {
        {rows({2}), 2, "This is the selected channel"},
        {rows({2}), 0, "This channel is not active"},
        {rows({1, 3}), 1, "This is the Main Channel of the active channels group"},
        {rows({1, 3}), 3, "This is one of the active channels"},
        {rows({1, 3}), 0, "This channel is not active"},
        {rows({}), 4, "The Channel is selected by hardware"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(activeBoxHelp(c.boxes, c.row), c.text) << c.row;
}
