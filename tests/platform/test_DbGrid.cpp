/*
 * Tests of the data grid bound to a record set: typing and storing values, the new-row line,
 * selections, splits, number formats, painting and column moves. GridFixture writes items into a
 * new database through a Recordset, hands an ordered Recordset to a RecordsetModel and then builds
 * five grid columns on it, shows the grid and gives it focus. The tests then drive the grid with
 * QTest keys and mouse clicks sent to the focused widget or a split's viewport, and check the
 * result in three places: the grid's own accessors, the rows read back from the database, and the
 * signals the grid raises. PaintedTexts captures the texts a viewport paints, and the helpers near
 * the end work out where the cell editor belongs and in what order a split shows its columns.
 */
#include "platform/DbGrid.h"
#include "platform/FontMap.h"
#include "platform/RecordsetModel.h"
#include "platform/VbColor.h"
#include "platform/VbError.h"

#include "ColourTesting.h"
#include "TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEngine>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Name holds at most 20 characters, which the refused-store test oversteps by one; Tani holds at
// most 4.
const QList<FieldDef> itemFields{{"Code", FieldType::Long, 0},       {"Name", FieldType::Text, 20},
                                 {"Genka", FieldType::Currency, 0},  {"Mark", FieldType::Integer, 0},
                                 {"Tani", FieldType::Text, 4}};

// One row's values; the fixture gives each item its code from its place in the list, starting at
// 1.
struct Item {
    QString name;
    int64_t genka;   // whole yen
    int mark;
    QString tani;
};

// The columns in the order the fixture adds them, so each value is also the column's index in the
// grid.
enum Col { CodeCol, NameCol, GenkaCol, MarkCol, TaniCol };

// A small list of materials in a grid of five columns, shown and focused.
class GridFixture {
public:
    // The rows are committed before the model gets its record set, so the model reads all of them;
    // the columns are set up before the grid gets its data source.
    GridFixture(const QString &name, const QList<Item> &items)
    {
        db = Database::Create(testTempDir(name) + "/grid.db", {TableDef{"Item", itemFields}});
        db.BeginTrans();
        Recordset rs = db.OpenRecordset("SELECT * FROM Item");
        for (int i = 0; i < items.size(); ++i) {
            rs.AddNew();
            rs.setField("Code", i + 1);
            rs.setField("Name", items[i].name);
            // A Currency's raw value is 10000 per yen: 1500 yen is stored as 15000000, as the
            // refused-update test expects.
            rs.setField("Genka", Currency::fromRaw(items[i].genka * 10000));
            rs.setField("Mark", items[i].mark);
            rs.setField("Tani", items[i].tani);
            rs.Update();
        }
        db.CommitTrans();
        // Ordered by Code, so grid row r holds the item with code r + 1.
        model.setRecordset(db.OpenRecordset("SELECT * FROM Item ORDER BY Code"));

        FontMap::installSubstitutions();
        grid.setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 9));
        // Widths are in the grid's own units; the split test turns them into pixels by dividing by
        // 15.
        setUpColumn(grid.addColumn(), "Code", "コード", 800, DbGridAlign::Center);
        setUpColumn(grid.addColumn(), "Name", "名称", 2400, DbGridAlign::General);
        DbGridColumn &genka = grid.addColumn();
        setUpColumn(genka, "Genka", "原価", 1500, DbGridAlign::Right);
        // Three sections, for positive, negative and zero amounts: 1234567 shows as "1,234,567",
        // -1500 as "▲1,500" and 0 as an empty cell.
        genka.setNumberFormat("#,##0;▲#,##0;#");
        DbGridColumn &mark = grid.addColumn();
        setUpColumn(mark, "Mark", "率区分1", 1000, DbGridAlign::Center);
        // With these two value items a click on a current Mark cell turns it between 0 and -1, as
        // the picture-cell test traces.
        mark.setValueItems({{FieldValue(-1), 151}, {FieldValue(0), 150}}, true);
        DbGridColumn &tani = grid.addColumn();
        setUpColumn(tani, "Tani", "単位", 900, DbGridAlign::Center);
        tani.setButton(true);
        // The data width matches the 4 characters the Tani field holds.
        tani.setDataWidth(4);
        grid.setDataSource(&model);
        grid.resize(640, 260);
        grid.show();
        grid.activateWindow();
        // The window must be active, since the typing helpers send keys to the application's focus
        // widget.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
        // Lets the shown grid lay itself out before a test measures cells or sends events.
        QApplication::processEvents();
    }

    static void setUpColumn(DbGridColumn &c, const QString &field, const QString &caption, double width, int align)
    {
        c.setDataField(field);
        c.setCaption(caption);
        c.setWidth(width);
        c.setAlignment(align);
        c.setVisible(true);
    }

    // Reads from the database, not from the grid, so it shows only what has been stored; a code
    // with no row gives an empty FieldValue.
    FieldValue stored(int code, const char *field)
    {
        Recordset rs = db.OpenRecordset("SELECT * FROM Item WHERE Code = ?", {code});
        return rs.Eof() ? FieldValue() : rs.field(field);
    }
    int storedRows() { return db.Scalar("SELECT COUNT(*) FROM Item").toInt(); }

    // The viewport of a split and the centre of a cell in it.
    QWidget *viewport(int split = 0) { return grid.splitView(split)->viewport(); }
    // In the coordinates of that split's viewport, where the mouse helpers send their clicks.
    QPoint cellCentre(int row, int column, int split = 0)
    {
        QTableView *view = grid.splitView(split);
        return view->visualRect(view->model()->index(row, column)).center();
    }
    void click(int row, int column, int split = 0)
    {
        QTest::mouseClick(viewport(split), Qt::LeftButton, {}, cellCentre(row, column, split));
    }
    // Keys go where the focus is: the split's view, or the cell editor once it is open.
    static void type(const QString &keys)
    {
        for (QChar ch : keys)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1() ? ch.toLatin1() : ' ');
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }

    Database db;
    RecordsetModel model;
    DbGrid grid;
};

// Row 1 has the negative amount and a Mark of -1; row 2 an amount of zero.
const QList<Item> threeItems{{"ケーブル", 1500, 0, "m"}, {"配管", -1500, -1, "本"}, {"スイッチ", 0, 0, "個"}};

} // namespace

TEST(DbGrid, TypingIntoACellStoresItInTheDatabaseAtOnce)
{
    GridFixture f("grid-type", threeItems);
    QStringList events;
    // The key given is the typed character's code: 'a' arrives as 97.
    QObject::connect(&f.grid, &DbGrid::beforeColEdit, [&](int col, int key, bool &) {
        events << QStringLiteral("edit %1 %2").arg(col).arg(key);
    });
    QObject::connect(&f.grid, &DbGrid::beforeColUpdate, [&](int col, const FieldValue &old, QString &text, bool &) {
        events << QStringLiteral("before %1 %2 %3").arg(col).arg(old.toString(), text);
    });
    QObject::connect(&f.grid, &DbGrid::afterColUpdate, [&](int col) { events << QStringLiteral("after %1").arg(col); });

    f.grid.setRow(1);
    f.grid.setCol(NameCol);
    // The first key opens the editor on Name, which the grid reaches with setCol before any
    // editing.
    f.type("abc");
    EXPECT_TRUE(f.grid.editActive());
    EXPECT_EQ(f.grid.text(), "abc");
    EXPECT_EQ(f.stored(2, "Name"), FieldValue("配管"));   // nothing stored while typing
    f.key(Qt::Key_Return);
    EXPECT_FALSE(f.grid.editActive());
    EXPECT_EQ(f.stored(2, "Name"), FieldValue("abc"));
    EXPECT_EQ(f.grid.col(), GenkaCol);   // Enter goes on to the next cell
    EXPECT_EQ(events, (QStringList{"edit 1 97", "before 1 配管 abc", "after 1"}));

    // After Enter the cursor stands on 原価 of the same row; Down stores 2500 yen, raw 25000000, and
    // moves to row 2.
    f.type("2500");
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.stored(2, "Genka"), FieldValue(Currency::fromRaw(25000000)));
    EXPECT_EQ(f.grid.row(), 2);
}

TEST(DbGrid, TheUpdateHandlerRefusesOrRewritesTheTypedText)
{
    // The stored amount is in yen; cases: refused, so 1500 stays; accepted as typed; typed 1234
    // but rewritten to -5 by the handler.
    struct Case {
        const char *typed;
        bool cancel;
        QString replacement;   // empty: the text is stored as typed
        int64_t storedYen;
    } cases[] = {
        {"999", true, {}, 1500},
        {"999", false, {}, 999},
        {"1234", false, "-5", -5},
    };
    for (const Case &c : cases) {
        // A fresh fixture per case, so each case starts from 1500 yen stored in the first row.
        GridFixture f("grid-cancel", threeItems);
        QObject::connect(&f.grid, &DbGrid::beforeColUpdate, [&](int, const FieldValue &old, QString &text, bool &cancel) {
            EXPECT_EQ(old, FieldValue(Currency::fromRaw(15000000)));
            cancel = c.cancel;
            if (!c.replacement.isEmpty())
                text = c.replacement;
        });
        // The row stays at 0, so each case edits the item with code 1.
        f.grid.setCol(GenkaCol);
        f.type(c.typed);
        f.key(Qt::Key_Down);
        EXPECT_EQ(f.stored(1, "Genka"), FieldValue(Currency::fromRaw(c.storedYen * 10000))) << c.typed;
        EXPECT_EQ(f.grid.row(), c.cancel ? 0 : 1) << "a refused value keeps the cursor on its cell";
        EXPECT_FALSE(f.grid.editActive());
    }
}

TEST(DbGrid, TheNewRowLineAddsARowWhenTheCursorLeavesIt)
{
    GridFixture f("grid-newrow", threeItems);
    f.grid.setCol(NameCol);
    // Row 2 is the last item; Down from it lands on the new-row line, which has no bookmark yet.
    f.grid.setRow(2);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.grid.addNewMode(), 1);
    EXPECT_FALSE(f.grid.bookmark());
    f.type("new");
    f.key(Qt::Key_Return);
    // Mode 1 is the new-row line with nothing typed, mode 2 a new row with values not yet stored.
    EXPECT_EQ(f.grid.addNewMode(), 2);
    EXPECT_EQ(f.storedRows(), 3);   // pending until the row is left
    EXPECT_EQ(f.grid.columnValue(NameCol), FieldValue("new"));
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.storedRows(), 4);
    EXPECT_EQ(f.grid.addNewMode(), 0);
    EXPECT_EQ(f.grid.rowCount(), 4);
    // Only Name was typed, so the added row's Code is NULL.
    EXPECT_EQ(f.db.Scalar("SELECT Name FROM Item WHERE Code IS NULL"), FieldValue("new"));

    // The program fills the new-row line and adds it itself.
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.grid.addNewMode(), 1);
    EXPECT_TRUE(f.grid.setColumnValue(CodeCol, 9));
    EXPECT_EQ(f.grid.addNewMode(), 2);
    EXPECT_TRUE(f.grid.updateRow());
    EXPECT_EQ(f.stored(9, "Code"), FieldValue(9));
    // A field name in another case finds the same column: "code" reads Code.
    EXPECT_EQ(f.grid.columnValue(u"code"), FieldValue(9));
    // After updateRow the current row is the added record, the fifth, at index 4.
    EXPECT_EQ(f.grid.bookmark(), f.model.bookmark(4));

    // With adding turned off, Down from the last record finds no new-row line: the mode stays 0
    // and the cursor stays on the record.
    f.grid.setAllowAddNew(false);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.grid.addNewMode(), 0);
    EXPECT_EQ(f.grid.bookmark(), f.model.bookmark(4));
}

TEST(DbGrid, AStoreTheDatabaseRefusesRaisesTheErrorAndKeepsTheValue)
{
    GridFixture f("grid-error", threeItems);
    std::vector<int> errors;
    QObject::connect(&f.grid, &DbGrid::error, [&](int number, int &response) {
        errors.push_back(number);
        response = 0;   // no message of the grid's own
    });
    f.grid.setCol(NameCol);
    // 21 characters against the 20 the Name field holds, so the database refuses the store and the
    // grid reports it through its error signal.
    EXPECT_FALSE(f.grid.setColumnValue(NameCol, QString(21, u'x')));
    EXPECT_EQ(errors, std::vector<int>{DaoErr::FieldTooLong});
    EXPECT_EQ(f.stored(1, "Name"), FieldValue("ケーブル"));
    // The shown text goes back to the stored value, not to the refused one.
    EXPECT_EQ(f.grid.columnText(NameCol), "ケーブル");
}

TEST(DbGrid, SelectedRowsAreAnOrderedListOfDistinctBookmarks)
{
    GridFixture f("grid-select", threeItems);
    const int64_t b0 = f.model.bookmark(0), b1 = f.model.bookmark(1), b2 = f.model.bookmark(2);
    struct Step {
        char op;    // a add, r remove at, c clear
        int64_t arg;
        QList<int64_t> after;
    } steps[] = {
        {'a', b2, {b2}}, {'a', b0, {b2, b0}}, {'a', b2, {b2, b0}}, {'a', b1, {b2, b0, b1}},
        {'r', 1, {b2, b1}}, {'r', 1, {b2}}, {'c', 0, {}},
    };
    int changes = 0;
    QObject::connect(&f.grid, &DbGrid::selChange, [&](bool &) { ++changes; });
    // After the change the owner sees the new list.
    std::vector<QList<int64_t>> seenAfter;
    QObject::connect(&f.grid, &DbGrid::selChanged, [&] { seenAfter.push_back(f.grid.selectedBookmarks()); });
    for (const Step &s : steps) {
        if (s.op == 'a')
            f.grid.addSelected(s.arg);
        else if (s.op == 'r')
            f.grid.removeSelected(int(s.arg));
        else
            f.grid.clearSelected();
        // Compared as vectors: Qt's own comparison of two empty lists hands memcmp a null
        // pointer, which the undefined-behaviour checker reports.
        const QList<int64_t> selected = f.grid.selectedBookmarks();
        EXPECT_EQ(std::vector<int64_t>(selected.begin(), selected.end()),
                  std::vector<int64_t>(s.after.begin(), s.after.end()))
            << s.op << s.arg;
    }
    EXPECT_EQ(changes, 0) << "the program's own changes raise no event";
    // Every step has run by now, so the list is empty when this removal is tried.
    try {
        f.grid.removeSelected(0);
        ADD_FAILURE() << "removing from an empty list";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number(), DbGridErr::Refused);
    }

    // The row selectors select whole rows: a click one row, Ctrl adds, Shift extends.
    QHeaderView *selectors = f.grid.splitView(0)->verticalHeader();
    // A point in the middle of the selector strip, 3 pixels below the top of the row's section.
    auto selectorAt = [&](int row) { return QPoint(selectors->width() / 2, selectors->sectionViewportPosition(row) + 3); };
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {}, selectorAt(1));
    EXPECT_EQ(f.grid.selectedBookmarks(), (QList<int64_t>{b1}));
    EXPECT_EQ(f.grid.bookmark(), b1);
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, Qt::ControlModifier, selectorAt(0));
    EXPECT_EQ(f.grid.selectedBookmarks(), (QList<int64_t>{b1, b0}));
    // The two clicks on the selectors each raised one change.
    EXPECT_EQ(changes, 2);
    f.click(2, NameCol);   // a click on a cell clears the selection
    EXPECT_TRUE(f.grid.selectedBookmarks().isEmpty());
    EXPECT_EQ(changes, 3);
    ASSERT_EQ(seenAfter.size(), 3u);
    EXPECT_EQ(seenAfter[0], (QList<int64_t>{b1}));
    EXPECT_EQ(seenAfter[1], (QList<int64_t>{b1, b0}));
    // Checked by its size rather than against an empty list, for the reason given in the loop
    // above.
    EXPECT_EQ(seenAfter[2].size(), 0);
}

TEST(DbGrid, RowAndColumnUnderAPositionAreMinusOneOffTheCells)
{
    GridFixture f("grid-hit", threeItems);
    // px is one pixel in the grid's units, used to step just outside or inside a row or column
    // edge.
    const double h = f.grid.rowHeight(), px = DbGrid::TwipsPerPixel;
    const double top = f.grid.rowTop(0);
    const double nameLeft = f.grid.columnLeft(NameCol);
    const double lastRight = f.grid.columnLeft(TaniCol) + f.grid.columnWidth(TaniCol);
    EXPECT_EQ(f.grid.rowTop(2), top + 2 * h);
    EXPECT_EQ(f.grid.visibleRows(), 4);   // three rows and the new-row line
    struct Case {
        double x, y;
        int row, col;
    } cases[] = {
        {nameLeft, top - px, -1, NameCol},              // the heading
        {nameLeft, top, 0, NameCol},                    // top edge of the first row
        {nameLeft - px, top + h - px, 0, CodeCol},      // last pixel of row 0, of column 0
        {nameLeft, top + 3 * h, 3, NameCol},            // the new-row line
        {nameLeft, top + 4 * h, -1, NameCol},           // below the rows
        {2 * px, top + h, 1, -1},                       // the row selectors
        {lastRight + px, top + h, 1, -1},               // past the last column
    };
    for (const Case &c : cases) {
        // A row takes its top edge and not its bottom one: top + h - px is still row 0, while top
        // - px is the heading.
        EXPECT_EQ(f.grid.rowContaining(c.y), c.row) << c.x << "," << c.y;
        EXPECT_EQ(f.grid.colContaining(c.x), c.col) << c.x << "," << c.y;
    }
    EXPECT_EQ(f.grid.rowBookmark(1), f.model.bookmark(1));
    EXPECT_FALSE(f.grid.rowBookmark(3));   // the new-row line has none
    f.grid.setRow(1);
    // getBookmark counts from the current row: with row 1 current, 1 gives row 2, -1 gives row 0,
    // and 5 lies past the rows and gives none.
    EXPECT_EQ(f.grid.getBookmark(1), f.model.bookmark(2));
    EXPECT_EQ(f.grid.getBookmark(-1), f.model.bookmark(0));
    EXPECT_FALSE(f.grid.getBookmark(5));
}

TEST(DbGrid, TheFrozenSplitKeepsItsColumnsWhileTheRightSplitScrolls)
{
    QList<Item> many;
    // Sixty items, so the rows can be scrolled to a top row of 30.
    for (int i = 0; i < 60; ++i)
        many.append({QStringLiteral("部材%1").arg(i + 1), i * 100, 0, "m"});
    GridFixture f("grid-split", many);
    f.grid.addSplit();
    ASSERT_EQ(f.grid.splitCount(), 2);
    for (int c = 0; c < f.grid.columnCount(); ++c) {
        // The frozen split shows only 名称; the right split shows 原価, 率区分1 and 単位, with コード in
        // neither.
        f.grid.setColumnVisible(0, c, c == NameCol);
        f.grid.setColumnVisible(1, c, c != NameCol && c != CodeCol);
    }
    // The frozen split is as wide as the name column plus the row selector strip, which is one row
    // height wide.
    f.grid.setSplitSize(0, f.grid.columnWidth(NameCol) + f.grid.rowHeight());
    f.grid.setScrollBars(0, DbGrid::ScrollBars::None);
    f.grid.setRowSelectors(1, false);
    f.grid.resize(330, 260);
    QApplication::processEvents();

    QTableView *frozen = f.grid.splitView(0), *right = f.grid.splitView(1);
    // Fifteen units per pixel; adding 0.5 before the cast rounds to the nearest pixel.
    EXPECT_EQ(frozen->width(), int((f.grid.columnWidth(NameCol) + f.grid.rowHeight()) / 15 + 0.5));
    f.grid.setLeftColumn(1, MarkCol);
    // Scrolls 30 rows down; the frozen split's scroll bar and first row follow, though it shows no
    // scroll bar of its own.
    f.grid.scrollCells(0, 30);
    QApplication::processEvents();
    EXPECT_EQ(f.grid.leftColumn(1), MarkCol);
    EXPECT_EQ(f.grid.leftColumn(0), NameCol);
    EXPECT_EQ(f.grid.topRow(), 30);
    EXPECT_EQ(frozen->verticalScrollBar()->value(), 30);
    EXPECT_EQ(frozen->rowAt(0), right->rowAt(0));
    grabForReview(&f.grid, "DbGridSplits");

    // The cursor walks from the frozen column into the right split.
    f.grid.setCurrentSplit(0);
    f.grid.setCol(NameCol);
    // Right from the frozen split's only column goes on into the right split's first shown column.
    f.key(Qt::Key_Right);
    EXPECT_EQ(f.grid.currentSplit(), 1);
    EXPECT_EQ(f.grid.col(), GenkaCol);

    f.grid.removeSplit(1);
    EXPECT_EQ(f.grid.splitCount(), 1);
    // The only split can't be removed; the grid refuses with an error.
    try {
        f.grid.removeSplit(0);
        ADD_FAILURE() << "the last split was removed";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number(), DbGridErr::Refused);
    }
}

TEST(DbGrid, NumbersShowThroughTheColumnsFormat)
{
    GridFixture f("grid-format", {{"a", -1500, 0, ""}, {"b", 0, 0, ""}, {"c", 1234567, 0, ""}});
    const QString expected[] = {"▲1,500", "", "1,234,567"};
    for (int row = 0; row < 3; ++row) {
        f.grid.setRow(row);
        EXPECT_EQ(f.grid.columnText(GenkaCol), expected[row]) << row;
    }
    f.grid.setRow(0);
    f.grid.setCol(GenkaCol);
    f.grid.setEditActive(true);
    // Entering edit mode selects the whole value: "-1500" is five characters.
    EXPECT_EQ(f.grid.text(), "-1500") << "the editor shows the value itself";
    EXPECT_EQ(f.grid.selLength(), 5);
}

TEST(DbGrid, ANumberWiderThanItsCellIsShownAsMarksFillingItAndATextKeepsItsCharacters)
{
    FontMap::installSubstitutions();
    const QFontMetrics metrics(QFont(QStringLiteral("ＭＳ ゴシック"), 9));
    auto width = [&](const char *text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
    const struct {
        const char *what, *formatted;
        bool numeric;
        int width;
        bool marks;   // shown as '#' marks, else as formatted
    } cases[] = {
        {"fits", "11,999,999,999,988", true, width("11,999,999,999,988"), false},
        {"one digit too wide", "11,999,999,999,988", true, width("1,999,999,999,988"), true},
        {"negative fits", "▲1,500", true, width("▲1,500"), false},
        // Cut at the edge the minus would go, and the amount read as a positive one.
        {"negative, its ▲ too wide", "▲1,500", true, width("1,500"), true},
        {"text column", "ＶＶＦケーブル 2.0-3C", false, width("ＶＶＦ"), false},
        {"digits in a text column", "11,999,999,999,988", false, width("1,999"), false},
    };
    for (const auto &c : cases) {
        // The formatted text, whether it is a number, the font's metrics and the cell's width in
        // pixels go in; the text to paint comes out.
        const QString shown = DbGridShownText(QString::fromUtf8(c.formatted), c.numeric, metrics, c.width);
        if (!c.marks) {
            EXPECT_EQ(shown.toStdString(), c.formatted) << c.what;
            continue;
        }
        EXPECT_FALSE(shown.isEmpty()) << c.what;
        EXPECT_EQ(shown.toStdString(), std::string(shown.size(), '#')) << c.what;
        // The marks fill the cell: one more would not fit.
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << c.what;
        // The marks are as many as fit: adding one more would pass the cell's width.
        EXPECT_GT(metrics.horizontalAdvance(shown + QLatin1Char('#')), c.width) << c.what;
    }
}

namespace {

// A paint device that keeps the texts painted on it.
class PaintedTexts : public QPaintDevice {
public:
    // The engine is a member built with this device, and paintEngine hands it out for every
    // painter.
    explicit PaintedTexts(QSize size) : m_size(size), m_engine(this) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QStringList texts;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // With a ratio of 1 the scaled ratio is the scale factor itself.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        // A fixed 96 dots per inch, both logical and physical, so texts are laid out the same on
        // any screen.
        case PdmPhysicalDpiY: return 96;
        default: return QPaintDevice::metric(m);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PaintedTexts *owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        // Only text is recorded; pixmaps, polygons and paths are dropped.
        void drawTextItem(const QPointF &, const QTextItem &item) override { m_owner->texts << item.text(); }
        Type type() const override { return User; }

    private:
        PaintedTexts *m_owner;
    };
    QSize m_size;
    // Mutable because paintEngine is a const method that hands out a non-const engine.
    mutable Engine m_engine;
};

} // namespace

TEST(DbGrid, AnAmountWiderThanItsCellIsPaintedAsMarksWhileItsValueEditorAndTextStay)
{
    // 11999999999988 yen is stored raw as 119999999999880000, which still fits in an int64_t.
    GridFixture f("grid-too-wide", {{"ケーブル", 11999999999988, 0, "m"}, {"配管", -1500, 0, "本"}});
    f.grid.setRow(0);
    f.grid.setCol(GenkaCol);
    grabForReview(&f.grid, "DbGridTooWide");
    PaintedTexts painted(f.viewport()->size());
    f.viewport()->render(&painted);
    EXPECT_TRUE(painted.texts.contains("▲1,500")) << painted.texts.join(" | ").toStdString();
    EXPECT_TRUE(painted.texts.contains("ケーブル")) << painted.texts.join(" | ").toStdString();
    bool marks = false;
    for (const QString &text : painted.texts) {
        // No painted piece carries part of the amount's digits: it is painted as marks, not cut
        // short.
        EXPECT_FALSE(text.contains("999")) << text.toStdString() << ": a part of the amount's digits";
        marks = marks || (text.size() > 3 && text == QString(text.size(), QLatin1Char('#')));
    }
    EXPECT_TRUE(marks) << painted.texts.join(" | ").toStdString();

    EXPECT_EQ(f.grid.columnText(GenkaCol), "11,999,999,999,988");
    f.grid.setEditActive(true);
    EXPECT_EQ(f.grid.text(), "11999999999988") << "the editor shows the value itself";
    // Escape leaves the editor without storing, so the amount stays as it was.
    f.key(Qt::Key_Escape);
    EXPECT_EQ(f.stored(1, "Genka"), FieldValue(Currency::fromRaw(int64_t(11999999999988) * 10000)));
}

TEST(DbGrid, APictureCellTurnsOverWhenItsCurrentCellIsClicked)
{
    GridFixture f("grid-picture", threeItems);
    int edits = 0;
    QObject::connect(&f.grid, &DbGrid::beforeColEdit, [&](int, int key, bool &) {
        EXPECT_EQ(key, 0);
        ++edits;
    });
    // From row 0's stored 0: the first click only moves the cursor, the second turns the value to
    // -1, the third back to 0.
    const int expected[] = {0, -1, 0};   // the first click only makes the cell current
    for (int clickNo = 0; clickNo < 3; ++clickNo) {
        f.click(0, MarkCol);
        EXPECT_EQ(f.stored(1, "Mark"), FieldValue(expected[clickNo])) << clickNo;
    }
    // Only the two clicks on the current cell start an edit, each with key 0, and no editor stays
    // open afterwards.
    EXPECT_EQ(edits, 2);
    EXPECT_FALSE(f.grid.editActive());
}

TEST(DbGrid, TheCellButtonRaisesButtonClickOnItsRow)
{
    GridFixture f("grid-button", threeItems);
    QList<int> clicks;
    QObject::connect(&f.grid, &DbGrid::buttonClick, [&](int col) { clicks << col; });
    QTableView *view = f.grid.splitView(0);
    const QRect cell = view->visualRect(view->model()->index(2, TaniCol));
    // Four pixels in from the cell's right edge falls on the button, which raises the event and
    // also makes its cell current.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    EXPECT_EQ(clicks, QList<int>{TaniCol});
    EXPECT_EQ(f.grid.row(), 2);
    EXPECT_EQ(f.grid.col(), TaniCol);
    f.click(2, TaniCol);   // the cell itself, not its button
    EXPECT_EQ(clicks, QList<int>{TaniCol});
}

TEST(DbGrid, OwnersSeeKeysMiceAndCursorMovesAndMayTakeKeysAway)
{
    GridFixture f("grid-events", threeItems);
    QStringList seen;
    QObject::connect(&f.grid, &DbGrid::keyDown, [&](int &code, int shift) {
        seen << QStringLiteral("down %1 %2").arg(code).arg(shift);
        if (code == DbGrid::KeyDelete)
            code = 0;   // the owner handles Delete itself
    });
    QObject::connect(&f.grid, &DbGrid::rowColChange, [&](GridBookmark lastRow, int lastCol) {
        seen << QStringLiteral("move from %1 %2").arg(lastRow ? f.model.rowOfBookmark(*lastRow) : -1).arg(lastCol);
    });
    QObject::connect(&f.grid, &DbGrid::mouseDown, [&](int button, int shift, double x, double y) {
        seen << QStringLiteral("mouse %1 %2 row %3 col %4").arg(button).arg(shift).arg(f.grid.rowContaining(y)).arg(f.grid.colContaining(x));
    });
    QObject::connect(&f.grid, &DbGrid::clicked, [&] { seen << "click"; });

    f.grid.setCol(NameCol);
    seen.clear();
    f.key(Qt::Key_Down, Qt::AltModifier);
    f.key(Qt::Key_Delete);
    // The right button with Shift arrives as button 2, shift 1; the plain left click as button 1,
    // shift 0, then the click, then the move from row 0 of 名称, where setCol left the cursor.
    QTest::mouseClick(f.viewport(), Qt::RightButton, Qt::ShiftModifier, f.cellCentre(2, GenkaCol));
    f.click(2, GenkaCol);
    // Alt with a key is left to the owner; the right button does not move the cursor.
    EXPECT_EQ(seen.join(" | "), "down 18 4 | down 40 4 | down 46 0 | mouse 2 1 row 2 col 2 | "
                                "mouse 1 0 row 2 col 2 | click | move from 0 1");
}

TEST(DbGrid, RowStylesAndTheBackColourPaintTheRows)
{
    GridFixture f("grid-style", threeItems);
    QObject::connect(&f.grid, &DbGrid::fetchRowStyle, [&](int, int64_t bookmark, DbGridRowStyle &style) {
        if (bookmark == f.model.bookmark(1))
            style.backColor = 0xFFFFBF;   // blue 255, green 255, red 191
    });
    f.grid.setBackColor(0xE0E0E0);
    // With no marquee the current row 0 shows the plain back colour at the sampled point.
    f.grid.setMarqueeStyle(DbGridMarquee::NoMarquee);
    EXPECT_EQ(f.grid.backColor(), 0xE0E0E0u);
    const QImage image = f.grid.grab().toImage();
    auto colourAt = [&](int row) {
        QTableView *view = f.grid.splitView(0);
        const QRect cell = view->visualRect(view->model()->index(row, NameCol));
        const QPoint p = f.viewport()->mapTo(&f.grid, QPoint(cell.right() - 4, cell.top() + 3));
        // The cell's point is mapped into the grid's coordinates and scaled by the image's pixel
        // ratio, since grab renders in device pixels.
        return image.pixelColor(p * image.devicePixelRatio());
    };
    EXPECT_EQ(colourAt(0), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(colourAt(1), QColor(191, 255, 255));
    // The grid's colours are in the order blue, green, red, so the row style's value turns back
    // into red 191.
    EXPECT_EQ(VbColor::fromQColor(QColor(191, 255, 255)), 0xFFFFBFu);
}

TEST(DbGrid, ALongListOpensAndScrollsToItsEndReadingOnlyTheRowsShown)
{
    QList<Item> rows;
    rows.reserve(10000);
    for (int i = 0; i < 10000; ++i)
        rows.append({QStringLiteral("部材%1").arg(i + 1), i, 0, "m"});
    GridFixture f("grid-long", rows);
    f.grid.repaint();
    const int64_t opened = f.model.rowsFetched();
    EXPECT_GT(opened, 0);
    // Opening reads only a screenful of rows, not the 10000.
    EXPECT_LT(opened, 200);

    // Ctrl+End goes past the last record to the new-row line, still reading fewer than 200 more
    // rows.
    f.key(Qt::Key_End, Qt::ControlModifier);
    f.grid.repaint();
    EXPECT_EQ(f.grid.addNewMode(), 1);
    EXPECT_GT(f.grid.topRow(), 9980);
    EXPECT_LT(f.model.rowsFetched() - opened, 200);
    f.key(Qt::Key_Up);
    // One row up from the new-row line is the last item, 部材10000.
    EXPECT_EQ(f.grid.columnValue(NameCol), FieldValue("部材10000"));
}

TEST(DbGrid, PagingAGridOfTwoSplitsToItsEndReadsEachRowOnce)
{
    constexpr int Rows = 300;
    QList<Item> rows;
    for (int i = 0; i < Rows; ++i)
        rows.append({QStringLiteral("部材%1").arg(i + 1), i, 0, "m"});
    GridFixture f("grid-paging", rows);
    f.grid.addSplit();
    f.grid.repaint();
    const int64_t shownFirst = f.model.rowsFetched();
    // The first paint reads no more rows than the grid shows, though it has two splits.
    EXPECT_LE(shownFirst, f.grid.visibleRows());

    // Both splits paint the same rows: each row comes from the database once, however often
    // it is painted.
    for (int page = 0; f.grid.addNewMode() == 0 && page < Rows; ++page) {
        f.key(Qt::Key_PageDown);
        f.grid.repaint();
    }
    EXPECT_EQ(f.grid.addNewMode(), 1);
    // Paging to the end reads no more rows than the set holds, so no row is read twice.
    EXPECT_LE(f.model.rowsFetched(), Rows);

    // A row the program changes through its own handle on the set is read again.
    f.key(Qt::Key_Up);
    const GridBookmark last = f.grid.bookmark();
    ASSERT_TRUE(last);
    // The program's handle on the same set the grid shows, not a copy.
    Recordset set = f.model.recordset();
    set.setBookmark(*last);
    set.Edit();
    set.setField("Name", QStringLiteral("最後の部材"));
    set.Update();
    EXPECT_EQ(f.grid.cellValue(*last, NameCol), FieldValue(QStringLiteral("最後の部材")));
}

TEST(DbGrid, LooksRightWithJapaneseCaptionsAndFormattedNumbers)
{
    GridFixture f("grid-look", {{"ＶＶＦケーブル 2.0-3C", 12800, -1, "m"},
                                {"ＰＦ管 22", -1500, 0, "本"},
                                {"埋込スイッチ", 0, 0, "個"}});
    f.grid.addSelected(f.model.bookmark(2));
    f.grid.setRow(1);
    f.grid.setCol(GenkaCol);
    QApplication::processEvents();
    grabForReview(&f.grid, "DbGrid");
    EXPECT_EQ(f.grid.columnText(GenkaCol), "▲1,500");
}

TEST(DbGrid, TheCurrentRowAndTheRecordsetsCurrentRecordFollowEachOther)
{
    const QList<Item> items{{"a", 1, 0, "m"}, {"b", 2, 0, "m"}, {"c", 3, 0, "m"}, {"d", 4, 0, "m"}, {"e", 5, 0, "m"}};
    GridFixture f("grid-cursor", items);
    // Moving this handle moves the set the grid shows, and the grid's moves show in it.
    Recordset set = f.model.recordset();   // the program's handle: it shares the set's cursor
    auto nameOfSet = [&] { return set.field("Name").toString(); };

    // The grid moves the record set: by the program, by keys and by clicks.
    f.grid.setRow(2);
    EXPECT_EQ(nameOfSet(), "c");
    f.key(Qt::Key_Down);
    EXPECT_EQ(nameOfSet(), "d");
    f.click(1, NameCol);
    EXPECT_EQ(nameOfSet(), "b");

    // The program moves the record set: the grid's current row follows.
    set.MoveLast();
    EXPECT_EQ(f.grid.bookmark(), set.Bookmark());
    EXPECT_EQ(f.grid.columnValue(NameCol), FieldValue("e"));
    EXPECT_EQ(f.grid.row(), 4);
    set.MoveFirst();
    // Down moves on from the first record, where MoveFirst left the set, not from the grid's last
    // row.
    f.key(Qt::Key_Down);   // a key moves on from where the record set stands
    EXPECT_EQ(nameOfSet(), "b");
    EXPECT_EQ(f.grid.columnValue(NameCol), FieldValue("b"));

    // A record being edited by the program is not taken away from it.
    set.Edit();
    // While the set is in edit mode the grid's move doesn't move it: the record stays b and stays
    // in Edit.
    f.grid.setRow(3);
    EXPECT_EQ(set.editMode(), Recordset::EditMode::Edit);
    EXPECT_EQ(nameOfSet(), "b");
    // Leaves the set out of edit mode before the fixture is destroyed.
    set.CancelUpdate();
}

TEST(DbGrid, RowsAddedOrChangedThroughACloneShowAtTheNextRepaintWithoutMovingTheCursor)
{
    GridFixture f("grid-clone", threeItems);
    f.grid.setRow(1);
    const GridBookmark current = f.grid.bookmark();
    // The clone changes the first row and adds a fourth while the grid stands on row 1.
    Recordset clone = f.model.recordset().Clone();
    clone.MoveFirst();
    clone.Edit();
    clone.setField("Name", "ケーブル太");
    clone.Update();
    clone.AddNew();
    clone.setField("Code", 4);
    clone.setField("Name", "ボックス");
    clone.Update();
    EXPECT_EQ(f.grid.rowCount(), 3) << "nothing shows before the grid repaints";

    // Grabbing paints the grid, which reads the changed rows; the cursor keeps its bookmark and
    // row, and the grid's set still stands on 配管.
    f.grid.grab();
    EXPECT_EQ(f.grid.rowCount(), 4);
    EXPECT_EQ(f.grid.bookmark(), current);
    EXPECT_EQ(f.grid.row(), 1);
    EXPECT_EQ(f.model.recordset().field("Name"), FieldValue("配管"));
    EXPECT_EQ(f.grid.cellValue(*f.grid.rowBookmark(0), NameCol), FieldValue("ケーブル太"));
    EXPECT_EQ(f.grid.cellValue(*f.grid.rowBookmark(3), NameCol), FieldValue("ボックス"));
}

TEST(DbGrid, HeadingsTakeTheirOwnFontSizeAndTheRowSelectorStripIsOneRowWide)
{
    GridFixture f("grid-heading", threeItems);
    // Until a heading size is set, the headings take the grid's font size.
    EXPECT_EQ(f.grid.headingFontSize(), 9);   // the grid's own font
    f.grid.setHeadingFontSize(12);
    f.grid.setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 10));
    // Once set, the heading size stays when the grid's font changes.
    EXPECT_EQ(f.grid.headingFontSize(), 12);
    EXPECT_EQ(f.grid.splitView(0)->horizontalHeader()->font().pointSizeF(), 12);
    EXPECT_EQ(f.grid.splitView(0)->font().pointSizeF(), 10);

    EXPECT_EQ(f.grid.recordSelectorWidth(), f.grid.rowHeight());
    // The strip is one row height wide, and its width in pixels times the units per pixel gives
    // the same value.
    EXPECT_EQ(f.grid.recordSelectorWidth(), f.grid.splitView(0)->verticalHeader()->width() * DbGrid::TwipsPerPixel);
}

// Google Test finds this overload when it prints a QRect in a failed comparison, as the
// editor-place checks do.
static void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

QList<Item> numberedItems(int count)
{
    QList<Item> items;
    for (int i = 0; i < count; ++i)
        items.append({QStringLiteral("部材%1").arg(i + 1), i * 100, 0, "m"});
    return items;
}

// The frozen pane shows 名称, the scrolling pane the columns after it.
void splitAfterName(DbGrid &grid)
{
    grid.addSplit();
    for (int c = 0; c < grid.columnCount(); ++c) {
        grid.setColumnVisible(0, c, c == NameCol);
        grid.setColumnVisible(1, c, c != NameCol && c != CodeCol);
    }
    // The frozen pane is as wide as 名称 plus the row selector strip; only the right pane keeps its
    // scroll bars and row selectors.
    grid.setSplitSize(0, grid.columnWidth(NameCol) + grid.rowHeight());
    grid.setScrollBars(0, DbGrid::ScrollBars::None);
    grid.setRowSelectors(1, false);
}

// Where the cell editor belongs, in the grid's coordinates: the cell inside its one-pixel
// frame, less the drop button of a button column.
QRect editorPlace(DbGrid &grid, int split, int row, int column)
{
    QTableView *view = grid.splitView(split);
    // The editor keeps one pixel inside each edge of the cell.
    QRect cell = view->visualRect(view->model()->index(row, column)).adjusted(1, 1, -1, -1);
    // A button column keeps its button free: a cell 20 pixels high loses 16 pixels on the right,
    // one 12 pixels high loses 12.
    if (grid.column(column).button())
        cell.setRight(cell.right() - std::min(16, cell.height()));
    // Mapped from the split's viewport into the grid, so both sides of a comparison are in the
    // grid's coordinates.
    return {view->viewport()->mapTo(&grid, cell.topLeft()), cell.size()};
}

QRect editorShown(DbGrid &grid)
{
    QLineEdit *editor = grid.editor();
    // The editor's own top-left corner and size, mapped into the grid's coordinates the same way.
    return {editor->mapTo(&grid, QPoint(0, 0)), editor->size()};
}

} // namespace

TEST(DbGrid, TheCellEditorLiesOverTheCellItEditsFromTheFirstKeyAndFollowsIt)
{
    struct Case {
        bool split;
        int pane, column;
    } cases[] = {
        {false, 0, NameCol},
        {true, 0, NameCol},
        {true, 1, GenkaCol},
        {true, 1, TaniCol},   // a button column: the editor leaves the button free
    };
    for (const Case &c : cases) {
        GridFixture f("grid-editor-place", numberedItems(60));
        if (c.split)
            splitAfterName(f.grid);
        f.grid.resize(c.split ? 330 : 640, 260);
        // With the top row at 20, a click on row 25 makes the grid's row 5, since the row counts
        // from the top row shown.
        f.grid.setTopRow(20);
        QApplication::processEvents();
        const QString where = QStringLiteral("split %1 pane %2 column %3").arg(c.split).arg(c.pane).arg(c.column);

        // A click on a lower row, then the first key opens the editor there.
        f.click(25, c.column, c.pane);
        ASSERT_EQ(f.grid.row(), 5) << where.toStdString();
        f.type("7");
        ASSERT_TRUE(f.grid.editActive()) << where.toStdString();
        // The editor lies in the viewport of the pane that holds its cell.
        EXPECT_EQ(f.grid.editor()->parentWidget(), f.viewport(c.pane)) << where.toStdString();
        EXPECT_EQ(editorShown(f.grid), editorPlace(f.grid, c.pane, 25, c.column)) << where.toStdString();
        if (c.split && c.column == GenkaCol)
            grabForReview(&f.grid, "DbGridEditorOverItsCell");

        // While it edits, the editor stays over its cell whatever moves the cell.
        const std::pair<const char *, std::function<void()>> moves[] = {
            {"scrolled", [&] { f.grid.splitView(f.grid.splitCount() - 1)->verticalScrollBar()->setValue(22); }},
            {"resized", [&] { f.grid.resize(f.grid.width() + 40, f.grid.height() + 30); }},
            {"frozen pane widened", [&] { if (c.split) f.grid.setSplitSize(0, f.grid.splitSize(0) + 300); }},
            {"a column before it shown or hidden",
             [&] { f.grid.setColumnVisible(c.pane, CodeCol, !f.grid.columnVisible(c.pane, CodeCol)); }},
            {"rows read again", [&] { f.grid.refresh(); f.grid.repaint(); }},
        };
        for (const auto &[what, move] : moves) {
            move();
            QApplication::processEvents();
            ASSERT_TRUE(f.grid.editActive()) << where.toStdString() << " " << what;
            EXPECT_EQ(editorShown(f.grid), editorPlace(f.grid, c.pane, 25, c.column)) << where.toStdString() << " " << what;
        }
        // The typed text survives all of the moves.
        EXPECT_EQ(f.grid.text(), "7");
    }
}

TEST(DbGrid, SelectedRowsReadInTheSystemsHighlightPairOrInTheirOwnTextOnTheGridsColour)
{
    const QPalette palette = QGuiApplication::palette();
    const QColor orange(255, 224, 192);
    struct Case {
        uint32_t selectedBack;
        int marquee;
        int column;
        QColor back, text;   // the cell's background and the text it is painted in
    } cases[] = {
        {VbColor::Highlight, DbGridMarquee::NoMarquee, NameCol, palette.color(QPalette::Highlight),
         palette.color(QPalette::HighlightedText)},
        {VbColor::fromRgb(255, 224, 192), DbGridMarquee::NoMarquee, NameCol, orange, Qt::black},
        // The current cell of a selected row looks like an open editor, its text as the row's.
        {VbColor::Highlight, DbGridMarquee::FloatingEditor, GenkaCol, Qt::white, Qt::black},
        {VbColor::fromRgb(255, 224, 192), DbGridMarquee::FloatingEditor, GenkaCol, Qt::white, Qt::black},
    };
    for (const Case &c : cases) {
        GridFixture f("grid-selected-look", threeItems);
        f.grid.setForeColor(VbColor::fromRgb(0, 0, 0));
        f.grid.setBackColor(VbColor::fromRgb(255, 255, 255));
        f.grid.setRow(1);
        f.grid.setCol(GenkaCol);
        // The current cell and the selected row are the same, so the floating-editor cases paint
        // the current cell.
        f.grid.addSelected(f.model.bookmark(1));
        f.grid.setSelectedBackColor(c.selectedBack);
        f.grid.setMarqueeStyle(c.marquee);
        const QImage image = f.viewport()->grab().toImage();
        const double ratio = image.devicePixelRatio();
        QTableView *view = f.grid.splitView(0);
        const QRect cell = view->visualRect(view->model()->index(1, c.column));
        // The cell scaled into the image's device pixels, where the contrast is measured.
        const QRect inImage(cell.topLeft() * ratio, cell.size() * ratio);
        const QString what = QStringLiteral("colour %1 marquee %2").arg(c.selectedBack, 0, 16).arg(c.marquee);
        // A pixel right of the left-aligned name, and left of the right-aligned 原価.
        const QPoint plain = c.column == NameCol ? QPoint(cell.right() - 4, cell.top() + 4) : QPoint(cell.left() + 6, cell.top() + 4);
        EXPECT_EQ(image.pixelColor(plain * ratio), c.back) << what.toStdString();
        // The text's strokes reach (nearly: they are smoothed) the contrast of its colour.
        const double contrast = textContrast(image, inImage.adjusted(3, 3, -3, -3), c.back);
        // Up to 15 percent below the full contrast of the two colours is allowed for smoothed
        // strokes, and a hundredth above.
        EXPECT_GE(contrast, 0.85 * contrastRatio(c.back, c.text)) << what.toStdString();
        EXPECT_LE(contrast, contrastRatio(c.back, c.text) + 0.01) << what.toStdString();
    }
}

TEST(DbGrid, TheSameLeadingBlanksIndentANameAlikeWhateverItsFirstCharacter)
{
    // Names as an estimate shows them, of each script, once as they are and once indented by
    // three blanks.
    const QStringList names{QStringLiteral("スイッチ"), QStringLiteral("コンセント"), QStringLiteral("金属管"),
                            QStringLiteral("VVFケーブル"), QStringLiteral("ｱｳﾄﾚｯﾄ")};
    const QString blanks(3, QLatin1Char(' '));
    QList<Item> rows;
    for (const QString &name : names)
        rows << Item{name, 0, 0, ""} << Item{blanks + name, 0, 0, ""};
    GridFixture f("grid-indent", rows);
    f.grid.setMarqueeStyle(DbGridMarquee::NoMarquee);
    f.grid.resize(640, 400);
    // The estimate grid draws in the program's own font, the material grids in ＭＳ ゴシック.
    for (const QFont &font : {QApplication::font(), QFont(QStringLiteral("ＭＳ ゴシック"), 9)}) {
        SCOPED_TRACE(QFontInfo(font).family().toStdString());
        f.grid.setFont(font);
        // Converted to 32-bit RGB so qGray can read every pixel the same way.
        const QImage image = f.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        grabForReview(f.viewport(), QStringLiteral("grid-indent-") + QFontInfo(font).family());
        const double ratio = image.devicePixelRatio();
        QTableView *view = f.grid.splitView(0);
        // Where the first stroke of a row's name lies in its cell, in pixels.
        auto nameStart = [&](int row) {
            const QRect cell = view->visualRect(view->model()->index(row, NameCol));
            // Scans left to right, column by column, and returns the first pixel darker than
            // middle grey in logical pixels; the top pixel row and the bottom two are left out of
            // the scan.
            for (int x = 0; x < cell.width() * ratio; ++x)
                for (int y = 1; y < (cell.height() - 2) * ratio; ++y)
                    if (qGray(image.pixel(int(cell.left() * ratio) + x, int(cell.top() * ratio) + y)) < 128)
                        return x / ratio;
            return -1.0;
        };
        // The indent expected is the width three blanks take in that font, within one pixel.
        const double indent = QFontMetricsF(font).horizontalAdvance(blanks);
        for (int i = 0; i < names.size(); ++i)
            EXPECT_NEAR(nameStart(2 * i + 1) - nameStart(2 * i), indent, 1.0) << names[i].toStdString();
    }
}

namespace {

// The user drags the heading of a column of a split onto the near half of another heading: the
// column takes that column's place.
void dragHeading(DbGrid &grid, int split, int column, int ontoColumn)
{
    QHeaderView *header = grid.splitView(split)->horizontalHeader();
    auto at = [&](int c, int quarters) {
        return QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) * quarters / 4, header->height() / 2);
    };
    // When the target lies to the right of the column, the drop point is three quarters across the
    // target heading, else one quarter across.
    const bool right = header->visualIndex(ontoColumn) > header->visualIndex(column);
    const QPoint from = at(column, 2), to = at(ontoColumn, right ? 3 : 1);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    // The drag is begun with a small step toward the target before the move onto it.
    QTest::mouseMove(header->viewport(), from + QPoint(to.x() > from.x() ? 8 : -8, 0));
    QTest::mouseMove(header->viewport(), to);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
    QApplication::processEvents();
}

// The columns in the order a split's headings show them.
QList<int> shownOrder(DbGrid &grid, int split)
{
    QHeaderView *header = grid.splitView(split)->horizontalHeader();
    QList<int> order;
    // logicalIndex maps each shown position back to the grid's column index.
    for (int v = 0; v < header->count(); ++v)
        order << header->logicalIndex(v);
    return order;
}

} // namespace

TEST(DbGrid, AllowedColumnMovesFollowTheOwnersAnswerAndTheMovedColumnKeepsItsField)
{
    GridFixture f("grid-colmove", threeItems);
    splitAfterName(f.grid);
    for (int s = 0; s < 2; ++s)
        f.grid.setColumnVisible(s, CodeCol, true);   // both panes begin with コード
    f.grid.resize(640, 260);
    QApplication::processEvents();
    const QList<int> unmoved{CodeCol, NameCol, GenkaCol, MarkCol, TaniCol};
    QStringList asked;
    QObject::connect(&f.grid, &DbGrid::colMove, [&](int column, int position, bool &cancel) {
        asked << QStringLiteral("%1 from %2 to %3").arg(column).arg(f.grid.columnPosition(column)).arg(position);
        // The owner refuses any move to the first position.
        cancel = position == 0;
    });

    // Off until the owner allows it.
    EXPECT_FALSE(f.grid.allowColMove());
    // With moves not yet allowed the drag changes nothing and the owner is never asked.
    dragHeading(f.grid, 1, TaniCol, GenkaCol);
    EXPECT_EQ(shownOrder(f.grid, 1), unmoved);
    EXPECT_TRUE(asked.isEmpty());

    f.grid.setAllowColMove(true);
    struct Step {
        int split, column, onto;
        QList<int> order;   // of both splits afterwards
    } steps[] = {
        {1, TaniCol, GenkaCol, {CodeCol, NameCol, TaniCol, GenkaCol, MarkCol}},
        {1, GenkaCol, CodeCol, {CodeCol, NameCol, TaniCol, GenkaCol, MarkCol}},   // refused: position 0
        {0, NameCol, CodeCol, {CodeCol, NameCol, TaniCol, GenkaCol, MarkCol}},    // refused: position 0
        {1, CodeCol, MarkCol, {NameCol, TaniCol, GenkaCol, MarkCol, CodeCol}},
    };
    for (const Step &s : steps) {
        dragHeading(f.grid, s.split, s.column, s.onto);
        for (int split = 0; split < 2; ++split)
            EXPECT_EQ(shownOrder(f.grid, split), s.order) << s.column << " split " << split;
        for (int p = 0; p < f.grid.columnCount(); ++p) {
            // columnAtPosition and columnPosition are inverses of each other for every column.
            EXPECT_EQ(f.grid.columnAtPosition(p), s.order[p]);
            EXPECT_EQ(f.grid.columnPosition(s.order[p]), p);
        }
    }
    // The owner is asked with each column's place before the move: 単位 from 4 to 2, 原価 from 3 to 0,
    // and so on.
    EXPECT_EQ(asked, (QStringList{"4 from 4 to 2", "2 from 3 to 0", "1 from 1 to 0", "0 from 0 to 4"}));

    // The cursor walks the columns as they are shown, and a moved column stores its own field.
    f.grid.setCurrentSplit(1);
    f.grid.setRow(1);
    f.grid.setCol(TaniCol);
    // In the shown order 原価 comes right after 単位, so Right moves there.
    f.key(Qt::Key_Right);
    EXPECT_EQ(f.grid.col(), GenkaCol);
    f.key(Qt::Key_Left);
    f.type("kg");
    // The editor lies over 単位 where it now shows, not where it was first added.
    EXPECT_EQ(editorShown(f.grid), editorPlace(f.grid, 1, 1, TaniCol));
    f.key(Qt::Key_Return);
    // The moved column still stores its own field: the second row's Tani.
    EXPECT_EQ(f.stored(2, "Tani"), FieldValue("kg"));
    EXPECT_EQ(f.grid.col(), GenkaCol);
    grabForReview(&f.grid, "DbGridColumnMoved");
}
