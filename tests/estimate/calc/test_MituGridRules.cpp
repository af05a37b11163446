// The estimate grid's cursor on page-carry rows, the unit picker's place and the backup clock.
#include "estimate/calc/MituGridRules.h"

#include "core/mdlKankyo.h"

#include <gtest/gtest.h>

namespace {

namespace Key {
// These are the Windows virtual-key codes for the keys named.
constexpr int Enter = 13, PageUp = 33, PageDown = 34, End = 35, Left = 37, Up = 38, Right = 39, Down = 40, Tab = 9;
}

TEST(CursorOnCarryRows, MovesOnInTheKeysDirectionOrReturnsAfterAClick)
{
    // Layout 0/17: every page holds 17 rows, the page-carry row of page 1 is position 18.
    const struct {
        const char *label;
        int32_t from, landed;
        MituMoveCause cause;
        int key;
        MituCursorSettle settled;
    } cases[] = {
        {"Down from 17", 17, 18, MituMoveCause::Key, Key::Down, {19, false}},
        {"Right at the row's end", 17, 18, MituMoveCause::Key, Key::Right, {19, false}},
        {"Enter", 17, 18, MituMoveCause::Key, Key::Enter, {19, false}},
        {"Page Down", 1, 18, MituMoveCause::Key, Key::PageDown, {19, false}},
        {"Up from 19", 19, 18, MituMoveCause::Key, Key::Up, {17, false}},
        {"Left", 19, 18, MituMoveCause::Key, Key::Left, {17, false}},
        {"Page Up", 35, 18, MituMoveCause::Key, Key::PageUp, {17, false}},
        {"Ctrl+End lands on it", 3, 18, MituMoveCause::Key, Key::End, {18, false}},
        {"Tab lands on it", 17, 18, MituMoveCause::Key, Key::Tab, {18, false}},
        {"click on 18", 5, 18, MituMoveCause::Click, 0, {5, true}},
        {"Down from 16", 16, 17, MituMoveCause::Key, Key::Down, {17, false}},
        {"click on an ordinary row", 5, 19, MituMoveCause::Click, 0, {19, false}},
        {"Down onto the carry row of page 2", 35, 36, MituMoveCause::Key, Key::Down, {37, false}},
    };
    // Layout 0 with 17 rows a page puts each carry row after every 17 rows, so positions 18 and 36
    // are carry rows. A key that lands there moves on past it in its direction; End and Tab stay
    // on it; a click goes back to where it came from and flags that.
    for (const auto &c : cases)
        EXPECT_EQ(SettleMituCursor(c.from, c.landed, c.cause, c.key, 0, 17), c.settled) << c.label;
}

TEST(UnitPicker, PaneGridOpensOnTheSideWithMoreRows)
{
    TaniPickerGeometry g;
    g.gridTop = 60;
    g.gridHeight = 3000;
    g.rowHeight = 240;
    g.gridWidth = 9000;

    // The above-side placement ends at the row's top: 60 + 2400 − 1620 = 840. Its height is 5 ×
    // 240 + 180 = 1620. Both placements show five rows although more would fit.
    g.rowTop = 2400;
    TaniPickerPlace place = PlaceMituTaniPicker(g);
    EXPECT_EQ(place.rows, 5);
    EXPECT_TRUE(place.above);
    EXPECT_EQ(place.top, 840);
    EXPECT_EQ(place.height, 1620);

    // Below, the picker starts under the row: 60 + 0 + 240 = 300.
    g.rowTop = 0;
    place = PlaceMituTaniPicker(g);
    EXPECT_EQ(place.rows, 5);
    EXPECT_FALSE(place.above);
    EXPECT_EQ(place.top, 300);
}

TEST(UnitPicker, OpensWithOneRowBelowWhenNoRowFitsAnywhere)
{
    TaniPickerGeometry g;
    g.gridTop = 0;
    g.gridHeight = 700;
    g.gridWidth = 9000;
    g.rowTop = 400;   // more room above than below, yet not enough for one row on either side
    g.rowHeight = 240;
    // With no room for a row on either side, the picker opens below anyway: top 0 + 400 + 240 =
    // 640, height 240 + 180 = 420.
    const TaniPickerPlace place = PlaceMituTaniPicker(g);
    EXPECT_EQ(place.rows, 1);
    EXPECT_FALSE(place.above);
    EXPECT_EQ(place.top, 640);
    EXPECT_EQ(place.height, 420);
}

TEST(UnitPicker, LinesUpWithTheColumnsRightEdgeAtTheGridsEdge)
{
    TaniPickerGeometry g;
    g.gridLeft = 100;
    g.gridTop = 500;
    g.gridWidth = 6000;
    g.gridHeight = 4000;
    g.rowTop = 300;
    g.rowHeight = 240;
    g.columnLeft = 3000;
    g.columnWidth = 800;
    // The picker is 4575 twips wide. Starting at the column's left edge it would pass the grid's
    // right edge (100 + 6000), so it is aligned to the column's right edge instead. At columnLeft
    // 1000 it fits and starts at 100 + 1000.
    EXPECT_EQ(PlaceMituTaniPicker(g).left, 100 + 3000 + 800 - 4575);
    g.columnLeft = 1000;
    EXPECT_EQ(PlaceMituTaniPicker(g).left, 1100);
}

TEST(AutomaticBackup, IsDueOnceTheIntervalHasPassed)
{
    // The interval is minutes × 60,000 ms. Exactly 600,000 ms is not yet due; only more than that
    // is. With AutoSave off nothing is ever due. An interval of 0 makes any elapsed time due.
    const struct {
        bool autoSave;
        int16_t minutes;
        int64_t elapsedMs;
        bool due;
    } cases[] = {
        {true, 10, 601'000, true},
        {true, 10, 600'000, false},
        {true, 10, 12'000, false},
        {false, 10, 601'000, false},
        // A day and more without a cursor move still counts as passed.
        {true, 10, 90'000'000, true},
        {true, 0, 1, true},
    };
    for (const auto &c : cases) {
        JisyaData jisya;
        jisya.AutoSave = c.autoSave;
        jisya.AutoSaveTime = c.minutes;
        EXPECT_EQ(AutoBackupDue(jisya, c.elapsedMs), c.due) << c.autoSave << " " << c.minutes << " " << c.elapsedMs;
    }
}

} // namespace
