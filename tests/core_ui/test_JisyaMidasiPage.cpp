// The settings dialog's column-name page on its real widgets, hosted as the dialog hosts it.
#include "core/window/JisyaGridView.h"
#include "core/window/JisyaMidasiPage.h"
#include "core/mdlKankyo.h"
#include "core/shared/MdlGenral.h"
#include "platform/FontMap.h"
#include "platform/UiSupport.h"
#include "TestSupport.h"
#include "TypeText.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

// These are settings column numbers. Each one indexes the Kankyo arrays (ColKeta, ColOrder,
// ColCaption) and is matched against MidasiData[r].Col to find its row. With the defaults, column
// 3 has both marks set and column 4 has 2 decimals, which the cases below rely on.
constexpr int KikakuCol = 3;
constexpr int KazuCol = 4;
constexpr int TaniCol = 5;

// Each test starts from the default settings in the global Kankyo and counts beeps through the
// hook. TearDown clears the hook, since the lambda captures this fixture and would otherwise
// outlive it.
class MidasiPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        FontMap::installSubstitutions();
        SetKankyoDefault();
        setBeepHook([this] { ++beeps; });
    }
    void TearDown() override { setBeepHook({}); }

    // The page in the tab's page area, filled as the dialog's opening fills it.
    void open()
    {
        host = std::make_unique<QWidget>();
        // The host's size is given in twips and converted. The host owns the page through its
        // parent, so a second open() deletes both the old host and the old page.
        host->resize(TwipsToPixels(6525), TwipsToPixels(4935));
        page = new JisyaMidasiPage(host.get());
        page->setGeometry(0, 0, host->width(), host->height());
        // The spy is made before ProcMidasi fills the page, so any write during filling would be
        // counted. The first test shows there are none.
        written = std::make_unique<QSignalSpy>(page, &JisyaMidasiPage::midasiWritten);
        page->ProcMidasi();
        page->SetTabStopMidasi();
        // Showing the host, activating it and waiting for it to be active come before focusGrid,
        // since the mouse and key events and the focus-dependent marquee need an active window.
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        page->focusGrid();
    }

    QTableView *grid() const { return page->tdbgrdMidasi; }
    JisyaGridView *view() const { return static_cast<JisyaGridView *>(page->tdbgrdMidasi); }
    // A linear search of the listed rows. -1 means the column has no row, as for column 0 and for
    // a column out of use.
    int rowOfColumn(int col) const
    {
        for (int r = 0; r < page->MidasiCount(); ++r)
            if (page->MidasiData[r].Col == col)
                return r;
        return -1;
    }
    QModelIndex cell(int col, int column) const { return grid()->model()->index(rowOfColumn(col), column); }
    void click(const QModelIndex &index)
    {
        // Scrolling first matters for the lower of the 30 rows: visualRect of a row outside the
        // viewport gives no point that can be clicked.
        grid()->scrollTo(index);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index).center());
    }
    bool mark(int col, int column) const { return grid()->model()->data(cell(col, column), Qt::EditRole).toBool(); }
    // Types a decimals entry into the current cell and ends it with Enter.
    void typeKeta(int col, const QString &text)
    {
        click(cell(col, MidasiCol::Keta));
        typeText(text);
        // Enter goes to whatever has focus after typing, which is the open editor when one opened.
        // The wait lets the editor hand over its text before the caller reads the result.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The editor hands its text over once it has seen Enter itself.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view()->isEditing(); }));
    }
    // Reads the property that SetImeOpen sets on the widget it is given.
    int imeOpen() const { return grid()->property("imeOpen").toBool(); }

    std::unique_ptr<QWidget> host;
    JisyaMidasiPage *page = nullptr;
    std::unique_ptr<QSignalSpy> written;
    // Counts every beep since SetUp. A test that opens the page repeatedly resets it itself.
    int beeps = 0;
};

TEST_F(MidasiPage, DefaultsListThirtyRowsAndStoreLeavesTheTableAsItWas)
{
    Kankyo.ColCaption[0] = QStringLiteral("品番");   // コード: not listed, so never touched
    // The copy is taken after the change, so the final comparison shows that the store leaves the
    // unlisted caption, and everything else, as it was.
    const KankyoData before = Kankyo;
    open();
    // 30 listed rows, with column 0 left out.
    ASSERT_EQ(grid()->model()->rowCount(), 30);
    EXPECT_EQ(grid()->model()->columnCount(), 6);
    EXPECT_EQ(grid()->model()->index(0, MidasiCol::Name).data().toString(), QStringLiteral("№"));
    EXPECT_EQ(grid()->model()->index(29, MidasiCol::Name).data().toString(), QStringLiteral("歩掛り10"));
    EXPECT_EQ(rowOfColumn(0), -1);
    const QStringList headers{"№", "項目", "見積", "部材", "名　　　称", "少数"};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(grid()->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
    // The cursor starts on the caption of the first row.
    EXPECT_EQ(grid()->currentIndex(), grid()->model()->index(0, MidasiCol::Caption));
    EXPECT_EQ(written->count(), 0);

    // The pending edit is committed first, as OK does, so a store after an untouched page is shown
    // to change nothing.
    page->commitPending();
    page->storeToKankyo();
    EXPECT_EQ(Kankyo, before);
}

TEST_F(MidasiPage, MarksAreDrawnWithTheProgramsPictures)
{
    open();
    // Column 3 starts shown and column 6 starts hidden in the estimate column, so the two pictures
    // must differ.
    const QPixmap shown = grid()->model()->data(cell(KikakuCol, MidasiCol::Visible), Qt::DecorationRole).value<QPixmap>();
    const QPixmap hidden = grid()->model()->data(cell(6, MidasiCol::Visible), Qt::DecorationRole).value<QPixmap>();
    EXPECT_FALSE(shown.isNull());
    EXPECT_FALSE(hidden.isNull());
    EXPECT_NE(shown.toImage(), hidden.toImage());
    grabForReview(host.get(), QStringLiteral("JisyaMidasiPage"));
}

enum class Act { Click, RightClick, Space, LetterA, F2 };

// One action on a mark cell, with the mark expected after it and how many midasiWritten signals it
// sends.
struct MarkCase {
    const char *name;
    int col;
    int column;
    Act act;
    bool after;   // the mark after one action
    int writes;
};

class MidasiMarks : public MidasiPage, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MidasiMarks, AClickOrSpaceSwitchesAndEveryOtherKeyDoesNothing)
{
    const MarkCase &c = GetParam();
    open();
    const bool before = mark(c.col, c.column);
    const QModelIndex target = cell(c.col, c.column);
    if (c.act == Act::Click) {
        click(target);
    } else if (c.act == Act::RightClick) {
        // The cursor is set after the right click, so the later cursor check does not depend on
        // where a right click leaves it.
        QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, grid()->visualRect(target).center());
        grid()->setCurrentIndex(target);
    } else {
        grid()->setCurrentIndex(target);
        // Clearing here drops anything counted while the cursor was set, so only the key is
        // counted.
        written->clear();
        if (c.act == Act::Space)
            QTest::keyClick(grid(), Qt::Key_Space);
        else if (c.act == Act::F2)
            QTest::keyClick(grid(), Qt::Key_F2);
        else
            QTest::keyClick(grid(), Qt::Key_A);
    }
    EXPECT_EQ(mark(c.col, c.column), c.after);
    EXPECT_EQ(written->count(), c.writes);
    // No editor opens, and the cursor stays on the cell (a letter does not search the rows).
    EXPECT_FALSE(view()->isEditing());
    EXPECT_EQ(grid()->currentIndex(), target);

    // The same action again switches back.
    if (c.act == Act::Click)
        click(target);
    else if (c.act == Act::Space)
        QTest::keyClick(grid(), Qt::Key_Space);
    // Only Click and Space are repeated; for the other actions the mark must still be c.after. For
    // example, ClickKikakuMitu goes true, false, true.
    EXPECT_EQ(mark(c.col, c.column), (c.act == Act::Click || c.act == Act::Space) ? before : c.after);

    // The stored flag follows the mark as it now stands, in ColVisible or ColBuzaiVisible at the
    // settings column number.
    page->storeToKankyo();
    const int col = c.col;
    EXPECT_EQ(c.column == MidasiCol::Visible ? Kankyo.ColVisible[col] : Kankyo.ColBuzaiVisible[col],
              mark(c.col, c.column));
}

// As the data show, a click, Space and F2 each switch a mark of column 3 or 6 and send one write.
// A right click or a letter leaves the mark as it is, and the marks of the MeisyouCol row never
// switch.
INSTANTIATE_TEST_SUITE_P(
    Cases, MidasiMarks,
    ::testing::Values(MarkCase{"ClickKikakuMitu", KikakuCol, MidasiCol::Visible, Act::Click, false, 1},
                      MarkCase{"ClickKikakuBuzai", KikakuCol, MidasiCol::BuzaiVisible, Act::Click, false, 1},
                      MarkCase{"ClickGenkaMitu", 6, MidasiCol::Visible, Act::Click, true, 1},
                      MarkCase{"SpaceKikakuMitu", KikakuCol, MidasiCol::Visible, Act::Space, false, 1},
                      MarkCase{"F2KikakuMitu", KikakuCol, MidasiCol::Visible, Act::F2, false, 1},
                      MarkCase{"RightClickKikakuMitu", KikakuCol, MidasiCol::Visible, Act::RightClick, true, 0},
                      MarkCase{"LetterKikakuMitu", KikakuCol, MidasiCol::Visible, Act::LetterA, true, 0},
                      MarkCase{"ClickMeisyouMitu", MeisyouCol, MidasiCol::Visible, Act::Click, true, 0},
                      MarkCase{"ClickMeisyouBuzai", MeisyouCol, MidasiCol::BuzaiVisible, Act::Click, true, 0},
                      MarkCase{"SpaceMeisyouMitu", MeisyouCol, MidasiCol::Visible, Act::Space, true, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MidasiPage, MovingWithTheKeysOntoAMarkDoesNotSwitchIt)
{
    open();
    click(cell(KikakuCol, MidasiCol::Caption));
    click(cell(KikakuCol, MidasiCol::Caption));   // on the current cell: the editor opens
    ASSERT_TRUE(view()->isEditing());
    // Escape ends the edit without a write, as the write count of 0 below shows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view()->isEditing(); }));
    QTest::keyClick(grid(), Qt::Key_Left);   // onto 部材
    QTest::keyClick(grid(), Qt::Key_Left);   // onto 見積
    // Both marks stay set and nothing is written, so arriving on a mark by key does not switch it.
    EXPECT_EQ(grid()->currentIndex(), cell(KikakuCol, MidasiCol::Visible));
    EXPECT_TRUE(mark(KikakuCol, MidasiCol::Visible));
    EXPECT_TRUE(mark(KikakuCol, MidasiCol::BuzaiVisible));
    EXPECT_EQ(written->count(), 0);
}

struct KetaCase {
    const char *typed;
    int shown;      // ColKeta after OK
    int beeps;
};

TEST_F(MidasiPage, DecimalsTakeZeroToFourAndBeepOtherwise)
{
    // Traced cases: 3 lies within 0 to 4 and is taken. 5 and x are refused with one beep, and the
    // default 2 stays. - is taken as 0 without a beep.
    const KetaCase cases[] = {{"3", 3, 0}, {"5", 2, 1}, {"x", 2, 1}, {"-", 0, 0}};
    for (const KetaCase &c : cases) {
        SCOPED_TRACE(c.typed);
        SetKankyoDefault();   // 数量 has 2 decimals
        beeps = 0;
        // Each pass opens a fresh page; assigning the new host deletes the previous one together
        // with its page, while the spy is replaced.
        open();
        typeKeta(KazuCol, QString::fromUtf8(c.typed));
        EXPECT_EQ(beeps, c.beeps);
        // Every written cell counts, a refused one too.
        EXPECT_GE(written->count(), 1);
        page->storeToKankyo();
        EXPECT_EQ(Kankyo.ColKeta[KazuCol], c.shown);
    }
}

TEST_F(MidasiPage, TheDecimalsOfATextColumnShowNothingAndAreNotEdited)
{
    constexpr int BikouCol = 14;
    // A decimals value on column 14 that the page shows as blank; the store must keep it as 3.
    Kankyo.ColKeta[BikouCol] = 3;
    open();
    EXPECT_EQ(cell(BikouCol, MidasiCol::Keta).data(Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(cell(KazuCol, MidasiCol::Keta).data(Qt::DisplayRole).toString(), QStringLiteral("2"));

    click(cell(BikouCol, MidasiCol::Keta));
    // The click selects the cell without an editor. The digit, F2 and a second click on the
    // current cell, which opens the editor on a caption, all leave it closed.
    EXPECT_EQ(view()->marquee(), Marquee::SolidCellBorder);
    QTest::keyClick(grid(), Qt::Key_1);
    QTest::keyClick(grid(), Qt::Key_F2);
    click(cell(BikouCol, MidasiCol::Keta));
    EXPECT_FALSE(view()->isEditing());
    EXPECT_EQ(written->count(), 0);
    page->storeToKankyo();
    EXPECT_EQ(Kankyo.ColKeta[BikouCol], 3);
}

TEST_F(MidasiPage, TheInputMethodIsOpenOnTheCaptionColumnOnly)
{
    open();
    click(cell(KikakuCol, MidasiCol::Keta));
    // Steps left from the decimals column through every column to column 0, checking the input
    // method on each one.
    for (int column = MidasiCol::Keta; column >= 0; --column) {
        EXPECT_EQ(grid()->currentIndex().column(), column);
        EXPECT_EQ(imeOpen(), column == MidasiCol::Caption) << column;
        QTest::keyClick(grid(), Qt::Key_Left);
    }
}

TEST_F(MidasiPage, ACaptionTypedIsTakenAndAPendingOneIsCommittedFirst)
{
    open();
    click(cell(KikakuCol, MidasiCol::Caption));
    typeText(QStringLiteral("Size"));
    ASSERT_TRUE(view()->isEditing());
    // The open editor has the focus and accepts at most 30 characters.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 30);
    EXPECT_EQ(editor->text(), QStringLiteral("Size"));
    // Still typing: the grid keeps its focus state.
    EXPECT_EQ(view()->marquee(), Marquee::FloatingEditor);

    page->commitPending();   // as OK does before it stores
    page->storeToKankyo();
    EXPECT_EQ(Kankyo.ColCaption[KikakuCol], QStringLiteral("Size"));
    EXPECT_EQ(written->count(), 1);
}

TEST_F(MidasiPage, TheEditingStateFollowsTheFocus)
{
    open();
    EXPECT_EQ(view()->marquee(), Marquee::FloatingEditor);
    // The line edit is a child of host, so it is deleted with the host.
    auto *other = new QLineEdit(host.get());
    other->show();
    other->setFocus();
    EXPECT_EQ(view()->marquee(), Marquee::DottedCellBorder);
    page->focusGrid();
    EXPECT_EQ(view()->marquee(), Marquee::FloatingEditor);
}

TEST_F(MidasiPage, AColumnOutOfUseIsNotListedAndKeepsItsSettings)
{
    // An order of -6 takes column 5 out of the list. Its caption is set so that the final
    // comparison shows the store keeps it.
    Kankyo.ColOrder[TaniCol] = -6;
    Kankyo.ColCaption[TaniCol] = QStringLiteral("単位");
    const KankyoData before = Kankyo;
    open();
    EXPECT_EQ(grid()->model()->rowCount(), 29);
    EXPECT_EQ(rowOfColumn(TaniCol), -1);
    // Jumping to the end reaches the last listed row.
    QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    // Row 28 is the last of the 29 rows.
    EXPECT_EQ(grid()->currentIndex().row(), 28);
    page->storeToKankyo();
    EXPECT_EQ(Kankyo, before);
}

} // namespace
