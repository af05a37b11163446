#pragma once
// Selecting rows of the material window's grid by dragging over the row selectors, and the
// automatic scrolling while the mouse rests near the grid's top or bottom. Rows are named by
// their place in the list (from 0); the grid binding turns bookmarks into places and back.
#include <QList>
#include <cstdint>
#include <optional>

// The selection a drag works on: the selected rows in the order they were added, and the row
// the drag started at.
struct DragSelection {
    QList<int32_t> selected;
    std::optional<int32_t> anchor;   // empty: less than every row

    // Adds the row at the end unless it is already selected.
    void add(int32_t place);
    bool operator==(const DragSelection &) const = default;
};

// The automatic scrolling: rows per timer tick (negative upwards, 0 none) and the timer.
struct AutoScroll {
    int16_t step = 0;
    std::optional<int> intervalMs;   // empty: the interval stays
    bool timerOn = false;

    bool operator==(const AutoScroll &) const = default;
};
// The scrolling for the visible row under the mouse (v visible rows): the third and second rows
// from the bottom scroll down a row every 80 ms or a page every 50 ms, the top two rows up
// the same way; every other row stops.
AutoScroll AutoScrollZone(int32_t rowUnderMouse, int32_t visibleRows);

// Strip left of the first column over which a drag selects rows (twips).
inline constexpr float RowSelectorReach = 270;

// One mouse event over the grid.
struct GridMouse {
    int16_t button = 0;          // 1 left, 2 right (summed)
    int16_t shift = 0;           // Shift, Ctrl, Alt held: not 0
    float x = 0;                 // twips within the grid
    int32_t row = -1;            // visible row under the pointer; -1 over the heading or below
    int32_t column = -1;         // column under the pointer; -1 over the row selectors
    std::optional<int32_t> place;   // place of the row under the pointer; empty when none
};

// True for the left button alone over the row selectors.
bool OverRowSelectors(const GridMouse &mouse);

// A press of the left button over the row selectors starts a new drag at the pressed row.
void DragPress(DragSelection &selection, const GridMouse &mouse);

// What one mouse move of a drag did.
struct DragMoveResult {
    AutoScroll scroll;              // applied in every case but the first row of a drag
    bool scrollChanged = true;      // false: the timer stays as it was
    bool rowsMarked = false;        // the grid shows selected rows only (no cell marker)
    bool refreshCommands = false;   // the window's edit commands are refreshed
};
// One move: stops scrolling unless the left button alone is dragged over the row selectors
// on a row above the last visible one; the first row of a drag becomes the selection and its
// anchor; later rows extend the selection from its last row away from the anchor, or take
// rows off its end towards the anchor, then pick the scrolling zone.
DragMoveResult DragMove(DragSelection &selection, const GridMouse &mouse, int32_t visibleRows);
