// The open estimates after a settings change: their refresh flags, the active one's refresh
// through the estimate window's hooks, and the program's wiring of the refresh to the saving
// of the standard detail form.
#include "DocumentsTesting.h"

#include "core/JisyaHooks.h"
#include "estimate/documents/JisyaRefreshHooks.h"
#include "estimate/documents/mdlMituReSet.h"
#include "platform/BinaryIO.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"

#include <QFile>

#include <cmath>

namespace {

// The int16_t flags in the slots use -1 for true, as the expected values show.
constexpr int16_t True = -1;

// Empties every hook this file assigns or that InstallJisyaRefreshHooks may set. SetUp and
// TearDown both call it, so no test inherits another's lambdas.
void clearJisyaHooks()
{
    JisyaHooks::ReMakeHaba = {};
    JisyaHooks::ReSetMitu = {};
    JisyaHooks::ReSetPrnForm = {};
    JisyaHooks::SetStdPrnForm = {};
    JisyaHooks::GetMituCount = {};
    JisyaHooks::ActiveDocTab = {};
    JisyaHooks::SetHyousi = {};
    JisyaHooks::CompMitu = {};
    JisyaHooks::MakeMituColom = {};
    JisyaHooks::ShowSheetPageColumn = {};
    PrnFormHooks::ReMakeHaba = {};
    PrnFormHooks::ReSetMitu = {};
}

// Three estimate slots, the second one free; the window's refresh steps recorded.
class ReSetMitu_ : public DocumentsTest {
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        clearJisyaHooks();
        MituSlots.reset(3);
        frmDocs.reset(3);
        // Slot 2 is free and slot 3 is active, so the tests can check that a free slot is skipped.
        MituSlots(2).FreeFlg = True;
        ActiveMituNo = 3;
        // Each hook appends its name and argument to calls, so a test can compare the exact order
        // of the window's refresh steps.
        JisyaHooks::SetHyousi = [this] { calls << QStringLiteral("SetHyousi"); };
        JisyaHooks::CompMitu = [this](bool allRows) { calls << QStringLiteral("CompMitu %1").arg(allRows); };
        JisyaHooks::MakeMituColom = [this] { calls << QStringLiteral("MakeMituColom"); };
        JisyaHooks::ShowSheetPageColumn = [this](int16_t sheet) {
            calls << QStringLiteral("ShowSheetPageColumn %1").arg(sheet);
        };
    }
    void TearDown() override
    {
        clearJisyaHooks();
        ActiveMituNo = 0;
        InitMituSlots();
        DocumentsTest::TearDown();
    }
    // Only the two flags that ReSetMitu sets are cleared between table rows.
    static void clearFlags()
    {
        for (int slot = 1; slot <= 3; ++slot) {
            MituSlots(slot).ColomFlg = 0;
            MituSlots(slot).HyousiSetFlg = 0;
        }
    }

    QStringList calls;
};

// Every slot that is not free gets HyousiSetFlg. It gets ColomFlg only when colFlg is nonzero. On
// the cover tab (0), only SetHyousi runs. On sheet tab n, MakeMituColom then ShowSheetPageColumn
// n-1 run, with CompMitu first unless KeisanTiming is 2. An unchanged sheet or a non-estimate
// child gets no calls. For example, tab 3 with KeisanTiming 2 gives MakeMituColom and
// ShowSheetPageColumn 2.
TEST_F(ReSetMitu_, FlagsTheOpenEstimatesAndRefreshesTheActiveOne)
{
    struct Case {
        const char *what;
        int16_t colFlg;
        int16_t keisanTiming;
        int activeTab;   // -1: the active child is no estimate
        QStringList calls;
    };
    const Case cases[] = {
        {"sheet 明細", True, 0, 1,
         {"CompMitu 1", "MakeMituColom", "ShowSheetPageColumn 0"}},
        {"sheet 中集計, recalculated on request", True, 2, 3, {"MakeMituColom", "ShowSheetPageColumn 2"}},
        {"sheet, columns unchanged", 0, 0, 1, {}},
        {"cover, columns unchanged", 0, 0, 0, {"SetHyousi"}},
        {"cover, columns changed", True, 0, 0, {"SetHyousi"}},
        {"a print form active", True, 0, -1, {}},
        {"a flag of another truth", 1, 1, 2, {"CompMitu 1", "MakeMituColom", "ShowSheetPageColumn 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearFlags();
        calls.clear();
        Kankyo.KeisanTiming = c.keisanTiming;
        // The case is captured by reference. This is fine because ReSetMitu calls the hook only
        // within this iteration.
        JisyaHooks::ActiveDocTab = [&] { return c.activeTab; };
        ReSetMitu(c.colFlg);
        // Any nonzero argument, including 1, is stored as True (-1).
        const int16_t colomFlg = c.colFlg != 0 ? True : 0;
        EXPECT_EQ(MituSlots(1).ColomFlg, colomFlg);
        EXPECT_EQ(MituSlots(3).ColomFlg, colomFlg);
        EXPECT_EQ(MituSlots(1).HyousiSetFlg, True);
        EXPECT_EQ(MituSlots(3).HyousiSetFlg, True);
        EXPECT_EQ(MituSlots(2).ColomFlg, 0);
        EXPECT_EQ(MituSlots(2).HyousiSetFlg, 0);
        EXPECT_EQ(calls, c.calls);
    }
}

// With every slot free, even an estimate tab gets no refresh and no flags.
TEST_F(ReSetMitu_, WithNoEstimateOpenNothingIsRefreshed)
{
    MituSlots(1).FreeFlg = True;
    MituSlots(3).FreeFlg = True;
    JisyaHooks::ActiveDocTab = [] { return 1; };
    ReSetMitu(True);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(MituSlots(1).ColomFlg, 0);
}

TEST_F(ReSetMitu_, SavingTheStandardDetailFormRebuildsTheWidthsAndFlagsTheEstimates)
{
    PrnPath = testTempDir(QStringLiteral("refresh-PrnForm"));
    StandPath = testTempDir(QStringLiteral("refresh-Standard"));
    InstallJisyaRefreshHooks();
    Kankyo.HabaFit = true;
    Kankyo.StdPrnForm[0][1] = QStringLiteral("#detail.qvp");
    // Every width starts at 1, so a recomputed column stands out.
    Kankyo.ColFitWidth.fill(1);
    Kankyo.ColBuzaiFitWidth.fill(1);
    PrnFormSlots.reset(1);
    PrnFormData &form = PrnFormSlots(1);
    ClearPrnFormHead(form);
    ClearPrnForm(form);
    form.MeisaiRows = 20;
    form.Meisai[0].UseFlg = True;
    form.Meisai[0].ColHaba[2] = 30;
    // The fixture gives this reply to any message box the save shows.
    answer = Vb::OK;

    // The file name matches the standard detail form named in Kankyo.StdPrnForm[0][1], which
    // triggers the refresh.
    ASSERT_TRUE(SavePrnForm(PrnPath + QStringLiteral("detail.qvp"), 1));

    EXPECT_EQ(Kankyo.MeisaiRows[1], 20);
    // 名称 is printed 30 mm wide: some whole number of characters, measured in the printed font.
    const float meisyou = Kankyo.ColFitWidth[2];
    // The name width is 121 plus a whole multiple k of 235 (k at least 1), and the parts width is
    // 196k plus 98. For example, k=2 gives 591 and 490.
    EXPECT_GE(meisyou, 235 + 121);
    EXPECT_FLOAT_EQ(std::fmod(meisyou - 121, 235.0f), 0);
    EXPECT_FLOAT_EQ(Kankyo.ColBuzaiFitWidth[2], (meisyou - 121) / 235 * 196 + 98);
    for (int slot : {1, 3}) {
        EXPECT_EQ(MituSlots(slot).ColomFlg, True) << slot;
        EXPECT_EQ(MituSlots(slot).HyousiSetFlg, True) << slot;
    }
    EXPECT_EQ(MituSlots(2).ColomFlg, 0);
    // The settings file written under StandPath shows the new widths were saved.
    EXPECT_TRUE(QFile::exists(StandPath + KankyoFileName));
}

}
