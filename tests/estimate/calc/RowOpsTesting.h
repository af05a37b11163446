#pragma once
// An estimate laid out in pages of 17 rows (no shorter first page, carry slots 18, 36, …) with
// material rows named r1, r2, … and readers of a sheet as the list of what stands at 1, 2, 3 …
#include "../PagedSheetTesting.h"
#include "CalcTesting.h"

#include "estimate/calc/PageRows.h"

#include <QStringList>

class RowOpsTest : public CalcTest {
protected:
    static constexpr int F = 0;
    static constexpr int R = 17;

    // The active estimate with n material rows r1 … rn from position 1 on, carry slots stepped
    // over, the carry rows in place, sheet 0 shown and nothing changed yet.
    int16_t pagedEstimate(int n)
    {
        const int16_t slot = estimate({});
        MituSlot &m = MituSlots(slot);
        m.PageGyou = {int16_t(F), int16_t(R)};
        AddPagedMaterialRows(slot, n, F, R);
        EXPECT_TRUE(OpenMituRs(slot, 0));
        m.SaveFlg = -1;
        return slot;
    }

    // The rows from the first line on, laid out in pages of f and r rows with their page-carry
    // rows, as a reader stores an estimate's rows; nothing is computed.
    static void storePagedRows(int16_t slot, const std::vector<MituCalcRow> &rows, int f, int r)
    {
        MituSlot &m = MituSlots(slot);
        m.PageGyou = {int16_t(f), int16_t(r)};
        Recordset rs = m.MituDb.OpenRecordset(SheetQuery(0));
        InTransaction(m.MituDb, [&] {
            int32_t position = 0;
            for (const MituCalcRow &row : rows) {
                position = NextLinePosition(position, f, r);
                rs.AddNew();
                SetRowCnt(slot, rs, 0, position, f, r, true);
                setCalcFields(rs, row);
                rs.Update();
            }
        });
        Recordset ordered = m.MituDb.OpenRecordset(SheetQuery(0));
        AddPageRows(slot, 0, ordered);
    }

    // "ra" … "rb".
    static QStringList names(int a, int b)
    {
        QStringList list;
        for (int i = a; i <= b; ++i)
            list << QStringLiteral("r%1").arg(i);
        return list;
    }
    static inline const QString Carry = QStringLiteral("#");
    static inline const QString Blank = QString();

    // What stands at positions 1, 2, 3 … of a sheet: a row's name, Carry for a page-carry row.
    // A row behind a gap in the positions, with a page text that does not fit its position, or a
    // carry row off its slot shows up as "!<position>".
    static QStringList sheetLayout(int16_t slot, int16_t sheet = 0)
    {
        return PagedSheetLayout(slot, sheet, F, R, Carry, true);
    }

    static int rowsAtNegativePlaces(int16_t slot)
    {
        return MituSlots(slot)
            .MituDb.Scalar(QStringLiteral("SELECT COUNT(*) FROM Mitu WHERE Cnt0 < 0 OR Cnt1 < 0 OR Cnt2 < 0 OR Cnt3 < 0"))
            .toInt();
    }

    // Every value of every row, in the order the rows were made.
    static std::vector<std::vector<FieldValue>> everyRow(int16_t slot)
    {
        std::vector<std::vector<FieldValue>> rows;
        MituSlots(slot).MituDb.ForEachRow(QStringLiteral("SELECT * FROM Mitu"), {},
                                          [&](const std::vector<FieldValue> &row) { rows.push_back(row); });
        return rows;
    }

    // Opens the row at a position of a sheet for editing through a set of its own.
    static Recordset rowAtPosition(int16_t slot, int32_t position, int16_t sheet = 0)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(sheet));
        rs.FindFirst([&](const Recordset &r) { return RowLong(r, MituFld::Cnt0 + sheet) == position; });
        EXPECT_FALSE(rs.NoMatch()) << "no row at " << position;
        return rs;
    }

    static Recordset rowNamed(int16_t slot, const QString &name)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
        rs.FindFirst([&](const Recordset &r) { return RowText(r, MituFld::Name) == name; });
        EXPECT_FALSE(rs.NoMatch()) << "no row " << name.toStdString();
        return rs;
    }

    // Puts the row named `name` also on a summary sheet at a position there.
    static void alsoOnSheet(int16_t slot, const QString &name, int16_t sheet, int32_t position)
    {
        Recordset rs = rowNamed(slot, name);
        rs.Edit();
        rs.setField(MituFld::Cnt0 + sheet, position);
        rs.setField(MituFld::PageCnt0 + sheet, PageText(position, F, R));
        rs.Update();
    }
};
