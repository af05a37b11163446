/*
 * Tests two things: the arithmetic that walks a relative bookmark over a row count, and a DbGrid
 * bound to an UnboundGridModel whose cells live in an owner's vector and are reached only through
 * the rowCount, readCell and writeCell callbacks. The fixture fills the owner's rows and syncs the
 * model first. It then adds visible "No" and "Name" columns, turns off the new-row line, attaches
 * the model, and shows and focuses the grid so key clicks reach it. The tests read cells by
 * row-number bookmark, commit typed text when the cursor moves off a row, report a refused write
 * through the error signal, and follow the owner's changes on refresh.
 */
#include "platform/UnboundGridModel.h"

#include "platform/DbGrid.h"
#include "platform/VbError.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// An empty start means counting from outside the list: a positive offset counts from before the
// first row and a negative one from after the last, so with ten rows offset 1 gives 0, offset -1
// gives 9, and 10 or -10 reach the far ends.
struct RelativeCase {
    std::optional<int64_t> start;
    int offset;
    std::optional<int64_t> row;
};

TEST(RelativeRowBookmark, WalksFromAStartOrFromEitherEndOfTenRows)
{
    // Results that fall outside 0..9 give no row: 9 plus 1 and 0 minus 1 both give none. Offset 0
    // keeps a given start (5 stays 5) but gives none when there is no start.
    const RelativeCase cases[] = {
        {std::nullopt, 1, 0},           {std::nullopt, -1, 9},          {3, -2, 1},
        {9, 1, std::nullopt},           {0, -1, std::nullopt},          {std::nullopt, 10, 9},
        {std::nullopt, 11, std::nullopt}, {std::nullopt, -10, 0},       {std::nullopt, -11, std::nullopt},
        {5, 0, 5},                      {std::nullopt, 0, std::nullopt},
    };
    for (const RelativeCase &c : cases) {
        // The arguments are start, offset and the row count; the last check shows a count of zero
        // gives no row even for offset 1.
        EXPECT_EQ(RelativeRowBookmark(c.start, c.offset, 10), c.row)
            << "start " << (c.start ? *c.start : -1) << " offset " << c.offset;
    }
    EXPECT_EQ(RelativeRowBookmark(std::nullopt, 1, 0), std::nullopt) << "an empty list has no first row";
}

// The owner's table: a number and a name a row; names longer than five characters refused.
struct OwnerTable {
    std::vector<std::pair<int, QString>> rows;
    // The model's rows are indexes into the owner's vector, and rows.at bounds-checks every index
    // the grid passes to readCell and writeCell.
    UnboundGridModel model{{{QStringLiteral("No"), FieldType::Integer, 0}, {QStringLiteral("Name"), FieldType::Text, 0}},
                           {.rowCount = [this] { return int(rows.size()); },
                            .readCell = [this](int64_t row, int field) -> FieldValue {
                                const auto &[no, name] = rows.at(size_t(row));
                                return field == 0 ? FieldValue(no) : FieldValue(name);
                            },
                            .writeCell = [this](int64_t row, int field, const FieldValue &value) {
                                // The length test runs before the field test, so a long value is
                                // refused for either column, while a short value for "No" is
                                // accepted and dropped.
                                if (value.toString().size() > 5)
                                    throw VbError(3163);
                                if (field == 1)
                                    rows.at(size_t(row)).second = value.toString();
                            }}};
};

// A grid over the owner's table, shown and focused.
class UnboundGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.rows = {{1, QStringLiteral("あ")}, {2, QStringLiteral("い")}, {3, QStringLiteral("う")}};
        // The rows are filled before sync, so the model sees the three rows when the grid
        // attaches; later changes to the owner are picked up through grid.refresh().
        owner.model.sync();
        for (const char *field : {"No", "Name"}) {
            DbGridColumn &c = grid.addColumn();
            c.setDataField(QString::fromLatin1(field));
            c.setCaption(QString::fromLatin1(field));
            c.setVisible(true);
        }
        // With adding turned off the grid holds only the owner's rows, which is why rowCount is 3
        // below.
        grid.setAllowAddNew(false);
        grid.setDataSource(&owner.model);
        grid.resize(400, 200);
        grid.show();
        grid.activateWindow();
        // Key clicks go to the focus widget, so the test stops here if the window never becomes
        // active rather than sending keys nowhere.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // Keys go where the focus is: the view, or the cell editor once the first key opened it.
    static void type(const char *keys)
    {
        for (const char *k = keys; *k; ++k)
            QTest::keyClick(QApplication::focusWidget(), *k);
    }

    OwnerTable owner;
    DbGrid grid;
};

TEST_F(UnboundGrid, ShowsTheOwnersCellsWithRowNumbersAsBookmarks)
{
    EXPECT_EQ(grid.rowCount(), 3);
    // cellValue takes a row and a field index; the bookmark of a row is its number, so
    // setBookmark(1) puts the cursor on the row holding "い".
    EXPECT_EQ(grid.cellValue(2, 1), FieldValue("う"));
    EXPECT_EQ(grid.cellValue(0, 0), FieldValue(1));
    grid.setBookmark(1);
    EXPECT_EQ(grid.columnValue(1), FieldValue("い"));
    // Row 3 is past the last of three rows, so it has no bookmark and reading it throws VbError.
    // From no start, offset -1 gives the last row, 2.
    EXPECT_EQ(owner.model.rowOfBookmark(3), -1);
    EXPECT_THROW(grid.cellValue(3, 1), VbError);
    EXPECT_EQ(owner.model.relativeBookmark(std::nullopt, -1), 2);
}

TEST_F(UnboundGrid, ATypedCellGoesToTheOwnerWhenTheCursorLeavesIt)
{
    // The cursor starts on row 0; column 1 is "Name", the only field writeCell stores.
    grid.setCol(1);
    type("abc");
    EXPECT_EQ(owner.rows[0].second, QStringLiteral("あ")) << "nothing written while typing";
    key(Qt::Key_Down);
    EXPECT_EQ(owner.rows[0].second, QStringLiteral("abc"));
    EXPECT_EQ(grid.bookmark(), 1);

    // The owner refuses a value: the grid reports its number and the table keeps its cell.
    int reported = 0;
    // The handler records the number the owner's exception carried and sets the response to 0.
    QObject::connect(&grid, &DbGrid::error, [&](int number, int &response) {
        reported = number;
        response = 0;
    });
    // The cursor is now on row 1; "toolong" has seven characters, over the owner's limit of five.
    type("toolong");
    key(Qt::Key_Down);
    EXPECT_EQ(reported, 3163);
    EXPECT_EQ(owner.rows[1].second, QStringLiteral("い"));
    // appendRow on this model gives -1.
    EXPECT_EQ(owner.model.appendRow({}), -1) << "the owner's table has the rows it has";
}

TEST_F(UnboundGrid, RefreshFollowsRowsAndCellsTheOwnerChanged)
{
    grid.setBookmark(1);
    owner.rows[1].second = QStringLiteral("え");
    owner.rows.emplace_back(4, QStringLiteral("お"));
    // Row 1 changed and a fourth row was added before refresh; the cursor keeps bookmark 1 and
    // shows the new name.
    grid.refresh();
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.bookmark(), 1) << "the cursor stays on its row";
    EXPECT_EQ(grid.columnValue(1), FieldValue("え"));
    // After shrinking to one row, bookmark 1 no longer exists and the cursor ends on row 0.
    owner.rows.resize(1);
    grid.refresh();
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.bookmark(), 0);
}

} // namespace
