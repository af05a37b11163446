// The calculator opened while the material pane's grid is the current one: a click on its
// display writes the display into the pane's current cell, which the master stores as a typed one.
#include "MituPaneFixture.h"

#include "core/window/frmCalc.h"

#include <QLabel>

namespace {

using MituPaneCalculator = MituPaneFixture;

TEST_F(MituPaneCalculator, TheDisplayGoesIntoThePaneCellAndIntoTheMaster)
{
    showMaterials(haikan);
    DbGrid *pane = window->tdbgrdBuzai;
    const int genka = pane->columnIndex(u"Genka");
    // The search stops at the last split. The assertion below then fails the test if Genka is
    // visible in none of the splits.
    int split = 0;
    while (split < pane->splitCount() - 1 && !pane->columnVisible(split, genka))
        ++split;
    ASSERT_TRUE(pane->columnVisible(split, genka));
    QTableView *view = pane->splitView(split);
    // Model row 0 of the pane is the VP-1 material, which the DirectCode check confirms after the
    // click makes Genka current.
    const QModelIndex vpPipe = view->model()->index(0, genka);
    view->scrollTo(vpPipe);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(vpPipe).center());
    ASSERT_EQ(pane->col(), genka);
    ASSERT_EQ(pane->columnValue(u"DirectCode").toString(), QStringLiteral("VP-1"));

    bool shown = false;
    withModalDialog<frmCalc>(window, "電卓", [this] { window->menuItem(QStringLiteral("mnuCompCalc"))->trigger(); },
                             [&](frmCalc &calc) {
                                 shown = true;
                                 EXPECT_EQ(FormParam, QStringLiteral("B"));
                                 // 2, 5, ×, 3, = leave 75 on the display. Clicking the display
                                 // writes that 75 into the pane's Genka cell.
                                 for (CalcKey key : {CalcKey::Digit2, CalcKey::Digit5, CalcKey::Multiply,
                                                     CalcKey::Digit3, CalcKey::Equals})
                                     QTest::mouseClick(calc.button(key), Qt::LeftButton);
                                 QTest::mouseClick(calc.Readout, Qt::LeftButton);
                                 calc.close();
                             });
    ASSERT_TRUE(shown);
    // The value is read back from the master database, not from the grid. The cell's 75 must reach
    // Genka, with Tanka0 at 400.
    const Recordset stored = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE DirectCode = ?"),
                                                   {FieldValue(QStringLiteral("VP-1"))});
    ASSERT_FALSE(stored.Eof());
    EXPECT_EQ(stored.field("Genka").toDouble(), 75.0);
    EXPECT_EQ(stored.field("Tanka0").toDouble(), 400.0);
}

} // namespace
