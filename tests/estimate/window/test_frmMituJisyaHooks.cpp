// What the estimate window offers the settings dialog and the refresh after a settings change:
// the hooks it installs while it is loaded, and the refresh of the active estimate through them.
#include "MituWindowFixture.h"

#include "core/JisyaHooks.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/documents/mdlMituReSet.h"
#include "estimate/window/MituHyousiPage.h"

#include <QComboBox>

namespace {

// Works on the fixture's window and estimate; grid() is the estimate's grid.
class MituJisyaHooks : public MituOpenWindowFixture {
protected:
    DbGrid *grid() const { return doc->tdbgrdMitu; }
    // The page-position columns shown in the frozen pane, by sheet.
    std::vector<int> shownPageColumns() const
    {
        // Looks only at split 0, the frozen pane, and at the columns named PageCnt0 up to PageCnt
        // of the last sheet; returns the sheet numbers whose column shows.
        std::vector<int> sheets;
        for (int s = 0; s < SheetCount; ++s)
            if (grid()->columnVisible(0, grid()->columnIndex(QStringLiteral("PageCnt%1").arg(s))))
                sheets.push_back(s);
        return sheets;
    }
};

TEST_F(MituJisyaHooks, ActiveDocTabFollowsTheTabsWhileTheWindowIsLoaded)
{
    ASSERT_TRUE(JisyaHooks::ActiveDocTab);
    // 1 is the grid tab the estimate opens on; clicking the cover tab gives 0, and the hook
    // follows each click.
    EXPECT_EQ(JisyaHooks::ActiveDocTab(), 1);
    clickTab(doc, 0);
    EXPECT_EQ(JisyaHooks::ActiveDocTab(), 0);
    clickTab(doc, 1);
    EXPECT_EQ(JisyaHooks::ActiveDocTab(), 1);

    window->close();
    // Each hook is converted to bool: after close() every one listed must be empty again.
    for (const bool installed :
         {bool(JisyaHooks::ActiveDocTab), bool(JisyaHooks::SaveGridPos), bool(JisyaHooks::MituPanelText),
          bool(JisyaHooks::MituMakeNewBuzai), bool(JisyaHooks::CompMitu), bool(JisyaHooks::SetHyousi)})
        EXPECT_FALSE(installed);
}

TEST_F(MituJisyaHooks, GridPositionAndPanelComeBackThroughTheHooks)
{
    const int16_t kazu = ColNoToGridCol(MituCol::Kazu);
    grid()->setCurrentSplit(grid()->splitCount() - 1);
    grid()->setTopRow(20);
    grid()->setRow(3);
    grid()->setCol(kazu);
    const int top = grid()->topRow();
    const GridBookmark current = grid()->bookmark();
    // The position is saved, the grid moved to its first row, then restored: top row, current row
    // and column must all come back.
    JisyaHooks::SaveGridPos();
    grid()->moveFirst();
    JisyaHooks::LoadGridPos();
    EXPECT_EQ(grid()->topRow(), top);
    EXPECT_EQ(grid()->bookmark(), current);
    EXPECT_EQ(grid()->col(), kazu);

    const QString before = window->panelText(QStringLiteral("Memo"));
    EXPECT_EQ(JisyaHooks::MituPanelText(), before);
    JisyaHooks::SetMituPanelText(QStringLiteral("表示列幅を再構築中"));
    EXPECT_EQ(window->panelText(QStringLiteral("Memo")), QStringLiteral("表示列幅を再構築中"));
    JisyaHooks::SetMituPanelText(before);
    EXPECT_EQ(window->panelText(QStringLiteral("Memo")), before);
}

TEST_F(MituJisyaHooks, RefreshRebuildsTheShownSheetsColumns)
{
    const int kikaku = ColNoToGridCol(MituCol::Kikaku);
    const int lastSplit = grid()->splitCount() - 1;
    ASSERT_TRUE(grid()->columnVisible(lastSplit, kikaku));
    Kankyo.ColVisible[MituCol::Kikaku] = false;

    // -1 with the grid tab shown rebuilds the columns from Kankyo at once; afterwards only sheet
    // 0's page column is in the frozen pane, as its leftmost column.
    ReSetMitu(-1);

    EXPECT_FALSE(grid()->columnVisible(lastSplit, kikaku));
    EXPECT_EQ(shownPageColumns(), std::vector<int>{0});
    EXPECT_EQ(grid()->leftColumn(0), grid()->columnIndex(u"PageCnt0"));
    // The rebuild and the refill of the cover are done or pending as the window shows.
    EXPECT_EQ(MituSlots(doc->slot()).ColomFlg, 0);
    EXPECT_EQ(MituSlots(doc->slot()).HyousiSetFlg, -1);
    clickTab(doc, 0);
    EXPECT_EQ(MituSlots(doc->slot()).HyousiSetFlg, 0);
}

TEST_F(MituJisyaHooks, RefreshOnTheCoverRefillsItAndLeavesTheColumnsForLater)
{
    clickTab(doc, 0);
    // The addressee is set in the slot only, so the combo box shows it only if the refresh
    // refilled the cover.
    MituSlots(doc->slot()).Atena = FixedText(u"株式会社テスト", MituWidth::Atena);

    ReSetMitu(-1);

    EXPECT_EQ(MituSlots(doc->slot()).HyousiSetFlg, 0);
    // Here ColomFlg is the flag left at -1, the reverse of the grid-tab case above.
    EXPECT_EQ(MituSlots(doc->slot()).ColomFlg, -1);
    EXPECT_EQ(doc->hyousi->cboAtena->currentText(), QStringLiteral("株式会社テスト"));
}

}
