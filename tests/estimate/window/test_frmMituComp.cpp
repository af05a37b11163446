// The calculation commands of the estimate window: refused while a recalculation is pending,
// and the calculator's target.
#include "MituCompTesting.h"

#include "core/window/frmCalc.h"
#include "estimate/window/MituCalcTarget.h"

#include <QDialog>

namespace {

using MituCompCommands = MituCompFixture;

TEST_F(MituCompCommands, CalculationDialogsOnlyBeepWhileARecalculationIsPending)
{
    putRows({material(M(1), M(100)), MituCalcRow{}});
    goToRow(2);
    // KeisanFlg -1 marks a recalculation as pending, under which each calculation command must
    // only beep.
    MituSlots(slot).KeisanFlg = -1;
    int dialogs = 0;
    const char *items[] = {"mnuCompGoukei", "mnuCompNebiki", "mnuCompSyouhizei", "mnuCompSyokeihi",
                           "mnuCompKakari", "mnuCompSyukei", "mnuEditMarume"};
    for (const char *item : items) {
        // Any modal dialog that opens is counted and closed, so a command that wrongly opens one
        // neither hangs the test nor passes unseen.
        onModalDialog(window, [&](QWidget &dialog) {
            ++dialogs;
            dialog.close();
        });
        const int before = beeps;
        window->menuItem(QString::fromLatin1(item))->trigger();
        EXPECT_EQ(beeps, before + 1) << item;
    }
    // No dialog opened, row 2's KeisanKbn is untouched and the saved state stays at -1.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(rowAt(2).KeisanKbn, 0);
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
}

// Each calculation shortcut pressed in the grid opens its dialog; none of them is taken by the
// document window's own menu (Ctrl+W closes a child window on some desktops).
TEST_F(MituCompCommands, EachCalculationShortcutOpensItsDialog)
{
    putRows({material(M(1), M(100)), MituCalcRow{}});
    const std::pair<Qt::Key, const char *> keys[] = {{Qt::Key_Q, "小計･合計 計算"}, {Qt::Key_W, "値引き 計算"},
                                                     {Qt::Key_R, "消費税 計算"}, {Qt::Key_E, "諸経費 計算"},
                                                     {Qt::Key_T, "歩掛り 計算"}};
    for (const auto &[key, caption] : keys) {
        SCOPED_TRACE(caption);
        // The closed dialog may leave no window active, as a click brings it back.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        goToRow(2);
        QString shown;
        // key is captured by copy as key = key, since a structured binding cannot be captured
        // directly before C++20.
        withModalDialog<QDialog>(window, caption, [&, key = key] {
                                     QWidget *target = QApplication::focusWidget();
                                     // Without a focus widget the key goes to the grid.
                                     QTest::keyClick(target ? target : grid, key, Qt::ControlModifier);
                                 },
                                 [&](QDialog &dialog) {
                                     shown = dialog.windowTitle();
                                     dialog.reject();
                                 });
        EXPECT_EQ(shown, QString::fromUtf8(caption));
        EXPECT_EQ(documents(window).size(), 1);
    }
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
    // A click in the estimate grid, then one in the material pane's grid; FormParam records the
    // calculator's target each time, "D" and then "B".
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
    // Fields in order: mituCount, activeIsEstimate, activeIsPrnForm, mituGridCurrent,
    // paneGridCurrent; a current pane grid gives "B", a current estimate grid "D", an open
    // estimate without either "A", and nothing otherwise "".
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
