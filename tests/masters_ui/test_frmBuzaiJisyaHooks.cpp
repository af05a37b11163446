// What the material window offers the settings dialog and the rebuild of the fitted widths:
// its grid's columns rebuilt and its status panel 1, through the hooks it installs while loaded.
#include "masters/window/frmBuzai.h"

#include "core/JisyaHooks.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/TextMeasurer.h"
#include "printform/mdlPrnFormRefresh.h"

#include "TestSupport.h"
#include "WindowTesting.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The window is loaded but never shown, because loading alone installs the three JisyaHooks that
// this test calls.
class BuzaiJisyaHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeAllWindows();
        ProgramEnding = false;
        // Any message box fails the test.
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Abort;
        });
        StandPath = testTempDir(QStringLiteral("BuzaiJisyaHooks"));
        PrnPath = StandPath;
        SetKankyoDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        MakeBuzaiDB(Kankyo.BuzaiPath);
        BuzaiDB.Close();
        window = frmBuzai::Load();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        closeAllWindows();
        ProgramEnding = false;
        setMsgBoxHook({});
    }
    // True when any split of the grid shows the Bikou column, and false only when every split
    // hides it.
    bool bikouShown() const
    {
        DbGrid *grid = window->tdbgrdBuzai;
        const int bikou = grid->columnIndex(u"Bikou");
        for (int split = 0; split < grid->splitCount(); ++split)
            if (grid->columnVisible(split, bikou))
                return true;
        return false;
    }

    frmBuzai *window = nullptr;
};

TEST_F(BuzaiJisyaHooks, ColumnsAndPanelFollowTheSettingsWhileTheWindowIsLoaded)
{
    // The hook is set only while the window is loaded. Calling it after the material-screen flag
    // of column 14 is cleared rebuilds the grid's columns, and Bikou disappears.
    ASSERT_TRUE(JisyaHooks::BuzaiMakeNewBuzai);
    ASSERT_TRUE(bikouShown());
    Kankyo.ColBuzaiVisible[14] = false;
    JisyaHooks::BuzaiMakeNewBuzai();
    EXPECT_FALSE(bikouShown());

    // The rebuild of the widths writes panel 1 and gives the price set's name back.
    const QString priceSet = window->statusPanel(1)->text();
    EXPECT_EQ(JisyaHooks::BuzaiPanelText(), priceSet);
    // SetBuzaiPanelText writes panel 1 at once, and the price set's text is put back before the
    // width rebuild runs.
    JisyaHooks::SetBuzaiPanelText(QStringLiteral("表示列幅を再構築中"));
    EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("表示列幅を再構築中"));
    JisyaHooks::SetBuzaiPanelText(priceSet);
    ReMakeHaba(2, FixedTextMeasurer());
    // After ReMakeHaba, panel 1 shows the same text it showed before the rebuild started.
    EXPECT_EQ(window->statusPanel(1)->text(), priceSet);

    // Closing the window empties all three hooks, and the checks below confirm each one.
    window->close();
    EXPECT_FALSE(JisyaHooks::BuzaiMakeNewBuzai);
    EXPECT_FALSE(JisyaHooks::BuzaiPanelText);
    EXPECT_FALSE(JisyaHooks::SetBuzaiPanelText);
}

}
