#pragma once
// What a value typed into the estimate grid sets off once the grid has stored it in the current
// row of the active estimate's current sheet: a blank row becomes a material row, the row's price
// basis is recorded, the derivation of the typed column and the row formulas run, a typed total
// of a heading is spread over its section, the special columns of 値引き, 消費税 and 諸経費
// rows are brought into shape, and the estimate is recalculated at once, after the idle lag or
// only on request, as KeisanTiming says.
//
// The document window saves the grid row before and does the grid's part afterwards (repaint,
// stopping its timer and reopening the cell editor after a simulation). The question before a
// simulation belongs to the cell-edit rules and has been answered by then.
#include "platform/Currency.h"

#include <QString>
#include <cstdint>

struct MituCalcRow;
struct MsgBoxCall;

// What the dispatch did, so that the window knows what to redo on its grid.
enum class MituEditEffect {
    Nothing,        // a text column, a 小・合計 row, or a column that starts nothing
    RowFormulas,    // the row formulas of a material or 歩掛り row (recalculated as the timing says)
    Simulated,      // a heading's typed total was spread over its section and recalculated
    SimulationUndone,   // the spreading was not written: the estimate is as before the edit and
                        // the failure reported; showing it asks nothing more
    CalcRowFixed,   // a special column of a 値引き, 消費税 or 諸経費 row was stored and taken over
    Recalculated,   // a row copied by code entry that starts no row formulas (recalculated as the timing says)
};

// The 規格 of a 諸経費 row as it is stored after it was typed: the number that the first six
// characters, made half-width, start with ("１２.５％" → "12.5", "率10" → "0").
QString OverheadRateText(const QString &typed);

// Runs the dispatch for logical column `column` (MituCol) just stored in the current row of the
// slot's current sheet. oldKingaku and oldYosan are the row's totals before the edit (the
// simulation's old totals).
MituEditEffect AfterMituEdit(int16_t slot, int16_t column, Currency oldKingaku, Currency oldYosan);

// A value typed into a column of a heading or 全体 row that starts a simulation (見積金額, 実行金額,
// 掛け率, 粗利, 粗利率, 変更率), the question before it answered はい, or into such a column of an
// その他 row at a heading level (asked nothing), not stored yet: the value, the 見積金額 it gives
// and the spreading over the section are written in one attempt (SimulateTypedRow), then the
// estimate is recalculated. Simulated when it was written;
// SimulationUndone when it was not (nothing of it stays, the failure was reported once);
// Nothing for a column that starts no simulation.
MituEditEffect SpreadTypedHeadingValue(int16_t slot, int16_t column, Currency value);

// Runs the dispatch after code entry has copied a material or folder row of the master into the
// current row of the slot's current sheet. The copy brought the row's quantity (1) and prices, so
// what follows a typed 数量 follows: the row formulas, and the recalculation at once, after the
// idle lag or only on request. A row whose 数量 starts nothing (a folder become a heading) still
// changed the sums: it is recalculated as the timing says.
MituEditEffect AfterCodeEntry(int16_t slot);

// Whether storing `value` in logical column `column` (MituCol) of the row, as its fields hold it
// before the edit, would carry an amount or price of the row out of the money range through the
// formulas the dispatch then runs (the derivation of the column, then the row formulas). The
// formulas would leave such a result 0 without a word and the row would drop out of every total,
// so the window refuses the edit before anything is stored (AmountTooLargeBox). Rows whose typed
// values start no row formulas (headings, calculation rows other than 歩掛り, page-carry rows)
// are never refused here.
bool MituEditOverflows(const MituCalcRow &row, int16_t column, Currency value);
// The message of that refusal.
MsgBoxCall AmountTooLargeBox();
