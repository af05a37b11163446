/*
 * Converts the settings' TankaSet array into a ten-row table for the price-set grid and back:
 * element 0 holds the marked row's index, and elements 1..10 hold the names.
 */
#include "masters/TankaData.h"

#include "platform/VbRuntime.h"

TankaTable SetTankaData(const std::array<QString, 11> &tankaSet)
{
    // Val of an empty or non-numeric string is 0, so set 0 gets the mark.
    const double current = Val(tankaSet[0]);
    TankaTable table;
    for (int r = 0; r < TankaSetCount; ++r) {
        TankaRow &row = table[size_t(r)];
        row.number = int16_t(r + 1);
        row.label = QStringLiteral("単価 ") + StrConv(QString::number(r + 1), vbWide);
        // Example: element 0 "2" marks the third row, labelled 単価 ３.
        row.mark = current == r;
        row.name = tankaSet[size_t(r) + 1];
    }
    return table;
}

FieldValue TankaCell(const TankaTable &table, int row, int field)
{
    if (row < 0 || row >= TankaSetCount)
        return {};
    const TankaRow &r = table[size_t(row)];
    switch (field) {
    case TankaField::Number: return r.number;
    case TankaField::Label: return r.label;
    case TankaField::Mark: return r.mark;
    case TankaField::Name: return r.name;
    default: return {};
    }
}

void PutTankaCell(TankaTable &table, int row, int field, const FieldValue &value)
{
    if (row < 0 || row >= TankaSetCount || field != TankaField::Name)
        return;
    table[size_t(row)].name = value.isNull() ? QString() : value.toString();
}

bool ChooseTankaSet(TankaTable &table, int row)
{
    // Choosing the already marked row returns false, so the caller sees no change.
    if (row < 0 || row >= TankaSetCount || table[size_t(row)].mark)
        return false;
    for (TankaRow &r : table)
        r.mark = false;
    table[size_t(row)].mark = true;
    return true;
}

void PutTankaSet(const TankaTable &table, std::array<QString, 11> &tankaSet)
{
    for (int r = 0; r < TankaSetCount; ++r) {
        const TankaRow &row = table[size_t(r)];
        // With no row marked, element 0 keeps its old value.
        if (row.mark)
            tankaSet[0] = QString::number(r);
        tankaSet[size_t(r) + 1] = row.name;
    }
}
