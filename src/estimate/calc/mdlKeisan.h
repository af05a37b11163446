#pragma once
// The estimate calculation: the row formulas after an edit, the one-pass recalculation of
// section totals, calculation rows and document totals, and the writing of a calculation row.
//
// The procedures without a slot argument work, as the window calls them, on the active
// estimate (ActiveMituNo) and the current row of its current sheet's record set MituRs(SheetNo);
// the variants with a slot argument do the same work for a given slot (tools and tests).
// Run-time errors go to the error reporter, and each procedure goes on by its answer.
#include "platform/Currency.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class ErrorFlow;
class Recordset;

// The calculation kind 1-5 (1 小・合計, 2 値引き, 3 消費税, 4 諸経費, 5 歩掛り) of the
// calculation-row dialog in use.
inline int16_t KeisanKind = 0;
// Names (1-3) and detail-sheet positions (0-3) of the headings enclosing the current row, as
// the latest GetOyaKamoku found them; entry 0 of the names stays empty.
inline std::array<QString, 4> OyaKamokuName;
inline std::array<int32_t, 4> OyaKamokuCnt{};

// What the calculation asks of the document window; each hook may be left empty.
namespace KeisanHooks {
// Repaints the slot's grid with the values now stored.
inline std::function<void(int16_t slot)> RefreshGrid;
// Re-arms or stops the slot's delayed-recalculation timer by KeisanTiming.
inline std::function<void(int16_t slot)> SetKeisanTimer;
// Sets the text of a panel of the estimate window's status bar ("Mitu", "Yosan", "Arari").
inline std::function<void(const QString &key, const QString &text)> SetPanelText;
// Empties the row selection of the slot's grid.
inline std::function<void(int16_t slot)> ClearGridSelection;
}

// ---- Row formulas ---------------------------------------------------------------------------

// Recomputes the current row of the record set: Ritu (or Tanka when Kijun is set), Kijun 0,
// Yosan, Kingaku, Arari, ArariRitu. Inside a command's transaction a failure that ended it is
// thrown on to the command.
void CompRow(Recordset &rs);
// CompRow on the current row of the slot's current sheet; then, with flag set and KeisanTiming
// not 2, CompMitu(slot, false).
void CompRowEdit(int16_t slot, bool flag);

// The derivations after a typed result, on the current row of the slot's current sheet.
void CompTankaFromKingaku(int16_t slot);
void CompGenkaFromYosan(int16_t slot);
void CompKingakuFromArari(int16_t slot);
void CompKingakuFromArariRitu(int16_t slot);
void CompKingakuFromHenkou(int16_t slot);

// ---- One-pass recalculation -----------------------------------------------------------------

// Recalculates the estimate over its detail sheet: heading totals, calculation rows and
// SumGoukei(0)-(2); with allRows the row formulas are first applied to every detail row.
// True when the pass ran to its end (the totals are up to date).
bool CompMitu(bool allRows);
bool CompMitu(int16_t slot, bool allRows);
//
// A pass remembers the sums it had every few hundred rows. The next CompMitu(slot, false) starts
// from the last of them in front of every change made since, instead of from the first row,
// when each change since was announced with where it begins (KeisanKeptBefore), the settings
// it computes with are the same and that pass reported no error: the rows in front of that
// point would give exactly the sums remembered, and nothing in them waits to be written. Any
// other change to the rows makes the next pass a whole one again. Both functions below ask
// nothing and throw nothing: when the disk refuses even their read, the next pass is a whole one.

// The working database's state before a change, for KeisanKeptBefore.
uint64_t KeisanChangeStamp(int16_t slot);
// Announces that the changes since `stampBefore` (KeisanChangeStamp before them) left every row
// of the detail sheet in front of `position` as it was: no row there changed, came or went.
void KeisanKeptBefore(int16_t slot, uint64_t stampBefore, int32_t position);
// The detail-sheet position the next CompMitu(slot, false) would start from: 1 for a whole pass,
// the position behind the last row when nothing changed since the last pass.
int32_t KeisanStartPosition(int16_t slot);

// Writes the totals of the active estimate's heading at detail-sheet position `position`:
// 見積金額 `total`, 実行金額 `budget`, and the 掛け率, 粗利 and 粗利率 they give. Nothing when
// no row stands there.
void SetKamokuGoukei(int32_t position, Currency total, Currency budget);
// The same on the current row of a cursor over table Mitu, its statements under `flow`.
void SetKamokuGoukei(Recordset &heading, Currency total, Currency budget, ErrorFlow &flow);

// The three status-bar texts of an estimate's totals.
struct GoukeiPanelTexts {
    QString mitu;    // "見 \1,234"
    QString yosan;   // "実 \1,000"
    QString arari;   // "粗 \234"
};
GoukeiPanelTexts MakeGoukeiPanelTexts(Currency total, Currency budget);
// Shows the slot's totals on the status bar.
void SetMituGoukeiPanel(int16_t slot);

// ---- Commands that recalculate inside their own transaction ---------------------------------

// The totals of a slot before such a command (the simulation, 金額丸め). When the command does
// not end whole, its rows go back with its transaction, but its recalculation has already set
// the totals, the status bar and the grid: putBack() shows the estimate as it was again.
class KeisanTotalsBefore {
public:
    explicit KeisanTotalsBefore(int16_t slot);
    void putBack() const;

private:
    int16_t m_slot;
    std::array<Currency, 4> m_totals{};
};

// ---- Calculation rows -----------------------------------------------------------------------

// The headings that enclose the current row (fills OyaKamokuName and OyaKamokuCnt) and the
// level proposed for a calculation row of the kind there.
int16_t GetOyaKamoku(int16_t kind);
// The same for the row at detail-sheet position `position` of the slot.
int16_t GetOyaKamoku(int16_t slot, int32_t position, int16_t kind);
// GetOyaKamoku(kind) with a refused read thrown on: the current row's position and the
// headings above it are read as one statement, so that a retry reads both again from nothing.
int16_t GetOyaKamokuOrThrow(int16_t kind);
// GetOyaKamokuOrThrow as one step of a command's flow: the level, or nothing when a read was
// refused and the answer went past it (無視 included: a dialog opened on headings that were
// not found would write with them).
std::optional<int16_t> OyaKamokuStep(ErrorFlow &flow, int16_t kind);

// Turns the current row into a calculation row of KeisanKind at the level: texts by the
// options of Kankyo (Kaisi, Update, Kamoku, Kikaku), kind fields, prices cleared; recalculates
// unless KeisanTiming is 2 and moves the cursor to the next row (over a page-carry row).
// The dialog is closed by its caller before. The row and its recalculation are written whole
// or not at all; true when they were (false also when there was no row to write).
bool SetKeisanRow(int16_t level, const QString &word, int16_t line, int16_t column, const QString &rate);
bool SetKeisanRow(int16_t slot, int16_t level, const QString &word, int16_t line, int16_t column, const QString &rate);

// The slot the procedures without a slot argument work on: ActiveMituNo when it names a
// taken slot, else 0.
int16_t ActiveKeisanSlot();
