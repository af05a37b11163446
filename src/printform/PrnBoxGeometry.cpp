/*
 * Works out the canvas boxes of a print form's objects at zoom z and turns mouse work on those
 * boxes back into record coordinates. ObjectBox and LineBox scale records up, and a table's size
 * comes from its columns and rows. SizePress and SizeStep share the handle number and base point
 * through PrnDesignState and resize a box edge by edge. SetMojiSize and SetLineSize divide by z to
 * write a box back. With the grid on, positions snap to a pitch in millimetres. A line's box
 * carries a margin around the line, which the drag, drop and write-back steps take out again.
 */
#include "printform/PrnBoxGeometry.h"

#include "printform/PrnDesignState.h"
#include "printform/mdlPrnForm.h"

#include "core/shared/MdlGenral.h"

#include <algorithm>
#include <cmath>

namespace {

// A sort number of 0, or one with a fraction such as 2.5, does not count as a placed column.
bool isWholeOrder(float order)
{
    return order != 0 && order == std::floor(order);
}

// Handles that move the top, left edge (the others set a size).
bool movesTop(int handle)
{
    return handle == 0 || handle == 4 || handle == 7 || handle == 10;
}

bool movesLeft(int handle)
{
    return handle == 2 || handle == 4 || handle == 5 || handle == 12;
}

} // namespace

float SnapToGrid(float canvasTwips, float z, float pitch)
{
    if (!(pitch > 0) || z == 0)
        return canvasTwips;
    // Canvas twips become record twips and then millimetres. floor(x + 0.5) rounds to the nearest
    // pitch with halves going up: at pitch 5, 12.4 mm gives 10 and 12.5 mm gives 15.
    float mm = float(double(canvasTwips / z) / TwipsPerMm);
    mm = std::floor(mm / pitch + 0.5f) * pitch;
    return float(double(z * mm) * TwipsPerMm);
}

PrnBox MojiBox(const PrnMoji &m, float z)
{
    return PrnBox{m.Left * z, m.Top * z, m.Width * z, m.Height * z};
}

PrnBox MeisaiBox(const PrnFormData &form, int block, const PrnMoji &m, float z)
{
    const PrnMeisai &b = form.Meisai[std::size_t(block)];
    float mm = 0;
    // Columns with widths 20 and 30 at orders 1 and 2, plus a third column at order 0, give a
    // width of 50 mm.
    for (int c = 0; c < PrnColCount; ++c)
        if (isWholeOrder(b.ColSortNo[std::size_t(c)]))
            mm += b.ColHaba[std::size_t(c)];
    // 10 rows of 5 mm plus an 8 mm heading give 58 mm. The result is then turned into twips and
    // zoomed.
    const float high = b.RowHeight * form.MeisaiRows + b.MidasiHeight;
    return PrnBox{m.Left * z, m.Top * z, float(double(mm) * TwipsPerMm * z), float(double(high) * TwipsPerMm * z)};
}

PrnBox ObjectBox(const PrnFormData &form, int i, float z)
{
    const PrnMoji &m = form.Moji[std::size_t(i)];
    const PrnObjectClass kind = PrnObjectClassOf(m.Moji);
    if (kind.kind == PrnObjectKind::Table && kind.number >= 0)
        return MeisaiBox(form, kind.number, m, z);
    return MojiBox(m, z);
}

void SetAddXY(PrnBox &box, float X, float Y)
{
    box.Left += X;
    box.Top += Y;
}

namespace {

// The top or left edge: moved by `by` (grid off) or set to `to` (grid on), the far edge kept.
bool moveNearEdge(float &start, float &size, float value, bool grid)
{
    // With the grid on, value is the edge's new place and the far edge stays: start 100, size 50
    // and value 120 give start 120 and size 30.
    if (grid) {
        const float kept = start + size - value;
        if (!(kept > 0))
            return false;
        size = kept;
        start = value;
        return true;
    }
    // With the grid off, value is a shift: start 100, size 50 and value 20 give start 120 and size
    // 30. The start must stay above 0, and a refused move leaves the box unchanged.
    const float newSize = size - value;
    const float newStart = start + value;
    if (!(newSize > 0 && newStart > 0))
        return false;
    start = newStart;
    size = newSize;
    return true;
}

// The bottom or right edge: the size changed by `value` (grid off) or set to it (grid on).
bool moveFarEdge(float &size, float value, bool grid)
{
    const float newSize = grid ? value : size + value;
    if (!(newSize > 0))
        return false;
    size = newSize;
    return true;
}

} // namespace

bool SetTop(PrnBox &box, float Y, bool grid)
{
    return moveNearEdge(box.Top, box.Height, Y, grid);
}

bool SetEnd(PrnBox &box, float Y, bool grid)
{
    return moveFarEdge(box.Height, Y, grid);
}

bool SetLeft(PrnBox &box, float X, bool grid)
{
    return moveNearEdge(box.Left, box.Width, X, grid);
}

bool SetRight(PrnBox &box, float X, bool grid)
{
    return moveFarEdge(box.Width, X, grid);
}

void SetMojiSize(PrnFormData &form, int i, const PrnBox &box, float z)
{
    PrnMoji &m = form.Moji[std::size_t(i)];
    // z must not be zero. For a table, only the block's position follows, because its size comes
    // from its columns and rows.
    m.Top = box.Top / z;
    m.Height = box.Height / z;
    m.Left = box.Left / z;
    m.Width = box.Width / z;
    const PrnObjectClass kind = PrnObjectClassOf(m.Moji);
    if (kind.kind != PrnObjectKind::Table || kind.number < 0)
        return;
    PrnMeisai &b = form.Meisai[std::size_t(kind.number)];
    b.Top = m.Top;
    b.Left = m.Left;
}

std::array<HandlePlace, 8> ObjectHandlePlaces(const PrnBox &b)
{
    // Handles above or left of the box sit a full HandleSize before the edge, and those below or
    // right start at it, so none covers the box. Each entry's array index equals its handle
    // number.
    const float midX = b.Left + b.Width / 2 - HandleSize / 2;
    const float midY = b.Top + b.Height / 2 - HandleSize / 2;
    const float before = -HandleSize;
    return {{
        {0, midX, b.Top + before},
        {1, midX, b.Top + b.Height},
        {2, b.Left + before, midY},
        {3, b.Left + b.Width, midY},
        {4, b.Left + before, b.Top + before},
        {5, b.Left + before, b.Top + b.Height},
        {6, b.Left + b.Width, b.Top + b.Height},
        {7, b.Left + b.Width, b.Top + before},
    }};
}

std::array<HandlePlace, 2> LineHandlePlaces(const PrnBox &b)
{
    if (IsWide(b)) {
        const float midY = b.Top + b.Height / 2 - HandleSize / 2;
        return {{{12, b.Left - HandleSize, midY}, {13, b.Left + b.Width, midY}}};
    }
    const float midX = b.Left + b.Width / 2 - HandleSize / 2;
    return {{{10, midX, b.Top - HandleSize}, {11, midX, b.Top + b.Height}}};
}

float HandleBaseX(int handle, const PrnBox &box)
{
    // This matches what grid mode passes to the edge functions: a position for a near edge and a
    // size for a far edge.
    return movesLeft(handle) ? box.Left : box.Width;
}

float HandleBaseY(int handle, const PrnBox &box)
{
    return movesTop(handle) ? box.Top : box.Height;
}

void ApplyHandleStep(PrnBox &box, int handle, float x, float y, bool grid)
{
    // The Set* results are ignored, so at a corner one axis can move while the other is refused. A
    // handle number not listed does nothing.
    switch (handle) {
    case 0:
    case 10:
        SetTop(box, y, grid);
        break;
    case 1:
    case 11:
        SetEnd(box, y, grid);
        break;
    case 2:
    case 12:
        SetLeft(box, x, grid);
        break;
    case 3:
    case 13:
        SetRight(box, x, grid);
        break;
    case 4:
        SetTop(box, y, grid);
        SetLeft(box, x, grid);
        break;
    case 5:
        SetLeft(box, x, grid);
        SetEnd(box, y, grid);
        break;
    case 6:
        SetEnd(box, y, grid);
        SetRight(box, x, grid);
        break;
    case 7:
        SetTop(box, y, grid);
        SetRight(box, x, grid);
        break;
    default:
        break;
    }
}

bool SizePress(PrnDesignState &state, int index, bool currentIsTable)
{
    if (currentIsTable) {
        // SizeNo 0 means no handle is held, which is why a handle is stored as its number plus
        // one.
        state.SizeNo = 0;
        return false;
    }
    state.SizeStartFlg = -1;
    state.SizeNo = int16_t(index + 1);
    state.SizeMoveFlg = 0;
    return true;
}

void SizeStep(PrnDesignState &state, PrnBox &box, float X, float Y, bool grid, float z, float pitch)
{
    const int handle = state.SizeNo - 1;
    // On the first step after a press, the base is taken from the box's near edge or size with the
    // grid on, or from the pointer with it off, so an ungridded first step moves nothing.
    if (state.SizeMoveFlg == 0) {
        state.BaseX = grid ? HandleBaseX(handle, box) : X;
        state.BaseY = grid ? HandleBaseY(handle, box) : Y;
    }
    state.SizeMoveFlg = -1;
    if (grid) {
        // With the grid on, the base stays fixed for the whole press, and X plus the base is
        // snapped and applied as an absolute edge or size.
        ApplyHandleStep(box, handle, SnapToGrid(X + state.BaseX, z, pitch), SnapToGrid(Y + state.BaseY, z, pitch), true);
        return;
    }
    // With the grid off, the pointer becomes the next base: a pointer at 100 and then at 130 moves
    // the edge by 30.
    ApplyHandleStep(box, handle, X - state.BaseX, Y - state.BaseY, false);
    state.BaseX = X;
    state.BaseY = Y;
}

int LinePenPixels(int16_t Futosa, float z)
{
    // Futosa 25 at zoom 1 gives 2 pixels, and Futosa 5 rounds down to 0, which is raised to 1.
    return std::max(1, int(std::floor(Futosa / 10.0 * z)));
}

float LineBoxMargin(int16_t Futosa, float z)
{
    return LinePenPixels(Futosa, z) * z / 2 + 50;
}

PrnBox LineBox(const PrnLine &l, float z)
{
    const float margin = LineBoxMargin(l.Futosa, z);
    // The thickness is twice the margin, so the line runs through the middle of its box. A line as
    // high as it is wide takes the upright form.
    const float thickness = LinePenPixels(l.Futosa, z) * z + 100;
    if (l.Width > l.Height)
        return PrnBox{l.Left * z, l.Top * z - margin, l.Width * z, thickness};
    return PrnBox{l.Left * z - margin, l.Top * z, thickness, l.Height * z};
}

PrnBox TurnLineBox(PrnBox box)
{
    SwapVar(box.Width, box.Height);
    if (IsWide(box)) {
        // After the swap, the box shifts by half its new long side: a box turned wide moves left
        // and down, and a box turned upright moves right and up.
        box.Left -= box.Width / 2;
        box.Top += box.Width / 2;
    } else {
        box.Left += box.Height / 2;
        box.Top -= box.Height / 2;
    }
    return box;
}

void SetLineSize(PrnLine &l, const PrnBox &box, float z, int Flg, int GsetFlg, bool grid)
{
    // Flg below 2 writes top and height, and Flg 0 or 2 writes left and width.
    const bool setsTop = Flg < 2;
    const bool setsLeft = Flg == 0 || Flg == 2;
    if (setsTop) {
        l.Top = box.Top / z;
        l.Height = box.Height / z;
    }
    if (setsLeft) {
        l.Left = box.Left / z;
        l.Width = box.Width / z;
    }
    // The box's margin as SetChar lays it, in record twips: a write-back right after a
    // redraw gives the record back unchanged at every zoom.
    const float m = LineBoxMargin(l.Futosa, z) / z;
    if (!grid && GsetFlg == -1) {
        if (l.Width > l.Height) {
            if (setsTop)
                l.Top += m;
        } else if (setsLeft) {
            l.Left += m;
        }
    }
    // GsetFlg comes from DropGsetFlg: 0 and 1 apply to a line under the grid, and 2 and 3 apply
    // otherwise. These cases apply whether or not the grid is on.
    switch (GsetFlg) {
    case 0:
        l.Top -= m;
        l.Left += m;
        break;
    case 1:
        l.Top += m;
        l.Left -= m;
        break;
    case 2:
        l.Left += m;
        break;
    case 3:
        l.Top += m;
        break;
    default:
        break;
    }
}

int DropGsetFlg(bool currentIsLine, bool currentWide, const PrnBox &box, bool grid)
{
    // Here a square counts as wide, while IsWide decides whether a line's direction is unchanged.
    const bool wideOrSquare = box.Width >= box.Height;
    if (currentIsLine && IsWide(box) == currentWide)
        return -1;
    if (currentIsLine && grid)
        return wideOrSquare ? 1 : 0;
    return wideOrSquare ? 3 : 2;
}

namespace {

DragMove rawMove(const DragInput &in)
{
    if (!in.grid)
        return {in.pointerX - in.baseX, in.pointerY - in.baseY};
    // The object's corner, which is the pointer minus the grab offset, is snapped. The move is
    // what takes the current object there: a snapped left of 600 with a current left of 500 gives
    // dx 100.
    const float vx = SnapToGrid(in.pointerX - in.grabX, in.z, in.pitch);
    const float vy = SnapToGrid(in.pointerY - in.grabY, in.z, in.pitch);
    return {vx - in.current.Left, vy - in.current.Top};
}

} // namespace

DragMove DragStepMove(const DragInput &in)
{
    DragMove move = rawMove(in);
    if (in.grid && in.currentIsLine) {
        // A line sits one margin inside its box, so taking the margin off across the line puts the
        // line itself on the grid rather than its box edge.
        const float margin = LineBoxMargin(in.currentFutosa, in.z);
        if (IsWide(in.current))
            move.dy -= margin;
        else
            move.dx -= margin;
    }
    return move;
}

DropMove DropStepMove(const DragInput &in)
{
    const DragMove move = rawMove(in);
    // Both parts start as the same move. Under the grid with a line current, the objects' part
    // drops the component across the line.
    DropMove drop{move, move};
    if (in.grid && in.currentIsLine) {
        if (IsWide(in.current))
            drop.objects.dy = 0;
        else
            drop.objects.dx = 0;
    }
    return drop;
}

RecordPoint NewItemPlace(float scrollH, float scrollV, float z)
{
    // The scrolled-to corner in record twips, shifted 100 twips right and down.
    return RecordPoint{scrollH / z + 100, scrollV / z + 100};
}
