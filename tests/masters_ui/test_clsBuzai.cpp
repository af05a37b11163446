// The material grid engine on a real grid over a small master of the test's own folder.
#include "masters/window/clsBuzai.h"

#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/RecordsetModel.h"
#include "platform/UiSupport.h"

#include "BuzaiTestHost.h"
#include "masters/DamagedMasterTesting.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>

namespace {

using TestHost = BuzaiTestHost;

// Ten 大科目 (stored out of Code order); the first holds five 中科目, the second three 部材.
class EngineTest : public ::testing::Test {
protected:
    // Each test gets a fresh master in a temporary folder named after the test. The ten 大科目 are
    // added from Code 10 down to 1, so any list shown in Code order must have been sorted rather
    // than read in insertion order. `dai` keeps each 大科目's AutoNo by its Code. The children hang
    // under Codes 1 and 2 only, so Code 3 onward have none. The master is closed at the end so
    // that binding has to open it itself.
    void SetUp() override
    {
        // By default any message box fails the test and is answered Abort. Tests that expect boxes
        // install their own hook before binding.
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Abort;
        });
        // A folder per test keeps the master and settings files of one test from being seen by
        // another.
        StandPath = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        SetJisyaDefault();
        SetKankyoDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        MakeBuzaiDB(Kankyo.BuzaiPath);
        // Descending on purpose: the first row stored is D10, so the Code-order expectations below
        // prove sorting.
        for (int code = 10; code >= 1; --code)
            dai[code] = addRow(code, 0, BuzaiKubun::Dai, QStringLiteral("D%1").arg(code, 2, 10, QLatin1Char('0')));
        for (int code = 1; code <= 5; ++code)
            addRow(code, dai[1], BuzaiKubun::Tyuu, QStringLiteral("T%1").arg(code));
        for (int code = 1; code <= 3; ++code)
            addRow(code, dai[2], BuzaiKubun::Buzai, QStringLiteral("M%1").arg(code));
        // Closed so that `masterOpen()` after binding shows the engine opening the file on its
        // own.
        BuzaiDB.Close();
    }
    void TearDown() override
    {
        // The engine goes before the grid it was bound to. Both hooks are cleared so the next test
        // starts with neither.
        engine.reset();
        grid.reset();
        BuzaiDB.Close();
        setMsgBoxHook({});
        setBeepHook({});
    }

    // Returns the new row's AutoNo, which the callers keep and pass back as the parent key (OyaNo)
    // of the rows below it.
    static double addRow(int code, double parent, int16_t kind, const QString &name)
    {
        return addBuzaiRow(code, parent, kind, name);
    }

    // The grid is shown and made the active window before binding, because the focus and mouse
    // tests need a live, focused window. The third argument is -1 for the pane and 0 for the
    // window. A failed ASSERT here only leaves this helper, so the calling test goes on after the
    // reported failure.
    void bind(BuzaiHostKind kind, QSize size = {700, 400})
    {
        host = std::make_unique<TestHost>(kind);
        grid = std::make_unique<DbGrid>();
        grid->resize(size);
        grid->show();
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        engine = std::make_unique<clsBuzai>();
        engine->SettdbBuzai(grid.get(), host.get(), kind == BuzaiHostKind::Pane ? -1 : 0);
        // `SetCol` builds the grid's columns; `columnCount()` and `FirstCol` are only meaningful
        // after it.
        engine->SetCol();   // as both hosts do after binding
        ASSERT_TRUE(engine->masterOpen());
    }

    // Binds a window's engine to the master at `path` without showing the grid; the texts of the message boxes shown from then on (each answered OK) go
    // to `boxTexts`.
    void bindRefusable(const QString &path)
    {
        // Cleared first so each case of a looping test counts only its own boxes.
        boxTexts.clear();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxTexts << call.prompt;
            return Vb::OK;
        });
        // Unlike `bind`, the grid is never shown and `SetCol` is not called. The path is passed
        // explicitly as the fourth argument, so the file bound can differ from `Kankyo.BuzaiPath`.
        host = std::make_unique<TestHost>(BuzaiHostKind::Window);
        grid = std::make_unique<DbGrid>();
        engine = std::make_unique<clsBuzai>();
        engine->SettdbBuzai(grid.get(), host.get(), 0, path);
    }
    QStringList boxTexts;

    // Reads the Name of every row in the data source's own order, which is the order the grid
    // lists them.
    QStringList listedNames() const
    {
        QStringList names;
        const GridDataModel *source = grid->dataSource();
        for (int row = 0; row < source->rowCount(); ++row)
            names << source->value(row, source->fieldIndex(u"Name")).toString();
        return names;
    }

    // Types into the current cell of the grid and presses Enter, as a user does.
    void typeIntoCell(int gridColumn, const QString &text)
    {
        // The last split is the scrolling one holding the editable columns.
        grid->setCurrentSplit(grid->splitCount() - 1);
        grid->setCol(gridColumn);
        QWidget *view = grid->splitView(grid->currentSplit());
        view->setFocus();
        // Evaluated again for each key, because the first keystroke may open the cell editor and
        // the rest must then go to it instead of the view.
        const auto target = [&]() -> QWidget * { return grid->editActive() ? grid->editor() : view; };
        for (QChar c : text)
            QTest::keyClicks(target(), QString(c));
        // Enter commits the edit, which is when the engine stores the value.
        QTest::keyClick(target(), Qt::Key_Return);
    }

    // Reads straight from the database by AutoNo, so the checks see what was written rather than
    // what the grid shows.
    static FieldValue stored(double autoNo, const QString &field)
    {
        return BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE AutoNo = ?"), {autoNo}).field(field);
    }

    // Grid coordinates are in grid units. The middle of a row is its top plus half the row height.
    double yOfRow(int visibleRow) const { return grid->rowTop(visibleRow) + grid->rowHeight() / 2; }
    // The row selectors of the first split, and a point over them at the middle of a visible row.
    QWidget *selectors() const { return grid->splitView(0)->verticalHeader()->viewport(); }
    // Five pixels in from the grid's left edge, converted from grid units to pixels by
    // `TwipsPerPixel` and then mapped into the row-selector viewport.
    QPoint overSelector(int visibleRow) const
    {
        return selectors()->mapFrom(grid.get(), QPoint(5, int(yOfRow(visibleRow) / DbGrid::TwipsPerPixel)));
    }

    // AutoNo of each 大科目 by its Code, as returned by `addRow`.
    std::map<int, double> dai;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<DbGrid> grid;
    std::unique_ptr<clsBuzai> engine;
};

TEST_F(EngineTest, OpeningListsTheDaiRowsInCodeOrderUnderTheCaption)
{
    bind(BuzaiHostKind::Window);
    EXPECT_EQ(host->caption, QStringLiteral("部材マスタ　-") + Kankyo.BuzaiPath);
    EXPECT_EQ(engine->NowKubun(), 1);
    EXPECT_EQ(engine->NowOyaNo(), 0.0);
    // D01..D10 in Code order, although they were stored from D10 down.
    EXPECT_EQ(listedNames(), (QStringList{"D01", "D02", "D03", "D04", "D05", "D06", "D07", "D08", "D09", "D10"}));
    EXPECT_EQ(grid->columnCount(), 41);
    // The current column starts at the first column of split 0.
    EXPECT_EQ(grid->col(), engine->FirstCol(0));
    EXPECT_EQ(grid->marqueeStyle(), 6);
}

TEST_F(EngineTest, GoingDownToTheMaterialsAndBackKeepsThePathAndThePosition)
{
    bind(BuzaiHostKind::Window);
    // Row 1 is D02 because the list is in Code order; it holds 部材 directly, with no 中科目 or 小科目
    // between.
    grid->setRow(1);   // D02, which holds 部材 directly
    // Going from level 1 straight to level 4 skips levels 2 and 3. The level path therefore
    // records a level-1 parent for level 4 and leaves the entries for 2 and 3 at 0.
    engine->OpenNextRecordSet(4);
    EXPECT_EQ(listedNames(), (QStringList{"M1", "M2", "M3"}));
    EXPECT_EQ(engine->NowOyaNo(), dai[2]);
    EXPECT_EQ(engine->levelPath().OyaKubun[4], 1);
    EXPECT_EQ(engine->levelPath().OyaKubun[2], 0);
    EXPECT_EQ(engine->levelPath().OyaKubun[3], 0);
    // The materials list is shown with two splits; the top list has one.
    EXPECT_EQ(grid->splitCount(), 2);
    // With no 中科目 or 小科目 on the path, only the level-4 button of those checked stays enabled.
    engine->SetKamokuButton(4);
    EXPECT_FALSE(host->enabled[2]);
    EXPECT_FALSE(host->enabled[3]);
    EXPECT_TRUE(host->enabled[4]);

    // Coming back up to level 1 clears the level-4 entry of the path and returns to the row gone
    // down from, D02.
    engine->OpenNextRecordSet(1);
    EXPECT_EQ(engine->NowKubun(), 1);
    EXPECT_EQ(listedNames().size(), 10);
    EXPECT_EQ(grid->splitCount(), 1);
    EXPECT_EQ(engine->levelPath().OyaKubun[4], 0);
    EXPECT_EQ(grid->columnValue(grid->columnIndex(u"Name")).toString(), QStringLiteral("D02"));

    // The 中 and 小 panels show 未選択 because D02 has no 中科目 or 小科目 on its path.
    engine->CharStBar(1);
    EXPECT_EQ(host->panels[2], QStringLiteral("大) D02"));
    EXPECT_EQ(host->panels[3], QStringLiteral("中) 未選択"));
    EXPECT_EQ(host->panels[4], QStringLiteral("小) 未選択"));

    // Row 0 is D01, whose children are 中科目, so both lower buttons become enabled.
    grid->setRow(0);   // D01 with five 中科目
    engine->OpenNextRecordSet(2);
    EXPECT_EQ(listedNames(), (QStringList{"T1", "T2", "T3", "T4", "T5"}));
    EXPECT_TRUE(host->enabled[3]);
    EXPECT_TRUE(host->enabled[4]);
}

TEST_F(EngineTest, TypedCostAndRateStoreThePricesAtOnce)
{
    bind(BuzaiHostKind::Window);
    grid->setRow(1);
    engine->OpenNextRecordSet(4);
    // Column 1 holds the AutoNo of the current row.
    const double autoNo = grid->columnValue(1).toDouble();
    // Worked example: a cost of 1000 and a rate of 25 give a price of 1000 × 1.25 = 1250. The
    // margin is 1250 − 1000 = 250, and the margin rate is 250 / 1250 × 100 = 20. Kijun becomes 1.
    typeIntoCell(GetColPos(6), QStringLiteral("1000"));
    typeIntoCell(GetColPos(8), QStringLiteral("25"));
    EXPECT_EQ(stored(autoNo, "Genka").toDouble(), 1000.0);
    EXPECT_EQ(stored(autoNo, "Tanka0").toDouble(), 1250.0);
    EXPECT_EQ(stored(autoNo, "Arari0").toDouble(), 250.0);
    EXPECT_EQ(stored(autoNo, "ArariRitu0").toDouble(), 20.0);
    EXPECT_EQ(stored(autoNo, "Kijun").toInt(), 1);
}

TEST_F(EngineTest, UnreadableNumberBeepsAndLeavesTheRow)
{
    int beeps = 0;
    setBeepHook([&] { ++beeps; });
    bind(BuzaiHostKind::Window);
    grid->setRow(1);
    engine->OpenNextRecordSet(4);
    const double autoNo = grid->columnValue(1).toDouble();
    // "12a" cannot be read as a number. It causes exactly one beep, and the stored cost stays at
    // its initial 0.
    typeIntoCell(GetColPos(6), QStringLiteral("12a"));

    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(stored(autoNo, "Genka").toDouble(), 0.0);
}

TEST_F(EngineTest, MovingOntoTheNewRowLineStoresTheListsNextRow)
{
    const struct {
        int parentRow;   // the 大科目 gone down from
        int16_t level;
        int rows;
    } cases[] = {{0, BuzaiKubun::Tyuu, 5}, {1, BuzaiKubun::Buzai, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        bind(BuzaiHostKind::Window);
        grid->setRow(c.parentRow);
        engine->OpenNextRecordSet(c.level);
        // Rows are in Code order, so visible row r is the 大科目 with Code r + 1.
        const double parent = dai[c.parentRow + 1];
        ASSERT_EQ(engine->NowOyaNo(), parent);
        grid->setRow(c.rows - 1);
        QWidget *view = grid->splitView(grid->currentSplit());
        view->setFocus();
        // Down from the last row moves onto the new-row line. The row stored there gets Code rows
        // + 1 (6 for the 中科目, 4 for the 部材), the level as both Kubun and KanrenKbn, and the
        // parent's key.
        QTest::keyClick(view, Qt::Key_Down);
        // Code rows + 1 occurs only once at each level in this master, so this finds just the new
        // row.
        const FieldValue autoNo = BuzaiDB.Scalar(QStringLiteral("SELECT AutoNo FROM Buzai WHERE Code = ? AND Kubun = ?"),
                                                 {c.rows + 1, c.level});
        ASSERT_FALSE(autoNo.isNull());
        EXPECT_EQ(stored(autoNo.toDouble(), "Kubun").toInt(), c.level);
        EXPECT_EQ(stored(autoNo.toDouble(), "KanrenKbn").toInt(), c.level);
        EXPECT_EQ(stored(autoNo.toDouble(), "OyaNo").toDouble(), parent);
        EXPECT_EQ(engine->RecCount(), c.rows + 1);
        // Each case unbinds and closes the master so the next `bind` opens it afresh.
        engine.reset();
        grid.reset();
        BuzaiDB.Close();
    }
}

TEST_F(EngineTest, EnteringAnEmptyListAddsNoRow)
{
    // A 小科目 list and a 部材 list, each entered under D03, which has no children.
    for (int16_t level : {BuzaiKubun::Syou, BuzaiKubun::Buzai}) {
        SCOPED_TRACE(level);
        bind(BuzaiHostKind::Window);
        const int before = BuzaiDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM Buzai"), {}).toInt();
        grid->setRow(2);   // D03 has no children
        engine->OpenNextRecordSet(level);
        // An empty list is shown in add-new mode 1.
        EXPECT_EQ(grid->addNewMode(), 1);
        engine->OpenNextRecordSet(1);
        // Leaving the empty list and restoring its position must not have stored a blank row: the
        // total count is unchanged.
        engine->LoadBuzaiPos(level);
        EXPECT_EQ(BuzaiDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM Buzai"), {}).toInt(), before);
        engine.reset();
        grid.reset();
        BuzaiDB.Close();
    }
}

TEST_F(EngineTest, DragOverTheRowSelectorsSelectsAwayFromTheAnchorAndScrollsNearTheBottom)
{
    bind(BuzaiHostKind::Window, {500, 200});
    // The drag starts with row 4 as the anchor and goes down to 7 and back to 5. Only 4 and 5
    // remain selected: rows passed and then left again are dropped.
    QTest::mousePress(selectors(), Qt::LeftButton, {}, overSelector(4));
    for (int row : {4, 5, 6, 7, 6, 5})
        QTest::mouseMove(selectors(), overSelector(row));
    QTest::mouseRelease(selectors(), Qt::LeftButton, {}, overSelector(5));
    const QList<int64_t> expected{grid->rowBookmark(4).value(), grid->rowBookmark(5).value()};
    EXPECT_EQ(grid->selectedBookmarks(), expected);

    // The second drag needs at least four visible rows, and row v − 2 must be one of the ten rows
    // (index 9 at most).
    const int v = grid->visibleRows();
    ASSERT_GE(v, 4);
    ASSERT_LE(v - 2, 9);
    QTest::mousePress(selectors(), Qt::LeftButton, {}, overSelector(v - 3));
    // Moving onto the second-to-last visible row is near the bottom. The engine asks the host for
    // a timer, recorded as (v − 1, 50, true).
    QTest::mouseMove(selectors(), overSelector(v - 2));
    QTest::mouseMove(selectors(), overSelector(v - 2));
    QTest::mouseRelease(selectors(), Qt::LeftButton, {}, overSelector(v - 2));
    ASSERT_FALSE(host->timer.empty());
    EXPECT_EQ(host->timer.back(), std::make_tuple(v - 1, 50, true));
}

TEST_F(EngineTest, PaneTransferColumnHeadingAsksBeforeTransferringEveryMaterial)
{
    MsgBoxCall asked;
    setMsgBoxHook([&](const MsgBoxCall &call) {
        asked = call;
        return Vb::Yes;
    });
    bind(BuzaiHostKind::Pane);
    grid->setRow(1);
    engine->OpenNextRecordSet(4);
    // 30 grid units inside column 0 of the frozen split, checked to still fall in column 0.
    const double x = grid->columnLeft(0) + 30;
    ASSERT_EQ(grid->colContaining(x), 0);
    QTableView *frozen = grid->splitView(0);
    const QPoint inGrid(int(x / DbGrid::TwipsPerPixel), 0);
    QWidget *heading = frozen->horizontalHeader()->viewport();
    // A click in the middle of column 0's heading. Answering Yes transfers every listed material,
    // recorded as `true`.
    QTest::mouseClick(heading, Qt::LeftButton, {}, QPoint(heading->mapFrom(grid.get(), inGrid).x(), heading->height() / 2));
    EXPECT_EQ(asked.prompt, QStringLiteral("表示中のすべての部材を見積に転写します。よろしいですか？\r"));
    EXPECT_EQ(asked.title, QStringLiteral("部材マスタ　転写"));
    EXPECT_EQ(asked.buttons, Vb::YesNo | Vb::Question);
    EXPECT_EQ(host->transfers, std::vector<bool>{true});

    // A click on a cell of column 0 at visible row 2 transfers that row alone, recorded as
    // `false`, and makes it current.
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {},
                      frozen->viewport()->mapFrom(grid.get(), QPoint(inGrid.x(), int(yOfRow(2) / DbGrid::TwipsPerPixel))));
    EXPECT_EQ(host->transfers, (std::vector<bool>{true, false}));
    EXPECT_EQ(grid->row(), 2);
}

} // namespace

namespace {

TEST_F(EngineTest, AFileThatIsNoMasterIsReportedOnceAndLeavesTheGridEmpty)
{
    // A file named like a master whose bytes are not a master.
    Kankyo.BuzaiPath = StandPath + QStringLiteral("other.barx");
    {
        QFile file(Kankyo.BuzaiPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Standard Jet DB");
    }
    bindRefusable(Kankyo.BuzaiPath);
    // The failure is reported by exactly one box. The grid stays empty, yet the caption still
    // names the file.
    EXPECT_EQ(boxTexts.size(), 1);
    EXPECT_FALSE(engine->masterOpen());
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(host->caption, QStringLiteral("部材マスタ　-") + Kankyo.BuzaiPath);
    // None of the level buttons 1 to 4 is enabled without an open master.
    for (int level = 1; level <= 4; ++level)
        EXPECT_FALSE(host->enabled[std::size_t(level)]) << level;
    // Trying to go down afterwards shows no second box.
    engine->OpenNextRecordSet(2);
    EXPECT_EQ(boxTexts.size(), 1);
}

TEST_F(EngineTest, AFileBecomesTheMasterInUseOnlyOnceItsFirstLevelHasBeenRead)
{
    // The master made in SetUp, which each case puts back before binding.
    const QString inUse = Kankyo.BuzaiPath;
    struct Case {
        const char *what;
        const char *file;
        // An empty name means the file was refused.
        const char *named;   // BuzaiPath afterwards; empty: the master in use before
        bool saved;          // the settings file names it for the next start
        int messages;
    } const cases[] = {
        {"another sound master", "other.barx", "other.barx", false, 0},
        {"a first-edition file, copied first", "old.qvb", "old.barx", true, 1},
        {"a master of today's layout damaged inside", "damaged.barx", "", false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Kankyo.BuzaiPath = inUse;
        // The settings file is removed so that `saved` shows only what this bind wrote.
        QFile::remove(StandPath + KankyoFileName);
        const QString path = StandPath + QString::fromLatin1(c.file);
        FileState before;
        // A damaged master is made by its own helper, which returns the file's state before
        // binding. The others get a large master, and their state is read afterwards.
        if (QString::fromLatin1(c.file).startsWith(QStringLiteral("damaged"))) {
            before = makeMasterDamagedInside(path);
        } else {
            makeLargeMaster(path);
            before = fileStateOf(path);
        }
        bindRefusable(path);

        EXPECT_EQ(boxTexts.size(), c.messages) << boxTexts.join(u'|').toStdString();
        const QString named = QString::fromLatin1(c.named);
        // A master counts as open exactly when a file was accepted.
        EXPECT_EQ(engine->masterOpen(), !named.isEmpty());
        EXPECT_EQ(Kankyo.BuzaiPath, named.isEmpty() ? inUse : StandPath + named);
        // Checks whether the settings file's bytes contain the accepted path. Only the converted
        // first-edition file is named there for the next start.
        EXPECT_EQ(fileStateOf(StandPath + KankyoFileName).bytes.contains((StandPath + named).toUtf8()), c.saved);
        // A refused file leaves no rows, no open database and its own bytes untouched. The master
        // in use before stays named in `Kankyo`.
        if (named.isEmpty()) {
            EXPECT_EQ(grid->rowCount(), 0);
            EXPECT_FALSE(BuzaiDB.isOpen());
            EXPECT_EQ(fileStateOf(path), before);
        } else {
            // An accepted master lists its first level: the large master's 30 rows.
            EXPECT_EQ(engine->RecCount(), 30);
        }
        engine.reset();
        grid.reset();
        BuzaiDB.Close();
    }
}

TEST_F(EngineTest, SpaceTurnsARateClassMarkOverWithoutEditing)
{
    bind(BuzaiHostKind::Window);
    grid->setRow(1);
    engine->OpenNextRecordSet(4);
    const double autoNo = grid->columnValue(1).toDouble();
    int column = -1;   // 率区分1, hidden by the default settings: shown here
    // Searches grid columns 14 to 39 for the one showing settings field 16. The last match wins.
    for (int g = 14; g < 40; ++g)
        if (GetColIndexOfGrid(int16_t(g)) == 16)
            column = g;
    ASSERT_GE(column, 0);
    // The column is hidden by the default settings, so it is shown in split 1 for the keys to
    // reach it.
    grid->setColumnVisible(1, column, true);
    grid->setCurrentSplit(1);
    grid->setCol(column);
    QWidget *view = grid->splitView(1);
    view->setFocus();
    // Space turns the mark over (0 to −1) and stores it at once, without opening the editor.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(grid->editActive());
    EXPECT_EQ(stored(autoNo, "RituKubun0").toInt(), -1);
    // Other keys neither open the editor nor change the mark in this column.
    QTest::keyClick(view, Qt::Key_A);
    EXPECT_FALSE(grid->editActive());
    EXPECT_EQ(stored(autoNo, "RituKubun0").toInt(), -1);
    // A second Space turns it back to 0.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(stored(autoNo, "RituKubun0").toInt(), 0);
}

TEST_F(EngineTest, MaterialRowsAreColouredByTheirLevel)
{
    bind(BuzaiHostKind::Window);
    grid->setRow(1);
    engine->OpenNextRecordSet(4);
    // Changed in the database behind the grid. The colour comes from KanrenKbn 2 on M2, which is
    // visible row 1.
    BuzaiDB.Execute(QStringLiteral("UPDATE Buzai SET KanrenKbn = 2 WHERE Name = 'M2'"));
    const GridBookmark second = grid->rowBookmark(1);
    ASSERT_TRUE(second);
    DbGridRowStyle style;
    // Asking for row 1's style directly gives the background 0xDFFFDF.
    Q_EMIT grid->fetchRowStyle(0, *second, style);
    EXPECT_EQ(style.backColor, std::optional<uint32_t>(0xDFFFDF));
    // As painted: the corner of a cell of that row, off the current row and away from the text.
    grid->setRow(0);
    grid->refresh();
    const int name = grid->columnIndex(u"Name");
    // Uses whichever split shows the Name column.
    QTableView *view = grid->splitView(grid->columnVisible(0, name) ? 0 : 1);
    const QRect cell = view->visualRect(view->model()->index(1, name));
    ASSERT_TRUE(cell.isValid());
    const QImage painted = view->viewport()->grab().toImage();
    EXPECT_EQ(QColor(painted.pixel(cell.right() - 2, cell.bottom() - 3)), QColor(0xDF, 0xFF, 0xDF));
    DbGridRowStyle gone;
    // A bookmark no row has leaves the style without a background colour.
    Q_EMIT grid->fetchRowStyle(0, 999999, gone);
    EXPECT_FALSE(gone.backColor);
}

} // namespace

namespace {

TEST_F(EngineTest, ANameTypedIntoTheNewRowLineOfAnEmptyListGetsTheListsDefaults)
{
    bind(BuzaiHostKind::Window);
    // D03 has no children, so its 小科目 list opens empty in add-new mode.
    grid->setRow(2);   // D03 has no children
    engine->OpenNextRecordSet(3);
    ASSERT_EQ(grid->addNewMode(), 1);
    // The row is created by the typed name alone. It takes the list's level as Kubun and
    // KanrenKbn, Code 1, D03's key as parent and its own AutoNo. Exactly one such row is stored.
    typeIntoCell(grid->columnIndex(u"Name"), QStringLiteral("S1"));
    Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE Name = 'S1'"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.field("Kubun").toInt(), 3);
    EXPECT_EQ(rs.field("KanrenKbn").toInt(), 3);
    EXPECT_EQ(rs.field("Code").toInt(), 1);
    EXPECT_EQ(rs.field("OyaNo").toDouble(), dai[3]);
    EXPECT_FALSE(rs.field("AutoNo").isNull());
    EXPECT_EQ(rs.RecordCount(), 1);
}

} // namespace

namespace {

TEST_F(EngineTest, TypedCostAndRateStoreIntoTheSwitchedPriceSetOnly)
{
    bind(BuzaiHostKind::Window);
    grid->setRow(1);
    engine->OpenNextRecordSet(4);
    const double autoNo = grid->columnValue(1).toDouble();
    // Price set 3 chosen in the settings; `SetTanka` switches the engine to it.
    Kankyo.TankaSet[0] = QStringLiteral("3");
    engine->SetTanka();
    typeIntoCell(GetColPos(6), QStringLiteral("1000"));
    typeIntoCell(GetColPos(8), QStringLiteral("25"));
    // The same typing as with set 0 (1000 and 25) fills the set-3 fields. The set-0 fields keep
    // their 0.
    EXPECT_EQ(stored(autoNo, "Tanka3").toDouble(), 1250.0);
    EXPECT_EQ(stored(autoNo, "Ritu3").toDouble(), 25.0);
    EXPECT_EQ(stored(autoNo, "Arari3").toDouble(), 250.0);
    EXPECT_EQ(stored(autoNo, "ArariRitu3").toDouble(), 20.0);
    for (const char *field : {"Tanka0", "Ritu0", "Arari0", "ArariRitu0"})
        EXPECT_EQ(stored(autoNo, QString::fromLatin1(field)).toDouble(), 0.0) << field;
}

// The focus leaves the grid for another window and comes back.
TEST_F(EngineTest, FocusLeavingAndComingBackSetsTheMarkerAndThePanesMarking)
{
    // The same steps for a window and for the pane, each bound afresh and unbound at the end of
    // the loop.
    for (BuzaiHostKind kind : {BuzaiHostKind::Window, BuzaiHostKind::Pane}) {
        SCOPED_TRACE(kind == BuzaiHostKind::Pane ? "pane" : "window");
        bind(kind);
        grid->setRow(3);
        const GridBookmark current = grid->bookmark();
        ASSERT_TRUE(current);
        QWidget *view = grid->splitView(grid->currentSplit());
        view->setFocus();
        // Lets the focus events arrive before the marquee is checked.
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->marqueeStyle(), DbGridMarquee::FloatingEditor);

        // A separate window takes activation and focus away from the grid.
        QLineEdit elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        elsewhere.setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::NoMarquee);
        // Only the pane marks the current row when the focus leaves: it selects that row alone and
        // colours it 0xC0E0FF. The window selects nothing.
        if (kind == BuzaiHostKind::Pane) {
            EXPECT_EQ(grid->selectedBookmarks(), QList<int64_t>{*current});
            EXPECT_EQ(grid->selectedBackColor(), 0xC0E0FFu);
        } else {
            EXPECT_TRUE(grid->selectedBookmarks().isEmpty());
        }

        // With the focus back, the floating editor returns and the pane drops its marking
        // selection.
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        view->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::FloatingEditor);
        if (kind == BuzaiHostKind::Pane) {
            EXPECT_TRUE(grid->selectedBookmarks().isEmpty());
        }
        engine.reset();
        grid.reset();
        BuzaiDB.Close();
    }
}

// Pressing the left button over the row selectors and dragging, as a user does.
TEST_F(EngineTest, APressOnAnotherRowStartsTheNextDragThere)
{
    bind(BuzaiHostKind::Window);
    // At least ten visible rows keep rows 2 to 7 on screen.
    ASSERT_GE(grid->visibleRows(), 10);
    QWidget *selectors = this->selectors();
    const auto at = [&](int visibleRow) { return overSelector(visibleRow); };
    // Turns visible rows into their bookmarks, in the order given, to compare with the selection.
    const auto places = [&](std::initializer_list<int> rows) {
        QList<int64_t> marks;
        for (int row : rows)
            marks.append(grid->rowBookmark(row).value());
        return marks;
    };
    // A first drag from 2 down to 4 selects 2, 3 and 4.
    QTest::mousePress(selectors, Qt::LeftButton, {}, at(2));
    for (int row : {3, 4})
        QTest::mouseMove(selectors, at(row));
    QTest::mouseRelease(selectors, Qt::LeftButton, {}, at(4));
    ASSERT_EQ(grid->selectedBookmarks(), places({2, 3, 4}));

    // Upwards from the new anchor: every row passed is added.
    QTest::mousePress(selectors, Qt::LeftButton, {}, at(7));
    // A press on another row replaces the whole selection with that row and makes it the new
    // anchor.
    EXPECT_EQ(grid->selectedBookmarks(), places({7}));
    for (int row : {6, 5})
        QTest::mouseMove(selectors, at(row));
    QTest::mouseRelease(selectors, Qt::LeftButton, {}, at(5));
    // The selection grows in the order the rows were passed: 7, 6, 5.
    EXPECT_EQ(grid->selectedBookmarks(), places({7, 6, 5}));
}

} // namespace

namespace {

// A name longer than its field, typed where the settings set no input length: the database
// refuses it and the reporter speaks, instead of the grid's own message.
TEST_F(EngineTest, AStoreTheDatabaseRefusesReachesTheReporter)
{
    int16_t nameColumn = -1;
    // Finds the settings column whose field is Name. The last match wins.
    for (int16_t c = 0; c < int16_t(Kankyo.ColField.size()); ++c)
        if (Kankyo.ColField[size_t(c)] == QLatin1String("Name"))
            nameColumn = c;
    ASSERT_GE(nameColumn, 0);
    // 0 leaves the Name column without an input length, so the grid itself does not limit the
    // typing.
    Kankyo.ColMaxLen[size_t(nameColumn)] = 0;
    QStringList messages;
    setMsgBoxHook([&](const MsgBoxCall &call) {
        messages << call.prompt;
        return Vb::OK;
    });
    // Bound after the settings change and the hook, so the engine uses both.
    bind(BuzaiHostKind::Window);
    grid->setRow(1);
    const double autoNo = grid->columnValue(1).toDouble();
    // One character more than the default text field size, so the database refuses the store.
    typeIntoCell(grid->columnIndex(u"Name"), QString(FieldDef::DefaultTextSize + 1, QLatin1Char('x')));
    // Exactly one box, the reporter's text, and the stored name is still D02.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(), QStringLiteral("入力文字数が多過ぎます。"));
    EXPECT_EQ(stored(autoNo, "Name").toString(), QStringLiteral("D02"));
}

} // namespace
