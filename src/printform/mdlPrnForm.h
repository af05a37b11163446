#pragma once
// The print form (印刷形式) in memory: a sheet of paper with up to 40 objects (texts with
// placeholders, pictures, the places of up to two detail tables) and up to 40 lines, and the
// table of open print forms that the designer windows share.
//
// Positions and sizes of objects and lines are twips at 100 % (1 mm = 56.7 twips); sizes
// inside a detail table are millimetres. Flags are -1 true / 0 false. Colours have red in the
// low byte. Fixed-width texts are kept right-trimmed in memory.
#include "printform/PMojiDesignTexts.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

inline constexpr int PrnMojiCount = 40;     // objects of one print form
inline constexpr int PrnLineCount = 40;     // lines of one print form
inline constexpr int PrnMeisaiCount = 2;    // detail tables of one print form
inline constexpr int PrnColCount = 31;      // columns of a detail table (the estimate columns)
inline constexpr int PrnBmpCount = 5;       // pictures of one print form
inline constexpr double TwipsPerMm = 56.7;

// Fixed widths, in characters, of the texts of a print form.
inline constexpr int PaperSizeChars = 5;
inline constexpr int MojiChars = 100;
inline constexpr int FontNameChars = 30;

inline const QString DefaultPrnFont = QStringLiteral("ＭＳ 明朝");

struct PrnMoji {
    int16_t FontSize = 0;
    float Width = 0;
    float Height = 0;
    float Top = 0;
    float Left = 0;
    int16_t UseFlg = 0;
    int16_t SelFlg = 0;
    QString Moji;           // source text: "{Bmp0}".."{Bmp4}", "{明細1}", "{明細2}" or a text
    int16_t Align = 0;      // 0 left, 1 centre, 2 right
    QString DispMoji;       // design-mode expansion of Moji, or a picture's full path
    QString FontName;
    int32_t BackColor = 0;
    int32_t ForeColor = 0;
    int16_t Bold = 0;
    int16_t Underline = 0;
    int16_t Italic = 0;
    int16_t Reserved = 0;   // stored and read back, used by nothing else
    int16_t Kakomi = 0;     // frame width, 0 = none

    bool operator==(const PrnMoji &) const = default;
};

struct PrnLine {
    float Width = 0;
    float Height = 0;
    float Top = 0;
    float Left = 0;
    int16_t UseFlg = 0;
    int16_t SelFlg = 0;
    int32_t PenStyle = 0;
    int16_t Reserved = 0;
    int16_t Futosa = 0;     // line width

    bool operator==(const PrnLine &) const = default;
};

template <typename T>
using PrnColArray = std::array<T, PrnColCount>;

struct PrnMeisai {
    float Width = 0;
    float Height = 0;
    float Top = 0;
    float Left = 0;
    int16_t UseFlg = 0;
    int16_t SelFlg = 0;
    int32_t BackColor = 0;              // heading background
    QString FontName;                   // heading font
    int16_t FontSize = 0;
    int32_t ForeColor = 0;              // heading text colour
    std::array<int16_t, 5> Sen{};       // rules: outer, vertical, heading, horizontal; [4] unused
    float RowHeight = 0;                // mm
    PrnColArray<float> ColHaba{};       // mm
    PrnColArray<QString> ColFont;
    PrnColArray<int16_t> ColSize{};
    PrnColArray<int16_t> ColOldSortNo{};   // print position of the first file version
    PrnColArray<float> ColSortNo{};     // print position from 1; 0 = not printed
    PrnColArray<QString> ColPrnName;    // heading caption
    int16_t Kanma = 0;
    int16_t Ten = 0;
    int16_t KanmaStyle = 0;
    int16_t KanmaWidth = 0;
    int16_t TenStyle = 0;
    int16_t TenWidth = 0;
    int16_t Orikaesi = 0;
    int16_t MinusMoji = 0;
    int16_t MinusIro = 0;
    int16_t TenVisible = 0;
    float MidasiHeight = 0;             // mm
    float MojiKankaku = 0;              // percent

    bool operator==(const PrnMeisai &) const = default;
};

// One print form. A value-initialised record is "all zero" (a taken slot with nothing in
// it); the Clear* functions give the defaults of a new print form.
struct PrnFormData {
    int16_t FreeFlg = 0;
    QString FilePath;
    int16_t SaveFlg = 0;
    QString PaperSize;
    int16_t Orientation = 0;            // 0 portrait, 1 landscape
    int16_t MeisaiRows = 0;
    float Zoom = 0;
    std::array<PrnMoji, PrnMojiCount> Moji;
    std::array<PrnLine, PrnLineCount> Lines;
    std::array<PrnMeisai, PrnMeisaiCount> Meisai;
    int16_t RedrawFlg = 0;
    float GridPitch = 0;
    PMojiDesignTexts DesignTexts;       // what the texts' DispMoji are expanded from

    bool operator==(const PrnFormData &) const = default;
};

// ---- Defaults ------------------------------------------------------------------------------
void ClearPrnFormHead(PrnFormData &form);
void ClearPrnForm(PrnFormData &form);
void ClearPrnMoji(PrnFormData &form, int i);
void ClearPrnLine(PrnFormData &form, int i);
void ClearPrnMeisai(PrnFormData &form, int h);
void ClearPrnMeisaiCol(PrnFormData &form, int h);

// True when the object is a picture ("{Bmp" and its number).
bool IsPrnBmp(const PrnMoji &moji);
// 1 or 2 when the object is the place of detail table 1 or 2, else 0.
int PrnMeisaiNo(const PrnMoji &moji);

// A picture whose bitmap file is gone (the file or its folder). Whoever draws the form tells
// the user with ShowPrnBmpNotFound and skips the drawing, but keeps the object in use: its
// place and path must survive the next save, so that restoring the file restores the picture.
bool PrnBmpFileMissing(const PrnMoji &moji);
void ShowPrnBmpNotFound();

// The lowest free object / line index of the form, PrnMojiCount / PrnLineCount when full.
int16_t GetFreeMojiNo(const PrnFormData &form);
int16_t GetFreeLineNo(const PrnFormData &form);
// The lowest column of table HCnt whose ColSortNo equals SortNo exactly; -1 when none does.
int16_t GetColBySortNo(const PrnFormData &form, float SortNo, int HCnt);

// ---- Open print forms ----------------------------------------------------------------------
// The slots of the open print forms, numbered from 1 like the designer windows' Tags. The
// array grows one slot at a time and never shrinks.
class PrnFormSlotArray {
public:
    int count() const { return static_cast<int>(m_slots.size()); }
    // Slot 1..count(); another number is a subscript error (VbError 9).
    PrnFormData &operator()(int slot);
    // Adds one all-zero (taken) slot and returns its number.
    int grow();
    // Starts again with `count` slots, all free (the estimate window's load gives one).
    void reset(int count);

private:
    std::vector<PrnFormData> m_slots;
};

inline PrnFormSlotArray PrnFormSlots;

// Takes the first free slot, or grows the array by one; returns the slot number.
int16_t GetPrnFormNo();
// The number of taken slots (open print forms).
int16_t GetPrnFormCount();

// The windows' side of the open print forms: filled in by the designer and the estimate
// window; empty in tests and tools.
namespace PrnFormHooks {
// The slot of the active designer window, 0 when the active child is no designer.
inline std::function<int()> ActivePrnFormSlot;
// Takes a slot for an untitled form (the documents' NewPrnFormSlot); `caption` receives the
// window caption. When empty, a slot is taken here as that routine would.
inline std::function<int16_t(QString &caption)> NewPrnFormSlot;
// Creates the slot's designer window when needed, sets its Tag and caption and shows it.
inline std::function<void(int16_t slot, const QString &caption)> ShowPrnFormWindow;
// Redraws every object of the designer window of the slot (pictures loaded, placeholders
// expanded). Installed by the designer; the refresh after a settings change calls it for the
// active designer when it is there.
inline std::function<void(int16_t slot)> SetAllyouso;
}

// File > New print form: a fresh landscape A4 form in a new designer window.
int16_t MakeNewPrnForm();
