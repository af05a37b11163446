#pragma once
// Geometry of the designer's object and line boxes: the boxes a record gives at a zoom, the
// grid snapping, the moves and the step-by-step edge resizing, the resize handles, the turning
// of a line and the writing back of a box into its record. Box values are canvas twips
// (record twips × z); a function that fails its test leaves the box as it was.
#include <array>
#include <cstdint>

struct PrnDesignState;
struct PrnFormData;
struct PrnLine;
struct PrnMoji;

struct PrnBox {
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    bool operator==(const PrnBox &) const = default;
};

// ---- Snapping ------------------------------------------------------------------------------
// A canvas position (or size) moved to the nearest grid line: mm = v / z / 56.7, rounded to
// the pitch (halves up), back to canvas twips; each step a Single.
float SnapToGrid(float canvasTwips, float z, float pitch);

// ---- Object boxes --------------------------------------------------------------------------
// The box of a text or picture object: its record × z.
PrnBox MojiBox(const PrnMoji &m, float z);
// The box of a detail-table object: at the record's place, as wide as the columns of non-zero
// whole print orders and as high as the heading and the form's rows; the record's own Width
// and Height are not used.
PrnBox MeisaiBox(const PrnFormData &form, int block, const PrnMoji &m, float z);

// The box of object i by its kind: a table's from its block (MeisaiBox), any other from its
// record (a "{明細" text naming no block is a text).
PrnBox ObjectBox(const PrnFormData &form, int i, float z);

// Moves a box; nothing limits it.
void SetAddXY(PrnBox &box, float X, float Y);

// The edge operations. Grid off: the argument is the pointer's movement, an edge may not
// reach the canvas's top or left edge and no size falls to 0. Grid on: the argument is the
// snapped edge position (top, left) or size (bottom, right), and the size must stay above 0.
// Each returns whether it changed the box.
bool SetTop(PrnBox &box, float Y, bool grid);
bool SetEnd(PrnBox &box, float Y, bool grid);
bool SetLeft(PrnBox &box, float X, bool grid);
bool SetRight(PrnBox &box, float X, bool grid);

// Writes an object's box back into its record (SetSize): Top, Height, Left, Width := box / z;
// a detail table's block takes the new Top and Left, where the table prints.
void SetMojiSize(PrnFormData &form, int i, const PrnBox &box, float z);

// ---- Handles -------------------------------------------------------------------------------
inline constexpr float HandleSize = 100;
struct HandlePlace {
    int index = 0;     // 0-7 object handles, 10-13 line end handles
    float left = 0;
    float top = 0;
};
// The eight handles around an object's box: 0 top, 1 bottom, 2 left, 3 right, 4 top-left,
// 5 bottom-left, 6 bottom-right, 7 top-right, each 100 × 100 outside the box.
std::array<HandlePlace, 8> ObjectHandlePlaces(const PrnBox &box);
// The two end handles of a line's box: 12 and 13 (left, right) when the box is wider than
// high, else 10 and 11 (top, bottom).
std::array<HandlePlace, 2> LineHandlePlaces(const PrnBox &box);

// The value a handle step starts from with the grid on: the edge it moves (Top for 0/4/7
// and 10, Left for 2/4/5 and 12) or the size it sets (Height, Width).
float HandleBaseX(int handle, const PrnBox &box);
float HandleBaseY(int handle, const PrnBox &box);
// Applies one resize step of handle `handle` (0-7, 10-13) with the values of the step (see
// the edge operations for what they mean with and without the grid).
void ApplyHandleStep(PrnBox &box, int handle, float x, float y, bool grid);

// A press on handle `index` (0-7, 10-13): refused (SizeNo 0) on the current object when it is
// a detail table, which cannot be resized; else the resize starts (SizeNo = index + 1).
// Returns whether it started.
bool SizePress(PrnDesignState &state, int index, bool currentIsTable);
// One resize step of the pressed handle to the pointer (X, Y), relative to the handle's place
// at the press. The first step takes its base: with the grid on the edge or size the handle
// moves, with it off the pointer. Grid on, the values are the snapped base + pointer; grid off,
// the pointer's travel since the previous step, which then becomes the base even when the
// step was refused (travel lost at a limit is not made up).
void SizeStep(PrnDesignState &state, PrnBox &box, float X, float Y, bool grid, float z, float pitch);

// ---- Lines ---------------------------------------------------------------------------------
// The pen of a line on the canvas, whole pixels: Int(Futosa / 10 × z), at least 1.
int LinePenPixels(int16_t Futosa, float z);
// How far a line's box reaches beyond the line on each side, canvas twips: d × z / 2 + 50.
float LineBoxMargin(int16_t Futosa, float z);
// A record line is horizontal when wider than high; every other operation asks its box.
inline bool IsWide(const PrnBox &box)
{
    return box.Width > box.Height;
}
// The box SetChar gives a line: along the line exactly, LineBoxMargin beyond it across.
PrnBox LineBox(const PrnLine &l, float z);
// The double-click's quarter turn: width and height exchanged, the box moved so that the
// line turns about its middle.
PrnBox TurnLineBox(PrnBox box);
// Writes a line's box back into its record (SetSize(Flg, GsetFlg)): Flg 0/1 Top and Height,
// Flg 0/2 Left and Width, then the margin m = (d × z / 2 + 50) / z turned back into the
// line's own position as GsetFlg says (-1: across the line, only with the grid released;
// 0, 1, 2, 3: the corrections a drop needs).
void SetLineSize(PrnLine &l, const PrnBox &box, float z, int Flg, int GsetFlg, bool grid);
// The GsetFlg a dropped line is written back with, by the current item and the grid.
int DropGsetFlg(bool currentIsLine, bool currentWide, const PrnBox &box, bool grid);

// ---- Dragging ------------------------------------------------------------------------------
// One step of a drag (or the drop) of the selected items: how far to move them. Grid off: the
// pointer's travel since the previous step. Grid on: the offset that puts the current item's
// grabbed place on the grid (for a current line, the line itself when `lineItself`).
struct DragInput {
    float pointerX = 0, pointerY = 0;   // canvas twips
    float baseX = 0, baseY = 0;         // pointer at the previous step
    float grabX = 0, grabY = 0;         // grab point in the current item's box
    PrnBox current;                     // the current item's box
    bool currentIsLine = false;
    int16_t currentFutosa = 0;
    float z = 1;
    float pitch = 5;
    bool grid = false;
};
struct DragMove {
    float dx = 0;
    float dy = 0;
};
DragMove DragStepMove(const DragInput &in);
// The drop: the same offset without the current line's margin correction. Lines move by
// `lines`; objects by `objects`, which, when the grid is on and a line is current, leave out
// the move across that line (it only puts the line's box edge on the line's snapped place).
struct DropMove {
    DragMove lines;
    DragMove objects;
};
DropMove DropStepMove(const DragInput &in);

// ---- New items -----------------------------------------------------------------------------
// Where a new object or line goes: 100 twips inside the visible corner of the canvas (the
// viewport's scroll offsets H and V, canvas twips).
struct RecordPoint {
    float Left = 0;
    float Top = 0;
};
RecordPoint NewItemPlace(float scrollH, float scrollV, float z);
