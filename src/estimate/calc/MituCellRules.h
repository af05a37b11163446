#pragma once
// The guard in front of every cell edit of the estimate grid: which cells of which rows take a
// typed value, what a key does before the editor opens on a rate-class cell, and what becomes
// of a typed text before it reaches the row (the number it stands for, the beeps, the question
// before a heading's total is spread over its section, the amounts the spreading starts from).
//
// Everything here is decided from plain values, so that the document window only reads the row
// and the typed text, hands them over and carries out the verdict on its grid.
#include "platform/Currency.h"
#include "platform/MsgBox.h"

#include <QString>
#include <cstdint>
#include <optional>

// What the kind of a row lets a logical column (MituCol) of it do.
enum class CellRule : uint8_t {
    Accepted,      // the typed value is stored
    Beep,          // refused with a beep
    Silent,        // refused without a beep (page-carry rows)
    Question,      // stored only after the user agreed to the simulation it sets off
    NeverBegins,   // a rate-class cell of a row that has no rate classes: the editor never opens
    Toggles,       // a rate-class cell of a material or blank row: Space or the mouse flips it
};

// The rule of the row kind (Kubun, KeisanKbn) for the logical column. Column コード is code entry
// and taken on every row that takes anything.
CellRule MituCellRule(int16_t kubun, int16_t keisanKbn, int16_t column);

// Column groups of the typed-value rules.
bool IsMituNumericColumn(int16_t column);     // 数量, 原価 … 変更率, 歩掛り1-10
bool IsMituRateClassColumn(int16_t column);   // 率区分1-5
bool IsMituImeColumn(int16_t column);         // 名称, 規格, 単位, 備考, メモ

// What a key does to a cell before its editor opens. keyAscii 0 means the edit was begun by the
// mouse.
enum class EditBegin : uint8_t {
    Opens,            // the editor opens
    StaysClosed,      // nothing happens
    FlipsAndCloses,   // the rate-class flag is flipped at once (ToggledRateClass) and stored
};
EditBegin MituEditBegin(int16_t kubun, int16_t keisanKbn, int16_t column, int keyAscii);
// A rate-class flag after a flip: 0 ↔ −1 (the bitwise complement of the value as a whole number).
int16_t ToggledRateClass(double value);

// A text typed into a numeric column read as the amount it stands for. One beep is due for
// each character outside "0123456789,.-▲" (the value is then refused); otherwise the text is
// read as a number with grouping commas, a decimal point and a sign, a leading "▲" being the
// minus sign the grid shows, and anything that is no number reads as 0.
struct TypedNumber {
    int beeps = 0;
    Currency value;

    bool refused() const { return beeps > 0; }
};
TypedNumber ReadTypedNumber(const QString &typed);

// The row a value is typed into, as its fields hold it before the edit.
struct MituCellRow {
    int16_t kubun = 9;
    int16_t keisanKbn = 0;
    Currency kingaku;   // 見積金額
    Currency yosan;     // 実行金額
};

// Code entry of column コード (Kankyo.CodeInput).
enum class CodeEntry : uint8_t { None = 0, Relative = 1, Absolute = 2 };

// What the window does with a typed value, in the order it must do it: the code entry, the
// beeps, marking the estimate changed, then asking the question when there is one (No refuses
// the value, Yes stores it and makes the edited column current).
struct MituStoreVerdict {
    bool store = false;                 // the value goes into the row (after a Yes to the question)
    int beeps = 0;
    bool markChanged = false;           // SaveFlg := 0, even when the value is refused after it
    std::optional<MsgBoxCall> question; // the simulation question, asked before storing
    bool spreadBeforeStore = false;     // the number is spread over the row's section before the
                                        // grid stores anything (after a Yes to the question)
    CodeEntry codeEntry = CodeEntry::None;
    std::optional<Currency> number;     // a numeric column stores this instead of the text
    Currency oldKingaku;                // the row's totals before the edit, for the simulation
    Currency oldYosan;
};

// The verdict on `typed` for logical column `column` of the row. keisanPending: a delayed
// recalculation of the estimate is pending (KeisanFlg), which makes heading rows refuse
// everything, since their totals are not up to date. codeInput is Kankyo.CodeInput.
MituStoreVerdict MituStoreGuard(const MituCellRow &row, int16_t column, const QString &typed, bool keisanPending,
                                int16_t codeInput);

// The question asked before a typed total of a heading is spread over its section.
MsgBoxCall SimulationQuestion();

// The columns whose typed value is spread over a section: 掛け率, 実行金額, 見積金額, 粗利, 粗利率
// and 変更率.
bool IsSimulationColumn(int16_t column);
// Whether a value typed into the column of the row is spread over the row's section: a heading
// or 全体 row (after the question), or an その他 row at a heading level (asked nothing), in a
// simulation column.
bool SpreadsTypedValue(int16_t kubun, int16_t keisanKbn, int16_t column);
