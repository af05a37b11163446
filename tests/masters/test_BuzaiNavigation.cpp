// Moving through the material tree: the level path, kept positions, level buttons and the
// level path in the status bar.
#include "masters/BuzaiNavigation.h"

#include <gtest/gtest.h>

namespace {

TEST(BuzaiLevelPath, StraightFromTheTopToTheMaterialsAndBack)
{
    // A new path stands at the top with parent 0.
    BuzaiLevelPath path;
    EXPECT_EQ(path.parent(), 0.0);
    path.goDown(4, 101.0);
    EXPECT_EQ(path.CurKubun, 4);
    // OyaKubun[4] records level 1 as the level jumped from, and the skipped levels 2 and 3 keep 0.
    EXPECT_EQ(path.OyaKubun[4], 1);
    EXPECT_EQ(path.OyaKubun[2], 0);
    EXPECT_EQ(path.OyaKubun[3], 0);
    EXPECT_EQ(path.parent(), 101.0);

    path.goUp(1);
    EXPECT_EQ(path.CurKubun, 1);
    EXPECT_EQ(path.parent(), 0.0);
    EXPECT_EQ(path.OyaKubun, (std::array<int32_t, 5>{}));
    // Going up clears every OyaKubun and the kept rows below the target, but keeps the row the
    // target level was left from.
    EXPECT_EQ(path.SelAutoNo[1], 101.0);   // the row level 1 was left from stays kept
    EXPECT_EQ(path.SelAutoNo[4], 0.0);
}

TEST(BuzaiLevelPath, GoingUpClearsOnlyTheLevelsBelow)
{
    BuzaiLevelPath path;
    path.goDown(2, 101.0);
    path.goDown(3, 202.0);
    path.goDown(4, 303.0);
    path.goUp(2);
    EXPECT_EQ(path.CurKubun, 2);
    // The parent after going up is the row taken down from level 1 into level 2, 101.
    EXPECT_EQ(path.parent(), 101.0);
    EXPECT_EQ(path.SelAutoNo[2], 202.0);   // the row of level 2 gone down from last
    EXPECT_EQ(path.SelAutoNo[3], 0.0);
    EXPECT_EQ(path.OyaKubun[3], 0);
    EXPECT_EQ(path.OyaKubun[4], 0);
    path.goUp(2);   // the same level again changes nothing
    EXPECT_EQ(path.parent(), 101.0);
}

TEST(KeptPositions, TopPlaceFromCodeAndVisibleIndex)
{
    // The top row's index is Code − 1 − visible index: 12 − 1 − 3 = 8. With no visible row (-1)
    // the row is stored as 0 and the top is 12 − 1 + 1 = 12.
    EXPECT_EQ(SaveBuzaiPos(3, 16, 12), (KeptPosition{3, 16, 8}));
    EXPECT_EQ(SaveBuzaiPos(-1, 15, 12), (KeptPosition{0, 15, 12}));
    EXPECT_EQ(CodeCellNumber(""), 0);
    EXPECT_EQ(CodeCellNumber("12"), 12);
    // Only the whole part of the cell text counts, and empty text is 0.
    EXPECT_EQ(CodeCellNumber("2.5"), 2);
}

struct RestoreCase {
    const char *what;
    KeptPosition kept;
    int32_t recordCount;
    std::optional<RestoredPosition> restored;
};

// The top stays kept while it is a data row, and the row is cut back to the last one (count − 1 −
// top). For 10 rows that gives 9 − 8 = 1. With 5 rows the top itself moves to the last row, 4,
// with row 0. An empty list gives no position.
const RestoreCase RestoreCases[] = {
    {"as kept", {3, 16, 8}, 20, RestoredPosition{8, 3, 16}},
    {"last rows deleted", {3, 16, 8}, 10, RestoredPosition{8, 1, 16}},
    {"the last row kept", {3, 16, 8}, 12, RestoredPosition{8, 3, 16}},
    {"one row past the end", {3, 16, 8}, 11, RestoredPosition{8, 2, 16}},
    {"list shorter than the top", {3, 16, 8}, 5, RestoredPosition{4, 0, 16}},
    {"empty list", {3, 16, 8}, 0, std::nullopt},
    {"new level", {0, 0, 0}, 0, std::nullopt},
};

TEST(KeptPositions, RestoringStaysOnTheListsDataRows)
{
    for (const RestoreCase &c : RestoreCases) {
        SCOPED_TRACE(c.what);
        const auto restored = LoadBuzaiPos(c.kept, c.recordCount);
        EXPECT_EQ(restored, c.restored);
        if (restored) {
            // Whatever is restored, top + row is always a data row of the list.
            EXPECT_LT((restored->top + restored->row), c.recordCount);
        }
    }
}

TEST(KeptPositions, SavedThenRestoredShowsTheSameRows)
{
    // Saving code 12 at visible place 3 and restoring against 30 rows gives top 8 and row 3, which
    // are Codes 9 and 12 again.
    const auto restored = LoadBuzaiPos(SaveBuzaiPos(3, 16, 12), 30);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->top + 1, 9);        // Code of the top row
    EXPECT_EQ((restored->top + restored->row) + 1, 12);   // Code of the current row
}

LevelButtonStates buttons(std::optional<bool> b1, std::optional<bool> b2, std::optional<bool> b3,
                          std::optional<bool> b4)
{
    // The first entry is always nullopt here; in every entry nullopt means the button is left as
    // it is.
    return {std::nullopt, b1, b2, b3, b4};
}

TEST(LevelButtons, WhatARowOffers)
{
    BuzaiLevelPath atTwo;
    atTwo.goDown(2, 101.0);
    BuzaiLevelPath straightToFour;
    straightToFour.goDown(4, 101.0);
    BuzaiLevelPath throughAll;
    throughAll.goDown(2, 1.0);
    throughAll.goDown(3, 2.0);
    throughAll.goDown(4, 3.0);
    const std::nullopt_t keep = std::nullopt;

    struct {
        const char *what;
        int16_t level;
        const BuzaiLevelPath &path;
        bool pending;
        int16_t childKind;
        LevelButtonStates states;
    } const cases[] = {
        {"level 2, no children", 2, atTwo, false, 0, buttons(keep, true, true, true)},
        {"level 2, materials below", 2, atTwo, false, 4, buttons(keep, true, false, true)},
        {"level 2, new row pending", 2, atTwo, true, 0, buttons(keep, true, false, false)},
        {"level 1", 1, BuzaiLevelPath(), false, 2, buttons(true, true, false, false)},
        {"straight to 4", 4, straightToFour, false, 0, buttons(keep, false, false, true)},
        {"down through every level", 4, throughAll, false, 0, buttons(keep, true, true, true)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SetKamokuButton(c.level, c.path, c.pending, c.childKind), c.states) << c.what;
}

TEST(LevelPathPanels, TextsByLevel)
{
    using P = StatusPanelText;
    // A level's name goes to its own panel with its prefix, and the panels of the lower levels are
    // reset to 未選択. Level 3 fills only panel 4, even with an empty name, and level 4 changes none.
    EXPECT_EQ(CharStBar(1, "鉄骨"), (QList<P>{{3, "中) 未選択"}, {4, "小) 未選択"}, {2, "大) 鉄骨"}}));
    EXPECT_EQ(CharStBar(2, "柱"), (QList<P>{{4, "小) 未選択"}, {3, "中) 柱"}}));
    EXPECT_EQ(CharStBar(3, ""), (QList<P>{{4, "小) "}}));
    EXPECT_TRUE(CharStBar(4, "ボルト").isEmpty());
    // With the extra flag set, a count of 0 gives no panels while 1 gives the usual three.
    EXPECT_TRUE(CharStBar(1, "鉄骨", true, 0).isEmpty());   // the pane with no estimate open
    EXPECT_EQ(CharStBar(1, "鉄骨", true, 1).size(), 3);
}

} // namespace
