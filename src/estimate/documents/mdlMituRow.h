#pragma once
// Row positions of the four sheets: page arithmetic, placing a row at a position, the blank-row
// values, plain and paged positions, spare blank rows and page-carry rows.
//
// A page layout is F rows of detail on the first page (0: the first page has none) and R rows on
// every later page; the last slot of every page (line 0) is kept for the page-carry row.
// Every routine here first makes the layout usable (R at least 1, F not negative), so a bad
// setting can never divide by zero or place rows without end.
//
// Run-time errors are thrown to the procedure that runs the placement, which reports them.
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>

class Recordset;

struct PageLayout {
    int32_t F = 0;   // rows on the first page
    int32_t R = 1;   // rows on every later page
};
// The layout made usable: F below 0 counts as 0, R below 1 as 1.
PageLayout ValidPageLayout(int F, int R);
// The layout of the settings (MeisaiRows), made usable.
PageLayout SettingsPageLayout();
// The layout of a slot (PageGyou), made usable.
PageLayout SlotPageLayout(int16_t slot);

// Page number of a paged position; line receives the line on the page, 0 for the carry slot.
int32_t GetPageGyou(int32_t position, int16_t &line, int F, int R);
// True when the position is the carry slot of its page.
bool IsCarrySlot(int32_t position, int F, int R);
// toPaged: plain sequence number → paged position; otherwise paged → plain. 0 stays 0.
// Throws VbError(6) when the result does not fit 32 bits.
int32_t ConvPageCnt(int32_t position, bool toPaged, int F, int R);
// The page-and-line text of a page and line ("  1- 5", " 12-10"; the last 3 and 2 digits).
QString PageLineText(int32_t page, int32_t line);
// The page-and-line text of a paged position; "" for a carry slot.
QString PageText(int32_t position, int F, int R);
// Characters of a page-and-line text.
inline constexpr int PageTextLength = 6;
// The same as ASCII bytes written into `room` (empty for a carry slot): a reader of a large
// estimate gives every row its page text without making a text of it.
QByteArrayView PageTextBytes(int32_t position, int F, int R, std::array<char, PageTextLength> &room);
// The next position after `position` that is not a carry slot.
int32_t NextLinePosition(int32_t position, int F, int R);

// Places the recordset's current row (in add or edit mode; the caller saves it) at the position
// of the sheet; with newRow it first gets the blank-row values, no positions and no page texts.
void SetRowCnt(int16_t slot, Recordset &rs, int16_t sheet, int32_t position, int F, int R, bool newRow);
// Writes the blank-row values into the current row (in add or edit mode).
void ClearMituRow(Recordset &rs);

QString GetCntWhere(int16_t sheet);   // "Cnt<s> > 0"
QString GetCntOrder(int16_t sheet);   // " ORDER BY [Cnt<s>] ASC"
QString CntField(int16_t sheet);      // "Cnt<s>"

// Appends 100 blank rows to the sheet of the slot unless, without force, 99 or more rows follow
// the cursor's position cursorPos. Rows go through a clone of MituRs(sheet) when it is open.
// Errors go to the reporter; false when rows could not be added. Inside a command's transaction
// an error that ended it is thrown on to the command.
bool AddBlankRows(int16_t slot, int16_t sheet, bool force, int32_t cursorPos);
// Position of the last row of the sheet that is not blank (Kubun < 5); 0 when there is none or
// the sheet is not built. Errors go to the reporter (0 then).
int32_t GetLastCnt(int16_t slot, int16_t sheet);
// The same position read for a command's own flow: an error is thrown on to the caller, which
// reports it once with the rest of the command (a read the disk refuses is no sheet of 0 rows).
int32_t GetLastCntOrThrow(int16_t slot, int16_t sheet);
// After a reader filled the working database: page-carry rows on every page that ends before
// the last row of each built sheet (settings' layout); LastCnt 0 for sheets not built.
// Throws on a database error.
void FillPageRows(int16_t slot);
// A position on each of the four sheets.
using SheetPositions = std::array<int32_t, 4>;
// The same for a reader that knows the highest position it stored on each sheet (0 for none),
// sparing the search of every row for it.
void FillPageRows(int16_t slot, const SheetPositions &highest);
// The grid column of the first user column shown, in display order (|ColOrder| + 15); 0 when
// every user column is hidden.
int16_t GetFirstCol();
// The interval in milliseconds the delayed recalculation waits after an edit; 0 when the
// settings recalculate at once or only on request (the timer then stays off).
int KeisanTimerInterval();
