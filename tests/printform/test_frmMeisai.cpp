// The detail-table dialog on the real widgets: what it shows, what OK writes (and refuses),
// and that キャンセル and Esc write nothing.
#include "PrnDialogTesting.h"
#include "core/mdlKankyo.h"
#include "platform/DbGrid.h"
#include "printform/PrnFormDialogs.h"
#include "printform/frmMeisai.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// Each test opens the dialog on a form whose first detail table is in use with 17 rows; FormParam
// "0" makes the dialog edit Meisai[0], as its title 明細1入力 and the later checks show.
class FrmMeisaiTest : public PrnDialogTest {
protected:
    void SetUp() override
    {
        PrnDialogTest::SetUp();
        ClearPrnMeisai(form(), 0);
        form().Meisai[0].UseFlg = -1;
        form().MeisaiRows = 17;
        FormParam = QStringLiteral("0");
        // The redraw hook only records its slot and table number, so a test can check that OK
        // asked for a redraw and that キャンセル did not.
        PrnDesignerHooks::RedrawMeisai = [this](int slot, int n) {
            calls.push_back(QStringLiteral("RedrawMeisai %1 %2").arg(slot).arg(n));
        };
    }
    void TearDown() override
    {
        PrnDesignerHooks::RedrawMeisai = {};
        PrnDialogTest::TearDown();
    }
    template <class W>
    static W *child(frmMeisai *dialog, const QString &name)
    {
        // The lookup is by object name; a name the dialog lacks gives a null pointer.
        return dialog->findChild<W *>(name);
    }
    static void click(frmMeisai *dialog, const char *name)
    {
        QTest::mouseClick(child<QPushButton>(dialog, QString::fromLatin1(name)), Qt::LeftButton);
    }
    // The old text is cleared by select-all and Backspace and the new text is typed key by key, so
    // the box's input filter sees each character just as it would from a user.
    static void retype(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
};

// A KanmaWidth of 50 must show as 極太 (50), and a set Kanma enables its combo box while cboTen
// stays disabled; each tab is grabbed, and comNo then closes the dialog.
TEST_F(FrmMeisaiTest, ShowsTheBlockOnThreeTabs)
{
    form().Meisai[0].KanmaWidth = 50;
    form().Meisai[0].Kanma = -1;
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("明細1入力"));
        auto *tabs = dialog->findChild<QTabWidget *>();
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("表の設定"));
        EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("txtMaxRow"))->text(), QStringLiteral("17"));
        EXPECT_EQ(child<QComboBox>(dialog, QStringLiteral("cboKanma"))->currentText(), QStringLiteral("極太 (50)"));
        EXPECT_TRUE(child<QComboBox>(dialog, QStringLiteral("cboKanma"))->isEnabled());
        EXPECT_FALSE(child<QComboBox>(dialog, QStringLiteral("cboTen"))->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(dialog, QStringLiteral("optMinusMoji_0"))->isChecked());
        EXPECT_FALSE(child<QComboBox>(dialog, QStringLiteral("cboFont"))->count() == 0);
        for (int tab = 0; tab < 3; ++tab) {
            tabs->setCurrentIndex(tab);
            grabForReview(dialog, QStringLiteral("frmMeisai-tab%1").arg(tab));
        }
        click(dialog, "comNo");
    });
}

// Return in the row-count box must move the focus to the row-height box; OK must then store 20
// rows and a set Ten, leave SaveFlg at 0 and ask for SetFormSize before RedrawMeisai, and the
// saved file must read back the same values.
TEST_F(FrmMeisaiTest, OkWritesTheBlockMarksTheFormAndRedrawsTheTable)
{
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        dialog->findChild<QTabWidget *>()->setCurrentIndex(1);
        retype(child<QLineEdit>(dialog, QStringLiteral("txtMaxRow")), QStringLiteral("20"));
        QTest::keyClick(child<QLineEdit>(dialog, QStringLiteral("txtMaxRow")), Qt::Key_Return);
        ASSERT_NE(dialog->focusWidget(), nullptr);
        EXPECT_EQ(dialog->focusWidget()->objectName(), QStringLiteral("txtRowHeight"))
            << "Enter moves on as Tab does";
        dialog->findChild<QTabWidget *>()->setCurrentIndex(2);
        clickOption(child<QRadioButton>(dialog, QStringLiteral("optTen_1")));
        click(dialog, "comOk");
    });
    EXPECT_EQ(form().MeisaiRows, 20);
    EXPECT_EQ(form().Meisai[0].Ten, -1);
    EXPECT_EQ(form().SaveFlg, 0) << "a table layout must survive closing the designer";
    EXPECT_EQ(calls, (QStringList{"SetFormSize 1", "RedrawMeisai 1 0"}));
    const PrnFormData saved = savedAndReadBack();
    EXPECT_EQ(saved.MeisaiRows, 20);
    EXPECT_EQ(saved.Meisai[0].Ten, -1);
}

// A row height of 0 or an empty box must beep once, keep the dialog open, bring back tab 1 with
// that box focused, and leave the whole form as it was, including the row count typed as 30; a
// heading size that is not a number must also leave the form unchanged.
TEST_F(FrmMeisaiTest, BoxesThatCannotLayOutATableRefuseOkAndWriteNothing)
{
    const struct {
        const char *box;
        QString typed;
    } cases[] = {{"txtRowHeight", "0"}, {"txtRowHeight", ""}};
    for (const auto &c : cases) {
        const PrnFormData before = form();
        beeps = 0;
        drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
            retype(child<QLineEdit>(dialog, QStringLiteral("txtMaxRow")), QStringLiteral("30"));
            retype(child<QLineEdit>(dialog, QString::fromLatin1(c.box)), c.typed);
            dialog->findChild<QTabWidget *>()->setCurrentIndex(0);
            click(dialog, "comOk");
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->findChild<QTabWidget *>()->currentIndex(), 1);
            ASSERT_NE(dialog->focusWidget(), nullptr);
            EXPECT_EQ(dialog->focusWidget()->objectName(), QString::fromLatin1(c.box));
        });
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(form(), before);
    }
    // A heading size that reads as no number.
    const PrnFormData before = form();
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        child<QComboBox>(dialog, QStringLiteral("cboSize"))->setCurrentText(QStringLiteral("大"));
        click(dialog, "comOk");
        EXPECT_TRUE(dialog->isVisible());
    });
    EXPECT_EQ(form(), before);
}

// The minus sign, the letter and the second point are dropped as they are typed, so "-6.5.2a"
// becomes "6.52".
TEST_F(FrmMeisaiTest, TheRowHeightBoxTakesDigitsAndOnePoint)
{
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        auto *box = child<QLineEdit>(dialog, QStringLiteral("txtRowHeight"));
        retype(box, QStringLiteral("-6.5.2a"));
        EXPECT_EQ(box->text(), QStringLiteral("6.52"));
        click(dialog, "comNo");
    });
}

// Both キャンセル and Esc close the dialog and leave the form as it was; over both runs no hook may be
// called.
TEST_F(FrmMeisaiTest, CancelAndEscWriteNothing)
{
    for (const bool esc : {false, true}) {
        const PrnFormData before = form();
        drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
            retype(child<QLineEdit>(dialog, QStringLiteral("txtMaxRow")), QStringLiteral("30"));
            clickOption(child<QRadioButton>(dialog, QStringLiteral("optKanma_1")));
            if (esc)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                click(dialog, "comNo");
            EXPECT_FALSE(dialog->isVisible());
        });
        EXPECT_EQ(form(), before);
    }
    EXPECT_TRUE(calls.isEmpty());
}

// Grid column 2 edits the sort number and column 3 the width of the column listed first; "12a" and
// "-3" are refused with a beep and leave the value unchanged, while "33" and "4.5" are stored as
// typed.
TEST_F(FrmMeisaiTest, TypedNumberCellsTakeOnlyValuesThatLayOutATable)
{
    const struct {
        int gridColumn;
        const char16_t *typed;
        int beeps;
        double stored;   // in the first listed column's order, width or size; -1 unchanged
    } cases[] = {
        {2, u"12a", 1, -1}, {3, u"-3", 1, -1}, {3, u"33", 0, 33}, {2, u"4.5", 0, 4.5},
    };
    // Finds the column whose ColOrder is 1, checking positions upward, so col stays -1 only if no
    // position has a column.
    int col = -1;
    for (int position = 1; position <= PrnColCount && col < 0; ++position)
        for (int c = 0; c < PrnColCount && col < 0; ++c)
            if (Kankyo.ColOrder[c] == position)
                col = c;
    ASSERT_GE(col, 0);
    for (const auto &c : cases) {
        // Each case starts again from a fresh fixture, so the value stored by one case cannot
        // become the next case's starting value.
        SetUp();
        const PrnMeisai before = form().Meisai[0];
        drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
            auto *grid = child<DbGrid>(dialog, QStringLiteral("tdbgrdMeisai"));
            grid->setRow(0);
            grid->setCol(c.gridColumn);
            QWidget *view = static_cast<QWidget *>(grid->splitView(grid->currentSplit()));
            view->setFocus();
            for (QChar typed : QString::fromUtf16(c.typed))
                QTest::keyClicks(grid->editActive() ? static_cast<QWidget *>(grid->editor()) : view, QString(typed));
            QTest::keyClick(grid->editor(), Qt::Key_Return);
            // A refused value stays in the cell's editor; the dialog is then left without OK.
            if (!grid->editActive())
                click(dialog, "comOk");
        });
        // A refused cell beeps (again when the dialog closes over the open editor).
        EXPECT_EQ(beeps > 0, c.beeps > 0) << QString::fromUtf16(c.typed).toStdString();
        const PrnMeisai &block = form().Meisai[0];
        const double now = c.gridColumn == 2 ? block.ColSortNo[col] : c.gridColumn == 3 ? block.ColHaba[col] : block.ColSize[col];
        const double was = c.gridColumn == 2 ? before.ColSortNo[col] : c.gridColumn == 3 ? before.ColHaba[col] : before.ColSize[col];
        EXPECT_EQ(now, c.stored < 0 ? was : c.stored) << QString::fromUtf16(c.typed).toStdString();
        TearDown();
    }
}

} // namespace
