/*
 * Drives the material master window through Qt's test tools, the way a user would. Each test
 * builds a fresh master database in its own folder, opens the window from the start menu or the
 * command line, then clicks, types and resizes, and checks widgets, menu states and stored rows.
 * SetUp's order matters: the master path is set before the master is made, units are added after
 * it, and the window openers are installed last so that the start menu's button can create the
 * window. Message boxes and file dialogs fail the test unless a test installs its own hook. The
 * helpers turn row, column and level choices into real mouse and key events on the grid's split
 * views.
 */
#include "masters/window/frmBuzai.h"

#include "core/MdlMain.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "masters/window/CtrTani.h"
#include "masters/CtrTaniData.h"
#include "masters/TaniPickerPlace.h"
#include "masters/window/clsBuzai.h"
#include "masters/window/frmBuzaiFind.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/CloseReason.h"
#include "platform/CommonDialog.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/ResPicture.h"

#include "TestSupport.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// One row for makeMaster to insert. The parent is given as an index into fixtureRows and becomes
// the parent's AutoNo, so a parent must come before its children in the table.
struct FixtureRow {
    const char *name;
    int16_t kubun;
    int32_t code;
    int parent;   // index of the parent row in the table below, -1 for the top level
};

// Stored out of Code order, so that the grid's order is the query's.
const FixtureRow fixtureRows[] = {
    {"機械設備", 1, 2, -1},
    {"電気設備", 1, 1, -1},
    {"建築", 1, 3, -1},
    {"幹線設備", 2, 1, 1},
    {"ＶＶＦケーブル 2.0-3C", 4, 1, 3},
    {"ＣＶケーブル 14sq-3C", 4, 2, 3},
};

// Fixture shared by every test below. Each test starts with no windows open, default settings, a
// master built from fixtureRows and three units.
class MaterialWindow : public ::testing::Test {
protected:
    // Resets the globals that the window or an earlier test may have changed, then rebuilds the
    // files this test works on.
    void SetUp() override
    {
        // Windows left open by an earlier test would otherwise be what the Loaded() lookups in
        // this test return.
        closeAllWindows();
        ProgramEnding = false;
        ShowSysCol = false;
        FormParam.clear();
        // Any message box a test has not announced with its own hook is recorded as a failure and
        // answered with Abort, so the code under test goes on rather than blocking.
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Abort;
        });
        setCommonDialogHook([](const CommonDialogRequest &) {
            ADD_FAILURE() << "unexpected file dialog";
            return CommonDialogReply::cancel();
        });
        // Each test gets a folder named after the test, so the master and unit files of one test
        // are kept apart from those of the others.
        StandPath = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        SetKankyoDefault();
        // Set after SetKankyoDefault, so this path is the one used whatever the defaults hold.
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        makeMaster();
        // Goes into unit set 1 under StandPath, the set the picker tests read from.
        addUnits({QStringLiteral("m"), QStringLiteral("本"), QStringLiteral("個")});
        // Without these openers, the start menu's button has no way to create frmBuzai, and
        // openFromMenu would return null.
        InstallFrmBuzaiOpeners();
    }
    // Puts the globals and hooks back for the next test. The clipboard is cleared because the
    // edit-command test writes to it.
    void TearDown() override
    {
        closeAllWindows();
        ProgramEnding = false;
        ShowSysCol = false;
        setMsgBoxHook({});
        setCommonDialogHook({});
        QGuiApplication::clipboard()->clear();
    }

    // Fills the master in the order of fixtureRows, then closes both the recordset and the
    // database so that the window opens the file itself.
    void makeMaster()
    {
        MakeBuzaiDB(Kankyo.BuzaiPath);
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        std::vector<double> keys;
        for (const FixtureRow &row : fixtureRows) {
            rs.AddNew();
            // Top-level rows get 0.0 as their parent. Any other row looks up the AutoNo saved for
            // its parent's index. For example, 幹線設備 has parent 1, which is 電気設備, so it gets that
            // row's AutoNo.
            SetNewBuzai(rs, row.code, row.parent < 0 ? 0.0 : keys.at(size_t(row.parent)), row.kubun);
            rs.setField("Name", QString::fromUtf8(row.name));
            // AutoNo is read before Update. Its position in keys matches the row's index in
            // fixtureRows, which is what the lookup above relies on.
            keys.push_back(rs.field("AutoNo").toDouble());
            rs.Update();
        }
        rs.Close();
        BuzaiDB.Close();
    }
    // Opens unit set 1 in StandPath and inserts the names in the order given, closing the set so
    // the window can open it.
    static void addUnits(const QStringList &names)
    {
        CtrTaniData units;
        units.Setdb(StandPath);
        units.OpenTaniSet(1);
        for (const QString &name : names)
            units.Insert(name);
        units.TaniClose();
    }

    // Uses EXPECT and not ASSERT, because gtest's ASSERT macros can only return from void
    // functions. On failure it returns nullptr, and each caller then stops with its own ASSERT.
    frmBuzai *openFromMenu()
    {
        ShowStartMenu();
        frmMenu *menu = frmMenu::Loaded();
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        menu->cmdBuzai->click();
        frmBuzai *window = frmBuzai::Loaded();
        EXPECT_NE(window, nullptr);
        return window;
    }
    // The names of the rows the grid lists.
    static QStringList shownNames(DbGrid *grid)
    {
        // Reading each row means making it current, so the grid's current row is left on the last
        // row after this call.
        QStringList names;
        const int name = grid->columnIndex(u"Name");
        for (int row = 0; row < grid->rowCount(); ++row) {
            grid->setRow(row);
            names << grid->columnValue(name).toString();
        }
        return names;
    }
    // An ASSERT failure here returns only from this helper. The calling test then goes on with the
    // level left unchanged.
    static void clickLevel(frmBuzai *window, int level)
    {
        QWidget *button = window->tbKamoku->widgetForAction(window->levelButton(level));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The split that shows a column (the scrolling one when both do).
    static QTableView *viewShowing(DbGrid *grid, int column)
    {
        // Searches from the last split down, so when a column shows in two splits, the later,
        // scrolling split is returned.
        for (int split = grid->splitCount() - 1; split >= 0; --split)
            if (grid->columnVisible(split, column))
                return grid->splitView(split);
        return nullptr;
    }
    // A left click on the drop-down button at the right end of a cell of the current row.
    static void clickCellButton(DbGrid *grid, int column)
    {
        QTableView *view = viewShowing(grid, column);
        ASSERT_NE(view, nullptr);
        // row() counts from the top visible row, so the model row is topRow() plus row().
        const QRect cell = view->visualRect(view->model()->index(grid->topRow() + grid->row(), column));
        ASSERT_TRUE(cell.isValid());
        // A point 3 px inside the cell's right edge lands on the drop-down button, not on the
        // text.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
        // Lets the picker finish showing or hiding before the caller checks it.
        QCoreApplication::processEvents();
    }
    static void pressKey(DbGrid *grid, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Keys go to the split that holds the current cell. It is focused first so that the grid's
        // own key handling receives them.
        QWidget *view = grid->splitView(grid->currentSplit());
        view->setFocus();
        QTest::keyClick(view, key, modifiers);
        QCoreApplication::processEvents();
    }
    // Down to the 部材 under 電気設備 › 幹線設備.
    static void goToMaterials(frmBuzai *window)
    {
        // Row 0 is the first row by Code, not by insertion. Level 2 then lists its children, and
        // level 4 lists the materials under the row chosen at level 2, skipping level 3.
        window->tdbgrdBuzai->setRow(0);   // 電気設備
        clickLevel(window, 2);
        window->tdbgrdBuzai->setRow(0);   // 幹線設備
        clickLevel(window, 4);
    }
};

TEST_F(MaterialWindow, OpensFromTheStartMenuOnTheMasterOfTheSettings)
{
    // Opens the window through the start menu and checks its state on arrival.
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // The start menu is gone once the window is open.
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_TRUE(window->levelButton(1)->isChecked());
    EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("単価名称 : 単価 1"));
    EXPECT_EQ(window->tdbgrdBuzai->geometry().topLeft(), QPoint(64, 76));
    EXPECT_FALSE(window->CtrTaniBuzai->isVisible());
    // The picker is hidden on open but already has its fixed width of 4575 twips.
    EXPECT_EQ(window->CtrTaniBuzai->width(), TwipsToPixels(4575));
    // The hammer on both toolbars, taken off and put back.
    for (QToolBar *bar : {window->tbKamoku, window->tbBuzai})
        EXPECT_EQ(bar->cursor().shape(), Qt::BitmapCursor);
    // unSetIcon takes the bitmap cursor off both toolbars, and SetIcon puts it back.
    window->unSetIcon();
    for (QToolBar *bar : {window->tbKamoku, window->tbBuzai})
        EXPECT_NE(bar->cursor().shape(), Qt::BitmapCursor);
    window->SetIcon();
    EXPECT_EQ(window->tbBuzai->cursor().shape(), Qt::BitmapCursor);
    // Status panels 1 to 4 carry these object names, in this order.
    const QStringList keys = {QStringLiteral("Memo"), QStringLiteral("Dai"), QStringLiteral("Tyuu"), QStringLiteral("Syou")};
    for (int panel = 1; panel <= 4; ++panel)
        EXPECT_EQ(window->statusPanel(panel)->objectName(), keys[panel - 1]);
    const QStringList tips = {QStringLiteral("大科目を表示します"), QStringLiteral("中科目を表示します"),
                              QStringLiteral("小科目を表示します"), QStringLiteral("部材を表示します")};
    for (int level = 1; level <= 4; ++level) {
        // The level buttons show no text, only an icon and a tooltip.
        EXPECT_TRUE(window->levelButton(level)->text().isEmpty());
        EXPECT_EQ(window->levelButton(level)->toolTip(), tips[level - 1]);
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("部材マスタ　-") + Kankyo.BuzaiPath);
    // Listed by Code: 電気設備 is code 1, 機械設備 is 2 and 建築 is 3, although the table inserts 機械設備
    // first.
    EXPECT_EQ(shownNames(window->tdbgrdBuzai),
              (QStringList{QStringLiteral("電気設備"), QStringLiteral("機械設備"), QStringLiteral("建築")}));
    window->resize(1280, 800);
    // A fixed size and current row before the capture.
    window->tdbgrdBuzai->setRow(0);
    QCoreApplication::processEvents();
    grabForReview(window, "frmBuzai");
}

TEST_F(MaterialWindow, MenuItemsCarryTheirTextsShortcutsAndNames)
{
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // One entry per menu item, with the expected object name, text and shortcut. An empty shortcut
    // means none is set.
    const struct {
        const char *name;
        const char *text;
        const char *shortcut;
    } items[] = {
        {"mnuFileNew", "新規(&N)", "Ctrl+N"},          {"mnuFileOpen", "開く(&O)", "Ctrl+O"},
        {"mnuFileAdd", "ﾃﾞｰﾀ追加", ""},               {"mnuFilePreview", "印刷ｲﾒｰｼﾞ(&V)", ""},
        {"mnuFilePrint", "印刷(&P)", "Ctrl+P"},        {"mnuFilePrintExit", "印刷処理中止", "F4"},
        {"mnuFileExit", "終了(&X)", ""},               {"mnuEditCut", "切り取り(&T)", "Ctrl+X"},
        {"mnuEditCopy", "ｺﾋﾟｰ(&C)", "Ctrl+C"},        {"mnuEditPaste", "貼り付け(&P)", "Ctrl+V"},
        {"mnuEditClear", "ｸﾘｱ(&L)", "Del"},            {"mnuEditInsert", "行挿入(&I)", "Ctrl+I"},
        {"mnuEditDelete", "行削除(&D)", "Ctrl+D"},     {"mnuEditCut2", "階層切り取り(&T)", "Ctrl+Ins"},
        {"mnuEditCopy2", "階層ｺﾋﾟｰ(&C)", "Shift+Del"}, {"mnuEditBuzaiFind", "部材マスタ検索", ""},
        {"mnuEditBuzaiFindNothing", "部材マスタ検索解除", ""}, {"mnuEditPro", "ﾌﾟﾛﾊﾟﾃｨｰ(&R)", ""},
        {"mnuSetKankyou", "環境設定(&K)", "Ctrl+K"},   {"mnuSetTani", "単位ﾏｽﾀ(&T)", "Ctrl+U"},
        {"mnuSetTankaExc", "単価切り替え(&M)", "Ctrl+M"}, {"menSetCalc", "電卓", "Ctrl+L"},
        {"mnuHelpVer", "ﾊﾞｰｼﾞｮﾝ情報(&A)", ""},        {"mnuFileAddDos1", "ｽﾃｯﾌﾟ1 ファイル変換", ""},
        {"mnuFileAddDos2", "ｽﾃｯﾌﾟ2 ファイル読込み", ""}, {"mnuFileAdd11", "名称付き単価(固定長)", ""},
        {"mnuFileAdd12", "施工単価(固定長)", ""},      {"mnuFileAdd21", "漢字名称付き(固定長)", ""},
        {"mnuFileAdd22", "分類名称マスタ　大分類(固定長)", ""},
        {"mnuFileAddDenki", "全日出版社「電気」ﾃﾞｰﾀ 98年版", ""},
        {"mnuFileAddMatusita", "松下電工ﾀﾌﾞ区切りﾃﾞｰﾀ", ""},
    };
    for (const auto &item : items) {
        SCOPED_TRACE(item.name);
        // Items are looked up by object name, so a renamed action fails here, with its name in the
        // trace.
        QAction *action = window->menuItem(QString::fromLatin1(item.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.text));
        // PortableText gives the same spelling whatever the locale, for example "Ctrl+N".
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(item.shortcut));
    }
    const QStringList menus = {QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("編集(&U)"), QStringLiteral("設定(&S)"),
                               QStringLiteral("ﾍﾙﾌﾟ(&H)")};
    // The first four actions of the menu bar are the top-level menus, in this order.
    for (int i = 0; i < menus.size(); ++i)
        EXPECT_EQ(window->menuBar()->actions().at(i)->text(), menus[i]);
    // Hidden by the default settings: the print stop, the manufacturer's import and the search.
    for (const char *name : {"mnuFilePrintExit", "mnuFileAddMatusita", "mnuEditBuzaiFind", "mnuEditBuzaiFindNothing"})
        EXPECT_FALSE(window->menuItem(QString::fromLatin1(name))->isVisible()) << name;
}

TEST_F(MaterialWindow, SettingsShowTheManufacturersImportAndTheSearch)
{
    // Both settings are set before the window opens, because the window reads them when it opens.
    Kankyo.MatusitaAdd = true;
    Kankyo.BuzaiFind = true;
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->mnuFileAddMatusita->isVisible());
    // The window opens at the top level, where the import has no folder to file into.
    EXPECT_FALSE(window->mnuFileAddMatusita->isEnabled());
    EXPECT_TRUE(window->mnuEditBuzaiFind->isVisible());
    EXPECT_TRUE(window->mnuEditBuzaiFindNothing->isVisible());
    // The search's end is shown but stays off until a search has been run.
    EXPECT_FALSE(window->mnuEditBuzaiFindNothing->isEnabled());
    // After a level click the import is on at the 部材 level only.
    window->tdbgrdBuzai->setRow(0);
    // At level 2 the import is still off. Only the material level, 4, turns it on.
    clickLevel(window, 2);
    EXPECT_FALSE(window->mnuFileAddMatusita->isEnabled());
    window->tdbgrdBuzai->setRow(0);
    clickLevel(window, 4);
    EXPECT_TRUE(window->mnuFileAddMatusita->isEnabled());
}

TEST_F(MaterialWindow, MainToolbarStopsAtTheFirstSeparatorThatOverflows)
{
    // The icons are looked up by the same keys as the button object names listed below.
    const QHash<QString, QIcon> images = LoadImageList(QStringLiteral("imglBuzai"));
    const QStringList all = {"New", "Open", "Preview", "Print", "TankaExc", "Insert", "Delete", "Clear", "Cut",
                             "Copy", "Paste", "KaiCut", "KaiCopy", "Prop", "Kankyo", "Tani", "Den"};
    // Separators are left out, so only the button keys are compared.
    auto keysOf = [](QToolBar &bar) {
        QStringList keys;
        for (QAction *a : bar.actions())
            if (!a->isSeparator())
                keys << a->objectName();
        return keys;
    };
    {
        QToolBar wide;
        wide.setIconSize(QSize(24, 24));
        // With a width no row can reach, every button is placed and each one finds its icon.
        EXPECT_EQ(SetBuzaiToolBar(&wide, images, 1e9), 24);
        EXPECT_EQ(keysOf(wide), all);
        for (QAction *a : wide.actions())
            if (!a->isSeparator()) {
                EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
            }
    }
    {
        // Too narrow for anything: the first group stays, the row ends at its separator.
        QToolBar narrow;
        narrow.setIconSize(QSize(24, 24));
        // With a width of 1, the first group is still placed before the width is checked at its
        // separator. That leaves New, Open and a separator: 3 actions.
        EXPECT_EQ(SetBuzaiToolBar(&narrow, images, 1), 3);
        EXPECT_EQ(keysOf(narrow), (QStringList{"New", "Open"}));
        EXPECT_TRUE(narrow.actions().last()->isSeparator());
    }
    // The window builds it once for its width: on this narrow screen it stops after a group.
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // The real toolbar's length depends on the screen, so only its shape is checked.
    const QStringList shown = keysOf(*window->tbBuzai);
    ASSERT_FALSE(shown.isEmpty());
    // Whatever the length, the buttons shown are a leading part of the full order.
    EXPECT_EQ(shown, all.mid(0, shown.size()));
    if (shown.size() < all.size()) {
        // It stopped because the row had grown wider than the window, not before.
        EXPECT_TRUE(window->tbBuzai->actions().last()->isSeparator());
        int row = 0;
        for (QAction *a : window->tbBuzai->actions())
            if (QWidget *w = window->tbBuzai->widgetForAction(a))
                row += w->sizeHint().width();
        // The buttons' widths plus one icon width and 8 px exceed the window. Stopping while the
        // row still fit would fail this check.
        EXPECT_GT(row + window->tbBuzai->iconSize().width() + 8, window->width());
    }
    EXPECT_EQ(window->toolButton(QStringLiteral("Open"))->toolTip(), QStringLiteral("別の部材を開きます"));
}

TEST_F(MaterialWindow, EditCommandsFollowSelectionClipboardAndSearchMode)
{
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    DbGrid *grid = window->tdbgrdBuzai;
    // Saved so that search mode can be faked with the grey background and then undone.
    const uint32_t normalBack = grid->backColor();
    const struct {
        const char *what;
        bool rows;
        const char *clipboard;
        // When set, the grid gets the grey background, which the search-mode case uses to stand
        // for a running search.
        bool grey;
        // copy/clear, cut, paste, insert/delete/level commands, properties
        bool copy, cut, paste, rowCommands, prop;
    } cases[] = {
        {"rows, one line", true, "ケーブル", false, true, true, false, true, true},
        {"rows, material rows", true, "a\tb\r\n", false, true, true, true, true, true},
        {"no rows, multi-line", false, "a\r\nb", false, false, false, false, false, false},
        {"no rows, one line", false, "ケーブル", false, false, false, true, false, false},
        {"search mode, rows", true, "a\r\n", true, true, false, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty selection, then selects row 0 through its bookmark.
        grid->clearSelected();
        if (c.rows)
            grid->addSelected(*grid->rowBookmark(0));
        grid->setBackColor(c.grey ? 0xC0C0C0 : normalBack);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        // With -1 the states are worked out from the selection, clipboard and background just set,
        // and the whole edit menu stays enabled.
        window->SetEditIcon(-1);
        const struct {
            const char *button;
            const char *item;
            bool on;
        } expected[] = {
            {"Copy", "mnuEditCopy", c.copy},          {"Clear", "mnuEditClear", c.copy},
            {"Cut", "mnuEditCut", c.cut},             {"Paste", "mnuEditPaste", c.paste},
            {"Insert", "mnuEditInsert", c.rowCommands}, {"Delete", "mnuEditDelete", c.rowCommands},
            {"KaiCut", "mnuEditCut2", c.rowCommands}, {"KaiCopy", "mnuEditCopy2", c.rowCommands},
            {"Prop", "mnuEditPro", c.prop},
        };
        for (const auto &e : expected) {
            EXPECT_EQ(window->menuItem(QString::fromLatin1(e.item))->isEnabled(), e.on) << e.item;
            // A narrow screen can end the toolbar before some of these buttons, so only the
            // buttons that exist are checked.
            if (QAction *button = window->toolButton(QString::fromLatin1(e.button))) {
                EXPECT_EQ(button->isEnabled(), e.on) << e.button;
            }
        }
        EXPECT_TRUE(window->mnuEdit->isEnabled());
    }
    // With 0 the whole edit menu goes off, its items included.
    window->SetEditIcon(0);
    EXPECT_FALSE(window->mnuEdit->isEnabled());
    EXPECT_FALSE(window->mnuEditCopy->isEnabled());
    // Restores the background so that the window closes in its normal state.
    grid->setBackColor(normalBack);
}

TEST_F(MaterialWindow, ClosingShowsTheStartMenuAgain)
{
    const struct {
        const char *how;
        std::function<void(frmBuzai *)> close;
    } ways[] = {
        {"close box", [](frmBuzai *w) { w->close(); }},
        {"終了", [](frmBuzai *w) { w->menuItem(QStringLiteral("mnuFileExit"))->trigger(); }},
    };
    // Each way of closing opens its own window, so the two ways do not affect each other.
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        frmBuzai *window = openFromMenu();
        ASSERT_NE(window, nullptr);
        way.close(window);
        // No event loop runs here, so pending deleteLater calls are delivered by hand before
        // Loaded() is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmBuzai::Loaded(), nullptr);
        ASSERT_NE(frmMenu::Loaded(), nullptr);
        EXPECT_TRUE(frmMenu::Loaded()->isVisible());
        // Closing the window also closes the master database, and a normal close does not end the
        // program.
        EXPECT_FALSE(BuzaiDB.isOpen());
        EXPECT_FALSE(ProgramEnding);
    }
}

TEST_F(MaterialWindow, SessionEndEndsTheProgramWithoutTheStartMenu)
{
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // A session end is accepted. It sets ProgramEnding and does not show the start menu.
    EXPECT_TRUE(CloseReasons::close(window, CloseReason::SessionEnd));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ProgramEnding);
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
    EXPECT_EQ(frmBuzai::Loaded(), nullptr);
}

TEST_F(MaterialWindow, ShiftCtrlAltClickOnOpenInvertsTheInternalColumnsOnly)
{
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    int dialogs = 0;
    // Counts file dialogs and cancels each one, so the open command can run without a real dialog.
    setCommonDialogHook([&](const CommonDialogRequest &) {
        ++dialogs;
        return CommonDialogReply::cancel();
    });
    QWidget *open = window->tbBuzai->widgetForAction(window->toolButton(QStringLiteral("Open")));
    ASSERT_NE(open, nullptr);
    const auto all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    QTest::mouseClick(open, Qt::LeftButton, all);
    // TbShift holds the keys as a sum. The three keys give 7, and Shift with Ctrl gives 3, so Alt
    // adds 4.
    EXPECT_EQ(window->TbShift, 7);
    EXPECT_TRUE(ShowSysCol);
    // The same click a second time turns the internal columns off again, with no dialog either
    // time.
    QTest::mouseClick(open, Qt::LeftButton, all);
    EXPECT_FALSE(ShowSysCol);
    EXPECT_EQ(dialogs, 0);
    // Two of the three: the open command (cancelled here), no toggle.
    QTest::mouseClick(open, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(window->TbShift, 3);
    EXPECT_FALSE(ShowSysCol);
    EXPECT_EQ(dialogs, 1);
    // A cancelled open leaves the same window loaded.
    EXPECT_EQ(frmBuzai::Loaded(), window);
    // The internal columns show from the next rebuild on.
    QTest::mouseClick(open, Qt::LeftButton, all);
    window->resize(1280, 800);
    goToMaterials(window);
    EXPECT_TRUE(window->tdbgrdBuzai->columnVisible(1, window->tdbgrdBuzai->columnIndex(u"AutoNo")));
    grabForReview(window, "frmBuzaiSysCol");
}

TEST_F(MaterialWindow, UnitPickerOpensOverTheUnitCellAndStoresThePick)
{
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    window->resize(1280, 800);
    QCoreApplication::processEvents();
    goToMaterials(window);
    // Level 4 is the material level, where the unit column and its picker exist.
    ASSERT_EQ(window->engine()->NowKubun(), 4);
    DbGrid *grid = window->tdbgrdBuzai;
    // The two cables under 幹線設備.
    ASSERT_EQ(grid->rowCount(), 2);
    const int unitColumn = GetColPos(5);
    // Row 1 is the second material. Its AutoNo is kept so that the stored unit can be read back
    // from the database.
    grid->setRow(1);
    grid->setCol(unitColumn);
    const double autoNo = grid->columnValue(grid->columnIndex(u"AutoNo")).toDouble();

    TaniPickerGeometry g;
    // The grid's bounds are in pixels and are converted to twips at 96 dpi. The row and column
    // values below are already in twips. PlaceTaniPicker then gives the rectangle the window is
    // expected to use.
    g.gridLeft = float(PixelsToTwips(grid->x(), 96));
    g.gridTop = float(PixelsToTwips(grid->y(), 96));
    g.gridWidth = float(PixelsToTwips(grid->width(), 96));
    g.gridHeight = float(PixelsToTwips(grid->height(), 96));
    g.rowTop = float(grid->rowTop(grid->row()));
    g.rowHeight = float(grid->rowHeight());
    g.columnLeft = float(grid->columnLeft(unitColumn));
    g.columnWidth = float(grid->columnWidth(unitColumn));
    const TaniPickerPlace place = PlaceTaniPicker(g);

    clickCellButton(grid, unitColumn);
    CtrTani *picker = window->CtrTaniBuzai;
    ASSERT_TRUE(picker->isVisible());
    // The width is the fixed 4575 twips, and the left, top and height come from the placement, all
    // converted to pixels.
    EXPECT_EQ(picker->geometry(), QRect(TwipsToPixels(place.left), TwipsToPixels(place.top), TwipsToPixels(4575),
                                        TwipsToPixels(place.height)));
    EXPECT_EQ(picker->MaxRow(), place.rows);
    // The edit menu is off while the picker is open.
    EXPECT_FALSE(window->mnuEdit->isEnabled());
    grabForReview(window, "frmBuzaiPicker");

    // A second click on the cell's button closes it.
    clickCellButton(grid, unitColumn);
    EXPECT_FALSE(picker->isVisible());
    // Alt+Down opens it in the unit column instead of moving the cursor.
    pressKey(grid, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(grid->row(), 1);
    EXPECT_FALSE(window->mnuEdit->isEnabled());

    int pick = -1;
    // The button is found by its tag, because the order of use can change where 本 sits on the pad.
    for (int k = 0; k < CtrTani::ButtonCount; ++k)
        if (picker->buttonTag(k) == QStringLiteral("本"))
            pick = k;
    ASSERT_GE(pick, 0);
    // Clicking a unit closes the picker and writes the unit to the current row at once.
    QTest::mouseClick(picker->cmdTani(pick), Qt::LeftButton);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(BuzaiDB.Scalar(QStringLiteral("SELECT Tani FROM Buzai WHERE AutoNo = ?"), {autoNo}).toString(),
              QStringLiteral("本"));
    // The picked unit comes first in the order of use, in this picker and in every other.
    CtrTani other;
    // A second picker, opened on its own, sees the order of use changed by the pick above.
    other.Setdb();
    other.OpenTaniSet(0);
    other.CharPut(QString());
    EXPECT_EQ(other.buttonTag(0), QStringLiteral("本"));
}

TEST_F(MaterialWindow, AltDownElsewhereOpensNoPicker)
{
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    goToMaterials(window);
    DbGrid *grid = window->tdbgrdBuzai;
    const int unitColumn = GetColPos(5);
    const struct {
        int column;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {unitColumn - 1, Qt::AltModifier},
        {unitColumn, Qt::AltModifier | Qt::ControlModifier},
        {unitColumn, Qt::AltModifier | Qt::ShiftModifier},
    };
    for (const auto &c : cases) {
        grid->setRow(0);
        grid->setCol(c.column);
        pressKey(grid, Qt::Key_Down, c.modifiers);
        EXPECT_FALSE(window->CtrTaniBuzai->isVisible());
        // None of them opens the picker or moves the cursor off row 0.
        EXPECT_EQ(grid->row(), 0);
    }
}


TEST_F(MaterialWindow, RightButtonPopsTheEditMenuUpOnce)
{
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // Counts how many times the edit menu is about to show.
    QSignalSpy shown(window->mnuEdit, &QMenu::aboutToShow);
    // The menu runs modally; it is dismissed as soon as it is up.
    QObject::connect(window->mnuEdit, &QMenu::aboutToShow, window->mnuEdit, [menu = window->mnuEdit] {
        QTimer::singleShot(0, menu, &QMenu::close);
    });
    QWidget *cells = window->tdbgrdBuzai->splitView(0)->viewport();
    // 5 px from the top of the cells lands on the first row.
    const QPoint over(cells->width() / 2, 5);
    QTest::mouseClick(cells, Qt::RightButton, {}, over);
    EXPECT_EQ(shown.count(), 1);
    // The grid is enabled again once the menu closes.
    EXPECT_TRUE(window->tdbgrdBuzai->isEnabled());
    // The left button pops nothing up.
    QTest::mouseClick(cells, Qt::LeftButton, {}, over);
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(MaterialWindow, ResizingFitsTheGridAndHidesThePicker)
{
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // A maximized window would not take the sizes set below.
    window->showNormal();
    window->resize(900, 640);
    goToMaterials(window);
    DbGrid *grid = window->tdbgrdBuzai;
    grid->setCol(GetColPos(5));
    clickCellButton(grid, GetColPos(5));
    ASSERT_TRUE(window->CtrTaniBuzai->isVisible());
    // Any resize hides an open picker.
    window->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->CtrTaniBuzai->isVisible());
    const QRect frame = window->frameGeometry();
    // The grid is 1120 twips narrower than the frame, at 96 dpi, which is 15 twips per pixel. A
    // 1000 px frame is 15000 twips, leaving 13880 twips, about 925 px.
    EXPECT_EQ(grid->width(), TwipsToPixels(PixelsToTwips(frame.width(), 96) - 1120));
    EXPECT_EQ(grid->y() + grid->height(),
              std::min(TwipsToPixels(PixelsToTwips(frame.height(), 96) - 1060), window->client->height()));
}

TEST_F(MaterialWindow, CommandLineOpensTheWindowOnThatMaster)
{
    const QString path = Kankyo.BuzaiPath;
    StartUpOptions options;
    // The process id in the instance name keeps parallel runs from taking each other's instance
    // lock.
    options.instanceName = QStringLiteral("tamaro-masters-ui-test-%1").arg(QCoreApplication::applicationPid());
    // 15 twips per pixel, the same 96 dpi the other tests convert with.
    options.twipsPerPixel = 15.0;
    // A master path on the command line opens the window directly, without the start menu.
    ASSERT_TRUE(Main({path}, options));
    frmBuzai *window = frmBuzai::Loaded();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("部材マスタ　-") + path);
    EXPECT_TRUE(window->levelButton(1)->isChecked());
    EXPECT_EQ(shownNames(window->tdbgrdBuzai).size(), 3);
    closeAllWindows();
    // Released so that later tests can start the program again.
    ReleaseInstanceLock();
}

TEST_F(MaterialWindow, ScrollTimerMovesTheRowsByTheStep)
{
    // A top level longer than the grid.
    OpenBuzaiDB(Kankyo.BuzaiPath);
    {
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        // Adds 77 more top-level rows with codes 4 to 80, which is more than the grid can show at
        // once.
        for (int code = 4; code <= 80; ++code) {
            rs.AddNew();
            SetNewBuzai(rs, code, 0.0, BuzaiKubun::Dai);
            rs.setField("Name", QStringLiteral("科目%1").arg(code));
            rs.Update();
        }
    }
    BuzaiDB.Close();
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    DbGrid *grid = window->tdbgrdBuzai;
    ASSERT_EQ(grid->topRow(), 0);
    // Starts scrolling down by steps of 3 rows.
    window->setScrollTimer(3, 50, true);
    // Waits at most 200 times 10 ms, which is 2 s, for two steps to pass.
    for (int wait = 0; wait < 200 && grid->topRow() < 6; ++wait)
        QTest::qWait(10);
    // Stopping the timer leaves the top row where the last step put it.
    window->setScrollTimer(0, 50, false);
    EXPECT_FALSE(window->timScr->isActive());
    // Whole steps of three rows.
    EXPECT_GE(grid->topRow(), 6);
    // Starting from 0, steps of 3 always leave the top row at a multiple of 3.
    EXPECT_EQ(grid->topRow() % 3, 0);
}

TEST_F(MaterialWindow, PickerHidesOnAGridScrollAndWhenTheFocusLeavesIt)
{
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // Focus checks below need the window to be the active one.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    goToMaterials(window);
    DbGrid *grid = window->tdbgrdBuzai;
    const int unitColumn = GetColPos(5);
    grid->setCol(unitColumn);
    CtrTani *picker = window->CtrTaniBuzai;

    clickCellButton(grid, unitColumn);
    ASSERT_TRUE(picker->isVisible());
    QScrollBar *across = viewShowing(grid, unitColumn)->horizontalScrollBar();
    // There must be room to scroll right, or the step below does nothing.
    ASSERT_GT(across->maximum(), across->value());
    // A horizontal scroll of the grid hides the picker.
    across->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_FALSE(picker->isVisible());
    // Scrolled back so that the unit cell is in view for the next click.
    across->setValue(0);

    clickCellButton(grid, unitColumn);
    ASSERT_TRUE(picker->isVisible());
    // Opening the picker moves the focus into it.
    ASSERT_TRUE(picker->isAncestorOf(QApplication::focusWidget()));
    // Moving within the pad keeps it; leaving it hides it.
    picker->cmdTani(1)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(picker->isVisible());
    grid->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(picker->isVisible());
}

}

namespace {

TEST_F(MaterialWindow, MovingOntoTheNewRowLineWithRowsSelectedStoresNoRow)
{
    // An empty master: the user types the 大科目 rows.
    BuzaiDB.Close();
    ASSERT_TRUE(QFile::remove(Kankyo.BuzaiPath));
    // A new, empty master, so the grid starts on its new-row line.
    MakeBuzaiDB(Kankyo.BuzaiPath);
    BuzaiDB.Close();
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    DbGrid *grid = window->tdbgrdBuzai;
    // Counts stored rows straight from the database, apart from what the grid shows.
    const auto storedRows = [] { return BuzaiDB.Scalar(QStringLiteral("SELECT count(*) FROM Buzai")).toInt(); };
    // The first key goes to the view and starts the editor. Later keys go to the editor once it is
    // active. Return commits the row.
    const auto typeName = [&](const QString &name) {
        grid->setCol(grid->columnIndex(u"Name"));
        QWidget *view = grid->splitView(grid->currentSplit());
        view->setFocus();
        for (QChar c : name)
            QTest::keyClicks(grid->editActive() ? static_cast<QWidget *>(grid->editor()) : view, QString(c));
        QTest::keyClick(grid->editor(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    typeName(QStringLiteral("A"));
    pressKey(grid, Qt::Key_Down, {});
    typeName(QStringLiteral("B"));
    // A and B are stored as two rows before the selection is tried.
    ASSERT_EQ(storedRows(), 2);
    ASSERT_EQ(grid->rowCount(), 2);

    // Row 1 chosen on its row selector, then Down twice: onto row 2, then onto the new-row line.
    QWidget *selectors = grid->splitView(0)->verticalHeader()->viewport();
    // The middle of row 0 in twips. Below it is divided by TwipsPerPixel and mapped into the
    // row-selector viewport.
    const double y = grid->rowTop(0) + grid->rowHeight() / 2;
    QTest::mouseClick(selectors, Qt::LeftButton, {}, selectors->mapFrom(grid, QPoint(5, int(y / DbGrid::TwipsPerPixel))));
    ASSERT_EQ(grid->selectedCount(), 1);
    // Choosing a row on its selector selects it with no marquee.
    ASSERT_EQ(grid->marqueeStyle(), DbGridMarquee::NoMarquee);
    pressKey(grid, Qt::Key_Down, {});
    pressKey(grid, Qt::Key_Down, {});
    // Reaching the new-row line with a row selected adds no row, not even a blank one.
    EXPECT_EQ(storedRows(), 2);
    EXPECT_EQ(BuzaiDB.Scalar(QStringLiteral("SELECT count(*) FROM Buzai WHERE Name = ''")).toInt(), 0);
    // Typing there still adds the row, with what was typed.
    typeName(QStringLiteral("C"));
    EXPECT_EQ(storedRows(), 3);
    // The typed row takes the next code, 3, after A and B.
    EXPECT_EQ(BuzaiDB.Scalar(QStringLiteral("SELECT Code FROM Buzai WHERE Name = 'C'")).toInt(), 3);
    EXPECT_EQ(grid->selectedCount(), 0);
}

} // namespace

namespace {

// What the grid shows of its columns, split by split: the split's width and row selectors,
// then each shown heading with its width (left out for one column), whether the user may
// resize it, its drop-down button and the first row's cell.
QStringList shownColumns(DbGrid *grid, int widthLeftOut = -1)
{
    // One line per split, then one line per shown column, in the order the user sees them.
    QStringList shown;
    for (int s = 0; s < grid->splitCount(); ++s) {
        QTableView *view = grid->splitView(s);
        QHeaderView *header = view->horizontalHeader();
        shown << QStringLiteral("split %1: %2 px, row selectors %3").arg(s).arg(view->width()).arg(grid->rowSelectors(s));
        for (int v = 0; v < header->count(); ++v) {
            // The header's visual order is followed, so a moved column is listed where it shows.
            const int c = header->logicalIndex(v);
            if (header->isSectionHidden(c))
                continue;
            shown << QStringLiteral("%1 %2 px%3%4%5 «%6»")
                         .arg(view->model()->headerData(c, Qt::Horizontal).toString())
                         .arg(c == widthLeftOut ? QStringLiteral("?") : QString::number(header->sectionSize(c)))
                         .arg(header->sectionResizeMode(c) == QHeaderView::Interactive ? " sizable" : "")
                         .arg(grid->column(c).button() ? " button" : "")
                         .arg(grid->columnLocked(s, c) ? " locked" : "")
                         .arg(view->model()->index(0, c).data().toString());
        }
    }
    return shown;
}

// The user drags the right edge of a column's heading by dx pixels.
void dragHeadingEdge(DbGrid *grid, int split, int column, int dx)
{
    // The drag starts on the last pixel of the section, where the header starts a resize.
    QHeaderView *header = grid->splitView(split)->horizontalHeader();
    const QPoint edge(header->sectionViewportPosition(column) + header->sectionSize(column) - 1, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
    // Two moves, so the header sees a drag in progress before the release.
    QTest::mouseMove(header->viewport(), edge + QPoint(dx / 2, 0));
    QTest::mouseMove(header->viewport(), edge + QPoint(dx, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(dx, 0));
    QApplication::processEvents();
}

} // namespace

// Level 4 chosen again shows the same columns: they stay as they are, and the width the user
// gave one of them goes back to the settings' one, as a build sets it. A level of other
// columns builds them anew from the settings.
TEST_F(MaterialWindow, ALevelOfTheSameColumnsKeepsThemWithTheSettingsWidths)
{
    Kankyo.HabaFit = false;   // columns resizable by hand
    OpenBuzaiDB(Kankyo.BuzaiPath);
    // Gives both materials a cost and a unit, so their cells are not empty. The cost shows as
    // «12,345».
    BuzaiDB.Execute(QStringLiteral("UPDATE Buzai SET Genka = ?, Tani = 'm' WHERE Kubun = 4"), {Currency(12345)});
    BuzaiDB.Close();
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    window->resize(1280, 800);
    goToMaterials(window);
    DbGrid *grid = window->tdbgrdBuzai;
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->splitCount(), 2);
    const QStringList built = shownColumns(grid);
    ASSERT_TRUE(built.contains(QStringLiteral("原   価 80 px sizable «12,345»"))) << built.join('\n').toStdString();
    // Pointers to the column objects, to tell whether they were kept or built anew.
    const auto columnObjects = [grid] {
        std::vector<const DbGridColumn *> objects;
        for (int g = 0; g < grid->columnCount(); ++g)
            objects.push_back(&grid->column(g));
        return objects;
    };
    const auto objects = columnObjects();

    const int kikaku = GetColPos(3);
    // Recorded before the drag, with the dragged column's width left out.
    const QStringList builtButKikaku = shownColumns(grid, kikaku);
    QHeaderView *heading = grid->splitView(1)->horizontalHeader();
    const int settingsWidth = heading->sectionSize(kikaku);
    dragHeadingEdge(grid, 1, kikaku, 40);
    // The drag widens the column by exactly the 40 px dragged.
    ASSERT_EQ(heading->sectionSize(kikaku), settingsWidth + 40);

    // The same level again, so the same columns.
    clickLevel(window, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->engine()->NowKubun(), 4);
    EXPECT_EQ(shownNames(grid), (QStringList{"ＶＶＦケーブル 2.0-3C", "ＣＶケーブル 14sq-3C"}));
    // The columns are kept, at the widths a build gives them.
    EXPECT_EQ(heading->sectionSize(kikaku), settingsWidth);
    EXPECT_EQ(shownColumns(grid, kikaku), builtButKikaku);
    EXPECT_EQ(shownColumns(grid), built);
    // The same column objects, so the columns were kept and not rebuilt.
    EXPECT_EQ(columnObjects(), objects);
    grabForReview(window, "frmBuzaiKeptColumns");

    // The folder levels' columns, then the materials' built again: the settings' widths.
    clickLevel(window, 2);
    QCoreApplication::processEvents();
    // Level 2 has a single split, and the material columns are hidden.
    EXPECT_EQ(grid->splitCount(), 1);
    EXPECT_FALSE(grid->columnVisible(0, kikaku));
    // Row 0 is 幹線設備, so level 4 lists the same two cables again.
    grid->setRow(0);
    clickLevel(window, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownColumns(grid), built);
}

// Wherever the grid's columns are built (a search, its end, the material level chosen again, a
// settings change), a width the user dragged goes back to the settings' one, also when the
// columns are kept because they would be built the same. Moves between the folder levels only
// show and hide columns: a dragged width stays.
TEST_F(MaterialWindow, ABuildOfTheSameColumnsGivesBackTheSettingsWidthsAndFolderMovesKeepTheUsers)
{
    Kankyo.HabaFit = false;   // columns resizable by hand
    Kankyo.BuzaiFind = true;
    // The search menu needs the find dialog's openers to create the dialog.
    InstallFrmBuzaiFindOpeners();
    // The dialog opens on its first conditions: 名称 含む.
    FindTaisyo = {};
    FindText = {};
    FindJouken = {};
    FindOrFlg = 0;
    // A 中科目 without children beside 幹線設備, so that 小 can be chosen from it.
    OpenBuzaiDB(Kankyo.BuzaiPath);
    {
        // The AutoNo of 電気設備, which has code 1 at the top level.
        const double denki = BuzaiDB.Scalar(QStringLiteral("SELECT AutoNo FROM Buzai WHERE Kubun = 1 AND Code = 1")).toDouble();
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        rs.AddNew();
        // Code 2 at level 2 under 電気設備 puts it after 幹線設備 in the list.
        SetNewBuzai(rs, 2, denki, 2);
        rs.setField("Name", QStringLiteral("動力設備"));
        rs.Update();
        rs.Close();
    }
    BuzaiDB.Close();
    frmBuzai *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    window->resize(1280, 800);
    goToMaterials(window);
    DbGrid *grid = window->tdbgrdBuzai;
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->splitCount(), 2);
    const QStringList built = shownColumns(grid);
    const int kikaku = GetColPos(3);
    QHeaderView *heading = grid->splitView(1)->horizontalHeader();
    const int settingsWidth = heading->sectionSize(kikaku);
    // Kept in twips too, to check the column's own width and not only its header section.
    const double settingsTwips = grid->column(kikaku).width();
    const DbGridColumn *kikakuColumn = &grid->column(kikaku);

    const auto search = [](frmBuzai *w) {
        // The dialog runs its own loop, so its input is queued to run once that loop starts. Both
        // cables contain 3C, so the search lists the same two rows.
        QTimer::singleShot(0, [] {
            frmBuzaiFind *dialog = frmBuzaiFind::Loaded();
            ASSERT_NE(dialog, nullptr);
            QTest::keyClicks(dialog->txtfind[0], QStringLiteral("3C"));
            QTest::mouseClick(dialog->comOk, Qt::LeftButton);
        });
        w->mnuEditBuzaiFind->trigger();
    };
    const struct {
        const char *what;
        std::function<void(frmBuzai *)> act;
        bool searching;
    } builds[] = {
        {"a search at 部材", search, true},
        {"the search's end", [](frmBuzai *w) { w->mnuEditBuzaiFindNothing->trigger(); }, false},
        {"材 pressed at 材", [](frmBuzai *w) { clickLevel(w, 4); }, false},
        {"a settings change", [](frmBuzai *w) { w->MakeNewBuzai(); }, false},
    };
    for (const auto &b : builds) {
        SCOPED_TRACE(b.what);
        // Taken afresh in each pass, since the last pass should have put the width back to the
        // settings width.
        const int before = heading->sectionSize(kikaku);
        dragHeadingEdge(grid, 1, kikaku, 40);
        ASSERT_EQ(heading->sectionSize(kikaku), before + 40);
        b.act(window);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->engine()->searchMode(), b.searching);
        EXPECT_EQ(window->engine()->NowKubun(), 4);
        EXPECT_EQ(heading->sectionSize(kikaku), settingsWidth);
        EXPECT_EQ(grid->column(kikaku).width(), settingsTwips);
        EXPECT_EQ(shownColumns(grid).join('\n').toStdString(), built.join('\n').toStdString());
        // The same object at the same address, so the column was kept.
        EXPECT_EQ(&grid->column(kikaku), kikakuColumn);   // kept, not built again
    }

    // 中, then 小 under 動力設備 and back: the name's dragged width stays.
    clickLevel(window, 2);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->splitCount(), 1);
    ASSERT_EQ(shownNames(grid), (QStringList{"幹線設備", "動力設備"}));
    // Row 1 is 動力設備, the level-2 row with no children.
    grid->setRow(1);
    const int name = GetColPos(2);
    QHeaderView *folderHeading = grid->splitView(0)->horizontalHeader();
    const int nameWidth = folderHeading->sectionSize(name);
    dragHeadingEdge(grid, 0, name, 40);
    ASSERT_EQ(folderHeading->sectionSize(name), nameWidth + 40);
    // Level 3 under 動力設備, then back to 2. Neither rebuilds the columns, so the dragged width
    // stays.
    for (int level : {3, 2}) {
        SCOPED_TRACE(level);
        clickLevel(window, level);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->engine()->NowKubun(), level);
        EXPECT_EQ(folderHeading->sectionSize(name), nameWidth + 40);
    }
}
