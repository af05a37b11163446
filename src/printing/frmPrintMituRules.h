#pragma once
// The rules of the estimate print dialog that need no window: which sheet each tab shows, the
// page counts with the chosen print kind's forms, which controls of a tab are in use, the
// number the last page of a range will carry, and the arrays a print run is given.
#include "printing/PrntMain.h"

#include "printform/mdlPrnForm.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

inline constexpr int MituTabCount = 4;

// The sheet of tab t: the summary sheets first (tabs 0-2 show sheets 1-3), the detail sheet
// last (tab 3 shows sheet 0).
int16_t SheetOfTab(int t);

// The cover and the detail form of a print kind.
using MituPrnForms = std::array<PrnFormData, 2>;

// Reads the two forms for counting pages; nullopt when either cannot be read, whatever the
// reason (an unreadable form is not counted as an empty one: the ranges stay as they were).
std::optional<MituPrnForms> ReadMituPrnForms(const QString &cover, const QString &detail);

// The page count of each tab's sheet of the estimate in `slot`, as the print run lays the
// pages out; nullopt for a sheet that keeps its range (not built, or without rows). Throws on a
// database error.
std::array<std::optional<int>, MituTabCount> MituTabPageCounts(const MituPrnForms &forms, int16_t slot);

// The cover is a page of its own only when its form carries no detail rows (one that does is
// printed as the first page of every sheet).
bool CoverPageChoosable(const PrnFormData &cover);

// Which controls of a tab are in use.
struct MituTabEnabling {
    bool options = false;       // 全て印刷する / ページ指定
    bool range = false;         // the range boxes and their spins
    bool firstNumber = false;   // the first printed number (and its grey neighbour)
};
// `part` is the tab's part checked in 印刷対象, `built` its sheet built, `pageRange` ページ指定
// selected, `autoNumbers` 自動でページ番号を割り振りする checked.
MituTabEnabling MituTabEnabled(bool part, bool built, bool pageRange, bool autoNumbers);

// The number the last page of a range will carry: first + (to − from), each the number its
// text begins with (0 for a text that begins with none), as plain digits.
QString LastPrintedNumber(QStringView firstNumber, QStringView to, QStringView from);

// The first printed number typed for a run; a text that is no number throws the type
// mismatch error, one out of range the overflow error.
int FirstPrintedNumber(QStringView text);

// One tab as the run reads it.
struct MituTabRun {
    bool chosen = false;        // its part checked and enabled
    bool allPages = true;       // 全て印刷する, else ページ指定
    int firstPage = 0;          // the range spin's bounds: 1 and the count, 0 and 0 uncounted
    int pageCount = 0;
    int from = 0;               // ページ指定: the range boxes
    int to = 0;
    std::optional<int> firstNumber;   // the first printed number when its box is in use
};

struct MituRunPages {
    SheetPages StartPage{};
    SheetPages EndPage{};
    SheetPages MaxPage{};
    SheetPages OutPage{};
};
// The four arrays of a run, indexed by sheet, from the tabs.
MituRunPages MituRunArrays(const std::array<MituTabRun, MituTabCount> &tabs);

// -1 (a cover page first) when 表紙 is checked and enabled, else 0.
int MituHyousiFlg(bool checked, bool enabled);
