#pragma once
// Shared set-up of the print-engine checks: default settings, a document measured with the
// fixed metric (a p-point glyph is 10·p twips wide half-width, 20·p full-width, 20·p high),
// print forms built in memory, small working databases of estimates and material masters,
// and readers of the recorded display list.
#include "printing/PrintEngine.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/PrintDoc.h"
#include "platform/TextMeasurer.h"
#include "printform/mdlPrnForm.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetJisyaDefault();
        SetKankyoDefault();
        FormParam = QStringLiteral("見積");
        PrnCancel = 0;
        ActiveMituNo = 0;
        WinTempPath = testTempDir(QStringLiteral("print-work"));
        InitMituSlots();
        doc.ShowProgress = false;
        doc.Preview = true;
        doc.StartDoc();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.append(call);
            return int(Vb::OK);
        });
    }
    void TearDown() override
    {
        for (int i = 1; i <= MituSlots.count(); ++i)
            if (MituSlots(i).FreeFlg == 0)
                FreeMituSlot(int16_t(i), false);
        if (BuzaiDB.isOpen())
            BuzaiDB.Close();
        ActiveMituNo = 0;
        FormParam.clear();
        setMsgBoxHook({});
    }

    // A cleared form (no object, line or block in use) with the given detail rows.
    static PrnFormData emptyForm(int meisaiRows)
    {
        PrnFormData form;
        ClearPrnForm(form);
        form.MeisaiRows = int16_t(meisaiRows);
        for (PrnMeisai &b : form.Meisai) {
            b.UseFlg = 0;
            b.ColSortNo.fill(0);
        }
        return form;
    }

    // Block 0 of the form set up as a table: Top 3000, Left 1000, heading and rows 8 mm, rules
    // 20/10/20/10, every column font ＭＳ 明朝 10, gap 50 %; columns as given (c, order, mm).
    struct ColSpec {
        int c;
        float order;
        float mm;
    };
    static void setTable(PrnFormData &form, int h, const std::vector<ColSpec> &cols)
    {
        PrnMeisai &b = form.Meisai[std::size_t(h)];
        b.UseFlg = -1;
        b.Top = 3000;
        b.Left = 1000;
        b.MidasiHeight = 8;
        b.RowHeight = 8;
        b.Sen = {20, 10, 20, 10, 0};
        b.BackColor = 0xE8E8E8;
        b.FontName = QStringLiteral("ＭＳ 明朝");
        b.FontSize = 10;
        b.MojiKankaku = 50;
        b.Kanma = b.Ten = b.KanmaWidth = b.TenWidth = b.Orikaesi = b.MinusMoji = b.MinusIro = 0;
        b.TenVisible = -1;
        for (int c = 0; c < PrnColCount; ++c) {
            b.ColSortNo[std::size_t(c)] = 0;
            b.ColFont[std::size_t(c)] = QStringLiteral("ＭＳ 明朝");
            b.ColSize[std::size_t(c)] = 10;
            b.ColHaba[std::size_t(c)] = 0;
        }
        for (const ColSpec &s : cols) {
            b.ColSortNo[std::size_t(s.c)] = s.order;
            b.ColHaba[std::size_t(s.c)] = s.mm;
        }
    }

    // ---- Estimates ----
    // A taken slot with an empty working database, shown as the active estimate.
    int16_t newEstimate()
    {
        QString name;
        const int16_t slot = NewMituSlot(QString(), name);
        EXPECT_TRUE(MakeMituDb(slot, MituSlots(slot).MituDbPath, false));
        EXPECT_TRUE(SetMituDb(slot));
        ActiveMituNo = slot;
        return slot;
    }
    // Adds a blank row changed by `fill` to the slot's working database.
    static void addRow(int16_t slot, const std::function<void(Recordset &)> &fill)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
        rs.AddNew();
        ClearMituRow(rs);
        fill(rs);
        rs.Update();
    }
    // Binds sheet s of the slot and marks it built.
    static void openSheet(int16_t slot, int16_t s)
    {
        ASSERT_TRUE(OpenMituRs(slot, s));
        MituSlots(slot).SheetFlg[std::size_t(s)] = -1;
    }
    // A material row of sheet 0 at the plain sequence number q (paged by the settings).
    static void addMaterialRow(int16_t slot, int q, const QString &name, qint64 kingaku)
    {
        addRow(slot, [&](Recordset &rs) {
            rs.setField(MituFld::Cnt0, ConvPageCnt(q, true, Kankyo.MeisaiRows[0], Kankyo.MeisaiRows[1]));
            rs.setField(MituFld::Kubun, int16_t(4));
            rs.setField(MituFld::KeisanKbn, int16_t(0));
            rs.setField(MituFld::Name, name);
            rs.setField(MituFld::Kazu, Currency::fromDouble(1));
            rs.setField(MituFld::Tani, QStringLiteral("式"));
            rs.setField(MituFld::Tanka, Currency::fromDouble(double(kingaku)));
            rs.setField(MituFld::Kingaku, Currency::fromDouble(double(kingaku)));
        });
    }

    // ---- Material master ----
    void newBuzaiDb()
    {
        MakeBuzaiDB(testTempDir(QStringLiteral("print-buzai")) + QStringLiteral("/Buzai%1.barx").arg(++dbCount));
        ASSERT_TRUE(BuzaiDB.isOpen());
    }
    // Adds a row to table Buzai; returns its AutoNo.
    static double addBuzai(double parent, int code, int kind, const QString &name,
                           const std::function<void(Recordset &)> &fill = {})
    {
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        rs.AddNew();
        SetNewBuzai(rs, code, parent, int16_t(kind));
        rs.setField(QStringLiteral("Name"), name);
        if (fill)
            fill(rs);
        const double autoNo = rs.field(QStringLiteral("AutoNo")).toDouble();
        rs.Update();
        return autoNo;
    }

    // ---- The display list ----
    const PrintPageData &page(int n = 1) const { return doc.page(n); }
    template <class Item>
    static std::vector<Item> itemsOf(const PrintPageData &p)
    {
        std::vector<Item> items;
        for (const PrintItem &item : p.items)
            if (const Item *i = std::get_if<Item>(&item))
                items.push_back(*i);
        return items;
    }
    static std::vector<PrintTextItem> textsOf(const PrintPageData &p) { return itemsOf<PrintTextItem>(p); }
    static std::vector<PrintLineItem> linesOf(const PrintPageData &p) { return itemsOf<PrintLineItem>(p); }
    static std::vector<PrintBoxItem> boxesOf(const PrintPageData &p) { return itemsOf<PrintBoxItem>(p); }
    static const PrintTextItem *findText(const PrintPageData &p, const QString &text)
    {
        for (const PrintItem &item : p.items)
            if (const auto *t = std::get_if<PrintTextItem>(&item); t && t->text == text)
                return t;
        return nullptr;
    }

    PrintDoc doc{std::make_shared<FixedTextMeasurer>()};
    PrintEngine engine{doc};
    QList<MsgBoxCall> boxes;
    int dbCount = 0;
};
