#pragma once
// The simulation of a typed total: when the user overwrites the 見積金額 or 実行金額 of a heading
// (or 全体) row, every priced row of its section is rescaled so that the section adds up to the
// typed amount, with unit prices rounded at positions chosen by the simulation level; a residual
// pass then spreads what rounding leaves over the rows, one at a time.
#include "platform/Currency.h"

#include <QString>
#include <cstdint>

struct MituCalcRow;

// How a row after the edited heading takes part in the section walk.
enum class SectionRow { Skip, End, Nebiki, Priced };
// k = Kubun and m = KeisanKbn of the row, headingLevel = Kubun of the edited heading.
SectionRow ClassifySectionRow(int16_t k, int16_t m, int16_t headingLevel);

// The message shown instead of the spreading when the row's old total is 0: no ratio can be
// formed, and scaling by 0 would wipe out every price of the section. The typed value itself is
// still written and the estimate recalculated.
inline const QString SimulationZeroTotalMessage =
    QStringLiteral("元の金額が 0 のため、入力した金額を各行に割り振ることができません。");

// Spreads a typed value of the current row (a heading, 全体 row or その他 row at a heading level)
// of the slot's current sheet over its section; byKingaku: the 見積金額 (Tanka), else the 実行金額
// (Genka). The row still holds its values from before the edit; typedRow is the row as the edit
// leaves it (the typed column and the totals it gives). The typed values, the rescaling, the
// recalculation and the residual pass are one attempt: all of it is written, or nothing, and
// when an answer leaves it or a failure is not tried again, every row, the totals and the status
// bar stay as before the edit, with no write after the failure. A row whose old total is 0 gets
// the typed values and the recalculation alone (SimulationZeroTotalMessage when the new total is
// not 0), in the same one attempt. True when it was written.
bool SimulateTypedRow(int16_t slot, const MituCalcRow &typedRow, bool byKingaku);

// The same for a caller that has already stored the typed amount in the row; oldTotal is the
// row's amount before the edit. The row first gets its old amount back in a write of its own,
// then SimulateTypedRow runs: when that write fails the typed amount stays, so an edit that has
// not been stored yet goes through SimulateTypedRow (the window stores nothing before it).
bool Simulation(int16_t slot, Currency oldTotal, bool byKingaku);

// The residual pass over the section after detail-sheet position `position` of a heading at
// level `headingLevel`, then the recalculation; residual is consumed. Inside the simulation it
// is part of the simulation's attempt. True when it was written.
bool SimulationHasuu(int16_t slot, Currency &residual, int32_t position, int16_t headingLevel, bool byKingaku);
