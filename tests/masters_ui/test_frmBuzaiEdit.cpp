// The material window's clipboard and row commands on the real window, over a small master of
// the test's own folder: rows selected by dragging over the row selectors, commands from their
// keys and menu items, the system clipboard, and what the database holds afterwards.
#include "masters/window/frmBuzai.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "masters/BuzaiQueries.h"
#include "masters/window/clsBuzai.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/Clipboard.h"
#include "platform/CommonDialog.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include "TestSupport.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

// Failures show the texts themselves.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Runs the material window's clipboard and row commands through its real menus, shortcuts and row
// selectors, then checks the database, the system clipboard, the recorded message boxes and the
// beep count. Each test's SetUp writes a fresh master from fixtureRows into a folder named after
// the test, and only then loads and activates the window, so every test starts from the top-level
// list over the same rows. The helpers follow a user's path: goDown picks rows and level buttons,
// dragSelect drags over the row selectors, and pressKey or run issues the command. Any message box
// that arrives while answer is empty fails the test.
const QString CrLf = QStringLiteral("\r\n");
// The question shown before a folder row is deleted or cut; its parts are joined by a lone \r, so
// the comparison must match it exactly.
const QString Question = QStringLiteral("この科目以下の科目データ、または部材データは削除されます。\rよろしいですか？");

// kubun is the row's level, 1 to 4 in the fixture, and code is its position in its parent's list;
// the tests treat level-4 rows as materials and the others as folders.
struct FixtureRow {
    const char *name;
    int16_t kubun;
    int32_t code;
    // The parent must appear earlier in fixtureRows, because makeMaster looks its key up in keys,
    // which is only filled as rows are added.
    const char *parent;   // name of the parent row, nullptr at the top level
    // Raw Currency value: 12345000 reads back as 1234.5, and makeMaster stores twice that, 2469,
    // as Tanka0.
    int64_t genka;        // ten-thousandths
};

// 電気設備 › 幹線設備 is a branch of two 小科目 with two 部材 each; 電気設備 › 照明設備 › 照明器具
// lists five 部材; 機械設備 › 空調設備 › 空調機 lists three 部材 with prices; 建築 lists two
// 中科目; 混在 holds a 小科目 and a 部材 side by side.
const FixtureRow fixtureRows[] = {
    {"電気設備", 1, 1, nullptr, 0},
    {"機械設備", 1, 2, nullptr, 0},
    {"建築", 1, 3, nullptr, 0},
    {"混在", 1, 4, nullptr, 0},
    {"幹線設備", 2, 1, "電気設備", 0},
    {"照明設備", 2, 2, "電気設備", 0},
    {"ケーブル", 3, 1, "幹線設備", 0},
    {"配管", 3, 2, "幹線設備", 0},
    {"ＣＶ 14sq", 4, 1, "ケーブル", 10000},
    {"ＣＶ 22sq", 4, 2, "ケーブル", 20000},
    {"ＰＦ管 16", 4, 1, "配管", 30000},
    {"ＰＦ管 22", 4, 2, "配管", 40000},
    {"照明器具", 3, 1, "照明設備", 0},
    {"L1", 4, 1, "照明器具", 0},
    {"L2", 4, 2, "照明器具", 0},
    {"L3", 4, 3, "照明器具", 0},
    {"L4", 4, 4, "照明器具", 0},
    {"L5", 4, 5, "照明器具", 0},
    {"空調設備", 2, 1, "機械設備", 0},
    {"空調機", 3, 1, "空調設備", 0},
    {"ＶＶＦ 2.0-3C", 4, 1, "空調機", 12345000},
    {"ＶＶＦ 1.6-2C", 4, 2, "空調機", -30000},
    {"ＩＶ 5.5sq", 4, 3, "空調機", 0},
    {"内装", 2, 1, "建築", 0},
    {"外装", 2, 2, "建築", 0},
    {"混在小", 3, 1, "混在", 0},
    {"混在部材", 4, 2, "混在", 0},
};

// One window over one master per test; the fields below the helpers hold what the hooks record
// during the test.
class MaterialEditCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Closes windows from an earlier test first, so none of them can take focus or receive the
        // clicks meant for this one.
        closeAllWindows();
        ProgramEnding = false;
        FormParam.clear();
        // Records every message box before answering it, so tests can check messages they have
        // answered as well as their count.
        setMsgBoxHook([this](const MsgBoxCall &call) {
            messages.push_back(call);
            if (answer)
                return answer(call);
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Abort;
        });
        // No command under test is expected to open a file dialog, so any request fails the test
        // and is cancelled.
        setCommonDialogHook([](const CommonDialogRequest &) {
            ADD_FAILURE() << "unexpected file dialog";
            return CommonDialogReply::cancel();
        });
        setBeepHook([this] { ++beeps; });
        // A folder per test name keeps each test's master apart from the others.
        StandPath = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        SetKankyoDefault();
        // Must be set before makeMaster, which creates the database at this path.
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        makeMaster();
        // An empty clipboard keeps text left by an earlier test from feeding a paste.
        QGuiApplication::clipboard()->clear();
        InstallFrmBuzaiOpeners();
        window = frmBuzai::Load();
        ASSERT_NE(window, nullptr);
        window->StartBuzai();
        window->activateWindow();
        // Key clicks are only delivered once the window is active, so the test stops here if it
        // never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        grid = window->tdbgrdBuzai;
    }
    // Resets every hook, including the clipboard-set hook, even when a failed assertion ended the
    // test early, so no hook outlives its test.
    void TearDown() override
    {
        closeAllWindows();
        ProgramEnding = false;
        setMsgBoxHook({});
        setCommonDialogHook({});
        setBeepHook({});
        setClipboardSetHook({});
        QGuiApplication::clipboard()->clear();
    }

    // Adds rows in array order and reads each new AutoNo before Update, so key() can later find
    // any fixture row by its name; a top-level row gets 0.0 as its parent key.
    void makeMaster()
    {
        MakeBuzaiDB(Kankyo.BuzaiPath);
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        for (const FixtureRow &row : fixtureRows) {
            rs.AddNew();
            SetNewBuzai(rs, row.code, row.parent ? key(row.parent) : 0.0, row.kubun);
            rs.setField("Name", QString::fromUtf8(row.name));
            rs.setField("Genka", Currency::fromRaw(row.genka));
            rs.setField("Tanka0", Currency::fromRaw(row.genka * 2));
            keys[QString::fromUtf8(row.name)] = rs.field("AutoNo").toDouble();
            rs.Update();
        }
        rs.Close();
        // The database is closed before the window is loaded in SetUp.
        BuzaiDB.Close();
    }
    // std::map::at throws for a name that is not in the fixture.
    double key(const char *name) const { return keys.at(QString::fromUtf8(name)); }

    // ---- The road a user takes -------------------------------------------------------------------
    void clickLevel(int level)
    {
        // Clicking the toolbar widget of the level's action goes through the same route a mouse
        // click would.
        QWidget *button = window->tbKamoku->widgetForAction(window->levelButton(level));
        ASSERT_NE(button, nullptr);
        // A disabled level button would ignore the click, so the assertion names the level
        // instead; as a gtest ASSERT inside a helper, it only leaves this helper.
        ASSERT_TRUE(button->isEnabled()) << level;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // From the 大科目 list down through the rows of those names, one level button at a time.
    void goDown(std::initializer_list<std::pair<const char *, int>> path)
    {
        clickLevel(1);
        for (const auto &[name, level] : path) {
            ASSERT_TRUE(moveTo(name)) << name;
            clickLevel(level);
        }
    }
    bool moveTo(const char *name)
    {
        // Moves the current row down the list until the Name column matches, leaving the match
        // current; when no row matches, the last row stays current and false is returned.
        const int column = grid->columnIndex(u"Name");
        for (int row = 0; row < grid->rowCount(); ++row) {
            grid->setRow(row);
            if (grid->columnValue(column).toString() == QString::fromUtf8(name))
                return true;
        }
        return false;
    }
    // The row selectors of the first split, which is where the drags are made.
    QWidget *selectors() const { return grid->splitView(0)->verticalHeader()->viewport(); }
    QPoint overSelector(int visibleRow) const
    {
        // rowTop and rowHeight are in twips, so the middle of the row is converted to pixels; with
        // a top of 300 and a height of 240 the point lies at 420 twips, or 28 pixels at 15 twips
        // to a pixel.
        const double y = grid->rowTop(visibleRow) + grid->rowHeight() / 2;
        return selectors()->mapFrom(grid, QPoint(5, int(y / DbGrid::TwipsPerPixel)));
    }
    // Presses on the selector of the first row and drags to the last (upwards when last < first).
    void dragSelect(int first, int last)
    {
        // The mouse moves over every row between first and last, as a real drag does; with first
        // equal to last only that row is selected.
        QTest::mousePress(selectors(), Qt::LeftButton, {}, overSelector(first));
        for (int row = first; row != last;) {
            row += last > first ? 1 : -1;
            QTest::mouseMove(selectors(), overSelector(row));
        }
        QTest::mouseRelease(selectors(), Qt::LeftButton, {}, overSelector(last));
    }
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Focuses the view of the current split so the shortcut reaches the grid, then processes
        // events so the command has finished before anything is checked.
        QWidget *view = grid->splitView(grid->currentSplit());
        view->setFocus();
        QTest::keyClick(view, key, modifiers);
        QCoreApplication::processEvents();
    }
    void run(QAction *item)
    {
        // A disabled action would not run on trigger(), so the assertion names the item instead of
        // letting the test go on unchanged.
        ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        item->trigger();
        QCoreApplication::processEvents();
    }

    // ---- What lasts --------------------------------------------------------------------------------
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }
    // "Code:Name" of a list, with the branch below each folder in brackets.
    static QString tree(double parent, int16_t kubun)
    {
        QStringList out;
        for (Recordset rs = OpenKubunSet(BuzaiDB, parent, kubun); !rs.Eof(); rs.MoveNext()) {
            QString entry = rs["Code"].toString() + ":" + rs["Name"].toString();
            for (int16_t below = int16_t(kubun + 1); below <= 4; ++below) {
                const QString sub = tree(rs["AutoNo"].toDouble(), below);
                if (!sub.isEmpty())
                    entry += "[" + sub + "]";
            }
            out << entry;
        }
        return out.join(' ');
    }
    static int rowCount() { return BuzaiDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM Buzai")).toInt(); }
    // True while the tbBuzai toolbar has a cursor of its own set; the tests read this as the
    // hammer pointer being shown.
    bool hammerOn() const { return window->tbBuzai->testAttribute(Qt::WA_SetCursor); }
    // A line of clipboard text: Kubun, DirectCode, Name, then the values given, the rest left out.
    static QString line(int kubun, const QString &name, const QStringList &more = {})
    {
        // For example, line(4, "X1", {"", "", "12.5"}) gives "4\t\tX1\t\t\t12.5\r\n", which puts
        // 12.5 at index 5, where the copy test reads the cost.
        return (QStringList{QString::number(kubun), QString(), name} + more).join('\t') + CrLf;
    }

    frmBuzai *window = nullptr;
    DbGrid *grid = nullptr;
    std::map<QString, double> keys;
    std::vector<MsgBoxCall> messages;
    // Left empty, any message box fails the test; tests set it to choose the reply.
    std::function<int(const MsgBoxCall &)> answer;
    // Counts calls to the beep hook.
    int beeps = 0;
};

TEST_F(MaterialEditCommands, CtrlCPutsTheDraggedRowsOnTheClipboardAndCtrlVInsertsThemAtTheSelection)
{
    // 空調機 lists the three priced materials, including the negative one.
    goDown({{"機械設備", 2}, {"空調設備", 3}, {"空調機", 4}});
    dragSelect(0, 2);
    ASSERT_EQ(grid->selectedCount(), 3);
    pressKey(Qt::Key_C, Qt::ControlModifier);

    const QString text = clipboard();
    ASSERT_TRUE(text.endsWith(CrLf));
    // Dropping the final CrLf before splitting gives exactly one entry per row, with no empty
    // entry at the end.
    const QStringList lines = text.chopped(2).split(CrLf);
    ASSERT_EQ(lines.size(), 3);
    const struct {
        const char *name, *genka, *tanka;
    } expected[] = {{"ＶＶＦ 2.0-3C", "1234.5", "2469"}, {"ＶＶＦ 1.6-2C", "-3", "-6"}, {"ＩＶ 5.5sq", "0", "0"}};
    for (int i = 0; i < 3; ++i) {
        const QStringList values = lines[i].split('\t');
        // Each copied row is a full line of 70 tab-separated values.
        ASSERT_EQ(values.size(), 70) << i;
        EXPECT_EQ(values[0], "4");
        EXPECT_EQ(values[2], QString::fromUtf8(expected[i].name));
        // Raw 12345000 shows as 1234.5 and -30000 shows as -3; index 8 holds Tanka0 at twice the
        // cost.
        EXPECT_EQ(values[5], expected[i].genka);
        EXPECT_EQ(values[8], expected[i].tanka);
        EXPECT_EQ(values[69], "4");   // KanrenKbn
    }
    // A copy leaves the rows selected and the master as it was.
    EXPECT_EQ(grid->selectedCount(), 3);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(window->statusPanel(1)->text(), "");

    goDown({{"電気設備", 2}, {"照明設備", 3}, {"照明器具", 4}});
    // Selecting L2 makes the three rows go in before it as codes 2 to 4, and L2 to L5 move on to
    // codes 5 to 8.
    dragSelect(1, 1);
    pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(tree(key("照明器具"), 4),
              "1:L1 2:ＶＶＦ 2.0-3C 3:ＶＶＦ 1.6-2C 4:ＩＶ 5.5sq 5:L2 6:L3 7:L4 8:L5");
    Recordset pasted = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE OyaNo = ? AND Code = 2"),
                                             {key("照明器具")});
    EXPECT_EQ(pasted["Genka"].toCurrency().toString(), "1234.5");
    // The pasted row is a new record, not the copied one.
    EXPECT_NE(pasted["AutoNo"].toDouble(), key("ＶＶＦ 2.0-3C"));
    EXPECT_EQ(grid->selectedCount(), 0);
    EXPECT_EQ(grid->dataSource()->rowCount(), 8);
    EXPECT_FALSE(IsBusyPointer());
}

TEST_F(MaterialEditCommands, RowsDraggedUpwardsAreCopiedAndPastedBottomRowFirst)
{
    goDown({{"機械設備", 2}, {"空調設備", 3}, {"空調機", 4}});
    // The drag runs upwards from ＩＶ 5.5sq to ＶＶＦ 1.6-2C.
    dragSelect(2, 1);
    run(window->mnuEditCopy);
    goDown({{"電気設備", 2}, {"照明設備", 3}, {"照明器具", 4}});
    dragSelect(4, 4);
    run(window->mnuEditPaste);
    // The rows go in before L5 with the bottom row of the drag first.
    EXPECT_EQ(tree(key("照明器具"), 4), "1:L1 2:L2 3:L3 4:L4 5:ＩＶ 5.5sq 6:ＶＶＦ 1.6-2C 7:L5");
}

TEST_F(MaterialEditCommands, ALevelCopyRebuildsTheBranchInAnotherTyuuListOnly)
{
    goDown({{"電気設備", 2}});
    dragSelect(0, 0);   // 幹線設備
    run(window->mnuEditCopy2);
    // The level copy beeps once and writes nothing to the status panel.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(window->statusPanel(1)->text(), "");
    QStringList firstValues;
    for (const QString &l : clipboard().split(CrLf, Qt::SkipEmptyParts))
        firstValues << l.section('\t', 0, 0);
    // Each line starts with 10 more than its row's level, parents before their children: 幹線設備 12,
    // ケーブル 13, its two materials 14, then 配管 and its materials.
    EXPECT_EQ(firstValues.join(' '), "12 13 14 14 13 14 14");

    goDown({{"建築", 2}});
    dragSelect(1, 1);   // 外装
    // Pasting before 外装 puts the copied branch at code 2 and moves 外装 to 3.
    run(window->mnuEditPaste);
    EXPECT_EQ(tree(key("建築"), 2),
              "1:内装 2:幹線設備[1:ケーブル[1:ＣＶ 14sq 2:ＣＶ 22sq] 2:配管[1:ＰＦ管 16 2:ＰＦ管 22]] 3:外装");
    // The source branch stays where it was.
    EXPECT_TRUE(tree(key("電気設備"), 2).startsWith("1:幹線設備[1:ケーブル["));

    const int before = rowCount();
    answer = [](const MsgBoxCall &) { return Vb::OK; };
    // 照明設備's list holds level-3 rows, so the level copy, still on the clipboard, is refused there
    // with a single message and no rows added.
    goDown({{"電気設備", 2}, {"照明設備", 3}});
    dragSelect(0, 0);
    run(window->mnuEditPaste);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, QStringLiteral("階層コピーの場合は、貼り付け先が同じ階層でなければなりません。\r"));
    EXPECT_EQ(messages[0].buttons, Vb::Critical | Vb::OKOnly);
    EXPECT_EQ(messages[0].title, AppTitle);
    EXPECT_EQ(rowCount(), before);
    EXPECT_EQ(tree(key("照明設備"), 3), "1:照明器具[1:L1 2:L2 3:L3 4:L4 5:L5]");
}

TEST_F(MaterialEditCommands, DeletingAFolderRowAsksFirstAndTakesItsBranch)
{
    const int before = rowCount();
    bool busyWhileAsked = true;
    answer = [&](const MsgBoxCall &) {
        busyWhileAsked = IsBusyPointer();
        return Vb::Cancel;
    };
    // The window opens on the top-level list, so row 0 is 電気設備.
    dragSelect(0, 0);   // 電気設備
    pressKey(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, Question);
    EXPECT_EQ(messages[0].title, QStringLiteral("行削除"));
    EXPECT_EQ(messages[0].buttons, Vb::Exclamation | Vb::OKCancel);
    // The question is asked before the busy pointer is set, unlike the cuts below.
    EXPECT_FALSE(busyWhileAsked);   // the busy state comes after the question
    EXPECT_EQ(rowCount(), before);

    answer = [](const MsgBoxCall &) { return Vb::OK; };
    dragSelect(0, 0);
    pressKey(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(messages.size(), 2u);
    // 電気設備 takes its branch: itself, 2 中科目, 3 小科目 and 9 materials, 15 rows in all.
    EXPECT_EQ(rowCount(), before - 15);
    EXPECT_TRUE(tree(0, 1).startsWith("1:機械設備[1:空調設備[1:空調機["));
    EXPECT_FALSE(tree(0, 1).contains("電気設備"));
    EXPECT_EQ(grid->selectedCount(), 0);
    EXPECT_FALSE(IsBusyPointer());
    // The hammer pointer is back once the delete is done.
    EXPECT_TRUE(hammerOn());
}

TEST_F(MaterialEditCommands, DeletingMaterialsAsksNothingAndAnEmptiedListGetsNoBlankRow)
{
    goDown({{"機械設備", 2}, {"空調設備", 3}, {"空調機", 4}});
    dragSelect(0, 0);
    run(window->mnuEditDelete);
    EXPECT_EQ(tree(key("空調機"), 4), "1:ＶＶＦ 1.6-2C 2:ＩＶ 5.5sq");
    dragSelect(0, 1);
    run(window->mnuEditDelete);
    // Deleting every row of the list leaves the grid with no rows, not a blank one.
    EXPECT_EQ(tree(key("空調機"), 4), "");
    EXPECT_EQ(grid->dataSource()->rowCount(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MaterialEditCommands, ACancelledFolderCutLeavesRowsClipboardAndHammerAsTheyWere)
{
    // Both the row cut and the level cut are run on 機械設備, the top-level row 1.
    for (QAction *cut : {window->mnuEditCut, window->mnuEditCut2}) {
        SCOPED_TRACE(cut->objectName().toStdString());
        messages.clear();
        QGuiApplication::clipboard()->setText("前のテキスト");
        const int before = rowCount();
        bool busyWhileAsked = false;
        bool hammerWhileAsked = true;
        answer = [&](const MsgBoxCall &) {
            busyWhileAsked = IsBusyPointer();
            hammerWhileAsked = hammerOn();
            return Vb::Cancel;
        };
        dragSelect(1, 1);
        run(cut);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].prompt, Question);
        EXPECT_EQ(messages[0].title, cut == window->mnuEditCut ? QStringLiteral("行切り取り") : QStringLiteral("階層切り取り"));
        // Unlike a delete, the cuts are already busy with the hammer off when they ask, and both
        // are restored after the cancel.
        EXPECT_TRUE(busyWhileAsked);
        EXPECT_FALSE(hammerWhileAsked);
        EXPECT_EQ(rowCount(), before);
        EXPECT_EQ(clipboard(), "前のテキスト");
        EXPECT_FALSE(IsBusyPointer());
        EXPECT_TRUE(hammerOn());
        // Clears the selection so the next cut starts from a fresh drag.
        grid->clearSelected();
    }
}

TEST_F(MaterialEditCommands, AFolderCutPastedBackRestoresItsBranchUnderNewKeys)
{
    answer = [](const MsgBoxCall &) { return Vb::OK; };
    const QString branch = tree(key("電気設備"), 2);
    goDown({{"電気設備", 2}});
    dragSelect(0, 0);   // 幹線設備
    // The level cut removes 幹線設備 with its branch, leaving 照明設備 as code 1.
    run(window->mnuEditCut2);
    EXPECT_EQ(tree(key("電気設備"), 2), "1:照明設備[1:照明器具[1:L1 2:L2 3:L3 4:L4 5:L5]]");
    dragSelect(0, 0);
    // Pasting before 照明設備 puts the branch back at code 1, so the list reads as it did before the
    // cut.
    run(window->mnuEditPaste);
    EXPECT_EQ(tree(key("電気設備"), 2), branch);
    // The old key is gone: the branch came back as new records.
    EXPECT_EQ(BuzaiDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM Buzai WHERE AutoNo = ?"), {key("幹線設備")}).toInt(), 0);
}

// The clipboard did not take the text (another program holds it): a cut deletes nothing.
TEST_F(MaterialEditCommands, ACutDeletesOnlyWhatTheClipboardHolds)
{
    answer = [](const MsgBoxCall &) { return Vb::OK; };
    const struct {
        const char *what;
        std::function<void(const QString &)> takes;
        bool deleted;
    } cases[] = {
        {"takes nothing", [](const QString &) {}, false},
        {"takes another text", [](const QString &) { QGuiApplication::clipboard()->setText("x\r\n"); }, false},
        {"takes it", [](const QString &text) { QGuiApplication::clipboard()->setText(text); }, true},
    };
    goDown({{"電気設備", 2}, {"照明設備", 3}, {"照明器具", 4}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The hook receives the text the window tries to put on the clipboard; only when the
        // clipboard then holds exactly that text does the cut delete its row.
        setClipboardSetHook(c.takes);
        const int before = rowCount();
        dragSelect(0, 0);
        run(window->mnuEditCut);
        // Row 0 of 照明器具 is cut each time, and only the last case takes one row away.
        EXPECT_EQ(rowCount(), c.deleted ? before - 1 : before);
        EXPECT_FALSE(IsBusyPointer());
        grid->clearSelected();
    }
    setClipboardSetHook({});
}

TEST_F(MaterialEditCommands, AFolderWithChildrenOfSeveralKindsIsNotLevelCopied)
{
    answer = [](const MsgBoxCall &) { return Vb::OK; };
    QGuiApplication::clipboard()->setText("前のテキスト");
    const int before = rowCount();
    ASSERT_TRUE(moveTo("混在"));
    // moveTo leaves 混在 as the current row, which is then dragged over by itself.
    dragSelect(grid->row(), grid->row());
    run(window->mnuEditCut2);
    // The question is answered OK, and only then is the level copy refused, leaving the clipboard
    // and the rows untouched and giving no beep.
    ASSERT_EQ(messages.size(), 2u);   // the question, then the refusal
    EXPECT_EQ(messages[1].prompt, QStringLiteral("下位に種類の異なる階層が混在しているため、階層コピーできません。\r"));
    EXPECT_EQ(messages[1].buttons, Vb::Critical | Vb::OKOnly);
    EXPECT_EQ(clipboard(), "前のテキスト");
    EXPECT_EQ(rowCount(), before);
    EXPECT_EQ(beeps, 0);
}

// Clipboard text from elsewhere (a spreadsheet) pasted with the third of five rows selected.
TEST_F(MaterialEditCommands, PastedTextGoesInAtTheSelectionOrIsRefusedWhole)
{
    // Long enough for the database to refuse the name.
    const QString longName(1000, QChar(u'長'));
    const struct {
        const char *what;
        QString text;
        const char *list;   // the 照明器具 list afterwards
        const char *message;
    } cases[] = {
        // The second line is short: its cost is 0, not the first line's.
        {"two rows", line(4, "X1", {"", "", "12.5"}) + line(4, "X2"), "1:L1 2:L2 3:X1 4:X2 5:L3 6:L4 7:L5", nullptr},
        {"no number where one belongs", "abc\t\tX1" + CrLf, "1:L1 2:L2 3:L3 4:L4 5:L5",
         "データの領域の型が違うため貼り付けできません。\r\r"},
        {"a folder row into a material list", line(3, "F1"), "1:L1 2:L2 3:L3 4:L4 5:L5",
         "貼り付け先が同じ階層でなければなりません。\r"},
        // The database refuses the second row: the first stays and the list runs on from it.
        {"a row the database refuses", line(4, "X1") + line(4, longName), "1:L1 2:L2 3:X1 4:L3 5:L4 6:L5",
         "入力文字数が多過ぎます。"},
    };
    answer = [](const MsgBoxCall &) { return Vb::OK; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Removes the rows earlier cases pasted and gives L1 to L5 their codes back, so each case
        // starts from the five-row list.
        BuzaiDB.Execute(QStringLiteral("DELETE FROM Buzai WHERE OyaNo = ? AND Name LIKE 'X*'"), {key("照明器具")});
        BuzaiDB.Execute(QStringLiteral("DELETE FROM Buzai WHERE OyaNo = ? AND Name LIKE '長*'"), {key("照明器具")});
        for (int code = 1; code <= 5; ++code)
            BuzaiDB.Execute(QStringLiteral("UPDATE Buzai SET Code = ? WHERE AutoNo = ?"),
                            {code, key(QStringLiteral("L%1").arg(code).toUtf8().constData())});
        goDown({{"電気設備", 2}, {"照明設備", 3}, {"照明器具", 4}});
        QGuiApplication::clipboard()->setText(c.text);
        // Selecting L3 makes the pasted rows go in before it, at code 3.
        dragSelect(2, 2);
        run(window->mnuEditPaste);
        EXPECT_EQ(tree(key("照明器具"), 4), QString::fromUtf8(c.list));
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].prompt, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(messages.empty());
        }
        // The selection is cleared whether the paste went in or was refused.
        EXPECT_EQ(grid->selectedCount(), 0);
        const auto genka = [](const char *name) {
            return BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE Name = ?"), {QString::fromUtf8(name)})
                .field("Genka");
        };
        // Only the "two rows" case leaves X2, which carries no cost value of its own.
        if (QString::fromUtf8(c.list).contains("X2")) {
            EXPECT_EQ(genka("X1").toCurrency().toString(), "12.5");
            EXPECT_EQ(genka("X2").toCurrency().toString(), "0");
        }
    }
}

// The window offers no paste then; the engine's paste itself changes nothing either.
TEST_F(MaterialEditCommands, AClipboardWithoutALineEndPastesNothing)
{
    goDown({{"電気設備", 2}, {"照明設備", 3}, {"照明器具", 4}});
    for (const QString &text : {QString(), QStringLiteral("4\t\tX1")}) {
        QGuiApplication::clipboard()->setText(text);
        dragSelect(2, 2);
        // Calls the engine directly, since the menu offers no paste for such text; one call has an
        // empty clipboard, the other a line without CrLf.
        window->engine()->EditInsert(2);
        EXPECT_EQ(tree(key("照明器具"), 4), "1:L1 2:L2 3:L3 4:L4 5:L5");
        EXPECT_EQ(grid->selectedCount(), 0);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(MaterialEditCommands, InsertAndClearWorkOnTheSelectedRows)
{
    goDown({{"電気設備", 2}, {"照明設備", 3}, {"照明器具", 4}});
    // Selects L3 and L5 without a drag, and SetEditIcon(-1) is called before the menu item is
    // used.
    grid->addSelected(*grid->rowBookmark(2));
    grid->addSelected(*grid->rowBookmark(4));
    window->SetEditIcon(-1);
    run(window->mnuEditInsert);
    // Two blank rows, one for each selected row, both go in before the first selected row, L3.
    EXPECT_EQ(tree(key("照明器具"), 4), "1:L1 2:L2 3: 4: 5:L3 6:L4 7:L5");
    EXPECT_EQ(grid->selectedCount(), 0);

    // Gives L2 values in several fields so the clear has something to empty.
    BuzaiDB.Execute(QStringLiteral("UPDATE Buzai SET Genka = 50000, Tani = 'm' WHERE AutoNo = ?"), {key("L2")});
    dragSelect(1, 1);
    run(window->mnuEditClear);
    Recordset cleared = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE AutoNo = ?"), {key("L2")});
    ASSERT_FALSE(cleared.Eof());
    // The cleared row keeps its record and its code; only its values are emptied.
    EXPECT_EQ(cleared["Code"].toInt(), 2);
    EXPECT_EQ(cleared["Name"].toString(), "");
    EXPECT_EQ(cleared["Tani"].toString(), "");
    EXPECT_EQ(cleared["Genka"].toDouble(), 0);
    EXPECT_EQ(grid->selectedCount(), 0);
    EXPECT_TRUE(grid->editActive());   // the current cell goes into editing
}

// Without rows selected (or in a search result, where the row commands are off) the commands
// work on the text selected in the cell being edited.
TEST_F(MaterialEditCommands, WithoutRowCommandsTheCommandsWorkOnTheCellText)
{
    goDown({{"電気設備", 2}, {"照明設備", 3}, {"照明器具", 4}});
    const struct {
        const char *what;
        QAction *item;
        bool searchRows;
        const char *cellAfter;
        const char *clipboardAfter;
    } cases[] = {
        {"cut", window->mnuEditCut, false, "abf", "cde"},
        {"copy", window->mnuEditCopy, false, "abcdef", "cde"},
        {"copy in a search result with rows selected", window->mnuEditCopy, true, "abcdef", "cde"},
        {"paste", window->mnuEditPaste, false, "ab貼付f", "貼付"},
        {"clear", window->mnuEditClear, false, "abf", "貼付"},
    };
    const uint32_t normalBack = grid->backColor();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QGuiApplication::clipboard()->setText("貼付");
        // Works in the last split, with the Name cell in editing and "cde" selected in "abcdef".
        grid->setCurrentSplit(grid->splitCount() - 1);
        grid->setCol(grid->columnIndex(u"Name"));
        grid->setEditActive(true);
        ASSERT_TRUE(grid->editActive());
        grid->editor()->setText("abcdef");
        grid->editor()->setSelection(2, 3);
        if (c.searchRows) {
            // The case also selects row 0 and gives the grid the back colour 0xE0E0E0; the copy
            // still acts on the cell text.
            grid->setBackColor(0xE0E0E0);
            grid->addSelected(*grid->rowBookmark(0));
        }
        window->SetEditIcon(-1);
        // With no row commands, the insert item is off, and none of these commands may change the
        // row count.
        ASSERT_FALSE(window->mnuEditInsert->isEnabled());
        const int before = rowCount();
        run(c.item);
        EXPECT_EQ(grid->editor()->text(), QString::fromUtf8(c.cellAfter));
        EXPECT_EQ(clipboard(), QString::fromUtf8(c.clipboardAfter));
        EXPECT_EQ(rowCount(), before);
        // Ends editing, clears the selection and restores the back colour so the next case starts
        // alike.
        grid->editor()->setText("");
        grid->setEditActive(false);
        grid->clearSelected();
        grid->setBackColor(normalBack);
    }
}

} // namespace
