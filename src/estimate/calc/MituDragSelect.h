#pragma once
// Selecting rows of the estimate grid by dragging over its record selectors, and the automatic
// scrolling while the pointer rests near the top or the bottom of the grid. Rows are named by
// their place in the shown sheet's list (from 0); the window turns bookmarks into places and
// back. Page-carry rows never join a selection made by dragging.
#include <QList>

#include <cstdint>
#include <functional>
#include <optional>

// The rows a drag works on: the selected rows in the order they were selected, and the row the
// drag began at (the window's DragAnchor; empty: before every row).
struct MituDragSelection {
    QList<int32_t> selected;
    std::optional<int32_t> anchor;

    bool operator==(const MituDragSelection &) const = default;
};

// True for the place of a page-carry row.
using MituCarryTest = std::function<bool(int32_t place)>;

// The automatic scrolling for the visible row under the pointer (v visible rows), first match
// wins: row v-3 scrolls one row down every 100 ms, row v-2 v-1 rows down every 50 ms, the top
// row 1-v rows (up) every 50 ms, row 1 one row up every 100 ms; any other row scrolls nothing
// and leaves the timer stopped.
struct MituAutoScroll {
    int16_t step = 0;
    int intervalMs = 0;
    bool timerOn = false;

    bool operator==(const MituAutoScroll &) const = default;
};
MituAutoScroll MituScrollZone(int32_t rowUnderPointer, int32_t visibleRows);

// Width of the strip at the grid's left edge over which a drag selects rows (twips).
inline constexpr double MituSelectorReach = 270;

// One mouse event over the grid.
struct MituGridMouse {
    int button = 0;                  // 1 left, 2 right, 4 middle (summed)
    int shift = 0;                   // Shift 1, Ctrl 2, Alt 4 (summed)
    double x = 0;                    // twips within the grid
    int32_t row = -1;                // visible row under the pointer; -1 none
    int32_t column = -1;             // grid column under the pointer; -1 none
    std::optional<int32_t> place;    // place of the row under the pointer; empty: no record
};

// The left button alone over the record-selector strip.
bool OverMituSelectors(const MituGridMouse &mouse);

// A press of the left button alone over the strip begins a new drag at the pressed row, unless
// that row is a page-carry row (the drag then begins at the first ordinary row it reaches).
void MituDragPress(MituDragSelection &selection, const MituGridMouse &mouse, const MituCarryTest &isCarry);

// True when a move stops the automatic scrolling and selects nothing: a modifier key is held,
// the pointer is over the last visible row or no row, or it is not the left button alone over
// the strip.
bool MituDragStops(const MituGridMouse &mouse, int32_t visibleRows);

// What one mouse move did; the window applies it.
struct MituDragMove {
    bool stopScrolling = false;      // ScrollStep 0 and the timer stopped, nothing else
    bool takeFocus = false;          // the grid takes the focus and ends its cell edit
    std::optional<int32_t> current;  // the row to make current
    bool rowsMarked = false;         // both splits show no marquee
    std::optional<MituAutoScroll> scroll;   // the timer stopped, then set up so
    bool refreshCommands = false;

    bool operator==(const MituDragMove &) const = default;
};
// One move of the pointer: a modifier key, the last visible row, no row or leaving the strip
// stops the scrolling; over a row without a record nothing happens. The first ordinary row of
// a drag becomes the selection and its anchor. Later rows walk from the last selected row to
// the row under the pointer: away from the anchor every ordinary row is added, towards it the
// most recently selected rows are taken off; the current row stays on the last selected row
// and the scrolling follows the row under the pointer.
MituDragMove MituDragMoveOf(MituDragSelection &selection, const MituGridMouse &mouse, int32_t visibleRows,
                            const MituCarryTest &isCarry);

// The selection without its page-carry rows (the order of the others kept).
QList<int32_t> WithoutCarryRows(const QList<int32_t> &selected, const MituCarryTest &isCarry);
