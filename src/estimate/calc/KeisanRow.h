#pragma once
// One estimate row as the calculation sees it, and the row formulas on such a value: the
// recordset-based procedures read a row into a MituCalcRow, compute, and write back the fields
// that each procedure writes.
//
// Every formula runs as one step of the caller's ErrorFlow: an overflow, a division by zero or
// any other run-time error goes to the error reporter, and with its answer "next statement" the
// failing formula's result stays 0 while the later formulas still run. The functions return
// false when the answer was to leave the procedure (nothing must then be written).
#include "platform/Currency.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>

class ErrorFlow;
class FieldValue;
class Recordset;

struct MituCalcRow {
    int32_t Cnt0 = 0;
    int16_t Kubun = 9;
    int16_t KeisanKbn = 0;
    int16_t CompRituNo = 0;
    int16_t CompKakariNo = 0;
    int16_t CompAdd = 0;
    int16_t Kijun = 0;
    QString Name;
    QString Kikaku;
    QString Tani;
    Currency Kazu;
    Currency Genka;
    Currency Tanka;
    Currency Ritu;
    Currency Yosan;
    Currency Kingaku;
    Currency Arari;
    Currency ArariRitu;
    Currency Henkou;
    std::array<bool, 5> RituKubun{};
    std::array<Currency, 10> Kakari{};
    // Bit f is set when money field f (a MituFld number) had no value when the row was read:
    // the field reads as 0, and each formula that meets it beeps (NoteEmptyInputs).
    uint64_t EmptyFields = 0;

    bool isEmpty(int field) const { return (EmptyFields >> field) & 1u; }
    // The fields now hold computed values.
    void markFilled(std::initializer_list<int> fields)
    {
        for (int field : fields)
            EmptyFields &= ~(uint64_t(1) << field);
    }

    bool operator==(const MituCalcRow &) const = default;
};

// The current row of a recordset over table Mitu (Null reads as 0, "" or false).
MituCalcRow ReadCalcRow(const Recordset &rs);
// The same from a reader of the row's values by field (MituFld numbers), such as a grid's
// current row.
MituCalcRow ReadCalcRow(const std::function<FieldValue(int field)> &valueOf);
// Opens the current row for editing, writes the listed fields (MituFld numbers) from the
// values and stores the row.
void WriteCalcFields(Recordset &rs, const MituCalcRow &values, std::initializer_list<int> fields);
// The value of one field (a MituFld number) of the row as it is stored.
FieldValue CalcFieldValue(const MituCalcRow &row, int field);
// True when every listed field of the two rows holds the same value; a field that had no value
// in either row is never the same (writing gives it its value).
bool SameCalcFields(const MituCalcRow &a, const MituCalcRow &b, std::initializer_list<int> fields);

// A formula that meets a field without a value (one of the inputs, MituFld numbers, is empty in
// the row) goes to the error reporter as an invalid use of Null, which beeps and goes on with the
// next statement: one beep per formula, however many of its inputs are empty. The formula itself
// still computes with 0 for the empty field.
void NoteEmptyInputs(const MituCalcRow &row, std::initializer_list<int> inputs, ErrorFlow &flow);

// The row formulas (every rounding in the fraction mode Jisya.HasuuMarume): Ritu from Tanka and
// Genka when Kijun is 0, else Tanka from Genka and Ritu; then Kijun 0, Yosan, Kingaku, Arari,
// ArariRitu. Kazu and Genka are never changed.
bool CompRowValues(MituCalcRow &row, ErrorFlow &flow);

// The derivations that turn a typed result back into its input (every rounding half up).
bool TankaFromKingaku(MituCalcRow &row, ErrorFlow &flow);
bool GenkaFromYosan(MituCalcRow &row, ErrorFlow &flow);
bool KingakuFromArari(MituCalcRow &row, ErrorFlow &flow);
bool KingakuFromArariRitu(MituCalcRow &row, ErrorFlow &flow);
bool KingakuFromHenkou(MituCalcRow &row, ErrorFlow &flow);

// 掛け率 of a price over a cost: 0 when cost is 0, else (price ÷ cost × 100 − 100) at the
// decimals of 掛け率 in the mode.
Currency MarkupRate(Currency price, Currency cost, int16_t mode);
// 粗利率 of a gross profit over an amount: 0 when amount is 0, else (profit ÷ amount × 100) at
// the decimals of 粗利率 in the mode.
Currency ProfitRate(Currency profit, Currency amount, int16_t mode);
// The same two rates in the order the unit-price rounding and the simulation compute them:
// 100 × the money value first (an exact money product), then one division in double
// precision: (100 × price ÷ cost − 100) and (100 × profit ÷ amount). At an exact tie the two
// orders round differently (2,000,099 on 2,000,000 gives 掛け率 0.00 here, 0.01 above).
Currency MarkupRateHundredFirst(Currency price, Currency cost, int16_t mode);
Currency ProfitRateHundredFirst(Currency profit, Currency amount, int16_t mode);
