// The settings dialog opened from the material window: a column switched off for the material
// screen on the column-name page leaves the material grid at OK, and is in the settings file.
#include "masters/window/frmBuzai.h"

#include "core/window/JisyaMidasiPage.h"
#include "core/MdlMain.h"
#include "core/window/frmJisya.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"

#include "TestSupport.h"
#include "WindowTesting.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// 備考: shown on every level of the material screen.
constexpr int BikouCol = 14;

// Each test starts from default column settings and a new, empty material master in its own
// temporary folder, with the material window shown and active.
class BuzaiJisyaEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeAllWindows();
        ProgramEnding = false;
        FormParam.clear();
        // Any message box fails the test and is answered with Abort, so a stray prompt cannot
        // block the run.
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Abort;
        });
        StandPath = testTempDir(QStringLiteral("BuzaiJisyaEndToEnd"));
        PrnPath = StandPath;
        // Both settings are reset to their defaults, and the defaults are saved before the window
        // loads. LoadKankyo at the end of the test then reads back the file as the dialog's OK
        // left it.
        SetJisyaDefault();
        SetKankyoDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        MakeBuzaiDB(Kankyo.BuzaiPath);
        // The master is created and closed again before frmBuzai::Load opens it.
        BuzaiDB.Close();
        SaveKankyo();
        window = frmBuzai::Load();
        ASSERT_NE(window, nullptr);
        window->show();
        window->activateWindow();
        // The Ctrl+K click below goes to the window, so it must be active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override
    {
        closeAllWindows();
        ProgramEnding = false;
        FormParam.clear();
        setMsgBoxHook({});
    }
    // Each split of the grid keeps its own column visibility, so a column counts as shown if any
    // split shows it and as hidden only if every split hides it.
    bool shown(const char16_t *field) const
    {
        DbGrid *grid = window->tdbgrdBuzai;
        const int column = grid->columnIndex(field);
        for (int split = 0; split < grid->splitCount(); ++split)
            if (grid->columnVisible(split, column))
                return true;
        return false;
    }

    frmBuzai *window = nullptr;
};

TEST_F(BuzaiJisyaEndToEnd, ColumnSwitchedOffForMaterialsLeavesTheMaterialGrid)
{
    // Bikou must be shown before the dialog runs, so that its later absence comes from the dialog.
    ASSERT_TRUE(shown(u"Bikou"));
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    frmJisya *dialog = frmJisya::Loaded();
    ASSERT_NE(dialog, nullptr);
    // The dialog records which window opened it, and the material window gives 部材.
    EXPECT_EQ(dialog->opener(), QStringLiteral("部材"));
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    QTabBar *bar = dialog->sstJisya->tabBar();
    // The third tab, index 2, is the column-name page, and page[2] is cast to that page's type.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
    auto *page = static_cast<JisyaMidasiPage *>(dialog->page[2]);
    int row = 0;
    // Looks for the page row that describes column 14. If no row has it, row ends equal to
    // MidasiCount and the assertion stops the test.
    while (row < page->MidasiCount() && page->MidasiData[std::size_t(row)].Col != BikouCol)
        ++row;
    ASSERT_LT(row, page->MidasiCount());
    QTableView *view = page->tdbgrdMidasi;
    const QModelIndex mark = view->model()->index(row, MidasiCol::BuzaiVisible);
    // A click on the row's mark in the material-screen column turns it off, and the assertion
    // checks that the model now holds false.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(mark).center());
    ASSERT_FALSE(mark.data(Qt::EditRole).toBool());
    QTest::mouseClick(dialog->comOk, Qt::LeftButton);

    EXPECT_EQ(frmJisya::Loaded(), nullptr);
    EXPECT_FALSE(shown(u"Bikou"));
    EXPECT_TRUE(shown(u"Name"));
    // The settings are read back from the file, so the two checks test what OK saved and not only
    // memory. Only the material screen's flag is off, and the general visibility flag for the same
    // column stays on.
    LoadKankyo();
    EXPECT_FALSE(Kankyo.ColBuzaiVisible[BikouCol]);
    EXPECT_TRUE(Kankyo.ColVisible[BikouCol]);
}

} // namespace
