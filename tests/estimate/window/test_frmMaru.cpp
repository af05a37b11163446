// The rounding dialog 金額丸め opened through the estimate window's command.
#include "MituCompTesting.h"

#include "estimate/window/frmMaru.h"

#include "FileFaults.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace {

class MaruDialogTest : public MituCompFixture {
protected:
    // Section A: a material row (Kazu 2, Genka 1000, Tanka 1234.4), one of 45.5, a 値引き row;
    // section B: a material row of 1299.
    void putEstimate()
    {
        MituCalcRow discount;
        discount.KeisanKbn = 2;
        discount.Kubun = 1;
        discount.Tanka = M(333.3);
        putRows({heading(1, QStringLiteral("A工事")), material(M(2), M(1234.4), M(1000)), material(M(1), M(45.5)),
                 discount, heading(1, QStringLiteral("B工事")), material(M(1), M(1299))});
    }
};

TEST_F(MaruDialogTest, OpensWithTheDefaultsAndTheEnclosingSection)
{
    Jisya.HasuuMarume = 2;
    putEstimate();
    goToRow(2);
    runWithDialog<frmMaru>("mnuEditMarume", [&](frmMaru &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("金額丸め"));
        EXPECT_TRUE(dialog.optTaisyou[1]->isChecked());
        EXPECT_EQ(dialog.optTaisyou[1]->text(), QStringLiteral("A工事"));
        EXPECT_FALSE(dialog.optTaisyou[2]->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.optMarume[2]->isChecked());
        const std::array<int, 7> counts{2, 3, 4, 5, 6, 7, 7};
        const std::array<int, 7> picks{0, 1, 1, 2, 2, 3, 3};
        for (std::size_t j = 0; j < 7; ++j) {
            EXPECT_EQ(dialog.cboMarume[j]->count(), counts[j]) << j;
            EXPECT_EQ(dialog.cboMarume[j]->currentIndex(), picks[j]) << j;
        }
        EXPECT_EQ(dialog.lblMarume[6]->text(), QStringLiteral("それ以上の単価は"));
        EXPECT_EQ(dialog.cboMarume[6]->itemText(6), QStringLiteral("十万の位で丸め"));
        grabForReview(&dialog, QStringLiteral("frmMaru"));
        click(dialog.cmdNo);
    });
    EXPECT_EQ(rowAt(2).Tanka, M(1234.4));
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
}

// Mode and section chosen in the dialog; the prices of rows 2, 3 and 6 afterwards.
struct RoundCase {
    int mode;
    int level;
    double row2;
    double row3;
    double row6;
};

class MaruRounding : public MaruDialogTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(MaruRounding, RoundsTheUnitPricesOfTheSection)
{
    const RoundCase &c = GetParam();
    putEstimate();
    goToRow(2);
    runWithDialog<frmMaru>("mnuEditMarume", [&](frmMaru &dialog) {
        click(dialog.optMarume[std::size_t(c.mode)]);
        click(dialog.optTaisyou[std::size_t(c.level)]);
        click(dialog.cmdOk);
    });
    EXPECT_EQ(rowAt(2).Tanka, M(c.row2));
    EXPECT_EQ(rowAt(3).Tanka, M(c.row3));
    EXPECT_EQ(rowAt(6).Tanka, M(c.row6));
    // A 値引き row keeps its price.
    EXPECT_EQ(rowAt(4).Tanka, M(333.3));
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, MaruRounding,
                         ::testing::Values(RoundCase{1, 1, 1230, 46, 1299}, RoundCase{0, 0, 1230, 45, 1290},
                                           RoundCase{1, 0, 1230, 46, 1300}, RoundCase{2, 0, 1240, 46, 1300}));

TEST_F(MaruDialogTest, RoundedRowTakesItsAmountsAndKeepsItsBudget)
{
    putEstimate();
    goToRow(2);
    const Currency yosan = rowAt(2).Yosan;
    runWithDialog<frmMaru>("mnuEditMarume", [&](frmMaru &dialog) {
        click(dialog.optMarume[1]);
        click(dialog.cmdOk);
    });
    const MituCalcRow row = rowAt(2);
    EXPECT_EQ(row.Tanka, M(1230));
    EXPECT_EQ(row.Ritu, M(23));
    EXPECT_EQ(row.Kingaku, M(2460));
    EXPECT_EQ(row.Arari, M(460));
    EXPECT_EQ(row.ArariRitu, M(18.7));
    EXPECT_EQ(row.Yosan, yosan);
}

TEST_F(MaruDialogTest, AChosenPositionRoundsThatSizeOfPrice)
{
    putEstimate();
    goToRow(2);
    runWithDialog<frmMaru>("mnuEditMarume", [&](frmMaru &dialog) {
        click(dialog.optMarume[1]);
        // Four-digit prices to the hundreds.
        dialog.cboMarume[2]->setCurrentIndex(2);
        click(dialog.cmdOk);
    });
    EXPECT_EQ(rowAt(2).Tanka, M(1200));
}

} // namespace

namespace {

// Every value of every row of the working database, in the order the rows were made.
std::vector<std::vector<FieldValue>> everyRow(int16_t slot)
{
    std::vector<std::vector<FieldValue>> rows;
    MituSlots(slot).MituDb.ForEachRow(QStringLiteral("SELECT * FROM Mitu"), {},
                                      [&](const std::vector<FieldValue> &row) { rows.push_back(row); });
    return rows;
}

} // namespace

// A disk that fails the rounding's writes and never gets room again: every box answered 無視 or
// 中止 leaves the estimate, its totals and the status bar as they were, and the window goes on.
TEST_F(MaruDialogTest, AFailingDiskLeavesTheEstimateAsItWas)
{
    for (int answer : {Vb::Ignore, Vb::Abort}) {
        SCOPED_TRACE(answer == Vb::Ignore ? "無視" : "中止");
        putEstimate();
        ASSERT_TRUE(CompMitu(slot, true));
        goToRow(2);
        const auto rowsBefore = everyRow(slot);
        const auto totalsBefore = MituSlots(slot).SumGoukei;
        const QString shownBefore = window->panelText(QStringLiteral("Mitu"));
        ASSERT_EQ(shownBefore, QStringLiteral("見 \\3,813"));
        Database db = MituSlots(slot).MituDb;
        // A small page cache makes the engine write while the command runs.
        db.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        QList<MsgBoxCall> boxes;
        setMsgBoxHook([&](const MsgBoxCall &call) {
            boxes.append(call);
            return answer;
        });
        {
            const FileSizeLimit noRoom(4096);
            runWithDialog<frmMaru>("mnuEditMarume", [&](frmMaru &dialog) {
                click(dialog.optMarume[1]);
                click(dialog.optTaisyou[0]);
                click(dialog.cmdOk);
            });
            ASSERT_FALSE(boxes.isEmpty());
            EXPECT_EQ(boxes.size(), 1);
        }
        setMsgBoxHook({});
        db.Execute(QStringLiteral("PRAGMA cache_size = -2000"));
        EXPECT_EQ(db.transactionDepth(), 0);
        EXPECT_TRUE(everyRow(slot) == rowsBefore);
        EXPECT_EQ(MituSlots(slot).SumGoukei, totalsBefore);
        EXPECT_EQ(window->panelText(QStringLiteral("Mitu")), shownBefore);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->activeDoc(), doc);
    }
}
