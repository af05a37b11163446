#include "masters/BuzaiDragSelect.h"

namespace {

DragMoveResult stopScrolling()
{
    return {AutoScroll{}, true, false, false};
}

bool beyondAnchor(int32_t place, const std::optional<int32_t> &anchor, int dir)
{
    if (!anchor)
        return dir > 0;   // an empty anchor is less than every row
    return dir > 0 ? place > *anchor : place < *anchor;
}

// From the last selected row to the target, one row at a time: away from the anchor every row
// passed is added; towards it, the selection's last entry goes for every row passed short of
// the target.
void walkTo(DragSelection &selection, int32_t target)
{
    const int32_t last = selection.selected.last();
    const int dir = target > last ? 1 : -1;
    const bool adding = beyondAnchor(target, selection.anchor, dir);
    for (int32_t cur = last;; cur += dir) {
        if (adding)
            selection.add(cur);
        else if (!selection.selected.isEmpty() && cur != target)
            selection.selected.removeLast();
        if (cur == target)
            break;
    }
}

} // namespace

void DragSelection::add(int32_t place)
{
    if (!selected.contains(place))
        selected.append(place);
}

AutoScroll AutoScrollZone(int32_t row, int32_t v)
{
    if (row == v - 3)
        return {1, 80, true};
    if (row == v - 2)
        return {int16_t(v - 1), 50, true};
    if (row == 0)
        return {int16_t(1 - v), 50, true};
    if (row == 1)
        return {-1, 80, true};
    return {0, std::nullopt, false};
}

bool OverRowSelectors(const GridMouse &mouse)
{
    return mouse.button == 1 && mouse.column == -1 && mouse.x <= RowSelectorReach;
}

void DragPress(DragSelection &selection, const GridMouse &mouse)
{
    if (mouse.shift == 0 && OverRowSelectors(mouse) && mouse.place)
        selection.anchor = mouse.place;
}

DragMoveResult DragMove(DragSelection &selection, const GridMouse &mouse, int32_t visibleRows)
{
    if (mouse.shift != 0 || mouse.row == visibleRows - 1 || mouse.row == -1 || !OverRowSelectors(mouse)
        || !mouse.place)
        return stopScrolling();
    if (selection.selected.isEmpty()) {
        selection.add(*mouse.place);
        selection.anchor = mouse.place;
        return {AutoScroll{}, false, false, false};
    }
    walkTo(selection, *mouse.place);
    return {AutoScrollZone(mouse.row, visibleRows), true, true, true};
}
