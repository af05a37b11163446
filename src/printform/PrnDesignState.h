#pragma once
// The print-form designer's units, the kinds of its objects, the mouse-modifier rules and the
// editing state one designer window keeps. Widget-free: the window and its boxes apply these.
//
// Units: record geometry is Single twips at 100 %; the canvas shows it times z = Zoom / 100
// (canvas twips). Paper, grid pitch and table sizes are millimetres of TwipsPerMm twips.
#include "printform/mdlPrnForm.h"

#include <QString>

#include <cstdint>

// The display scale of a form: its zoom as a factor.
inline float DesignScale(const PrnFormData &form)
{
    return form.Zoom / 100.0f;
}

// ---- Kinds of objects ----------------------------------------------------------------------
enum class PrnObjectKind { Text, Picture, Table };

// What an object is by its source text, and its picture number (0-4) or table block (0-1).
// A picture whose digit is not 0-4 is still drawn from its file, as printing draws it, but has
// no number: it owns no holder. A "{明細" text naming no block 1 or 2 is a text (printing
// leaves it out) and owns no block.
struct PrnObjectClass {
    PrnObjectKind kind = PrnObjectKind::Text;
    int number = -1;   // picture holder 0-4 or table block 0-1; -1 none
};
PrnObjectClass PrnObjectClassOf(const QString &Moji);

inline bool IsPrnTable(const PrnMoji &m)
{
    return PrnObjectClassOf(m.Moji).kind == PrnObjectKind::Table;
}

// ---- Mouse ---------------------------------------------------------------------------------
namespace MouseButtons {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Middle = 4;
}
namespace ShiftKeys {
inline constexpr int Shift = 1;
inline constexpr int Ctrl = 2;
inline constexpr int Alt = 4;
}

// A press with Shift alone or Ctrl alone adds to the selection; any other combination
// (none, Shift+Ctrl, anything with Alt) starts a new one.
inline bool KeepsSelection(int shift)
{
    return shift == ShiftKeys::Shift || shift == ShiftKeys::Ctrl;
}

// The right button with no modifier at all: the one that pops up 書式設定.
inline bool IsPlainRightButton(int button, int shift)
{
    return button == MouseButtons::Right && shift == 0;
}

// ---- Editing state of one designer window --------------------------------------------------
// Each window keeps its own: a command in one designer never reads the object last pressed in
// another.
struct PrnDesignState {
    int16_t NowMoji = 0;     // current object
    int16_t NowLine = 0;     // current line
    int16_t NowKind = 0;     // 1 an object is current, 2 a line
    int16_t DragOn = 0;      // -1 between a press on an item and the first move
    float GrabX = 0;         // where the pressed item was grabbed, in its box
    float GrabY = 0;
    int16_t MoveFlg = 0;     // -1 while items are dragged
    float BaseX = 0;         // pointer at the previous step (or, gridded, the edge resized)
    float BaseY = 0;
    int16_t SizeNo = 0;      // pressed handle + 1, 0 none
    int16_t SizeStartFlg = 0;
    int16_t SizeMoveFlg = 0;
};
