// Selecting rows by dragging over the row selectors, and the automatic scrolling.
#include "masters/BuzaiDragSelect.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t VisibleRows = 20;

// A left-button move over the row selectors onto the row at that place; the grid shows the
// list from its first row, so the visible row is the place.
GridMouse onSelector(int32_t place)
{
    return {1, 0, 100, place, -1, place};
}

void dragOver(DragSelection &s, std::initializer_list<int32_t> places)
{
    for (int32_t p : places)
        DragMove(s, onSelector(p), VisibleRows);
}

TEST(DragSelection, DownAndBackUpKeepsTheRowsUpToTheMouse)
{
    DragSelection s;
    dragOver(s, {5, 6, 7, 8, 7, 6});
    EXPECT_EQ(s.selected, (QList<int32_t>{5, 6}));
    EXPECT_EQ(s.anchor, 5);
}

TEST(DragSelection, PastTheAnchorAddsAndBackTowardsItRemoves)
{
    DragSelection s{{5, 6, 7}, 5};
    dragOver(s, {3});
    EXPECT_EQ(s.selected, (QList<int32_t>{5, 6, 7, 4, 3}));
    dragOver(s, {5});
    EXPECT_EQ(s.selected, (QList<int32_t>{5, 6, 7}));
}

TEST(DragSelection, TheFirstRowStartsTheSelectionWithoutTouchingTheTimer)
{
    DragSelection s;
    const DragMoveResult first = DragMove(s, onSelector(VisibleRows - 2), VisibleRows);
    EXPECT_FALSE(first.scrollChanged);
    EXPECT_FALSE(first.refreshCommands);
    const DragMoveResult second = DragMove(s, onSelector(VisibleRows - 3), VisibleRows);
    EXPECT_TRUE(second.scrollChanged);
    EXPECT_TRUE(second.rowsMarked);
    EXPECT_TRUE(second.refreshCommands);
    EXPECT_EQ(second.scroll, (AutoScroll{1, 80, true}));
}

TEST(DragSelection, MovesThatAreNoDragStopScrollingAndKeepTheSelection)
{
    struct {
        const char *what;
        GridMouse mouse;
    } const cases[] = {
        {"over a data cell", {1, 0, 100, 4, 3, 4}},
        {"beyond the selector strip", {1, 0, 300, 4, -1, 4}},
        {"right button", {2, 0, 100, 4, -1, 4}},
        {"both buttons", {3, 0, 100, 4, -1, 4}},
        {"Shift held", {1, 1, 100, 4, -1, 4}},
        {"on the last visible row", {1, 0, 100, VisibleRows - 1, -1, VisibleRows - 1}},
        {"over the heading", {1, 0, 100, -1, -1, std::nullopt}},
        {"no row there", {1, 0, 100, 4, -1, std::nullopt}},
    };
    for (const auto &c : cases) {
        DragSelection s{{5, 6}, 5};
        const DragMoveResult r = DragMove(s, c.mouse, VisibleRows);
        EXPECT_EQ(r.scroll, AutoScroll{}) << c.what;
        EXPECT_TRUE(r.scrollChanged) << c.what;
        EXPECT_EQ(s, (DragSelection{{5, 6}, 5})) << c.what;
    }
}

TEST(DragSelection, APressOnTheSelectorsStartsANewDragWithItsOwnAnchor)
{
    DragSelection s;
    dragOver(s, {5, 6});
    // A click elsewhere: the grid selects the clicked row alone; the press anchors there.
    GridMouse press = onSelector(10);
    DragPress(s, press);
    s.selected = {10};
    dragOver(s, {9, 8});
    EXPECT_EQ(s.anchor, 10);
    EXPECT_EQ(s.selected, (QList<int32_t>{10, 9, 8}));

    DragPress(s, {1, 0, 100, 2, 4, 2});   // a press on a cell anchors nothing
    EXPECT_EQ(s.anchor, 10);
}

TEST(AutoScroll, ZonesNearTheEdges)
{
    const int32_t v = 12;
    EXPECT_EQ(AutoScrollZone(v - 3, v), (AutoScroll{1, 80, true}));
    EXPECT_EQ(AutoScrollZone(v - 2, v), (AutoScroll{11, 50, true}));
    EXPECT_EQ(AutoScrollZone(0, v), (AutoScroll{-11, 50, true}));
    EXPECT_EQ(AutoScrollZone(1, v), (AutoScroll{-1, 80, true}));
    EXPECT_EQ(AutoScrollZone(5, v), (AutoScroll{0, std::nullopt, false}));
    EXPECT_EQ(AutoScrollZone(v - 1, v), (AutoScroll{0, std::nullopt, false}));
}

} // namespace
