#pragma once
// The estimate window over a small material master: 大科目 電気 (code "E") → 中科目 動力 ("E-1")
// → 小科目 配管 ("E-1-1") with the materials VP管 ("VP-1", kind 0), 継手 ("K-2"), an empty row,
// バルブ ("B-4"), 継手2 (again "K-2") and ｸｫｰﾄ (a code with quote characters); and 小科目 一括
// with five materials of which the third is empty.
#include "BuzaiMasterTesting.h"
#include "MituWindowFixture.h"

#include "estimate/calc/mdlKeisan.h"
#include "core/shared/MdlGenral.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "masters/BuzaiColumns.h"
#include "masters/window/clsBuzai.h"
#include "platform/Dao.h"

#include <QHeaderView>

class MituPaneFixture : public MituWindowFixture {
protected:
    static constexpr const char *QuoteCode = "Q\"1' OR '1'='1";

    void SetUp() override
    {
        MituWindowFixture::SetUp();
        BuzaiDB = Database::Open(Kankyo.BuzaiPath);
        denki = addRow(1, 0, 1, "電気", "", "E");
        douryoku = addRow(1, denki, 2, "動力", "", "E-1");
        haikan = addRow(1, douryoku, 3, "配管", "", "E-1-1");
        addRow(1, haikan, 4, "VP管", "20A", "VP-1", 300, 400);
        addRow(2, haikan, 4, "継手", "20A", "K-2", 50, 80);
        addRow(3, haikan, 4, "", "", "");
        addRow(4, haikan, 4, "バルブ", "25A", "B-4", 1000, 1500);
        addRow(5, haikan, 4, "継手2", "", "K-2");
        addRow(6, haikan, 4, "ｸｫｰﾄ", "", QString::fromLatin1(QuoteCode));
        ikkatu = addRow(2, douryoku, 3, "一括", "", "E-1-2");
        const char *names[] = {"A1", "A2", "", "A4", "A5"};
        for (int code = 1; code <= 5; ++code)
            addRow(code, ikkatu, 4, names[code - 1], "", QStringLiteral("I-%1").arg(code), 100, 200);
        BuzaiDB.Close();
        window = openFromMenu();
        ASSERT_NE(window, nullptr);
        window->resize(1280, 860);
        QApplication::processEvents();
        ASSERT_EQ(documents(window).size(), 1);
        doc = documents(window).first();
        slot = doc->slot();
        ASSERT_TRUE(window->engine()->masterOpen());
    }

    double addRow(int code, double parent, int16_t kind, const char *name, const char *kikaku, const QString &directCode,
                  double genka = 0, double tanka = 0)
    {
        return addBuzaiRow(code, parent, kind, name, kikaku, directCode, genka, tanka);
    }

    // The pane shows the materials of a 小科目 (its first row current).
    void showMaterials(double folder)
    {
        window->engine()->SetNewRecord(4, folder, 1);
        QApplication::processEvents();
        ASSERT_EQ(window->engine()->NowKubun(), 4);
    }

    // A field of the estimate row at a position of a sheet, read from the working database.
    FieldValue rowField(int32_t position, const char *field, int16_t sheet = 0) const
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(MituTableDef().name, CntField(sheet)), {FieldValue(position)});
        return rs.Eof() ? FieldValue() : rs.field(field);
    }
    QString rowText(int32_t position, const char *field, int16_t sheet = 0) const
    {
        const FieldValue value = rowField(position, field, sheet);
        return value.isNull() ? QString() : value.toString().trimmed();
    }
    double rowNumber(int32_t position, const char *field) const
    {
        const FieldValue value = rowField(position, field);
        return value.isNull() ? 0 : value.toDouble();
    }

    // Puts the estimate's cursor on a position of the detail sheet.
    void moveEstimateTo(int32_t position)
    {
        Recordset &rs = MituSlots(slot).MituRs[0];
        rs.MoveFirst();
        rs.FindFirst([position](const Recordset &row) { return row.field("Cnt0").toInt() == position; });
        ASSERT_FALSE(rs.NoMatch());
        doc->tdbgrdMitu->refresh();
    }
    int32_t estimatePosition() const { return doc->tdbgrdMitu->columnValue(u"Cnt0").toInt(); }

    // The user clicks the transfer button of a visible row of the pane grid.
    void clickTransfer(int visibleRow) { clickPaneTransfer(window, visibleRow); }

    frmMitu *window = nullptr;
    frmDoc *doc = nullptr;
    int16_t slot = 0;
    double denki = 0, douryoku = 0, haikan = 0, ikkatu = 0;
};
