#pragma once
// What the designer's commands do to a form's records, apart from any window: the free
// picture number, the counts that enable the style and alignment commands, the alignment of
// the selected objects, the text styles and colours, the state the toolbar shows for the
// selection and the Delete key. Each change of a record marks the form changed.
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct PrnFormData;

// ---- Pictures ------------------------------------------------------------------------------
// The picture number an insert takes: the highest of 4 ... 0 that no object in use carries;
// -1 when all five are taken.
int16_t GetFreeBmpNo(const PrnFormData &form);

// ---- Enabling (SetIcomMoji) ----------------------------------------------------------------
// Selected (SelFlg -1) objects and lines in use, each count stopping at 3.
struct SelectionCounts {
    int texts = 0;      // T
    int others = 0;     // P: pictures and tables
    int lines = 0;      // L
};
SelectionCounts CountSelection(const PrnFormData &form);

struct IcomState {
    bool sensyu = false;       // 線種変更, toolbar Sensyu: a line is selected
    bool style = false;        // the text styles, colours, font and size boxes, toolbar 10-21
    bool styleButtonsUp = false;   // toolbar 10-21 released: no text selected
    bool multi = false;        // サイズ整列, 配置整列, toolbar 22-30: two items or more
    bool edit = false;         // 内容編集: an object is selected
};
IcomState SetIcomMojiState(const SelectionCounts &counts);
// Whether the toolbar button with that key at that place (from 1) is enabled in a state: the
// 線種 button by the selected lines wherever it stands, the text styles (10-21) and the
// alignments of two items or more (22-30) by the selection, every other button always.
bool IcomButtonEnabled(const IcomState &state, int place, QStringView key);

// ---- Alignment -----------------------------------------------------------------------------
enum class PrnAlign { Width, Height, Left, Senter, Right, Up, Down };
// The command of a toolbar key ("Width", "Height", "LeftH", "SenterH", "RightH", "UpH", "DownH").
std::optional<PrnAlign> PrnAlignOfKey(const QString &key);
// Gives every selected object in use the width, height or edge of object c (NowMoji), c
// included; lines never move. Width and height leave detail tables out: a table is drawn at
// the size of its columns and rows. A moved table's block takes its Top and Left. Marks the
// form changed. Returns the objects to redraw.
std::vector<int> SetSelAlign(PrnFormData &form, int c, PrnAlign command);

// ---- Text styles (SetFontStile) ------------------------------------------------------------
// Applies toolbar key Kbn to every selected object in use that is not a table: "Bold",
// "Italic", "Under" set the flag to -1 when `pressed`, else 0; "LeftM", "SenterM", "RightM"
// set Align 0, 1, 2; "FontColor", "BackColor" take colour Wk. Marks the form changed when a
// value differs. Another key changes nothing. Returns the objects to redraw.
std::vector<int> SetFontStileRecords(PrnFormData &form, const QString &Kbn, bool pressed, int32_t Wk);

// The colour SetPrnColor opens its dialog at: the common ForeColor ("FontColor") or BackColor
// (another kind) of the selected objects, -1 when they differ, -2 when none is selected.
int32_t SelectedObjectsColor(const PrnFormData &form, const QString &kind);

// ---- Toolbar state (SetToolState) ----------------------------------------------------------
struct ToolState {
    int16_t size = 0;          // 0: sizes differ
    QString font;              // empty: fonts differ
    bool bold = false, italic = false, under = false;
    int align = -1;            // 0 LeftM, 1 SenterM, 2 RightM pressed; -1 none
};
// What the toolbar shows for the selected objects; none when nothing is selected (the buttons
// then keep their state).
std::optional<ToolState> SelectionToolState(const PrnFormData &form);

// ---- Selection -----------------------------------------------------------------------------
// Clears the selection of every object and line but object `keptObject` and line `keptLine`
// (-1: none kept).
void ClearSelection(PrnFormData &form, int keptObject = -1, int keptLine = -1);

// ---- Delete key ----------------------------------------------------------------------------
// Removes the selected objects and lines in use: a table frees its block (and the form's
// MeisaiRows becomes 0 when the other block is free too), every record is cleared. Marks the
// form changed. Returns the picture numbers set free, for their holders to hide.
struct DeletedItems {
    std::vector<int> objects;
    std::vector<int> lines;
    std::vector<int> pictures;
};
DeletedItems DeleteSelected(PrnFormData &form);
