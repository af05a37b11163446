#pragma once
// The arithmetic every estimate calculation shares: rounding to the decimals of a column,
// quotients and percentages taken into money, the digit count of a price, the rounding-position
// texts of the simulation and of the unit-price rounding, and the percentage of an overhead row.
//
// A quotient is computed in double precision and taken into money at the nearest
// ten-thousandth (a tie to the even digit); only then is it rounded to a column.
#include "platform/Currency.h"

#include <QString>
#include <array>
#include <cstdint>

// Logical columns of an estimate row (the order of the settings' column table).
namespace MituCol {
enum : int {
    DirectCode = 0,
    Number,
    Name,
    Kikaku,
    Kazu,
    Tani,
    Genka,
    Tanka,
    Ritu,
    Yosan,
    Kingaku,
    Arari,
    ArariRitu,
    Henkou,
    Bikou,
    Memo,
    RituKubun0 = 16,   // 率区分1-5: 16-20
    Kakari0 = 21,      // 歩掛り1-10: 21-30
    Count = 31
};
}

// The value rounded to the decimals of logical column col (Kankyo.ColKeta) in the mode
// (0 cut, 1 half up, 2 up), through Marume.
Currency ColRound(Currency value, int col, int16_t mode);

// A double taken into money; throws VbError(6) when it does not fit (or is not a number).
Currency MoneyOf(double value);
// a ÷ b in double precision, taken into money; throws VbError(11) when b is 0.
Currency MoneyQuotient(Currency a, Currency b);

// Characters of the integer part of the value (the largest whole number not above it) written
// in decimal, a minus sign included: 7.9 → 1, -5 → 2, -0.5 → 2 (written "-1"), 0 → 1.
int DigitCount(Currency value);

// The power of ten at character n (from 1) of a rounding-position text; 0 beyond the text or
// for a character that is no digit.
int16_t PositionAt(const QString &positions, int n);
// The value rounded at the power that the text gives for its digit count, in the mode.
Currency RoundByPositions(Currency value, const QString &positions, int16_t mode);

// The simulation's rounding-position table: entries 1-7 by simulation level, entry 0 empty.
inline constexpr int SimulationLevelMax = 7;
void SetSimulationTable(std::array<QString, SimulationLevelMax + 1> &table);
// A stored level brought into the range the table has (0-7).
int16_t ClampSimulationLevel(int level);

// The position text of the unit-price rounding: "0", the chosen entry of each of the seven
// lists (prices of 2, 3, … 8 or more digits), then the last list's entry seven times more.
inline constexpr int MarumeListCount = 7;
QString MarumePositions(const std::array<int, MarumeListCount> &picks);
// The entry each list starts with: 0, 1, 1, 2, 2, 3, 3.
std::array<int, MarumeListCount> DefaultMarumePicks();

// The percentage that an overhead row's 規格 holds: the text made half-width, blanks removed,
// read as a number from its start (reading stops at the first character that cannot continue
// the number; no number gives 0). "１０％" → 10, "A5" → 0.
double KikakuPercent(const QString &kikaku);
