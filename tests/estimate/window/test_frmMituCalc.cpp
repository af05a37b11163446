// The calculator opened from an estimate: a click on its display writes the display into the
// estimate grid's current cell, which is stored and recalculated as a typed one.
#include "MituCompTesting.h"

#include "core/window/frmCalc.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/MituColumns.h"

#include <QLabel>

namespace {

using MituCalculator = MituCompFixture;

TEST_F(MituCalculator, TheDisplayGoesIntoTheCurrentCellAndTheRowIsStored)
{
    Kankyo.KeisanTiming = 0;
    putRows({material(M(1), M(1000)), MituCalcRow{}});
    // A click on row 1's quantity makes the estimate grid the current one.
    const int kazu = ColNoToGridCol(MituCol::Kazu);
    const int split = grid->splitCount() - 1;
    grid->setLeftColumn(split, kazu);
    QTableView *view = grid->splitView(split);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(0, kazu)).center());
    ASSERT_EQ(grid->col(), kazu);

    runWithDialog<frmCalc>("mnuCompCalc", [&](frmCalc &calc) {
        EXPECT_EQ(FormParam, QStringLiteral("D"));
        for (CalcKey key : {CalcKey::Digit1, CalcKey::Digit2, CalcKey::Add, CalcKey::Digit3, CalcKey::Equals})
            QTest::mouseClick(calc.button(key), Qt::LeftButton);
        QTest::mouseClick(calc.Readout, Qt::LeftButton);
        // Stored at once, while the calculator stays open.
        EXPECT_EQ(rowAt(1).Kazu, M(15));
        EXPECT_TRUE(calc.isVisible());
        calc.close();
    });
    const MituCalcRow row = rowAt(1);
    EXPECT_EQ(row.Kazu, M(15));
    EXPECT_EQ(row.Kingaku, M(15000));
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
    EXPECT_EQ(beeps, 0);
}

} // namespace
