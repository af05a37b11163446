// The transfer of material rows from the pane into the active estimate: what lands in the rows,
// where the cursor goes, and where nothing may land.
#include "MituPaneFixture.h"

#include "estimate/calc/MituColumns.h"
#include "estimate/documents/mdlSyukei.h"

namespace {

// Adds helpers that prepare a row of the estimate or a material of the master before a transfer,
// each ending with a refresh or a re-read so that the next click sees the change.
class MituTensya : public MituPaneFixture {
protected:
    // Moves the estimate cursor to the position and writes 数量 through the recordset at index 0;
    // the grid is refreshed afterwards so that it shows the value.
    void setRowKazu(int32_t position, double kazu)
    {
        moveEstimateTo(position);
        Recordset &rs = MituSlots(slot).MituRs[0];
        rs.Edit();
        rs.setField("Kazu", Currency::fromDouble(kazu));
        rs.Update();
        doc->tdbgrdMitu->refresh();
    }
    void setMaterialKind(const char *directCode, int16_t kind)
    {
        // The engine is reopened and events run so the pane reads the new KeisanKbn; call this
        // before showMaterials.
        BuzaiDB.Execute(QStringLiteral("UPDATE Buzai SET KeisanKbn = ? WHERE DirectCode = ?"),
                        {FieldValue(kind), FieldValue(QString::fromLatin1(directCode))});
        window->engine()->ReOpen();
        QApplication::processEvents();
    }
    // The first page-carry position of the detail sheet.
    int32_t firstCarry() const
    {
        const PageLayout layout = SlotPageLayout(slot);
        // Scans positions 1 to 999 for the first carry slot of the slot's layout and returns 0 if
        // there is none.
        for (int32_t p = 1; p < 1000; ++p)
            if (IsCarrySlot(p, layout.F, layout.R))
                return p;
        return 0;
    }
};

TEST_F(MituTensya, QuantityKeptOrOne)
{
    Kankyo.TensyaMove = 2;
    showMaterials(haikan);
    const struct {
        double before;
        double after;
    } cases[] = {{25, 25}, {0, 1}};
    for (const auto &c : cases) {
        setRowKazu(3, c.before);
        clickTransfer(0);
        EXPECT_EQ(rowText(3, "Name"), QStringLiteral("VP管"));
        EXPECT_EQ(rowNumber(3, "Kazu"), c.after) << c.before;
        EXPECT_EQ(rowNumber(3, "Tanka"), 400);
        // The row formulas ran: 見積金額 = 数量 × 単価.
        EXPECT_EQ(rowNumber(3, "Kingaku"), c.after * 400);
        // A transfer marks the estimate as changed (SaveFlg 0) and sets TensyaFlg.
        EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
        EXPECT_TRUE(TensyaFlg);
    }
}

TEST_F(MituTensya, CalculationKindsSetTheQuantity)
{
    Kankyo.TensyaMove = 2;
    MituSlots(slot).Nen = 2016;   // the second tax period of the default settings: 8 %
    MituSlots(slot).Tuki = 5;
    const struct {
        int16_t kind;
        double kazu;
    } cases[] = {{3, 8}, {1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
    for (const auto &c : cases) {
        setMaterialKind("VP-1", c.kind);
        showMaterials(haikan);
        setRowKazu(5, 25);
        clickTransfer(0);
        // The row takes the material's kind, so the quantity follows the kind and not the earlier
        // value.
        EXPECT_EQ(rowNumber(5, "KeisanKbn"), c.kind);
        EXPECT_EQ(rowNumber(5, "Kazu"), c.kazu) << c.kind;
    }
}

TEST_F(MituTensya, AllRowsSkipEmptyPaneRowsAndStepOverTheCarryRow)
{
    Kankyo.TensyaMove = 2;
    answerBox = [](const MsgBoxCall &) { return Vb::Yes; };
    // Yes answers the confirmation of the transfer of every row. The third pane row is empty and
    // gets skipped, which is why A4 follows A2.
    showMaterials(ikkatu);
    const int32_t carry = firstCarry();
    // This rules out firstCarry returning 0 and keeps carry - 2 at position 2 or later.
    ASSERT_GT(carry, 3);
    moveEstimateTo(carry - 2);
    clickPaneTransferHeading(window);

    EXPECT_EQ(rowText(carry - 2, "Name"), QStringLiteral("A1"));
    EXPECT_EQ(rowText(carry - 1, "Name"), QStringLiteral("A2"));
    EXPECT_EQ(rowNumber(carry, "KeisanKbn"), 10);
    EXPECT_EQ(rowText(carry + 1, "Name"), QStringLiteral("A4"));
    EXPECT_EQ(rowText(carry + 2, "Name"), QStringLiteral("A5"));
    EXPECT_EQ(rowText(carry + 3, "Name"), QString());
    // With TensyaMove 2 the cursor ends on the last written row, carry + 2.
    EXPECT_EQ(estimatePosition(), carry + 2);
}

TEST_F(MituTensya, CursorFollowsTheMoveSetting)
{
    const int16_t kazuColumn = ColNoToGridCol(4);
    const struct {
        int16_t move;
        int32_t position;
        bool onKazu;
    } cases[] = {{0, 2, false}, {1, 2, true}, {2, 1, false}, {3, 1, true}};
    showMaterials(haikan);
    for (const auto &c : cases) {
        Kankyo.TensyaMove = c.move;
        moveEstimateTo(1);
        doc->tdbgrdMitu->setCurrentSplit(0);
        // Each case starts on column 2, so landing on 数量 can only come from the transfer.
        doc->tdbgrdMitu->setCol(ColNoToGridCol(2));
        clickTransfer(0);
        EXPECT_EQ(estimatePosition(), c.position) << c.move;
        EXPECT_EQ(doc->tdbgrdMitu->col() == kazuColumn, c.onKazu) << c.move;
        if (c.onKazu) {
            EXPECT_EQ(doc->tdbgrdMitu->currentSplit(), 1) << c.move;   // 数量 scrolls by default
        }
    }
    // The next row past a page-carry row.
    Kankyo.TensyaMove = 0;
    const int32_t carry = firstCarry();
    moveEstimateTo(carry - 1);
    clickTransfer(0);
    // With setting 0 the cursor steps over the carry row: from carry - 1 to carry + 1.
    EXPECT_EQ(estimatePosition(), carry + 1);
}

TEST_F(MituTensya, CoverAndSummarySheetsTakeNothing)
{
    // A heading on the detail sheet gives the summary sheet 大集計 a row.
    showMaterials(haikan);
    window->engine()->OpenNextRecordSet(1);
    clickTransfer(1 - 1);   // 電気, the first 大科目
    ASSERT_EQ(rowNumber(1, "Kubun"), 1);
    // The summary sheet needs a heading on the detail sheet before it has a row to compare.
    ASSERT_TRUE(MakeSyukei(1, 1, 0, slot));
    showMaterials(haikan);
    // -1 is set here, so any write that marks the estimate changed (0) would show.
    MituSlots(slot).SaveFlg = -1;

    for (int tab : {0, 2}) {
        clickTab(doc, tab);
        QApplication::processEvents();
        ASSERT_EQ(doc->sstMitu->currentIndex(), tab);
        const QString before = rowText(1, "Name", 1);
        // The flag is cleared so that only this click can set it.
        TensyaFlg = false;
        clickTransfer(0);
        EXPECT_TRUE(TensyaFlg) << tab;
        EXPECT_EQ(MituSlots(slot).SaveFlg, -1) << tab;
        EXPECT_EQ(rowText(1, "Name", 1), before) << tab;
        // No material row (Kubun 4) may appear anywhere in the table.
        EXPECT_EQ(MituSlots(slot).MituDb.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Kubun = 4")
                                                    .arg(MituTableDef().name))
                      .toInt(),
                  0)
            << tab;
    }
}

TEST_F(MituTensya, ARowNotEnteredYetIsRefusedWithTheMessage)
{
    // The third material of 配管 stands for a row without a key.
    BuzaiDB.Execute(QStringLiteral("UPDATE Buzai SET AutoNo = 0 WHERE Code = 3 AND OyaNo = ?"), {FieldValue(haikan)});
    showMaterials(haikan);
    // The engine is reopened so it reads the AutoNo of 0 before the click.
    window->engine()->ReOpen();
    QApplication::processEvents();
    MsgBoxCall asked;
    answerBox = [&](const MsgBoxCall &call) {
        asked = call;
        return Vb::OK;
    };
    MituSlots(slot).SaveFlg = -1;
    TensyaFlg = false;
    // Index 2 is the third pane row, the one without a key.
    clickTransfer(2);
    EXPECT_EQ(asked.prompt, QStringLiteral("この行は入力されていません。入力してから選択してください。"));
    EXPECT_EQ(asked.title, QStringLiteral("部材マスタ"));
    EXPECT_EQ(asked.buttons, Vb::OKOnly | Vb::Critical);
    // The refused transfer writes nothing and leaves SaveFlg at -1.
    EXPECT_EQ(rowText(1, "Name"), QString());
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
    EXPECT_TRUE(TensyaFlg);
}

TEST_F(MituTensya, AFolderBecomesAHeadingAndOpensItsContents)
{
    Kankyo.TensyaMove = 0;
    clickTransfer(0);   // 電気, at the first level
    EXPECT_EQ(rowText(1, "Name"), QStringLiteral("電気"));
    EXPECT_EQ(rowNumber(1, "Kubun"), 1);
    EXPECT_EQ(rowText(1, "Tani"), QStringLiteral("式"));
    // A folder moves the pane to the next level down, and the level button follows.
    EXPECT_EQ(window->engine()->NowKubun(), 2);
    EXPECT_TRUE(window->levelButton(2)->isChecked());
    EXPECT_EQ(estimatePosition(), 2);
}

TEST_F(MituTensya, RecalculationFollowsTheTiming)
{
    Kankyo.TensyaMove = 2;
    showMaterials(haikan);
    const struct {
        int16_t timing;
        bool totalsNow;
        int16_t keisanFlg;
    } cases[] = {{0, true, 0}, {1, false, -1}, {2, false, 0}};
    for (const auto &c : cases) {
        Kankyo.KeisanTiming = c.timing;
        // Totals and flag are reset in each case, so only this transfer can change them.
        MituSlots(slot).SumGoukei[0] = Currency(0);
        MituSlots(slot).KeisanFlg = 0;
        setRowKazu(1, 2);
        clickTransfer(0);
        // Row 1 holds 数量 2 × 単価 400, so the totals are 800 only when recalculated at once (timing
        // 0). Timing 1 instead sets KeisanFlg to -1.
        EXPECT_EQ(MituSlots(slot).SumGoukei[0] == Currency(800), c.totalsNow) << c.timing;
        EXPECT_EQ(MituSlots(slot).KeisanFlg, c.keisanFlg) << c.timing;
    }
}

} // namespace
