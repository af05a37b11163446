// The material window's file, print and tool commands, driven as the user drives them: the
// toolbar, the menus and their keys, with the file dialog and the message boxes answered
// through their hooks.
#include "masters/window/frmBuzai.h"
#include "masters_ui/BuzaiWindowTesting.h"

#include "core/MdlMain.h"
#include "core/window/frmJisya.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmAbout.h"
#include "core/window/frmCalc.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "masters/window/CtrTani.h"
#include "masters/window/clsBuzai.h"
#include "masters/TankaData.h"
#include "masters/window/frmTani.h"
#include "masters/window/frmTankaExc.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/CloseReason.h"
#include "platform/CommonDialog.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/PrintDoc.h"
#include "platform/SjisCodec.h"
#include "platform/UiSupport.h"
#include "printing/PrintEngine.h"
#include "printing/PrntMain.h"
#include "printing/window/frmPrintBuzai.h"
#include "printing/window/frmPrintView.h"

#include "masters/DamagedMasterTesting.h"
#include "TestSupport.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The window's caption is this text followed by the full path of the master in use. The tests
// compare the whole caption, so the full-width space is part of what must match.
const QString InUseCaption = QStringLiteral("部材マスタ　-");
// In the decoded settings text, the master path is written as this key, then the path, then CRLF.
// The tests search for that whole line rather than parsing the file.
const QString PathKey = QStringLiteral("部材マスタのファイル名称 = ");

// Makes a material master at the path: two 大科目, the first holding a 中科目 with two 部材
// priced 1,500.
void makeMaster(const QString &path)
{
    MakeBuzaiDB(path);
    Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
    // Each call adds one row with the given code, parent AutoNo and level, and returns the new
    // row's AutoNo so it can parent the next level. For example, 電気設備's number becomes the parent
    // of 幹線設備, whose number parents both cables.
    const auto add = [&](int code, double parent, int16_t kind, const char *name) {
        rs.AddNew();
        SetNewBuzai(rs, code, parent, kind);
        rs.setField("Name", QString::fromUtf8(name));
        // Only 部材 rows get a price. Every material therefore starts at 1,500 in Tanka0, the base
        // of the cost arithmetic checked later.
        if (kind == BuzaiKubun::Buzai)
            rs.setField("Tanka0", 1500.0);
        // The AutoNo is read after AddNew and before Update, while the new row is still being
        // edited. The value returned is whatever the field holds at that point.
        const double autoNo = rs.field("AutoNo").toDouble();
        rs.Update();
        return autoNo;
    };
    // Both top-level rows hang from parent 0, and only the first has children. So the top level
    // lists two names, and going down from row 0 reaches the two materials.
    const double denki = add(1, 0, BuzaiKubun::Dai, "電気設備");
    add(2, 0, BuzaiKubun::Dai, "機械設備");
    const double kansen = add(1, denki, BuzaiKubun::Tyuu, "幹線設備");
    add(1, kansen, BuzaiKubun::Buzai, "ＶＶＦケーブル 2.0-3C");
    add(2, kansen, BuzaiKubun::Buzai, "ＣＶケーブル 14sq-3C");
    // The recordset is closed before the database it belongs to.
    rs.Close();
    BuzaiDB.Close();
}

// A file that cannot be opened reads as an empty array. A missing settings file then compares
// unequal to a saved one instead of aborting the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString settingsText()
{
    // The settings file is decoded from Shift_JIS. Its location follows StandPath, so this must
    // run after SetUp has pointed StandPath at the test's folder.
    return SjisCodec::decode(readFile(StandPath + KankyoFileName));
}

// Every message box is recorded by prompt and answered Abort. Every file dialog is recorded and
// answered through reply, which cancels unless a test sets it. The settings bytes are captured
// right after they are saved, so a test can prove a command left them untouched.
class MaterialFileCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeAllWindows();
        ProgramEnding = false;
        FormParam.clear();
        requests.clear();
        boxes.clear();
        // reply is reset here because the table-driven tests call SetUp again for each case. A
        // lambda left from a previous case would otherwise still capture that case's loop
        // variable.
        reply = [](const CommonDialogRequest &) { return CommonDialogReply::cancel(); };
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes << call.prompt;
            return Vb::Abort;
        });
        setCommonDialogHook([this](const CommonDialogRequest &request) {
            requests.push_back(request);
            return reply(request);
        });
        // Each test works in a folder named after it. That folder also holds the settings file and
        // is the starting folder the file dialogs are expected to report.
        StandPath = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        SetJisyaDefault();
        SetKankyoDefault();
        // The settings must name the master before makeMaster creates it and SaveKankyo writes
        // them, so the file on disk and the saved path agree.
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        makeMaster(Kankyo.BuzaiPath);
        SaveKankyo();
        settingsBefore = readFile(StandPath + KankyoFileName);
        // The window openers are installed only once the master and the settings exist, because
        // the window reads both when it opens.
        InstallFrmBuzaiOpeners();
    }
    void TearDown() override
    {
        closeAllWindows();
        ProgramEnding = false;
        // Every hook a test may set is cleared here. A hook capturing a test's locals must not be
        // called after that test's stack frame is gone.
        setMsgBoxHook({});
        setCommonDialogHook({});
        setBeepHook({});
        PrntHooks::ShowPreview = {};
        PrntHooks::RunStarts = {};
        WindowOpenerHooks::ShowFrmTankaExc = {};
        WindowOpenerHooks::ShowFrmTani = {};
        WindowOpenerHooks::UnloadFrmTani = {};
        // PrnCancel is put back to 0 because the print tests assert that it ends at 0.
        PrnCancel = 0;
    }

    frmBuzai *openWindow() { return OpenBuzaiWindowFromMenu(); }
    static void clickToolButton(frmBuzai *window, const char *key)
    {
        // The toolbar button is found through its action's key, and widgetForAction gives the
        // widget that receives the real mouse click.
        QWidget *button = window->tbBuzai->widgetForAction(window->toolButton(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void clickLevel(frmBuzai *window, int level)
    {
        QWidget *button = window->tbKamoku->widgetForAction(window->levelButton(level));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Down to the 部材 under 電気設備 › 幹線設備.
    static void goToMaterials(frmBuzai *window)
    {
        // Row 0 is made current before each level click, so each step goes down under the first
        // row: first under 電気設備, then under 幹線設備, the 中科目 at row 0 of level 2.
        window->tdbgrdBuzai->setRow(0);
        clickLevel(window, 2);
        window->tdbgrdBuzai->setRow(0);
        clickLevel(window, 4);
    }
    static QStringList shownNames(DbGrid *grid)
    {
        // The names come from the grid's data source, not from the file. They show what the user
        // sees, and a grid with no source gives an empty list.
        QStringList names;
        const GridDataModel *source = grid->dataSource();
        for (int row = 0; source && row < source->rowCount(); ++row)
            names << source->value(row, source->fieldIndex(u"Name")).toString();
        return names;
    }
    // The window's focus is on its grid (also while another window is the active one).
    static bool gridHasFocus(frmBuzai *window)
    {
        // The window's own focusWidget is used rather than the application's. The check then holds
        // even while another window is active, and an editor child of the grid counts as the grid.
        QWidget *focus = window->focusWidget();
        return focus && (focus == window->tdbgrdBuzai || window->tdbgrdBuzai->isAncestorOf(focus));
    }
    // A key pressed in the window (brought to the front first: other windows opened since).
    static void pressKey(frmBuzai *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Key clicks go to the window given, but tool windows opened earlier may hold the front.
        // So the window is activated and waited for before the key is sent.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key, modifiers);
    }
    // What the window shows of the master in use: its caption, its top level, panels 2-4.
    void expectMasterInUseAtTopLevel(frmBuzai *window, const QString &path)
    {
        EXPECT_EQ(Kankyo.BuzaiPath, path);
        EXPECT_EQ(window->windowTitle(), InUseCaption + path);
        ASSERT_NE(window->engine(), nullptr);
        EXPECT_TRUE(window->engine()->masterOpen());
        EXPECT_EQ(window->engine()->NowKubun(), 1);
        EXPECT_TRUE(window->levelButton(1)->isChecked());
        EXPECT_TRUE(window->levelButton(2)->isEnabled());
        // At the top level the status bar shows the first 大科目 in panel 2, while panel 3 shows no
        // 中科目 chosen, whatever level the window was at before.
        EXPECT_EQ(window->statusPanel(2)->text(), QStringLiteral("大) 電気設備"));
        EXPECT_EQ(window->statusPanel(3)->text(), QStringLiteral("中) 未選択"));
    }

    // The file dialog's answer (a cancel unless a test says otherwise).
    std::function<CommonDialogReply(const CommonDialogRequest &)> reply;
    std::vector<CommonDialogRequest> requests;
    QStringList boxes;
    QByteArray settingsBefore;
};

// With Buzai1.barx and Buzai2.barx already present, the dialog must propose Buzai3.barx. Either
// answer must create the file, put it in use, name it in the settings and leave an empty top level
// with no box or beep.
TEST_F(MaterialFileCommands, NewCreatesTheProposedOrTypedMasterAndNamesItForTheNextStart)
{
    struct {
        const char *what;
        const char *typed;     // empty: the proposal is accepted
        const char *created;   // in StandPath
    } const cases[] = {
        {"proposal accepted", "", "Buzai3.barx"},
        {"a name typed without extension", "自社部材", "自社部材.barx"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp and TearDown are called by hand for each case, so every case starts from a fresh
        // master, fresh hooks and a fresh settings file.
        SetUp();
        int beeps = 0;
        setBeepHook([&] { ++beeps; });
        for (const char *taken : {"Buzai1.barx", "Buzai2.barx"})
            makeMaster(StandPath + QString::fromLatin1(taken));
        // The reply joins the dialog's starting folder with either the proposed name or the typed
        // one. For example, typing 自社部材 must create StandPath + 自社部材.barx, with the extension
        // added.
        reply = [&c](const CommonDialogRequest &request) {
            const QString typed = QString::fromUtf8(c.typed);
            return CommonDialogReply::choose(request.initDir + (typed.isEmpty() ? request.fileName : typed));
        };
        frmBuzai *window = openWindow();
        ASSERT_NE(window, nullptr);
        goToMaterials(window);
        clickToolButton(window, "New");

        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].title, QStringLiteral("新規部材ﾏｽﾀの作成"));
        EXPECT_EQ(requests[0].fileName, QStringLiteral("Buzai3.barx"));
        EXPECT_EQ(requests[0].initDir, StandPath);
        const QString created = StandPath + QString::fromUtf8(c.created);
        EXPECT_TRUE(QFile::exists(created));
        EXPECT_EQ(Kankyo.BuzaiPath, created);
        EXPECT_EQ(window->windowTitle(), InUseCaption + created);
        // The settings must hold the new path as a complete line ending in CRLF, so the next start
        // opens the new master.
        EXPECT_TRUE(settingsText().contains(PathKey + created + QStringLiteral("\r\n")));
        EXPECT_EQ(window->engine()->NowKubun(), 1);
        EXPECT_TRUE(window->levelButton(1)->isChecked());
        EXPECT_TRUE(shownNames(window->tdbgrdBuzai).isEmpty());
        // The level path of the list left behind is gone.
        EXPECT_EQ(window->statusPanel(3)->text(), QStringLiteral("中) 未選択"));
        EXPECT_EQ(window->statusPanel(4)->text(), QStringLiteral("小) 未選択"));
        EXPECT_TRUE(gridHasFocus(window));
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(beeps, 0);
        window->resize(1280, 800);
        QCoreApplication::processEvents();
        grabForReview(window, QStringLiteral("frmBuzaiNewMaster"));
        TearDown();
    }
}

// After a cancelled open, the dialog still holds the path in use, and the window returns from
// level 4 to the top level of the same master. The settings file stays byte-for-byte as it was.
TEST_F(MaterialFileCommands, CancelledOpenKeepsTheMasterInUseAndShowsItsTopLevel)
{
    const QString inUse = Kankyo.BuzaiPath;
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    goToMaterials(window);
    ASSERT_EQ(window->engine()->NowKubun(), 4);
    clickToolButton(window, "Open");

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, QStringLiteral("ﾌｧｲﾙを開く"));
    EXPECT_EQ(requests[0].filterIndex, 1);
    // Four name filters with the first one chosen, and FileMustExist set, are what the open dialog
    // is asked for.
    EXPECT_EQ(requests[0].nameFilters.size(), 4);
    EXPECT_TRUE(requests[0].flags & CdlFlags::FileMustExist);
    EXPECT_EQ(window->dlgBuzai.FileName, inUse);
    expectMasterInUseAtTopLevel(window, inUse);
    EXPECT_EQ(shownNames(window->tdbgrdBuzai), (QStringList{QStringLiteral("電気設備"), QStringLiteral("機械設備")}));
    EXPECT_EQ(readFile(StandPath + KankyoFileName), settingsBefore);
    EXPECT_TRUE(gridHasFocus(window));
}

TEST_F(MaterialFileCommands, OpenTakesEveryKindOfMasterAndRefusesOtherFilesWithOneBox)
{
    struct {
        const char *what;
        const char *file;
        const char *opened;   // the master in use afterwards; empty: the one before
        int boxes;
    } const cases[] = {
        {"another master", "other.barx", "other.barx", 0},
        {"a CAD-linked master", "cad.rook", "cad.rook", 0},
        {"a first-edition file, copied first", "old.qvb", "old.barx", 1},
        {"a text file", "notes.txt", "", 1},
        {"another program's database", "foreign.db", "", 1},
        {"a master of today's layout damaged inside", "damaged.barx", "", 1},
    };
    // Each case prepares the chosen file by its name. A .txt gets plain text, a .db gets a
    // database with one unrelated table, damaged* goes through makeMasterDamagedInside, and every
    // other name, including old.qvb and cad.rook, gets a real master built by makeMaster.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const QString inUse = Kankyo.BuzaiPath;
        const QString file = StandPath + QString::fromLatin1(c.file);
        if (QString::fromLatin1(c.file).endsWith(QStringLiteral(".txt"))) {
            QFile text(file);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly));
            text.write("部材ではない\r\n");
        } else if (QString::fromLatin1(c.file).endsWith(QStringLiteral(".db"))) {
            Database::Create(file, {TableDef{QStringLiteral("Mitu"), {FieldDef{QStringLiteral("Name")}}}});
        } else if (QString::fromLatin1(c.file).startsWith(QStringLiteral("damaged"))) {
            makeMasterDamagedInside(file);
        } else {
            makeMaster(file);
        }
        // The reply captures file by reference, and it is replaced on each pass, so it always
        // answers with the current case's file.
        reply = [&](const CommonDialogRequest &) { return CommonDialogReply::choose(file); };
        frmBuzai *window = openWindow();
        ASSERT_NE(window, nullptr);
        clickToolButton(window, "Open");

        EXPECT_EQ(boxes.size(), c.boxes) << boxes.join(u'|').toStdString();
        const QString opened = QString::fromLatin1(c.opened);
        // An empty expected name means the open must fail. The master in use, its top level and
        // the settings bytes stay as they were, after exactly one box.
        if (opened.isEmpty()) {
            // Named nowhere: the master in use stays the master of the next start too.
            expectMasterInUseAtTopLevel(window, inUse);
            EXPECT_EQ(readFile(StandPath + KankyoFileName), settingsBefore);
        } else {
            // For old.qvb the master in use becomes old.barx next to it, and one box is expected
            // on the way.
            expectMasterInUseAtTopLevel(window, StandPath + opened);
            EXPECT_TRUE(settingsText().contains(PathKey + StandPath + opened + QStringLiteral("\r\n")));
        }
        TearDown();
    }
}

// The material list form of the program folder, where the settings name it.
class MaterialPrintCommands : public MaterialFileCommands {
protected:
    void SetUp() override
    {
        MaterialFileCommands::SetUp();
        // The list form is copied from the resources into StandPath/PrnForm/. The copy must
        // succeed, so the print tests start with the form in place in their own folder.
        PrnPath = StandPath + QStringLiteral("PrnForm/");
        QDir().mkpath(PrnPath);
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/seed/PrnForm/部材一覧.qvp"), PrnPath + QStringLiteral("部材一覧.qvp")));
        Kankyo.BuzaiPrnForm = QStringLiteral("#部材一覧.qvp");
    }

    // Runs the check at the first moment the print image is being built (the engine lets
    // events through before each page).
    void whileBuilding(frmBuzai *window, std::function<void()> check)
    {
        // A zero-interval timer owned by the window polls panel 1. It only fires when the engine
        // lets events through. On the first poll that sees イメージ作成中, it stops and runs the check
        // once.
        auto *poll = new QTimer(window);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [window, poll, check] {
            if (!window->statusPanel(1)->text().contains(QStringLiteral("イメージ作成中")))
                return;
            poll->stop();
            check();
        });
        poll->start();
    }
};

TEST_F(MaterialPrintCommands, PreviewBuildsTheWholeListWithF4ShownAndTheWindowLocked)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    const QString panel = window->statusPanel(1)->text();
    struct {
        // The defaults are the opposite of the values expected during the build. Together with
        // seen, the expectations fail if the check never ran.
        bool seen = false;
        bool clientEnabled = true, newEnabled = true, stopVisible = false, stopEnabled = false;
    } build;
    whileBuilding(window, [&] {
        build.seen = true;
        build.clientEnabled = window->client->isEnabled();
        build.newEnabled = window->menuItem(QStringLiteral("mnuFileNew"))->isEnabled();
        build.stopVisible = window->mnuFilePrintExit->isVisible();
        build.stopEnabled = window->mnuFilePrintExit->isEnabled();
    });
    int previews = 0;
    PrntHooks::ShowPreview = [&](frmPrintView &view) {
        ++previews;
        EXPECT_TRUE(window->mnuFilePrintExit->isVisible());
        EXPECT_EQ(FormParam, QStringLiteral("部材"));
        // The kept page settings cover sheet 1 from page 1 to 9999, and nothing on the other three
        // sheets.
        EXPECT_EQ(view.Kept.StartPage, (SheetPages{1, 0, 0, 0}));
        EXPECT_EQ(view.Kept.EndPage, (SheetPages{9999, 0, 0, 0}));
        EXPECT_EQ(view.Kept.MaxPage, (SheetPages{9999, 0, 0, 0}));
        EXPECT_EQ(view.Kept.OutPage, (SheetPages{0, 0, 0, 0}));
        EXPECT_EQ(view.Kept.Page1File, Kankyo.BuzaiPrnForm);
        EXPECT_EQ(view.Kept.Busu, 1);
        EXPECT_EQ(view.Kept.HyousiFlg, 0);
        EXPECT_EQ(view.Kept.MakePrnFlg, 0);
        EXPECT_TRUE(view.vsprnMain().Preview);
        EXPECT_EQ(view.vsprnMain().PageCount(), 1);
        // The preview must be placed by PrintViewPlace from the window's geometry and maximized
        // state.
        EXPECT_EQ(view.geometry(), PrintViewPlace(window->geometry(), window->isMaximized()));
        EXPECT_TRUE(window->client->isEnabled());
    };
    window->menuItem(QStringLiteral("mnuFilePreview"))->trigger();

    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(build.seen);
    EXPECT_FALSE(build.clientEnabled);
    EXPECT_FALSE(build.newEnabled);
    EXPECT_TRUE(build.stopVisible);
    EXPECT_TRUE(build.stopEnabled);
    EXPECT_FALSE(window->mnuFilePrintExit->isVisible());
    EXPECT_TRUE(window->menuItem(QStringLiteral("mnuFileNew"))->isEnabled());
    // When the run is over, the stop item is hidden again, 新規 is enabled again and panel 1 shows
    // the text it had before the build.
    EXPECT_EQ(window->statusPanel(1)->text(), panel);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(MaterialPrintCommands, F4StopsTheImageWhileItIsBeingBuilt)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    // F4 is sent while the image is being built, from inside the engine's event pass. The result
    // must be no preview, PrnCancel back at 0 and the window unlocked.
    whileBuilding(window, [window] { QTest::keyClick(window, Qt::Key_F4); });
    int previews = 0;
    PrntHooks::ShowPreview = [&](frmPrintView &) { ++previews; };
    window->menuItem(QStringLiteral("mnuFilePreview"))->trigger();

    EXPECT_EQ(previews, 0);
    EXPECT_EQ(PrnCancel, 0);
    EXPECT_FALSE(window->mnuFilePrintExit->isVisible());
    EXPECT_TRUE(window->client->isEnabled());
    // Outside a run F4 reaches nothing.
    pressKey(window, Qt::Key_F4);
    EXPECT_EQ(PrnCancel, 0);
}

TEST_F(MaterialPrintCommands, TerminationWhileTheImageIsBuiltStopsItSilently)
{
    // 125 rows: five pages of the list form's 30.
    BuzaiDB = Database::Open(Kankyo.BuzaiPath);
    BuzaiDB.BeginTrans();
    {
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        for (int code = 3; code <= 122; ++code) {
            rs.AddNew();
            SetNewBuzai(rs, code, 0, BuzaiKubun::Dai);
            rs.setField("Name", QStringLiteral("大科目%1").arg(code));
            rs.Update();
        }
    }
    BuzaiDB.CommitTrans();
    BuzaiDB.Close();
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    const QPointer<frmBuzai> alive(window);
    // The page texts of the status bar are seen on their way to the window's panel; the
    // program is told to end (as SIGTERM tells it) while page 3 is next.
    QStringList pages;
    qsizetype pagesAtTheEnd = -1;
    // When the run starts, SetPanel is wrapped. The hook installed at that moment is captured as
    // shown and still called, so the window's panel keeps updating. Only page texts containing 枚目
    // are collected.
    PrntHooks::RunStarts = [&](const PrintRunArgs &, int) {
        PrntHooks::SetPanel = [&, shown = PrntHooks::SetPanel](const QString &text) {
            if (shown)
                shown(text);
            if (!text.contains(QStringLiteral("枚目")))
                return;
            pages << text;
            if (pagesAtTheEnd < 0 && text.startsWith(QStringLiteral("3枚目"))) {
                pagesAtTheEnd = pages.size();
                // The end request is posted instead of called, so it runs at the engine's next
                // event pass after the 3枚目 text. pages then has exactly three entries.
                QTimer::singleShot(0, [] { CloseReasons::closeTopWindows(CloseReason::Terminated); });
            }
        };
    };
    int previews = 0;
    PrntHooks::ShowPreview = [&](frmPrintView &) { ++previews; };
    window->menuItem(QStringLiteral("mnuFilePreview"))->trigger();

    ASSERT_EQ(pagesAtTheEnd, 3);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // No page was begun after the end was asked for, and the image is not shown.
    EXPECT_EQ(pages.size(), pagesAtTheEnd) << pages.join(u'|').toStdString();
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(PrnCancel, 0);
    EXPECT_FALSE(IsPrintViewLoaded());
    // The program ends once the command has returned: the window closes as on SIGTERM.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ProgramEnding);
    EXPECT_FALSE(BuzaiDB.isOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(MaterialPrintCommands, TerminationWhileTheImageIsShownClosesItAndTheWindow)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    const QPointer<frmBuzai> alive(window);
    bool shown = false;
    PrntHooks::ShowPreview = [&](frmPrintView &view) {
        // Queued before exec, this lambda runs inside the preview's own loop, while view is still
        // alive. It records that the view was visible, then ends the program as SIGTERM would.
        QTimer::singleShot(0, [&] {
            shown = view.isVisible();
            CloseReasons::closeTopWindows(CloseReason::Terminated);
        });
        view.exec();
    };
    window->menuItem(QStringLiteral("mnuFilePreview"))->trigger();

    EXPECT_TRUE(shown);
    EXPECT_FALSE(IsPrintViewLoaded());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ProgramEnding);
    EXPECT_FALSE(BuzaiDB.isOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(MaterialPrintCommands, PrintShowsF4WhileItsDialogIsUpAndPointsThePrintHooksHere)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    // Whatever modal dialog the command shows is closed at once; F4 is looked at meanwhile.
    std::vector<bool> stopShownWithDialog;
    auto *watch = new QTimer(window);
    watch->setInterval(0);
    // The lambda captures locals by reference, so the timer is stopped before they leave scope.
    // Every modal dialog the print command shows is closed as soon as it is active.
    QObject::connect(watch, &QTimer::timeout, window, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            stopShownWithDialog.push_back(window->mnuFilePrintExit->isVisible());
            dialog->close();
        }
    });
    watch->start();
    pressKey(window, Qt::Key_P, Qt::ControlModifier);
    watch->stop();
    // If no modal dialog appeared, the vector is empty and this loop checks nothing.
    for (bool shown : stopShownWithDialog)
        EXPECT_TRUE(shown);
    EXPECT_FALSE(window->mnuFilePrintExit->isVisible());

    // The hooks of the run that the dialog starts belong to this window.
    ASSERT_TRUE(PrntHooks::PanelText && PrntHooks::SetPanel && PrntHooks::RewritePanel && PrntHooks::UnloadPrintDialogs);
    // SetPanel writes panel 1 and PanelText reads it back. RewritePanel restores the price-set
    // name, which is 単価 1 with the default settings.
    PrntHooks::SetPanel(QStringLiteral("1枚目"));
    EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("1枚目"));
    EXPECT_EQ(PrntHooks::PanelText(), QStringLiteral("1枚目"));
    PrntHooks::RewritePanel();
    EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("単価名称 : 単価 1"));
    // A material print dialog opened on this window must be hidden by UnloadPrintDialogs, and
    // focus must return to the grid.
    auto *dialog = new frmPrintBuzai(window, window->dlgBuzai);
    dialog->show();
    PrntHooks::UnloadPrintDialogs();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(gridHasFocus(window));
}

TEST_F(MaterialFileCommands, ToolCommandsOpenTheirWindowsForThisWindow)
{
    // The real unit window openers are installed so that Ctrl+U opens frmTani itself.
    InstallFrmTaniOpeners();
    QString calcTarget;
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);

    pressKey(window, Qt::Key_K, Qt::ControlModifier);
    ASSERT_NE(frmJisya::Loaded(), nullptr);
    EXPECT_EQ(frmJisya::Loaded()->opener(), QStringLiteral("部材"));
    EXPECT_EQ(FormParam, QStringLiteral("部材"));
    EXPECT_TRUE(gridHasFocus(window));

    FormParam.clear();
    pressKey(window, Qt::Key_U, Qt::ControlModifier);
    ASSERT_NE(frmTani::Loaded(), nullptr);
    EXPECT_TRUE(frmTani::Loaded()->isVisible());
    EXPECT_EQ(FormParam, QStringLiteral("部材"));

    // This runs inside the calculator's modal loop. It reads FormParam while the calculator is up,
    // where it must be BM, then closes it.
    QTimer::singleShot(0, window, [&] {
        if (auto *calc = qobject_cast<frmCalc *>(QApplication::activeModalWidget())) {
            calcTarget = FormParam;
            calc->close();
        }
    });
    pressKey(window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(calcTarget, QStringLiteral("BM"));
    EXPECT_TRUE(gridHasFocus(window));

    bool versionBox = false;
    QTimer::singleShot(0, window, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        versionBox = qobject_cast<frmAbout *>(modal) != nullptr;
        if (modal)
            modal->close();
    });
    window->menuItem(QStringLiteral("mnuHelpVer"))->trigger();
    EXPECT_TRUE(versionBox);
    EXPECT_TRUE(gridHasFocus(window));
}

TEST_F(MaterialFileCommands, PriceSetSwitchRebindsThePriceColumnsAndThePanelAlsoAfterCancel)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    goToMaterials(window);
    DbGrid *grid = window->tdbgrdBuzai;
    // GetColPos maps logical column 7 to its place in the grid. The test checks which price field
    // that column is bound to.
    const int tankaColumn = GetColPos(7);
    struct {
        const char *what;
        const char *chosen;   // nullptr: the dialog was cancelled
        const char *panel;
        const char *field;
    } const cases[] = {
        {"set 4 chosen", "3", "単価名称 : 特価", "Tanka3"},
        {"cancelled", nullptr, "単価名称 : 特価", "Tanka3"},
        {"set 1 chosen", "0", "単価名称 : 単価 1", "Tanka0"},
    };
    Kankyo.TankaSet[4] = QStringLiteral("特価");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int shown = 0;
        // The hook acts as the user's choice by writing the chosen number into TankaSet[0]. Names
        // are counted from 1, so choosing 3 shows TankaSet[4]'s 特価 and binds Tanka3. The cancelled
        // case, which runs next, must keep set 3.
        WindowOpenerHooks::ShowFrmTankaExc = [&] {
            ++shown;
            if (c.chosen)
                Kankyo.TankaSet[0] = QString::fromLatin1(c.chosen);
        };
        pressKey(window, Qt::Key_M, Qt::ControlModifier);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(window->statusPanel(1)->text(), QString::fromUtf8(c.panel));
        EXPECT_EQ(grid->column(tankaColumn).dataField(), QString::fromLatin1(c.field));
        EXPECT_TRUE(gridHasFocus(window));
    }
}

TEST_F(MaterialFileCommands, CalculatorValueIsStoredAndRecomputedAsATypedOne)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    goToMaterials(window);
    DbGrid *grid = window->tdbgrdBuzai;
    const int genka = GetColPos(6);
    // Rows are identified by AutoNo so that their stored values can be read from the file after
    // the edits.
    const auto autoNoOfRow = [&](int row) {
        grid->setRow(row);
        return grid->columnValue(grid->columnIndex(u"AutoNo")).toDouble();
    };
    const double typed = autoNoOfRow(0);
    const double calculated = autoNoOfRow(1);

    // Row 1: typed by the user.
    grid->setRow(0);
    // The last split is made current before the Genka column is chosen, so the keys reach that
    // split's view.
    grid->setCurrentSplit(grid->splitCount() - 1);
    grid->setCol(genka);
    QWidget *view = grid->splitView(grid->currentSplit());
    view->setFocus();
    for (QChar c : QStringLiteral("1200"))
        QTest::keyClicks(grid->editActive() ? static_cast<QWidget *>(grid->editor()) : view, QString(c));
    QTest::keyClick(grid->editor(), Qt::Key_Return);

    // Row 2: the calculator's transfer, 1200 typed on its keys and its display clicked.
    grid->setRow(1);
    grid->setCol(genka);
    bool calculatorShown = false;
    QTimer::singleShot(0, window, [&] {
        auto *calc = qobject_cast<frmCalc *>(QApplication::activeModalWidget());
        ASSERT_NE(calc, nullptr);
        calculatorShown = true;
        for (CalcKey key : {CalcKey::Digit1, CalcKey::Digit2, CalcKey::Digit0, CalcKey::Digit0})
            QTest::mouseClick(calc->button(key), Qt::LeftButton);
        QTest::mouseClick(calc->Readout, Qt::LeftButton);
        calc->close();
    });
    pressKey(window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(calculatorShown);

    // The row is read straight from the file by AutoNo, not from the grid.
    const auto stored = [](double autoNo, const char *field) {
        return BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE AutoNo = ?"), {autoNo})
            .field(QString::fromLatin1(field));
    };
    EXPECT_EQ(stored(typed, "Genka").toDouble(), 1200.0);
    // A new cost under the price gives the rate and the gross profit.
    EXPECT_EQ(stored(calculated, "Ritu0").toDouble(), 25.0);
    EXPECT_EQ(stored(calculated, "Arari0").toDouble(), 300.0);
    // All six fields must match the typed row. The calculator's transfer has to end exactly as
    // typing 1200 does.
    for (const char *field : {"Genka", "Tanka0", "Ritu0", "Arari0", "ArariRitu0", "Kijun"})
        EXPECT_EQ(stored(calculated, field), stored(typed, field)) << field;
    EXPECT_FALSE(grid->editActive());
}

} // namespace

namespace {

// The road through the real price-set dialog, not its stand-in.
TEST_F(MaterialFileCommands, PriceSetChosenInItsDialogMovesTheSettingsThePanelAndThePriceColumns)
{
    // The real price-set dialog openers are installed. Clicking the mark of zero-based row 3 and
    // then OK must write 選択中の単価番号 = 3 to the settings file.
    InstallFrmTankaExcOpeners();
    Kankyo.TankaSet[4] = QStringLiteral("特価");
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    goToMaterials(window);
    bool shown = false;
    QTimer::singleShot(0, window, [&] {
        auto *dialog = qobject_cast<frmTankaExc *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        QTableView *view = dialog->tdbgrdTanka->splitView(0);
        const QPoint mark = view->visualRect(view->model()->index(3, TankaField::Mark)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, mark);
        QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
    });
    pressKey(window, Qt::Key_M, Qt::ControlModifier);

    EXPECT_TRUE(shown);
    EXPECT_TRUE(settingsText().split(QStringLiteral("\r\n")).contains(QStringLiteral("選択中の単価番号 = 3")));
    EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("単価名称 : 特価"));
    DbGrid *grid = window->tdbgrdBuzai;
    // The logical price columns 7, 8, 11 and 12 must all be bound to set 3's fields.
    for (int logical : {7, 8, 11, 12})
        EXPECT_TRUE(grid->column(GetColPos(int16_t(logical))).dataField().endsWith(QLatin1Char('3'))) << logical;
    EXPECT_TRUE(gridHasFocus(window));
}

TEST_F(MaterialPrintCommands, PrintOpensTheMaterialPrintDialogWhoseImageShowsTheList)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    bool dialogShown = false;
    bool stopShown = false;
    // This runs inside the print dialog's modal loop. It checks the title and that the stop item
    // is visible while the dialog is up, then presses the image button.
    QTimer::singleShot(0, window, [&] {
        auto *dialog = qobject_cast<frmPrintBuzai *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialogShown = true;
        stopShown = window->mnuFilePrintExit->isVisible();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("部材印刷"));
        QTest::mouseClick(&dialog->comOk(1), Qt::LeftButton);   // イメージ
    });
    int previews = 0;
    PrntHooks::ShowPreview = [&](frmPrintView &view) {
        ++previews;
        EXPECT_TRUE(view.vsprnMain().Preview);
        EXPECT_GE(view.vsprnMain().PageCount(), 1);
        EXPECT_EQ(FormParam, QStringLiteral("部材"));
    };
    pressKey(window, Qt::Key_P, Qt::ControlModifier);

    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(stopShown);
    EXPECT_EQ(previews, 1);
    // After the preview returns, the stop item is hidden again.
    EXPECT_FALSE(window->mnuFilePrintExit->isVisible());
}

} // namespace
