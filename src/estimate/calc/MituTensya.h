#pragma once
// The writing of a transfer from the material pane into an estimate: a folder row of the pane
// becomes a heading at the cursor of the sheet, a material row (or every row of the pane's list)
// becomes material rows from the cursor on, with the blank rows the sheet needs behind them, the
// row formulas and, when the totals follow at once (KeisanTiming 0), the recalculation.
//
// A transfer is one attempt in one transaction of the working database (RunWholeAttempt): it is
// written whole or not at all. Each material is a statement of its own: while the transaction is
// open, 無視 leaves that estimate row as it was and puts the next material on the next row, and
// 中止 leaves the estimate as it was. A failure that ended the transaction is reported once;
// 再試行 runs the transfer again from its first material and from the cursor as it was, and any
// other answer leaves every row, the cursor, LastCnt, the totals and the status bar as before.
// The sheet's record set is read again before that box is shown, so it never holds rows of the
// undone attempt; when the disk refuses that reading, the next command reads it.
#include <cstdint>

class Recordset;

struct TensyaResult {
    bool written = false;     // the transfer's transaction was written
    bool moveCursor = false;  // the cursor goes on by 転写後の移動位置 (the last row written was no empty one)
};

// The current folder row of the pane (大科目 to 小科目) as a heading at the cursor of the slot's
// sheet (past a page-carry row).
TensyaResult TensyaFolderRow(int16_t slot, int16_t sheet, const Recordset &pane);

// The current material row of the pane, or with allRows every row of the pane's list from its
// first, from the cursor of the slot's sheet on. Empty pane rows are passed over; a page-carry
// row is stepped over. The pane's cursor is moved only by allRows.
TensyaResult TensyaMaterialRows(int16_t slot, int16_t sheet, Recordset &pane, bool allRows);

// Moves a cursor over the sheet's rows to the next row, past a page-carry row: where the next
// material of a transfer goes, and where the cursor goes on after one.
void NextWritableRow(Recordset &row);
