#pragma once
// The summary sheets 大集計 (1), 中集計 (2) and 小集計 (3): second positions given to the heading
// and calculation rows of the detail sheet, with filler, spacing and page-carry rows of their own,
// and the heading numbers (Number) that the building writes.
#include <QString>
#include <cstdint>
#include <functional>

// The progress bar of the summary run (frmCounter.PrsbCount) as the building drives it.
struct SyukeiProgress {
    int Value = 0;
    int Max = 0;
    std::function<void(int value)> shown;   // the window repaints the bar (optional)

    void set(int value);
    // One step further, never past Max.
    void advance();
};

// The n-th symbol (n from 1) of the numbering style of heading level 1-3 (Kankyo.SyukeiKigou);
// "" for another level (a 全体 heading has no numbering style) or n below 1.
QString GetKamokuNumber(int16_t level, int32_t n);
// The n-th symbol of numbering style 0-12; "" for another style.
QString KamokuSymbol(int16_t style, int32_t n);

// Empties summary sheet s of the slot: rows only on the summary sheets are deleted, detail rows
// lose their position on it; SheetFlg(s) := 0. LastCnt(s) is the caller's. Errors go to the
// reporter; false when the sheet could not be emptied.
bool ClearSyukei(int16_t slot, int16_t sheet, SyukeiProgress *progress = nullptr);
// Builds summary sheet s of level k from the detail sheet (expects the sheet empty). Sets
// SheetFlg(s) -1 and appends 100 blank rows when rows were placed, else SheetFlg(s) 0.
// Errors go to the reporter; false when the build was abandoned.
bool MakeSyukei(int16_t level, int16_t sheet, int32_t base, int16_t slot, SyukeiProgress *progress = nullptr);
