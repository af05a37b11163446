// The shortcuts of the estimate window's menus work from every control of the window as soon as
// an estimate opens, the material pane's grid included, also where no window manager hands the
// new window the keyboard.
#include "MituPaneFixture.h"

#include "core/window/frmJisya.h"

namespace {

using MituShortcuts = MituPaneFixture;

TEST_F(MituShortcuts, F5AndCtrlKWorkFromThePaneGridAsSoonAsTheEstimateOpens)
{
    if (!onDisplayWithoutWindowManager())
        return;
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << "the window opened without the keyboard";
    MituSlots(slot).MituDb.Execute(QStringLiteral("UPDATE Mitu SET Kubun = 4, Kazu = ?, Tanka = ? WHERE Cnt0 = 1"),
                                   {Currency(3), Currency(250)});
    doc->tdbgrdMitu->refresh();
    ASSERT_EQ(MituSlots(slot).SumGoukei[0], Currency());
    DbGrid *pane = window->tdbgrdBuzai;
    QWidget *view = pane->splitView(pane->currentSplit());
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->hasFocus(); }));

    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_EQ(MituSlots(slot).SumGoukei[0], Currency(750));
    EXPECT_EQ(window->panelText(QStringLiteral("Mitu")), MakeGoukeiPanelTexts(Currency(750), Currency()).mitu);

    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    frmJisya *settings = frmJisya::Loaded();
    ASSERT_NE(settings, nullptr);
    settings->close();
}

} // namespace
