#pragma once
// The table of the price-set dialog: one row for each of the ten price sets, with its
// number, its label, whether it is the current set and its name. The dialog's grid shows
// and edits it; OK writes it back into the settings (Kankyo.TankaSet).
#include "platform/Dao.h"

#include <QString>

#include <array>
#include <cstdint>

inline constexpr int TankaSetCount = 10;

// The columns of a row, in the order of the fields the grid binds.
namespace TankaField {
inline constexpr int Number = 0;   // 1 .. 10 (Integer)
inline constexpr int Label = 1;    // "単価 １" .. "単価 １０"
inline constexpr int Mark = 2;     // the current set (Boolean)
inline constexpr int Name = 3;     // the set's name
}

struct TankaRow {
    int16_t number = 0;
    QString label;
    bool mark = false;
    QString name;
};

using TankaTable = std::array<TankaRow, TankaSetCount>;

// The table of the settings' TankaSet (element 0 the current set, 1 .. 10 the names). The
// row whose number less one equals the number value of element 0 is marked: an empty or
// non-numeric element marks set 0, a number outside 0 .. 9 marks none.
TankaTable SetTankaData(const std::array<QString, 11> &tankaSet);

// A cell of row r as the grid shows it.
FieldValue TankaCell(const TankaTable &table, int row, int field);
// A typed cell stored back: only the name takes what is typed; the other columns are the
// table's own and keep their values.
void PutTankaCell(TankaTable &table, int row, int field, const FieldValue &value);

// Marks set r alone; false when it was already the marked one (nothing changed).
bool ChooseTankaSet(TankaTable &table, int row);

// Writes the table into TankaSet: the marked set's digit into element 0 (kept as it was
// when no set is marked), every name as it stands into elements 1 .. 10.
void PutTankaSet(const TankaTable &table, std::array<QString, 11> &tankaSet);
