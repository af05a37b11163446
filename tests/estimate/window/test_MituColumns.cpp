/*
 * Runs MakeMituColom on a grid bound to sheet 0 of a new estimate whose detail rows are filled
 * with 40 material rows, and checks the columns and splits it builds. The checks cover the
 * starting cursor, how amounts are shown, the ShowSysCol diagnostic view and whether the two
 * splits scroll together. SetUp must go in order: the message hook, the work folder and defaults,
 * the slot table, the new estimate and its rows, then a Requery so the recordset sees the rows,
 * and only then the model and grid. TearDown undoes this in reverse.
 */
#include "estimate/window/MituColumns.h"

#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "platform/DbGrid.h"
#include "platform/FontMap.h"
#include "platform/MsgBox.h"
#include "platform/RecordsetModel.h"

#include "TestSupport.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The row count sets the grid's height in SetUp and gives the last row checked in the side-by-side
// test.
constexpr int RowsFilled = 40;
// Grid columns of the default table: position p + 16.
enum : int { CodeColumn = 16, NumberColumn = 17, NameColumn = 18, KikakuColumn = 19, KingakuColumn = 26 };

// A new estimate whose detail sheet holds 40 material rows, shown in a grid bound to sheet 0.
class MituColumnsTest : public ::testing::Test {
protected:
    // Sets up shared state the column builder reads: the slot table, the settings defaults and
    // ShowSysCol.
    void SetUp() override
    {
        // Any message box fails the test and is answered Abort, so a dialog can never block the
        // run.
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Abort;
        });
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        WinTempPath = testTempDir(name + QStringLiteral("-work"));
        SetJisyaDefault();
        SetKankyoDefault();
        // A test may switch the diagnostic view on, so each test starts with it off and TearDown
        // switches it off again.
        ShowSysCol = false;
        InitMituSlots();
        slot = NewMitu();
        ASSERT_GT(slot, 0);
        // The rows must be written before the Requery below, or the recordset would not show them.
        fillRows();
        MituSlot &m = MituSlots(slot);
        m.MituRs[0].Requery();
        model.setRecordset(m.MituRs[0]);

        FontMap::installSubstitutions();
        grid.setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 9));
        grid.setDataSource(&model);
        // rowHeight is in twips, so dividing by TwipsPerPixel gives pixels per row. The grid is
        // given room for two rows beyond the 40 filled, plus 30 pixels.
        grid.resize(1500, int(grid.rowHeight() / DbGrid::TwipsPerPixel) * (RowsFilled + 2) + 30);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    void TearDown() override
    {
        ShowSysCol = false;
        // The grid is unbound first, then the model is emptied, and only then is the slot that
        // owns the recordset freed.
        grid.setDataSource(nullptr);
        model.setRecordset(Recordset());
        // slot stays 0 or below if NewMitu failed in SetUp, and then there is nothing to free.
        if (slot > 0)
            FreeMituSlot(slot, true);
        setMsgBoxHook({});
    }

    // Rows 1-40 become material rows; row 2 has a negative amount, row 3 none.
    void fillRows()
    {
        Database &db = MituSlots(slot).MituDb;
        for (int cnt = 1; cnt <= RowsFilled; ++cnt) {
            // Row 1 gets 1000 and shows "1,000". Row 2 gets -1234 and shows "▲1,234". Row 3 gets 0
            // and shows an empty cell.
            const int64_t kingaku = cnt == 2 ? -1234 : cnt == 3 ? 0 : cnt * 1000;
            // Currency raw values are ten-thousandths, so fromRaw(cnt * 10000) is cnt units and
            // the price is 1000.
            db.Execute(QStringLiteral("UPDATE Mitu SET Kubun = 4, Name = ?, Kikaku = ?, Kazu = ?, Tani = ?, "
                                      "Tanka = ?, Kingaku = ? WHERE Cnt0 = ? AND KeisanKbn <> 10"),
                       {QStringLiteral("ケーブル%1").arg(cnt), QStringLiteral("CV 5.5sq-3C"), Currency::fromRaw(cnt * 10000),
                        QStringLiteral("m"), Currency::fromRaw(1000 * 10000), Currency::fromRaw(kingaku * 10000), cnt});
        }
    }

    // Returns the cell text formatted by the column's own textOf, read at the grid row's bookmark.
    QString shownText(int row, int column)
    {
        return grid.column(column).textOf(grid.cellValue(*grid.rowBookmark(row), column));
    }

    int16_t slot = 0;
    RecordsetModel model;
    DbGrid grid;
};

TEST_F(MituColumnsTest, DefaultColumnsFreezeUpToTheNameAndPutTheCursorOnTheNumber)
{
    // -1 is set beforehand so the check below shows that the build itself sets ColomFlg to 0.
    MituSlots(slot).ColomFlg = -1;
    MakeMituColom(grid, slot);

    ASSERT_EQ(grid.columnCount(), 47);
    ASSERT_EQ(grid.splitCount(), 2);
    EXPECT_EQ(MituSlots(slot).ColomFlg, 0);
    EXPECT_EQ(grid.headingFontSize(), 9);
    EXPECT_FALSE(grid.allowAddNew());
    EXPECT_EQ(grid.column(CodeColumn).dataField(), "DirectCode");
    EXPECT_EQ(grid.column(KingakuColumn).dataField(), "Kingaku");
    for (int split = 0; split < 2; ++split)
        EXPECT_FALSE(grid.columnVisible(split, CodeColumn)) << split;
    // The frozen pane: the page column, №, 名称; the scrolling pane from 規格 on.
    const std::pair<int, std::array<bool, 2>> shown[] = {
        {0, {true, false}},           {1, {false, false}},         {NumberColumn, {true, false}},
        {NameColumn, {true, false}},  {KikakuColumn, {false, true}}, {KingakuColumn, {false, true}},
    };
    for (const auto &[column, inSplit] : shown)
        for (int split = 0; split < 2; ++split)
            EXPECT_EQ(grid.columnVisible(split, column), inSplit[std::size_t(split)]) << column << " " << split;
    // The page column in the frozen split can neither take focus nor be edited.
    EXPECT_FALSE(grid.columnAllowFocus(0, 0));
    EXPECT_TRUE(grid.columnLocked(0, 0));
    // Fitted widths (the default): 明細 850, № 591, 名称 3411 beside the row selectors.
    EXPECT_NEAR(grid.splitSize(0), grid.rowHeight() + 850 + 591 + 3411, DbGrid::TwipsPerPixel);

    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.col(), NumberColumn);
    EXPECT_EQ(grid.currentSplit(), 0);
    // The cursor at row 0 also moves the recordset to the first detail row, the one with Cnt0 1.
    EXPECT_EQ(MituSlots(slot).MituRs[0].field("Cnt0"), FieldValue(1));

    EXPECT_EQ(shownText(0, KingakuColumn), "1,000");
    EXPECT_EQ(shownText(1, KingakuColumn), "▲1,234");
    EXPECT_EQ(shownText(2, KingakuColumn), "");
    EXPECT_EQ(shownText(0, 0), MituSlots(slot).MituRs[0].field("PageCnt0").toString());
}

TEST_F(MituColumnsTest, DiagnosticViewShowsInternalColumnsAndRepeatsTheFrozenOnesOnTheRight)
{
    // With the diagnostic view on, columns 1, 8 and 15 are shown and unlocked in the scrolling
    // split. № and 名称 are repeated there as well, and column 8 also shows in the frozen split.
    ShowSysCol = true;
    MakeMituColom(grid, slot);
    for (int column : {1, 8, 15, int(NumberColumn), int(NameColumn)}) {
        EXPECT_TRUE(grid.columnVisible(1, column)) << column;
        EXPECT_FALSE(grid.columnLocked(1, column)) << column;
    }
    EXPECT_TRUE(grid.columnVisible(0, 8));
    EXPECT_FALSE(grid.columnVisible(0, KikakuColumn));

    ShowSysCol = false;   // a rebuild takes the diagnostic view away again
    MakeMituColom(grid, slot);
    EXPECT_FALSE(grid.columnVisible(1, 8));
    EXPECT_FALSE(grid.columnVisible(1, NameColumn));
}

TEST_F(MituColumnsTest, BothPanesShowTheSameRowsSideBySide)
{
    MakeMituColom(grid, slot);
    QApplication::processEvents();
    QTableView *frozen = grid.splitView(0);
    QTableView *scrolling = grid.splitView(1);
    const int last = RowsFilled - 1;
    // The last row's top must match in both splits, so the rows line up across them.
    EXPECT_EQ(frozen->visualRect(frozen->model()->index(last, 0)).top(),
              scrolling->visualRect(scrolling->model()->index(last, KingakuColumn)).top());
    EXPECT_EQ(frozen->viewport()->mapToGlobal(QPoint()).y(), scrolling->viewport()->mapToGlobal(QPoint()).y());
    // Saves a picture of the grid for a person to look at; nothing is asserted on it.
    grabForReview(&grid, QStringLiteral("MituColumns-40rows"));

    // Scrolling through the grid must move both splits' scroll bars to the same value.
    grid.setTopRow(20);
    EXPECT_EQ(frozen->verticalScrollBar()->value(), scrolling->verticalScrollBar()->value());
}

} // namespace
