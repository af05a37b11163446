#pragma once
// The estimate window with an estimate of material rows r1, r2, … in pages of 17 rows (carry
// slots 18, 36, …), rows chosen by clicks in the grid's record-selector strip, and readers of
// what stands on the detail sheet.
#include "../PagedSheetTesting.h"
#include "MituWindowFixture.h"

#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/PageRows.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "platform/Clipboard.h"

#include <QHeaderView>

#include <map>

class MituEditFixture : public MituWindowFixture {
protected:
    static constexpr int F = 0;
    static constexpr int R = 17;
    static inline const QString Carry = QStringLiteral("#");

    void SetUp() override
    {
        MituWindowFixture::SetUp();
        window = openFromMenu();
        ASSERT_NE(window, nullptr);
        window->resize(1280, 800);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        doc = documents(window).value(0);
        ASSERT_NE(doc, nullptr);
        ClipboardClear();
    }

    // Replaces the estimate's rows by n material rows r1 … rn from position 1 on, the carry rows
    // in place, and shows them; nothing changed yet.
    static void layRows(frmDoc *d, int n)
    {
        const int16_t slot = d->slot();
        MituSlot &m = MituSlots(slot);
        m.PageGyou = {int16_t(F), int16_t(R)};
        m.MituDb.Execute(QStringLiteral("DELETE FROM Mitu"));
        AddPagedMaterialRows(slot, n, F, R);
        d->BindShownSheet();
        d->tdbgrdMitu->moveFirst();
        m.SaveFlg = -1;
    }

    // Writes fields of the row at a position of the detail sheet, and shows it.
    static void setRow(frmDoc *d, int32_t position, const std::map<int, FieldValue> &fields)
    {
        Recordset rs = MituSlots(d->slot()).MituDb.OpenRecordset(SheetQuery(0));
        rs.FindFirst([&](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
        ASSERT_FALSE(rs.NoMatch()) << position;
        rs.Edit();
        for (const auto &[field, value] : fields)
            rs.setField(field, value);
        rs.Update();
        d->BindShownSheet();
    }

    // A field of the row at a position of the detail sheet.
    static FieldValue field(frmDoc *d, int32_t position, int fieldNo)
    {
        Recordset rs = MituSlots(d->slot()).MituDb.OpenRecordset(SheetQuery(0));
        rs.FindFirst([&](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
        return rs.NoMatch() ? FieldValue() : rs.field(fieldNo);
    }

    // What stands at positions 1, 2, 3 … of the detail sheet: a row's name, Carry for a carry
    // row; a row off its place (a gap, a carry row off its slot) shows as "!<position>".
    static QStringList layout(frmDoc *d)
    {
        QStringList list = PagedSheetLayout(d->slot(), 0, F, R, Carry, false);
        // Moving the cursor keeps spare blank rows at the end of the sheet: they are no part of
        // what a command did.
        while (!list.isEmpty() && (list.last().isEmpty() || list.last() == Carry))
            list.removeLast();
        return list;
    }

    // The rows in their order with a carry row after every 17 of them (none after the last).
    static QStringList paged(const QStringList &rows)
    {
        QStringList list;
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0 && i % R == 0)
                list << Carry;
            list << rows[i];
        }
        return list;
    }
    static QStringList names(int a, int b)
    {
        QStringList list;
        for (int i = a; i <= b; ++i)
            list << QStringLiteral("r%1").arg(i);
        return list;
    }

    // Ctrl+clicks on the record selectors of the rows at these positions, in this order.
    void selectRows(frmDoc *d, std::initializer_list<int32_t> positions) { MituWindowFixture::selectRows(window, d, positions); }

    // A shortcut pressed in the grid.
    static void press(frmDoc *d, int key, Qt::KeyboardModifiers modifiers)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : d->tdbgrdMitu->splitView(0);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    frmMitu *window = nullptr;
    frmDoc *doc = nullptr;
};
