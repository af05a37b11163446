// Selecting estimate rows by dragging over the record selectors, and the automatic scrolling.
#include "estimate/calc/MituDragSelect.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Places 18 and 36 are the page-carry rows of a sheet paged by 17 rows.
bool isCarry(int32_t place)
{
    return place == 18 || place == 36;
}

// Forty visible rows keep the drags below clear of the bottom scroll zone and of the last visible
// row, which stops a drag.
constexpr int32_t ManyRows = 40;

MituDragMove stopped()
{
    // The move every stopping case must return: only stopScrolling is set.
    MituDragMove move;
    move.stopScrolling = true;
    return move;
}

// The left button over the strip on the row at `place` (the sheet shown from its first row).
MituGridMouse over(int32_t place)
{
    MituGridMouse mouse;
    mouse.button = 1;
    // x 100 lies inside the selector strip, whose right edge is at 270.
    mouse.x = 100;
    mouse.row = place;
    mouse.place = place;
    return mouse;
}

MituDragSelection drag(int32_t pressed, std::initializer_list<int32_t> moves)
{
    MituDragSelection selection;
    // The press comes first so that it can set the anchor, and each move then places the pointer
    // over a row.
    MituDragPress(selection, over(pressed), isCarry);
    // The grid's own press selects the row; a carry row is dropped again at once.
    selection.selected = WithoutCarryRows({pressed}, isCarry);
    for (int32_t place : moves)
        MituDragMoveOf(selection, over(place), ManyRows, isCarry);
    return selection;
}

TEST(MituDragSelect, WalksAwayFromTheAnchorAndBackStepsOverCarryRows)
{
    const struct {
        const char *label;
        int32_t pressed;
        std::initializer_list<int32_t> moves;
        QList<int32_t> selected;
    } cases[] = {
        {"5 to 9 and back to 7, row by row", 5, {5, 6, 7, 8, 9, 8, 7}, {5, 6, 7}},
        {"5 to 9 and back to 7 in two jumps", 5, {9, 7}, {5, 6, 7}},
        {"down across the page end", 17, {19}, {17, 19}},
        {"back across the page end", 17, {19, 17}, {17}},
        {"onto the carry row", 17, {18}, {17}},
        {"upwards from the anchor", 9, {6}, {9, 8, 7, 6}},
        {"upwards and back down", 9, {6, 8}, {9, 8}},
        {"pressed on the carry row", 18, {18, 19, 21}, {19, 20, 21}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(drag(c.pressed, c.moves).selected, c.selected) << c.label;
}

TEST(MituDragSelect, TheFirstRowOfADragBecomesTheAnchorAndTheCurrentRow)
{
    MituDragSelection selection;
    // An anchor left from an earlier drag is ignored while the selection is empty.
    selection.anchor = 30;   // of an earlier drag
    const MituDragMove first = MituDragMoveOf(selection, over(12), ManyRows, isCarry);
    EXPECT_EQ(selection, (MituDragSelection{{12}, 12}));
    EXPECT_EQ(first.current, 12);
    EXPECT_TRUE(first.takeFocus);
    EXPECT_FALSE(first.scroll);   // no scrolling on the first step
    EXPECT_FALSE(first.rowsMarked);

    // The current row stays on the row selected last before the move.
    const MituDragMove next = MituDragMoveOf(selection, over(14), ManyRows, isCarry);
    EXPECT_EQ(selection.selected, (QList<int32_t>{12, 13, 14}));
    EXPECT_EQ(next.current, 12);
    EXPECT_TRUE(next.rowsMarked);
    EXPECT_TRUE(next.refreshCommands);

    MituDragSelection carry;
    // A first move onto a carry row selects nothing and sets no anchor or current row.
    const MituDragMove none = MituDragMoveOf(carry, over(18), ManyRows, isCarry);
    EXPECT_TRUE(carry.selected.isEmpty());
    EXPECT_FALSE(carry.anchor);
    EXPECT_FALSE(none.current);
}

TEST(MituDragSelect, StopsScrollingOutsideTheStripOrWithAModifier)
{
    auto with = [](auto change) {
        MituGridMouse mouse = over(3);
        change(mouse);
        return mouse;
    };
    const struct {
        const char *label;
        MituGridMouse mouse;
    } cases[] = {
        {"Shift", with([](MituGridMouse &m) { m.shift = 1; })},
        {"Ctrl", with([](MituGridMouse &m) { m.shift = 2; })},
        {"Alt", with([](MituGridMouse &m) { m.shift = 4; })},
        {"the last visible row", with([](MituGridMouse &m) { m.row = ManyRows - 1; })},
        {"no row", with([](MituGridMouse &m) { m.row = -1; })},
        {"over a column", with([](MituGridMouse &m) { m.column = 2; })},
        {"right of the strip", with([](MituGridMouse &m) { m.x = 271; })},
        {"no button", with([](MituGridMouse &m) { m.button = 0; })},
        {"both buttons", with([](MituGridMouse &m) { m.button = 3; })},
    };
    for (const auto &c : cases) {
        MituDragSelection selection{{2}, 2};
        EXPECT_TRUE(MituDragStops(c.mouse, ManyRows)) << c.label;
        EXPECT_EQ(MituDragMoveOf(selection, c.mouse, ManyRows, isCarry), stopped())
            << c.label;
        // A stopping move leaves the selection and the anchor as they were.
        EXPECT_EQ(selection, (MituDragSelection{{2}, 2})) << c.label;
    }
    // The strip's right edge still counts.
    EXPECT_FALSE(MituDragStops(with([](MituGridMouse &m) { m.x = 270; }), ManyRows));
    MituDragSelection selection{{2}, 2};
    EXPECT_FALSE(MituDragMoveOf(selection, with([](MituGridMouse &m) { m.x = 270; }), ManyRows, isCarry).stopScrolling);
}

TEST(MituDragSelect, ARowWithoutARecordChangesNothing)
{
    MituDragSelection selection{{2, 3}, 2};
    MituGridMouse mouse = over(4);
    // Without a place the row has no record, so the move returns an empty MituDragMove.
    mouse.place.reset();
    EXPECT_EQ(MituDragMoveOf(selection, mouse, ManyRows, isCarry), MituDragMove{});
    EXPECT_EQ(selection, (MituDragSelection{{2, 3}, 2}));
}

TEST(MituDragSelect, APressOnACarryRowOrWithAModifierKeepsTheAnchor)
{
    MituDragSelection selection{{}, 7};
    // A press on a carry row and a press with Shift leave the anchor at 7. Only the plain press on
    // 9 moves it.
    MituDragPress(selection, over(18), isCarry);
    EXPECT_EQ(selection.anchor, 7);
    MituGridMouse shifted = over(9);
    shifted.shift = 1;
    MituDragPress(selection, shifted, isCarry);
    EXPECT_EQ(selection.anchor, 7);
    MituDragPress(selection, over(9), isCarry);
    EXPECT_EQ(selection.anchor, 9);
}

TEST(MituScrollZone, FirstMatchingLineWins)
{
    const struct {
        int32_t row, visible;
        MituAutoScroll scroll;
    } cases[] = {
        {17, 20, {1, 100, true}},
        {18, 20, {19, 50, true}},
        {0, 20, {-19, 50, true}},
        {1, 20, {-1, 100, true}},
        {2, 20, {}},
        {10, 20, {}},
        // Three visible rows: the top row is also row v-3, so the grid scrolls down.
        {0, 3, {1, 100, true}},
        {1, 3, {2, 50, true}},
        // Four: row 1 is row v-3.
        {1, 4, {1, 100, true}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MituScrollZone(c.row, c.visible), c.scroll) << c.row << " of " << c.visible;
}

TEST(MituDragSelect, AWalkSetsUpTheScrollingByTheRowUnderThePointer)
{
    MituDragSelection selection{{5}, 5};
    MituGridMouse mouse = over(8);
    // The scroll follows the grid row (7, third-last of 10), not the place 8 of the record.
    mouse.row = 7;   // third-last of ten visible rows
    EXPECT_EQ(MituDragMoveOf(selection, mouse, 10, isCarry).scroll, (MituAutoScroll{1, 100, true}));
    mouse = over(9);
    mouse.row = 4;
    EXPECT_EQ(MituDragMoveOf(selection, mouse, 10, isCarry).scroll, MituAutoScroll{});
}

TEST(MituDragSelect, CarryRowsLeaveTheSelectionInOrder)
{
    // Carry rows drop out and the other rows keep their order.
    EXPECT_EQ(WithoutCarryRows({20, 18, 3, 36, 19}, isCarry), (QList<int32_t>{20, 3, 19}));
    EXPECT_TRUE(WithoutCarryRows({18}, isCarry).isEmpty());
}

} // namespace
