// The summary command 科目集計: its dialog, the run in the progress window, and the unbuilt
// summary tab that leads to it.
#include "MituCompTesting.h"

#include "core/window/frmCounter.h"
#include "core/mdlKankyo.h"
#include "estimate/calc/SyukeiRun.h"
#include "estimate/window/frmSyuukei.h"

#include "FileFaults.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

class SyuukeiTest : public MituCompFixture {
protected:
    void SetUp() override
    {
        MituCompFixture::SetUp();
        putRows({heading(1, QStringLiteral("A工事")), heading(2, QStringLiteral("A-1")), heading(3, QStringLiteral("A-1-1")),
                 material(M(1), M(1000)), heading(1, QStringLiteral("B工事")), material(M(2), M(500))});
        goToRow(4);
    }
    void TearDown() override
    {
        if (frmCounter *counter = frmCounter::Loaded())
            counter->Unload();
        MituCompFixture::TearDown();
    }
    static QByteArray settingsFile()
    {
        QFile file(StandPath + KankyoFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int rowsOnSheet(int16_t sheet) const
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(sheet));
        return rs.RecordCount();
    }
    // The summary command with the depth chosen (-1: as the dialog shows it) and OK.
    void runSummary(int depth)
    {
        runWithDialog<frmSyuukei>("mnuCompSyukei", [&](frmSyuukei &dialog) {
            if (depth >= 0)
                click(dialog.OptKamoku[std::size_t(depth)]);
            click(dialog.cmdOk);
        });
    }
    // The maxima of the progress bar in the order the run set them.
    QList<int> maxima;
    void watchCounter()
    {
        frmCounter *counter = frmCounter::Load();
        QProgressBar *bar = counter->PrsbCount;
        QObject::connect(bar, &QProgressBar::valueChanged, counter, [this, bar](int) {
            if (maxima.isEmpty() || maxima.last() != bar->maximum())
                maxima << bar->maximum();
        });
    }
};

TEST_F(SyuukeiTest, DialogShowsTheLastDepthSetAndStoresOnlyTheChosenOne)
{
    // The default settings set all three depths.
    ASSERT_EQ(Kankyo.SyukeiHani, (std::array<bool, 4>{true, true, true, false}));
    runWithDialog<frmSyuukei>("mnuCompSyukei", [&](frmSyuukei &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("集計表作成"));
        EXPECT_EQ(FormParam, QStringLiteral("NO"));
        EXPECT_FALSE(dialog.OptKamoku[0]->isChecked());
        EXPECT_FALSE(dialog.OptKamoku[1]->isChecked());
        EXPECT_TRUE(dialog.OptKamoku[2]->isChecked());
        ASSERT_EQ(dialog.cboKigou[0]->count(), 13);
        EXPECT_EQ(dialog.cboKigou[0]->itemText(0), QStringLiteral("A,B,C"));
        EXPECT_EQ(dialog.cboKigou[0]->itemText(12), QStringLiteral("記号無し"));
        EXPECT_EQ(dialog.cboKigou[1]->currentIndex(), 2);
        EXPECT_EQ(dialog.cboKigou[2]->currentIndex(), 3);
        dialog.cboKigou[0]->setCurrentIndex(5);
        grabForReview(&dialog, QStringLiteral("frmSyuukei"));
        click(dialog.cmdOk);
    });
    EXPECT_EQ(FormParam, QStringLiteral("OK"));
    EXPECT_EQ(Kankyo.SyukeiHani, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(Kankyo.SyukeiKigou, (std::array<int16_t, 3>{5, 2, 3}));
    // The settings file holds them: read back, they come again.
    JisyaData jisya;
    KankyoData kankyo;
    ReadKankyoFile(settingsFile(), jisya, kankyo);
    EXPECT_EQ(kankyo.SyukeiHani, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(kankyo.SyukeiKigou, (std::array<int16_t, 3>{5, 2, 3}));
}

TEST_F(SyuukeiTest, RunBuildsEverySheetInTheProgressWindow)
{
    watchCounter();
    runSummary(2);
    frmCounter *counter = frmCounter::Loaded();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->lblMsg->text(), QStringLiteral("終了しました"));
    EXPECT_TRUE(counter->comOk->isEnabled());
    EXPECT_EQ(counter->PrsbCount->value(), counter->PrsbCount->maximum());
    // Never built before: nothing to clear, the bar's first maximum is 1.
    ASSERT_FALSE(maxima.isEmpty());
    EXPECT_EQ(maxima.first(), 1);
    grabForReview(counter, QStringLiteral("frmCounter-syukei"));
    for (int16_t sheet = 1; sheet <= 3; ++sheet) {
        EXPECT_EQ(MituSlots(slot).SheetFlg[std::size_t(sheet)], -1) << sheet;
        EXPECT_GT(rowsOnSheet(sheet), 0) << sheet;
    }
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
    // The window closes by its OK button.
    QTest::mouseClick(counter->comOk, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmCounter::Loaded(), nullptr);
}

TEST_F(SyuukeiTest, ShallowerRunLeavesTheDeeperSheetsBuilt)
{
    runSummary(2);
    frmCounter::Loaded()->Unload();
    const int sheet2 = rowsOnSheet(2);
    const int sheet3 = rowsOnSheet(3);
    runSummary(0);
    EXPECT_EQ(MituSlots(slot).SheetFlg[1], -1);
    EXPECT_EQ(MituSlots(slot).SheetFlg[2], -1);
    EXPECT_EQ(MituSlots(slot).SheetFlg[3], -1);
    EXPECT_EQ(rowsOnSheet(2), sheet2);
    EXPECT_EQ(rowsOnSheet(3), sheet3);
    EXPECT_GT(rowsOnSheet(1), 0);
}

// A summary run again while summary sheets are open, with the disk refusing writes into the
// second half of the working database for as long as the command runs: one box, the sheets as
// they were, the window usable.
TEST_F(SyuukeiTest, ARunTheDiskKeepsRefusingShowsOneBoxAndKeepsTheSheets)
{
    runSummary(2);
    frmCounter::Loaded()->Unload();
    // 大科目集計 and 中科目集計 seen, then back to the detail sheet: their record sets stay open.
    for (int tab : {2, 3, 1})
        clickTab(doc, tab);
    QApplication::processEvents();
    ASSERT_EQ(MituSlots(slot).SheetNo, 0);
    ASSERT_TRUE(MituSlots(slot).MituRs[1].isOpen() && MituSlots(slot).MituRs[2].isOpen());
    MituSlot &m = MituSlots(slot);
    auto everyRow = [&] {
        std::vector<std::vector<FieldValue>> rows;
        m.MituDb.ForEachRow(QStringLiteral("SELECT * FROM Mitu ORDER BY rowid"), {}, [&](const std::vector<FieldValue> &row) {
            rows.push_back(row);
            return true;
        });
        return rows;
    };
    const auto rowsBefore = everyRow();
    const auto flagsBefore = m.SheetFlg;
    for (const int answer : {int(Vb::Ignore), int(Vb::Abort)}) {
        SCOPED_TRACE(answer == Vb::Ignore ? "無視" : "中止");
        QList<MsgBoxCall> shown;
        answerBox = [&](const MsgBoxCall &call) {
            shown << call;
            return answer;
        };
        m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = 4"));   // the engine writes while the run goes on
        const QPointer<frmCounter> counter = frmCounter::Load();
        {
            const FileSizeLimit noRoom(rlim_t(QFileInfo(m.MituDbPath).size() / 2));
            runSummary(2);
        }
        answerBox = {};
        m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = -2000"));
        EXPECT_EQ(shown.size(), 1) << FirstLinesOf(shown);
        EXPECT_EQ(m.MituDb.transactionDepth(), 0);
        EXPECT_TRUE(everyRow() == rowsBefore);
        EXPECT_EQ(m.SheetFlg, flagsBefore);
        EXPECT_TRUE(window->isEnabled());
        // Nothing was built: the progress window has gone by itself, never saying 「終了しました」.
        EXPECT_EQ(frmCounter::Loaded(), nullptr);
        if (counter) {
            EXPECT_FALSE(counter->isVisible());
            EXPECT_NE(counter->lblMsg->text(), SyukeiStepDone);
            EXPECT_FALSE(counter->comOk->isEnabled());
        }
        if (frmCounter *shown = frmCounter::Loaded())
            shown->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SyuukeiTest, CancelBuildsNothingAndStoresNothing)
{
    const KankyoData before = Kankyo;
    const QByteArray fileBefore = settingsFile();
    runWithDialog<frmSyuukei>("mnuCompSyukei", [&](frmSyuukei &dialog) {
        click(dialog.OptKamoku[0]);
        click(dialog.cmdNo);
    });
    EXPECT_EQ(FormParam, QStringLiteral("NO"));
    EXPECT_EQ(Kankyo, before);
    EXPECT_EQ(settingsFile(), fileBefore);
    EXPECT_EQ(frmCounter::Loaded(), nullptr);
    EXPECT_EQ(MituSlots(slot).SheetFlg[1], 0);
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
}

// The 大科目集計 tab of an unbuilt summary: the summary command runs; the tab shows the sheet
// when it got built and falls back otherwise.
class UnbuiltTab : public SyuukeiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnbuiltTab, RunsTheSummaryCommand)
{
    const bool ok = GetParam();
    onModalDialog(window, [&](QWidget &dialog) {
        auto *summary = qobject_cast<frmSyuukei *>(&dialog);
        ASSERT_NE(summary, nullptr);
        click(ok ? summary->cmdOk : summary->cmdNo);
    });
    clickTab(doc, 2);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(doc->sstMitu->currentIndex(), ok ? 2 : 1);
    EXPECT_EQ(MituSlots(slot).SheetNo, ok ? 1 : 0);
    EXPECT_EQ(MituSlots(slot).SheetFlg[1], ok ? -1 : 0);
    if (ok) {
        EXPECT_EQ(doc->tdbgrdMitu->rowCount(), rowsOnSheet(1));
        grabForReview(window, QStringLiteral("frmDoc-daisyuukei"));
    }
}

INSTANTIATE_TEST_SUITE_P(OkOrCancel, UnbuiltTab, ::testing::Bool());

} // namespace
