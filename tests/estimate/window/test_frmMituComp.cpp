// The calculation commands of the estimate window: refused while a recalculation is pending,
// and the calculator's target.
#include "MituCompTesting.h"

#include "core/frmCalc.h"
#include "estimate/window/MituCalcTarget.h"

namespace {

using MituCompCommands = MituCompFixture;

TEST_F(MituCompCommands, CalculationDialogsOnlyBeepWhileARecalculationIsPending)
{
    putRows({material(M(1), M(100)), MituCalcRow{}});
    goToRow(2);
    MituSlots(slot).KeisanFlg = -1;
    int dialogs = 0;
    const char *items[] = {"mnuCompGoukei", "mnuCompNebiki", "mnuCompSyouhizei", "mnuCompSyokeihi",
                           "mnuCompKakari", "mnuCompSyukei", "mnuEditMarume"};
    for (const char *item : items) {
        onModalDialog(window, [&](QWidget &dialog) {
            ++dialogs;
            dialog.close();
        });
        const int before = beeps;
        window->menuItem(QString::fromLatin1(item))->trigger();
        EXPECT_EQ(beeps, before + 1) << item;
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(rowAt(2).KeisanKbn, 0);
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
}

TEST_F(MituCompCommands, CalculatorWritesIntoTheCurrentGrid)
{
    QStringList targets;
    const auto openCalculator = [&] {
        runWithDialog<frmCalc>("mnuCompCalc", [&](frmCalc &calc) {
            targets << FormParam;
            calc.close();
        });
    };
    QTest::mouseClick(grid->splitView(grid->splitCount() - 1)->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 30));
    openCalculator();
    QTest::mouseClick(window->tdbgrdBuzai->splitView(window->tdbgrdBuzai->splitCount() - 1)->viewport(), Qt::LeftButton,
                      Qt::NoModifier, QPoint(150, 10));
    openCalculator();
    EXPECT_EQ(targets, QStringList({QStringLiteral("D"), QStringLiteral("B")}));
}

struct TargetCase {
    CalcTargetInputs in;
    const char *target;
};

TEST(CalcTargetRules, NamesTheCurrentGridOrTheFocusedControl)
{
    const TargetCase cases[] = {
        {{0, false, false, false, false}, ""},
        {{0, false, false, false, true}, "B"},
        {{0, false, true, false, false}, ""},
        {{1, true, false, true, false}, "D"},
        {{1, true, false, false, true}, "B"},
        {{1, true, false, false, false}, "A"},
        {{1, false, true, false, true}, "B"},
        {{1, false, true, false, false}, "A"},
    };
    for (const TargetCase &c : cases)
        EXPECT_EQ(CalcTarget(c.in), QString::fromLatin1(c.target))
            << c.in.mituCount << c.in.activeIsEstimate << c.in.activeIsPrnForm << c.in.mituGridCurrent
            << c.in.paneGridCurrent;
}

} // namespace
