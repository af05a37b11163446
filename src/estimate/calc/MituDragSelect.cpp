/*
 * Turns mouse events over the grid's record-selector strip into changes of a drag selection and a
 * MituDragMove that the window applies. MituDragPress sets the anchor. Each MituDragMoveOf then
 * does one of three things: it stops the scrolling, it starts the selection at the first ordinary
 * row, or it walks from the last selected row to the row under the pointer and sets the scrolling
 * from MituScrollZone. The caller's carry test keeps page-carry rows out.
 */
#include "estimate/calc/MituDragSelect.h"

namespace {

MituDragMove stopScrolling()
{
    MituDragMove move;
    move.stopScrolling = true;
    return move;
}

// Walks from the last selected row to `target`, one row at a time, adding or taking off rows.
void walkTo(MituDragSelection &selection, int32_t target, const MituCarryTest &isCarry)
{
    // Needs a non-empty selection, which MituDragMoveOf checks before calling.
    const int32_t last = selection.selected.back();
    const int32_t d = target > last ? 1 : -1;
    // With no anchor, moving down counts as away and moving up as towards.
    const bool away = d > 0 ? (!selection.anchor || target > *selection.anchor)
                            : (selection.anchor && target < *selection.anchor);
    for (int32_t cur = last;; cur += d) {
        if (!isCarry(cur)) {
            if (away) {
                if (!selection.selected.contains(cur))
                    selection.selected.append(cur);
            } else if (!selection.selected.isEmpty() && cur != target) {
                selection.selected.removeLast();
            }
        }
        if (cur == target)
            break;
    }
}

} // namespace

MituAutoScroll MituScrollZone(int32_t rowUnderPointer, int32_t visibleRows)
{
    const int32_t v = visibleRows;
    // The tests run in order, so with 3 visible rows, row 0 matches v-3 and scrolls one row down.
    if (rowUnderPointer == v - 3)
        return {1, 100, true};
    if (rowUnderPointer == v - 2)
        return {int16_t(v - 1), 50, true};
    if (rowUnderPointer == 0)
        return {int16_t(1 - v), 50, true};
    if (rowUnderPointer == 1)
        return {-1, 100, true};
    return {};
}

bool OverMituSelectors(const MituGridMouse &mouse)
{
    return mouse.button == 1 && mouse.column == -1 && mouse.x <= MituSelectorReach;
}

void MituDragPress(MituDragSelection &selection, const MituGridMouse &mouse, const MituCarryTest &isCarry)
{
    if (mouse.shift != 0 || !OverMituSelectors(mouse) || !mouse.place || isCarry(*mouse.place))
        return;
    selection.anchor = mouse.place;
}

bool MituDragStops(const MituGridMouse &mouse, int32_t visibleRows)
{
    return mouse.shift != 0 || mouse.row == -1 || mouse.row == visibleRows - 1 || !OverMituSelectors(mouse);
}

MituDragMove MituDragMoveOf(MituDragSelection &selection, const MituGridMouse &mouse, int32_t visibleRows,
                            const MituCarryTest &isCarry)
{
    if (MituDragStops(mouse, visibleRows))
        return stopScrolling();
    MituDragMove move;
    if (!mouse.place)
        return move;
    const int32_t target = *mouse.place;
    move.takeFocus = true;
    if (selection.selected.isEmpty()) {
        if (!isCarry(target)) {
            selection.selected.append(target);
            selection.anchor = target;
            move.current = target;
        }
        return move;
    }
    move.rowsMarked = true;
    const int32_t last = selection.selected.back();
    walkTo(selection, target, isCarry);
    // The current row is the last selected row from before this walk.
    move.current = last;
    move.scroll = MituScrollZone(mouse.row, visibleRows);
    move.refreshCommands = true;
    return move;
}

QList<int32_t> WithoutCarryRows(const QList<int32_t> &selected, const MituCarryTest &isCarry)
{
    QList<int32_t> kept;
    for (int32_t place : selected) {
        if (!isCarry(place))
            kept.append(place);
    }
    return kept;
}
