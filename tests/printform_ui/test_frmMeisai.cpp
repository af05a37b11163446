// The detail-table dialog on the real widgets: what it shows, what OK writes (and refuses),
// and that キャンセル and Esc write nothing.
#include "PrnDialogTesting.h"
#include "printform/PrnFormBytesTesting.h"
#include "core/mdlKankyo.h"
#include "platform/CommonDialog.h"
#include "platform/DbGrid.h"
#include "platform/FontMap.h"
#include "platform/SjisCodec.h"
#include "platform/VbColor.h"
#include "printform/window/PrnFormDialogs.h"
#include "printform/PrnText.h"
#include "printform/window/frmMeisai.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// Fixture for the detail-table dialog: on top of the shared dialog set-up it puts block 0 of slot
// 1 in use with 17 rows. It also records RedrawMeisai calls in the same `calls` list the base
// hooks use, so a test can check the order in which hooks ran across all of them.
class FrmMeisaiTest : public PrnDialogTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because it replaces slot 1 with a new form; clearing block 0
        // before that would be lost.
        PrnDialogTest::SetUp();
        // Clearing block 0 and then marking it in use gives every test the same starting values;
        // the 17 rows are what ShowsTheBlockOnThreeTabs expects in txtMaxRow.
        ClearPrnMeisai(form(), 0);
        form().Meisai[0].UseFlg = -1;
        form().MeisaiRows = 17;
        FormParam = QStringLiteral("0");
        // The lambda captures `this`, so TearDown must empty this hook before the fixture goes
        // away.
        PrnDesignerHooks::RedrawMeisai = [this](int slot, int n) {
            calls.push_back(QStringLiteral("RedrawMeisai %1 %2").arg(slot).arg(n));
        };
    }
    void TearDown() override
    {
        PrnDesignerHooks::RedrawMeisai = {};
        PrnDialogTest::TearDown();
    }
    // Looks a control up by object name and type anywhere under the dialog, so controls on tab
    // pages that are not shown are found too.
    template <class W>
    static W *child(frmMeisai *dialog, const QString &name)
    {
        return dialog->findChild<W *>(name);
    }
    static void click(frmMeisai *dialog, const char *name)
    {
        // With no position given, QTest clicks the button's centre.
        QTest::mouseClick(child<QPushButton>(dialog, QString::fromLatin1(name)), Qt::LeftButton);
    }
    // Retypes through real key events, so the box's own key filtering applies to each character,
    // as TheRowHeightBoxTakesDigitsAndOnePoint needs; Backspace over the selection empties the
    // box, so an empty `text` leaves it blank.
    static void retype(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    static DbGrid *grid(frmMeisai *dialog) { return child<DbGrid>(dialog, QStringLiteral("tdbgrdMeisai")); }
    // The cell of a grid row and column, in the pixels of the view's viewport.
    static QRect cellRect(DbGrid *grid, int row, int column)
    {
        // Uses split 0's view, and the rectangle is in viewport coordinates, which is why the
        // helpers click on viewport() rather than on the grid.
        QTableView *view = grid->splitView(0);
        return view->visualRect(view->model()->index(row, column));
    }
    static QWidget *viewport(DbGrid *grid) { return grid->splitView(0)->viewport(); }
    // Clicks a cell, and types into it and Enter when a text is given.
    static void typeIntoCell(DbGrid *grid, int row, int column, const QString &text)
    {
        // Clicking the cell's centre makes it the current cell.
        QTest::mouseClick(viewport(grid), Qt::LeftButton, {}, cellRect(grid, row, column).center());
        // The target is chosen again for each character: while no editor is active the key goes to
        // the viewport, and once editing has started the remaining keys go to the editor.
        for (QChar typed : text)
            QTest::keyClicks(grid->editActive() ? static_cast<QWidget *>(grid->editor()) : viewport(grid), QString(typed));
        // Return is sent to the grid's editor after the typing.
        QTest::keyClick(grid->editor(), Qt::Key_Return);
    }
    // The drop-down button at the right end of a cell.
    static void clickDropButton(DbGrid *grid, int row, int column)
    {
        const QRect cell = cellRect(grid, row, column);
        // Four pixels inside the cell's right edge, at its vertical centre, is where the drop-down
        // button is hit.
        QTest::mouseClick(viewport(grid), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    }
    static QListWidget *droppedList(DbGrid *grid, int column)
    {
        // Found by the object name "valueList" plus the grid column, so the result is null when
        // the grid has no such list.
        return grid->findChild<QListWidget *>(QStringLiteral("valueList%1").arg(column));
    }
    static void clickEntry(QListWidget *list, const QString &text)
    {
        // value(0) yields null when no entry matches exactly, and the assertion then names the
        // missing text.
        QListWidgetItem *item = list->findItems(text, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr) << text.toStdString();
        // Scrolling first brings the item into view, so its rectangle falls inside the viewport
        // that is clicked.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    // The estimate column shown first in the grid.
    static int firstListedColumn()
    {
        // Scans order positions from 1 upward and, for each, looks for the column whose ColOrder
        // equals it. For example, with ColOrder {3, 1, 2, …} position 1 matches c = 1, so 1 is
        // returned. It gives -1 when no column has an order between 1 and PrnColCount.
        for (int position = 1; position <= PrnColCount; ++position)
            for (int c = 0; c < PrnColCount; ++c)
                if (Kankyo.ColOrder[c] == position)
                    return c;
        return -1;
    }
};

TEST_F(FrmMeisaiTest, ShowsTheBlockOnThreeTabs)
{
    // Setting the width and turning the comma option on before the dialog opens is what makes
    // cboKanma enabled and showing "極太 (50)"; Ten is left as cleared, and cboTen is expected to be
    // disabled.
    form().Meisai[0].KanmaWidth = 50;
    form().Meisai[0].Kanma = -1;
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("明細1入力"));
        auto *tabs = dialog->findChild<QTabWidget *>();
        // A failed ASSERT here only returns from the lambda; drive then rejects the dialog, which
        // is still shown.
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("表の設定"));
        EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("txtMaxRow"))->text(), QStringLiteral("17"));
        EXPECT_EQ(child<QComboBox>(dialog, QStringLiteral("cboKanma"))->currentText(), QStringLiteral("極太 (50)"));
        EXPECT_TRUE(child<QComboBox>(dialog, QStringLiteral("cboKanma"))->isEnabled());
        EXPECT_FALSE(child<QComboBox>(dialog, QStringLiteral("cboTen"))->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(dialog, QStringLiteral("optMinusMoji_0"))->isChecked());
        EXPECT_FALSE(child<QComboBox>(dialog, QStringLiteral("cboFont"))->count() == 0);
        // Each tab is brought up before it is captured, so each image shows one page.
        for (int tab = 0; tab < 3; ++tab) {
            tabs->setCurrentIndex(tab);
            grabForReview(dialog, QStringLiteral("frmMeisai-tab%1").arg(tab));
        }
        // comNo closes the dialog without writing, so the form stays unchanged for the fixture's
        // tear-down.
        click(dialog, "comNo");
    });
}

TEST_F(FrmMeisaiTest, OkWritesTheBlockMarksTheFormAndRedrawsTheTable)
{
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        dialog->findChild<QTabWidget *>()->setCurrentIndex(1);
        // Row count 20 is typed on the table tab; the Return that follows must move the focus on
        // to the row height box, not press OK.
        retype(child<QLineEdit>(dialog, QStringLiteral("txtMaxRow")), QStringLiteral("20"));
        QTest::keyClick(child<QLineEdit>(dialog, QStringLiteral("txtMaxRow")), Qt::Key_Return);
        ASSERT_NE(dialog->focusWidget(), nullptr);
        EXPECT_EQ(dialog->focusWidget()->objectName(), QStringLiteral("txtRowHeight"))
            << "Enter moves on as Tab does";
        dialog->findChild<QTabWidget *>()->setCurrentIndex(2);
        // Clicking optTen_1 on the third tab is what must turn Ten into -1.
        clickOption(child<QRadioButton>(dialog, QStringLiteral("optTen_1")));
        click(dialog, "comOk");
    });
    EXPECT_EQ(form().MeisaiRows, 20);
    EXPECT_EQ(form().Meisai[0].Ten, -1);
    // The fixture opened the form with SaveFlg -1; OK must drop it to 0.
    EXPECT_EQ(form().SaveFlg, 0) << "a table layout must survive closing the designer";
    // Exactly these two calls, in this order, with slot 1 and block 0: no RedrawSelection and no
    // SetInsert.
    EXPECT_EQ(calls, (QStringList{"SetFormSize 1", "RedrawMeisai 1 0"}));
    // A save and reload shows the values reach the file, not only the form in memory.
    const PrnFormData saved = savedAndReadBack();
    EXPECT_EQ(saved.MeisaiRows, 20);
    EXPECT_EQ(saved.Meisai[0].Ten, -1);
}

TEST_F(FrmMeisaiTest, BoxesThatCannotLayOutATableRefuseOkAndWriteNothing)
{
    const struct {
        const char *box;
        QString typed;
    } cases[] = {{"txtRowHeight", "0"}, {"txtRowHeight", ""}};
    for (const auto &c : cases) {
        const PrnFormData before = form();
        // Reset per case, so exactly one beep is required for each refused OK.
        beeps = 0;
        drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
            retype(child<QLineEdit>(dialog, QStringLiteral("txtMaxRow")), QStringLiteral("30"));
            retype(child<QLineEdit>(dialog, QString::fromLatin1(c.box)), c.typed);
            // OK is pressed from tab 0; the refusal must bring tab 1 back and put the focus in the
            // bad box.
            dialog->findChild<QTabWidget *>()->setCurrentIndex(0);
            click(dialog, "comOk");
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->findChild<QTabWidget *>()->currentIndex(), 1);
            ASSERT_NE(dialog->focusWidget(), nullptr);
            EXPECT_EQ(dialog->focusWidget()->objectName(), QString::fromLatin1(c.box));
        });
        EXPECT_EQ(beeps, 1);
        // The whole form is compared, so the row count 30 must not be written either: a refusal
        // writes nothing at all.
        EXPECT_EQ(form(), before);
    }
    // A heading size that reads as no number.
    const PrnFormData before = form();
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        // A heading size that is not a number must also keep the dialog open and leave the form
        // unchanged; no beep count is checked for it.
        child<QComboBox>(dialog, QStringLiteral("cboSize"))->setCurrentText(QStringLiteral("大"));
        click(dialog, "comOk");
        EXPECT_TRUE(dialog->isVisible());
    });
    EXPECT_EQ(form(), before);
}

TEST_F(FrmMeisaiTest, TheRowHeightBoxTakesDigitsAndOnePoint)
{
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        auto *box = child<QLineEdit>(dialog, QStringLiteral("txtRowHeight"));
        // Traced by key: '-' is dropped, '6' '.' '5' are kept, the second '.' is dropped, '2' is
        // kept and 'a' is dropped, leaving "6.52".
        retype(box, QStringLiteral("-6.5.2a"));
        EXPECT_EQ(box->text(), QStringLiteral("6.52"));
        click(dialog, "comNo");
    });
}

TEST_F(FrmMeisaiTest, CancelAndEscWriteNothing)
{
    // The same edits on two tabs are left once with キャンセル and once with Esc; both runs must leave
    // the form as it was.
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
    // Checked once after both runs: neither way out may call any designer hook.
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(FrmMeisaiTest, TypedNumberCellsTakeOnlyValuesThatLayOutATable)
{
    const struct {
        int gridColumn;
        const char16_t *typed;
        int beeps;
        // A stored value of -1 means the field must still hold its value from before the dialog.
        double stored;   // in the first listed column's order, width or size; -1 unchanged
    } cases[] = {
        {2, u"12a", 1, -1}, {3, u"-3", 1, -1}, {3, u"33", 0, 33}, {2, u"4.5", 0, 4.5},
    };
    // The same search as firstListedColumn, done inline: the first listed column is the grid's row
    // 0.
    int col = -1;
    for (int position = 1; position <= PrnColCount && col < 0; ++position)
        for (int c = 0; c < PrnColCount && col < 0; ++c)
            if (Kankyo.ColOrder[c] == position)
                col = c;
    ASSERT_GE(col, 0);
    for (const auto &c : cases) {
        // Calling SetUp again gives each case a fresh block 0, an empty calls list and a zero beep
        // count; the TearDown at the end of the loop clears the hooks and closes windows before
        // the next case.
        SetUp();
        const PrnMeisai before = form().Meisai[0];
        drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
            auto *grid = child<DbGrid>(dialog, QStringLiteral("tdbgrdMeisai"));
            // Makes the cell current directly and focuses the current split's view, so the typing
            // starts without a mouse click.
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
        // Grid column 2 reads ColSortNo, 3 reads ColHaba and any other column reads ColSize. For
        // example, case {3, "33"} needs ColHaba[col] == 33, while {2, "12a"} needs ColSortNo[col]
        // unchanged.
        const double now = c.gridColumn == 2 ? block.ColSortNo[col] : c.gridColumn == 3 ? block.ColHaba[col] : block.ColSize[col];
        const double was = c.gridColumn == 2 ? before.ColSortNo[col] : c.gridColumn == 3 ? before.ColHaba[col] : before.ColSize[col];
        EXPECT_EQ(now, c.stored < 0 ? was : c.stored) << QString::fromUtf16(c.typed).toStdString();
        TearDown();
    }
}

TEST_F(FrmMeisaiTest, EveryTabCarriesTheDialogsOwnCaptions)
{
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        QStringList frames, labels, options, columns;
        // Every group box, label and button in the dialog is collected, on all tabs, whether shown
        // or not.
        for (const QGroupBox *frame : dialog->findChildren<QGroupBox *>())
            frames << frame->title();
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                labels << label->text();
        for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            if (!button->text().isEmpty())   // the tab bar's scroll arrows
                options << button->text();
        DbGrid *g = grid(dialog);
        // Column captions keep the grid's order and are compared unsorted.
        for (int c = 0; c < g->columnCount(); ++c)
            columns << g->column(c).caption();
        // Both sides are sorted so widget order does not matter, but duplicates still count: "㎜"
        // must appear exactly twice among the labels.
        frames.sort();
        labels.sort();
        options.sort();
        QStringList wantFrames{"列の設定", "見出しの設定", "明細設定", "線の設定", "小数点印刷", "カンマ印刷",
                               "小数点以下のゼロ表示", "値引き行の設定", "表示", "色", "縦線と文字の間隔"};
        QStringList wantLabels{"見出し高さ", "㎜", "見出しフォント", "見出しサイズ", "見出し文字色", "見出し背景色",
                               "行数", "行", "行の高さ", "㎜", "（2行まで可能）", "周りの線", "縦の線",
                               "見出しの線", "横線", "文字を", "%　離す"};
        QStringList wantOptions{"OK", "キャンセル", "折り返して全体を表示する", "カンマ", "カンマ無し(線を印刷)",
                                "ピリオド", "ピリオド無し（線を印刷)", "小数点以下ゼロ表示する",
                                "小数点以下ゼロ表示しない", " - で印刷", "▲ で印刷", "黒で印刷", "赤で印刷"};
        wantFrames.sort();
        wantLabels.sort();
        wantOptions.sort();
        EXPECT_EQ(frames, wantFrames);
        EXPECT_EQ(labels, wantLabels);
        EXPECT_EQ(options, wantOptions);
        EXPECT_EQ(columns, (QStringList{"名　称", "印 刷 名 称", "順番", "幅(㎜)", "フォント", "ｻｲｽﾞ"}));
        // The expected family is what a QFont built from that name reports, so both sides go
        // through the same font lookup.
        EXPECT_EQ(child<QRadioButton>(dialog, QStringLiteral("optMinusMoji_0"))->font().family(),
                  QFont(QStringLiteral("ＭＳ ゴシック")).family());
        click(dialog, "comNo");
    });
}

TEST_F(FrmMeisaiTest, FontAndSizeCellsArePickedFromTheirLists)
{
    const int col = firstListedColumn();
    ASSERT_GE(col, 0);
    // The second printer font, or the first one when there is only one.
    const QString font = FontMap::printerFontNames().value(1, FontMap::printerFontNames().value(0));
    const struct {
        int gridColumn;
        QStringList entries;
        QString picked;
    } cases[] = {
        {4, FontMap::printerFontNames(), font},
        {5, {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"}, "14"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gridColumn);
        SetUp();
        drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
            DbGrid *g = grid(dialog);
            clickDropButton(g, 0, c.gridColumn);
            QListWidget *list = droppedList(g, c.gridColumn);
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(list->isVisible());
            QStringList shown;
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            EXPECT_EQ(shown, c.entries);
            // Five entries at once (fewer only when the list is shorter).
            EXPECT_EQ(list->viewport()->height() / list->sizeHintForRow(0), std::min<int>(5, list->count()));
            grabForReview(list, QStringLiteral("frmMeisai-list%1").arg(c.gridColumn));
            // Esc closes the list and keeps the cell; Alt+Down drops it again.
            const QString before = g->columnText(c.gridColumn);
            QTest::keyClick(list, Qt::Key_Escape);
            EXPECT_FALSE(list->isVisible());
            EXPECT_EQ(g->columnText(c.gridColumn), before);
            QTest::keyClick(viewport(g), Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(list->isVisible());
            clickEntry(list, c.picked);
            EXPECT_FALSE(list->isVisible());
            EXPECT_EQ(g->columnText(c.gridColumn), c.picked);
            click(dialog, "comOk");
        });
        const PrnMeisai &block = form().Meisai[0];
        // The font column is compared as text, the size column as a number.
        if (c.gridColumn == 4)
            EXPECT_EQ(block.ColFont[col], c.picked);
        else
            EXPECT_EQ(block.ColSize[col], c.picked.toInt());
        TearDown();
    }
}

TEST_F(FrmMeisaiTest, TheColourLabelsOpenTheColourDialogAtTheirColour)
{
    // Distinct starting colours make it possible to check that only the clicked label's colour
    // changes.
    form().Meisai[0].ForeColor = 0x000080;
    form().Meisai[0].BackColor = 0xC0C0C0;
    const struct {
        const char *label;
        int32_t answer;   // -1: the user cancels
    } cases[] = {{"lblForeColor", 0x0000FF}, {"lblForeColor", -1}, {"lblBackColor", 0x00FF00}, {"lblBackColor", -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.answer));
        const PrnMeisai before = form().Meisai[0];
        const bool fore = QByteArray(c.label) == "lblForeColor";
        const int32_t was = fore ? before.ForeColor : before.BackColor;
        QList<int32_t> asked;
        // The hook records the colour the dialog was opened with and answers with the case's
        // colour, or -1 for a cancel.
        setColorDialogHook([&](int32_t initial) {
            asked << initial;
            return c.answer;
        });
        drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
            dialog->findChild<QTabWidget *>()->setCurrentIndex(1);
            auto *label = child<QLabel>(dialog, QString::fromLatin1(c.label));
            QTest::mouseClick(label, Qt::LeftButton);
            // On a cancel the label must keep showing the colour it had before.
            const int32_t shown = c.answer >= 0 ? c.answer : was;
            EXPECT_EQ(label->palette().color(QPalette::Window), VbColor::toQColor(uint32_t(shown)));
            click(dialog, "comOk");
        });
        setColorDialogHook({});
        // Exactly one colour dialog must open, at the label's current colour.
        EXPECT_EQ(asked, QList<int32_t>{was});
        const PrnMeisai &block = form().Meisai[0];
        EXPECT_EQ(fore ? block.ForeColor : block.BackColor, c.answer >= 0 ? c.answer : was);
        // The other colour must stay untouched.
        EXPECT_EQ(fore ? block.BackColor : block.ForeColor, fore ? before.BackColor : before.ForeColor);
    }
}

TEST_F(FrmMeisaiTest, TheInputMethodOpensOnCaptionAndFontCellsOnly)
{
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        DbGrid *g = grid(dialog);
        // At load the width column is current and the input method is closed.
        EXPECT_EQ(g->col(), 3) << "the width column is current at load";
        EXPECT_FALSE(g->property("imeOpen").toBool());
        // Clicking row 1 in columns 1 to 5 in turn: only the caption column (1) and the font
        // column (4) open the input method.
        for (int column = 1; column <= 5; ++column) {
            QTest::mouseClick(viewport(g), Qt::LeftButton, {}, cellRect(g, 1, column).center());
            EXPECT_EQ(g->property("imeOpen").toBool(), column == 1 || column == 4) << column;
        }
        click(dialog, "comNo");
    });
}

TEST_F(FrmMeisaiTest, TheCurrentCellLooksEditedOnlyWhileTheGridHasTheFocus)
{
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        DbGrid *g = grid(dialog);
        dialog->activateWindow();   // focus changes are told only in the active window
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // A click in the order cell gives the grid the focus, and the current cell must then show
        // the floating editor.
        QTest::mouseClick(viewport(g), Qt::LeftButton, {}, cellRect(g, 0, 2).center());
        EXPECT_EQ(g->marqueeStyle(), DbGridMarquee::FloatingEditor);
        // Moving the focus to OK must switch the marker back to the dotted cell border.
        child<QPushButton>(dialog, QStringLiteral("comOk"))->setFocus();
        EXPECT_EQ(g->marqueeStyle(), DbGridMarquee::DottedCellBorder);
        click(dialog, "comNo");
    });
}

TEST_F(FrmMeisaiTest, TabMovesOnlyAmongTheControlsOfTheTabShown)
{
    const QStringList tab0{"tdbgrdMeisai"};
    const QStringList tab1{"txtMidasiHeight", "cboFont", "cboSize", "txtMaxRow", "txtRowHeight",
                           "chkOrikaesi", "cbosen0", "cbosen1", "cbosen2", "cbosen3"};
    const QStringList tab2{"optTen_0", "optKanma_0", "optTenVisible_0", "optMinusMoji_0", "optMinusIro_0",
                           "cboTen", "cboKanma", "txtMojiKankaku"};
    // The second option of each pair must never be a Tab stop.
    const QStringList never{"optTen_1", "optKanma_1", "optTenVisible_1", "optMinusMoji_1", "optMinusIro_1"};
    const QStringList stops[] = {tab0, tab1, tab2};
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        auto *tabs = dialog->findChild<QTabWidget *>();
        // Tab 0 comes up again at the end, so going back to a tab must restore its stops.
        for (int tab : {0, 1, 2, 0}) {
            tabs->setCurrentIndex(tab);
            // For the tab shown, only its own controls may carry TabFocus; the controls of the
            // other tabs must lose it.
            for (int other = 0; other < 3; ++other)
                for (const QString &name : stops[other]) {
                    auto *control = child<QWidget>(dialog, name);
                    ASSERT_NE(control, nullptr) << name.toStdString();
                    EXPECT_EQ(bool(control->focusPolicy() & Qt::TabFocus), other == tab)
                        << "tab " << tab << " " << name.toStdString();
                }
            for (const QString &name : never)
                EXPECT_FALSE(child<QWidget>(dialog, name)->focusPolicy() & Qt::TabFocus) << name.toStdString();
        }
        // Tab walks each tab in its order (the separator lists are off at the defaults).
        QStringList tab2Enabled = tab2;
        // cboTen and cboKanma are disabled at the defaults, so Tab skips them and they are removed
        // from the expected walk.
        tab2Enabled.removeAll(QStringLiteral("cboTen"));
        tab2Enabled.removeAll(QStringLiteral("cboKanma"));
        for (const auto &[tab, order] : {std::pair{1, tab1}, std::pair{2, tab2Enabled}}) {
            tabs->setCurrentIndex(tab);
            // Tab 1 and tab 2 are walked from their first control; tab 0 has a single stop, so it
            // is not walked.
            child<QWidget>(dialog, order.first())->setFocus();
            QStringList walked{dialog->focusWidget()->objectName()};
            for (int i = 1; i < order.size(); ++i) {
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
                QWidget *now = dialog->focusWidget();
                // The focus can land on a child with no name, so the walk climbs to the nearest
                // ancestor with a name.
                while (now && now->objectName().isEmpty() && now->parentWidget())
                    now = now->parentWidget();   // the line edit of an editable list
                walked << (now ? now->objectName() : QString());
            }
            EXPECT_EQ(walked, order);
        }
        click(dialog, "comNo");
    });
}

TEST_F(FrmMeisaiTest, ARefusedCellBeepsWithoutAMessage)
{
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        // A minus width is refused in the cell; the grid must beep and show no message box.
        typeIntoCell(grid(dialog), 0, 3, QStringLiteral("-3"));
        click(dialog, "comNo");
    });
    EXPECT_GE(beeps, 1);
    // `boxes` must stay empty, so no message box came up.
    EXPECT_TRUE(boxes.empty()) << "the grid's own message must not come up";
}

// The "H" record OK leaves in the saved file, spelled out from the file layout.
TEST_F(FrmMeisaiTest, OkWritesTheTypedValuesIntoTheSavedTableRecord)
{
    // Row 0 of the grid is the first listed column, so the typed values land in that column.
    const int col = firstListedColumn();
    ASSERT_GE(col, 0);
    // Every colour dialog answers 0x0000FF, so clicking lblForeColor sets the text colour.
    setColorDialogHook([](int32_t) { return 0x0000FF; });
    drive<frmMeisai>(ShowFrmMeisai, [&](frmMeisai *dialog) {
        DbGrid *g = grid(dialog);
        // Caption "No.", order 3 and width 25 are typed into row 0; size 14 is picked from the
        // dropped list.
        typeIntoCell(g, 0, 1, QStringLiteral("No."));
        typeIntoCell(g, 0, 2, QStringLiteral("3"));
        typeIntoCell(g, 0, 3, QStringLiteral("25"));
        clickDropButton(g, 0, 5);
        clickEntry(droppedList(g, 5), QStringLiteral("14"));

        dialog->findChild<QTabWidget *>()->setCurrentIndex(1);
        retype(child<QLineEdit>(dialog, QStringLiteral("txtMidasiHeight")), QStringLiteral("9.5"));
        child<QComboBox>(dialog, QStringLiteral("cboSize"))->setCurrentText(QStringLiteral("11"));
        retype(child<QLineEdit>(dialog, QStringLiteral("txtMaxRow")), QStringLiteral("20"));
        retype(child<QLineEdit>(dialog, QStringLiteral("txtRowHeight")), QStringLiteral("7.5"));
        // Clicking toggles chkOrikaesi.
        child<QCheckBox>(dialog, QStringLiteral("chkOrikaesi"))->click();
        child<QComboBox>(dialog, QStringLiteral("cbosen0"))->setCurrentText(QStringLiteral("極太 (50)"));
        child<QComboBox>(dialog, QStringLiteral("cbosen3"))->setCurrentText(QStringLiteral("線無し"));
        QTest::mouseClick(child<QLabel>(dialog, QStringLiteral("lblForeColor")), Qt::LeftButton);

        dialog->findChild<QTabWidget *>()->setCurrentIndex(2);
        // Each separator choice needs its option clicked first, since the matching list is
        // disabled at the defaults.
        clickOption(child<QRadioButton>(dialog, QStringLiteral("optKanma_1")));
        child<QComboBox>(dialog, QStringLiteral("cboKanma"))->setCurrentText(QStringLiteral("破線(1)"));
        clickOption(child<QRadioButton>(dialog, QStringLiteral("optTen_1")));
        child<QComboBox>(dialog, QStringLiteral("cboTen"))->setCurrentText(QStringLiteral("極太 (50)"));
        clickOption(child<QRadioButton>(dialog, QStringLiteral("optMinusMoji_1")));
        clickOption(child<QRadioButton>(dialog, QStringLiteral("optTenVisible_0")));
        retype(child<QLineEdit>(dialog, QStringLiteral("txtMojiKankaku")), QStringLiteral("15"));
        click(dialog, "comOk");
    });
    setColorDialogHook({});
    // The form is saved to its own file and read back as raw bytes, so the check covers the file
    // layout, not the loader.
    ASSERT_TRUE(SavePrnForm(PrnPath + QStringLiteral("typed.qvp"), 1));
    QFile file(PrnPath + QStringLiteral("typed.qvp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // Tag, place, in use, not selected, colours (white background, red text), heading font
    // and size 11, row height 7.5, rules 50 / 10 / 20 / none.
    QByteArray record = hex("48 00803b45 0000a040 00000000 00000000 ffff 0000 ffffff00 ff000000") + defaultFont()
                        + hex("0b00") + f32(7.5f) + hex("3200 0a00 1400 0000");
    // Only the typed column differs from the defaults: width 25, order 3.
    auto cols = newTableColumns();
    cols[size_t(col)] = {25, 3};
    for (int c = 0; c < PrnColCount; ++c)
        record += f32(cols[size_t(c)].width) + defaultFont() + (c == col ? hex("0e00") : hex("0a00")) + hex("0000");
    for (int c = 0; c < PrnColCount; ++c) {
        // The typed column carries "No."; each other column carries its estimate caption, trimmed
        // on the right and cut to 30 characters. Each caption is then padded with spaces to 30 and
        // encoded as Shift-JIS.
        const QString caption = c == col ? QStringLiteral("No.") : RTrimBlanks(Kankyo.ColCaption[size_t(c)]).left(30);
        record += f32(cols[size_t(c)].sortNo) + SjisCodec::encode(caption.leftJustified(30, u' '));
    }
    // Kanma, Ten, KanmaStyle, KanmaWidth, TenStyle, TenWidth, Orikaesi, MinusMoji, MinusIro,
    // TenVisible; then the heading height 9.5 and the gap 15.
    record += hex("ffff ffff 0100 0100 0000 3200 0100 ffff 0000 0000") + f32(9.5f) + f32(15);
    // The file must end with this record. Hex with spaces makes a failure show the bytes one by
    // one.
    EXPECT_EQ(bytes.right(record.size()).toHex(' '), record.toHex(' '));
    // 14 00 is 20 in little-endian order, the row count typed on the table tab, found again in the
    // file's header.
    EXPECT_EQ(bytes.mid(10 + 53 + 5 - 2, 2), hex("1400")) << "rows per page in the header";
}

} // namespace
