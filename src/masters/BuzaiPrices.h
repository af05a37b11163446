#pragma once
// The prices of one material row in the chosen price set: cost, price, mark-up rate, gross
// profit and gross-profit percent, and how editing one of them recomputes the others.
#include "platform/Currency.h"

#include <QString>
#include <cstdint>
#include <vector>

class Recordset;
struct JisyaData;
struct KankyoData;

// The price values of a row: G cost (shared by all sets), and of the chosen set T price,
// R mark-up over cost in percent, A gross profit, AR gross profit in percent of the price.
// Kijun is non-zero when R drives T, 0 when T drives R.
struct PriceRow {
    Currency G;
    Currency T;
    Currency R;
    Currency A;
    Currency AR;
    int16_t Kijun = 0;

    bool operator==(const PriceRow &) const = default;
};

// Decimals of the price (単価), rate (掛け率) and gross-profit percent (粗利率) columns and the
// fraction rounding mode (0 cut, 1 half up, 2 up) of the derived values.
struct PriceRounding {
    int16_t tankaDecimals = 0;
    int16_t rituDecimals = 2;
    int16_t arariRituDecimals = 2;
    int16_t hasuuMarume = 1;
};
PriceRounding PriceRoundingFrom(const KankyoData &kankyo, const JisyaData &jisya);
PriceRounding PriceRoundingFromSettings();

// Logical columns of the column table that hold prices.
namespace PriceColumn {
inline constexpr int16_t Genka = 6;
inline constexpr int16_t Tanka = 7;
inline constexpr int16_t Ritu = 8;
inline constexpr int16_t Arari = 11;
inline constexpr int16_t ArariRitu = 12;
}

// Rate from the price (Kijun 0) or price from the rate (Kijun not 0), then gross profit and
// its percent. A zero cost gives the rate 0, a zero price the percent 0.
void CompTanka(PriceRow &row, const PriceRounding &rounding);
// Price from cost plus gross profit, always rounded half up.
void CompArari(PriceRow &row, const PriceRounding &rounding);
// Price from the gross-profit percent, always rounded half up; a percent of 100 gives 0.
void CompArariRitu(PriceRow &row, const PriceRounding &rounding);

// What storing an edited cell of a logical column does to the prices.
enum class PriceStep : uint8_t { CompTanka, CompArari, CompArariRitu };
// Kijun after a stored cell: 1 for the rate column, 0 for every other column.
int16_t KijunAfterStore(int16_t logicalColumn);
// The computations in their order: cost, price, rate → CompTanka; gross profit → CompArari,
// CompTanka; gross-profit percent → CompArariRitu, CompTanka; other columns none.
std::vector<PriceStep> PriceStepsAfterStore(int16_t logicalColumn);
// Sets Kijun and runs those computations on the row.
void RecomputeAfterStore(PriceRow &row, int16_t logicalColumn, const PriceRounding &rounding);

// The field names of the price set: "Tanka" + digit and so on.
struct PriceFields {
    QString tanka;
    QString ritu;
    QString arari;
    QString arariRitu;
};
PriceFields PriceFieldsOfSet(const QString &setDigit);
// The row's prices in the price set from the current row of the record set (a Null reads 0),
// and written back into the row being edited.
PriceRow ReadPriceRow(const Recordset &rs, const QString &setDigit);
void WritePriceRow(Recordset &rs, const PriceRow &row, const QString &setDigit);
