// The settings dialog opened from the estimate window, with the program's real refresh behind
// it: a column switched off on the column-name page leaves the estimate grid at OK, which keeps
// its place; and the window may close while the dialog it opened is still open.
#include "MituWindowFixture.h"

#include "core/JisyaHooks.h"
#include "core/window/JisyaMidasiPage.h"
#include "core/window/frmJisya.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/documents/JisyaRefreshHooks.h"
#include "printform/mdlPrnFormFile.h"

#include <QTabWidget>

namespace {

class MituJisyaEndToEnd : public MituOpenWindowFixture {
protected:
    void SetUp() override
    {
        MituOpenWindowFixture::SetUp();
        // As tamaro does at start-up.
        InstallJisyaRefreshHooks();
    }
    void TearDown() override
    {
        MituOpenWindowFixture::TearDown();
        JisyaHooks::ReMakeHaba = {};
        JisyaHooks::ReSetMitu = {};
        JisyaHooks::ReSetPrnForm = {};
        JisyaHooks::SetStdPrnForm = {};
        JisyaHooks::GetMituCount = {};
        PrnFormHooks::ReMakeHaba = {};
        PrnFormHooks::ReSetMitu = {};
    }

    DbGrid *grid() const { return doc->tdbgrdMitu; }
    // 環境設定 from the window's menu.
    frmJisya *openSettings()
    {
        QAction *item = window->menuItem(QStringLiteral("mnuSetKankyou"));
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        item->trigger();
        frmJisya *dialog = frmJisya::Loaded();
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        }
        return dialog;
    }
    // A click on a mark of the column-name page (page shown first by a click on its tab).
    static void clickMark(frmJisya *dialog, int col, int markColumn)
    {
        QTabBar *bar = dialog->sstJisya->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
        auto *page = static_cast<JisyaMidasiPage *>(dialog->page[2]);
        int row = 0;
        while (row < page->MidasiCount() && page->MidasiData[std::size_t(row)].Col != col)
            ++row;
        ASSERT_LT(row, page->MidasiCount());
        QTableView *view = page->tdbgrdMidasi;
        const QModelIndex index = view->model()->index(row, markColumn);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
        ASSERT_FALSE(index.data(Qt::EditRole).toBool());
    }
};

TEST_F(MituJisyaEndToEnd, ColumnSwitchedOffLeavesTheGridWhichKeepsItsPlace)
{
    const int kikaku = ColNoToGridCol(MituCol::Kikaku);
    const int16_t kazu = ColNoToGridCol(MituCol::Kazu);
    const int lastSplit = grid()->splitCount() - 1;
    ASSERT_TRUE(grid()->columnVisible(lastSplit, kikaku));
    grid()->setCurrentSplit(lastSplit);
    grid()->setTopRow(20);
    grid()->setRow(3);
    grid()->setCol(kazu);
    const int top = grid()->topRow();
    const GridBookmark current = grid()->bookmark();
    ASSERT_TRUE(current);

    frmJisya *dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->opener(), QStringLiteral("見積"));
    clickMark(dialog, MituCol::Kikaku, MidasiCol::Visible);
    QTest::mouseClick(dialog->comOk, Qt::LeftButton);

    EXPECT_EQ(frmJisya::Loaded(), nullptr);
    for (int split = 0; split < grid()->splitCount(); ++split)
        EXPECT_FALSE(grid()->columnVisible(split, kikaku)) << split;
    EXPECT_TRUE(grid()->columnVisible(lastSplit, kazu));
    EXPECT_EQ(grid()->topRow(), top);
    EXPECT_EQ(grid()->bookmark(), current);
    EXPECT_EQ(grid()->col(), kazu);
    // The switch is in the settings file; the material screen still shows the column.
    LoadKankyo();
    EXPECT_FALSE(Kankyo.ColVisible[MituCol::Kikaku]);
    EXPECT_TRUE(Kankyo.ColBuzaiVisible[MituCol::Kikaku]);
    EXPECT_TRUE(prompts().isEmpty());
}

TEST_F(MituJisyaEndToEnd, ClosingTheWindowWhileItsSettingsDialogIsOpenUnloadsTheDialog)
{
    // Closed by the user, and by the program ending (the start menu's close goes through both).
    for (const bool ending : {false, true}) {
        SCOPED_TRACE(ending);
        if (!window) {
            window = openFromMenu();
            ASSERT_NE(window, nullptr);
            doc = documents().first();
        }
        QPointer<frmJisya> dialog = openSettings();
        ASSERT_TRUE(dialog);
        QPointer<frmMitu> closing = window;
        ProgramEnding = ending;
        closing->close();
        window = nullptr;
        doc = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(frmMitu::Loaded(), nullptr);
        EXPECT_EQ(frmJisya::Loaded(), nullptr);
        EXPECT_TRUE(dialog.isNull());
        // What the dialog's closing could have reached is gone with the window.
        EXPECT_FALSE(JisyaHooks::SetFocusMitu);
        EXPECT_FALSE(JisyaHooks::LoadGridPos);
        closeEverything();
    }
}

} // namespace
