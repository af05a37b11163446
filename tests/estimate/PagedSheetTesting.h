#pragma once
// An estimate's detail sheet laid out in pages (first page F rows, then R rows a page, a carry
// row in the slot after each page) with material rows named r1, r2, …, and the reader of a sheet
// as the list of what stands at 1, 2, 3 …: what the tests of the row operations and of the
// window's row commands share.
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/PageRows.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <sys/types.h>

// Adds n material rows r1 … rn to sheet 0 of the slot from position 1 on, stepping over the
// carry slots, and puts the carry rows in place.
inline void AddPagedMaterialRows(int16_t slot, int n, int F, int R)
{
    MituSlot &m = MituSlots(slot);
    Recordset rs = m.MituDb.OpenRecordset(SheetQuery(0));
    InTransaction(m.MituDb, [&] {
        int32_t position = 0;
        for (int i = 1; i <= n; ++i) {
            position = NextLinePosition(position, F, R);
            rs.AddNew();
            SetRowCnt(slot, rs, 0, position, F, R, true);
            rs.setField(MituFld::Kubun, KubunCode::Buzai);
            rs.setField(MituFld::Name, QStringLiteral("r%1").arg(i));
            rs.Update();
        }
    });
    Recordset ordered = m.MituDb.OpenRecordset(SheetQuery(0));
    AddPageRows(slot, 0, ordered);
}

// What stands at positions 1, 2, 3 … of a sheet: a row's name, `carry` for a page-carry row. A
// row behind a gap in the positions, a carry row off its slot or (with pageTexts) a row whose
// page text does not fit its position shows up as "!<position>".
inline QStringList PagedSheetLayout(int16_t slot, int16_t sheet, int F, int R, const QString &carry, bool pageTexts)
{
    QStringList layout;
    Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(sheet));
    if (rs.RecordCount() == 0)
        return layout;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int32_t position = RowLong(rs, MituFld::Cnt0 + sheet);
        const bool isCarry = RowInt(rs, MituFld::KeisanKbn) == KeisanKbnCode::Carry;
        const bool fits = position == layout.size() + 1 && isCarry == IsCarrySlot(position, F, R)
            && (!pageTexts || RowText(rs, MituFld::PageCnt0 + sheet) == PageText(position, F, R));
        layout << (fits ? (isCarry ? carry : RowText(rs, MituFld::Name)) : QStringLiteral("!%1").arg(position));
    }
    return layout;
}

// The offset in the file of the page that holds the detail row at `position`: the leaf pages
// of table Mitu in key order, counted through until the row's rank.
inline off_t PageOffsetOfRow(Database db, int32_t position)
{
    const int64_t rank =
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Mitu WHERE rowid <= (SELECT rowid FROM Mitu WHERE Cnt0 = ?)"),
                  {FieldValue(position)})
            .toInt64();
    const int64_t pageSize = db.Scalar(QStringLiteral("PRAGMA page_size")).toInt64();
    int64_t counted = 0;
    int64_t page = 0;
    db.ForEachResult(QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name = 'Mitu' AND pagetype = 'leaf' ORDER BY path"),
                     {}, [&](const std::vector<FieldValue> &leaf) {
                         counted += leaf[1].toInt64();
                         page = leaf[0].toInt64();
                         return counted < rank;
                     });
    EXPECT_GE(counted, rank);
    return off_t((page - 1) * pageSize);
}
