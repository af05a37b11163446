#pragma once
// The summary sheets 大集計 (1), 中集計 (2) and 小集計 (3): second positions given to the heading
// and calculation rows of the detail sheet, with filler, spacing and page-carry rows of their own,
// and the heading numbers (Number) that the building writes.
#include "platform/Dao.h"

#include <QString>
#include <array>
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
// lose their position on it; SheetFlg(s) := 0. LastCnt(s) is the caller's. One attempt: an
// error goes to the reporter once, 再試行 empties the sheet again from the start, any other
// answer leaves the sheet as it was; false then.
bool ClearSyukei(int16_t slot, int16_t sheet, SyukeiProgress *progress = nullptr);
// Builds summary sheet s of level k from the detail sheet (expects the sheet empty). Sets
// SheetFlg(s) -1 and appends 100 blank rows when rows were placed, else SheetFlg(s) 0. One
// attempt, as ClearSyukei; false when the build was abandoned, leaving nothing of it.
bool MakeSyukei(int16_t level, int16_t sheet, int32_t base, int16_t slot, SyukeiProgress *progress = nullptr);

// What the summary commands change of a slot besides its rows: the sheets' flags, last
// positions and record sets. Taken before a command, so that each attempt of it starts from
// the same state and a command that leaves nothing of itself can put them back.
class SummarySheetsBefore {
public:
    explicit SummarySheetsBefore(int16_t slot);
    // Flags and last positions as they were.
    void restoreCounts() const;
    // Flags and last positions as they were; the summary sheets that were open get back their
    // record sets from before, listing the rows they listed then (every row a set opened inside a
    // rolled-back attempt lists is gone, and rows the attempt deleted are there again), read again
    // quietly (ReopenMituRsQuietly), so that a sheet the disk will not let be read stays stale with
    // only rows that exist; the others closed.
    void restore() const;

private:
    static constexpr std::size_t Sheets = 4;
    static constexpr int16_t FirstSummarySheet = 1;
    int16_t m_slot;
    std::array<int16_t, Sheets> m_flags{};
    std::array<int32_t, Sheets> m_lastCnt{};
    std::array<Recordset, Sheets> m_sets{};   // of the summary sheets open before
    std::array<Recordset::KeptKeyList, Sheets> m_listed{};
};
