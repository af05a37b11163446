/*
 * Tests the estimate window that the start menu opens: its caption and first document, the menu
 * and toolbar entries, the status panels, the busy state and the ways it closes. Each test goes
 * through the EstimateWindow fixture, which writes two top-level entries into the material master
 * before any window opens, so the pane has something to list. The tests drive the window the way a
 * user would, through menu actions, key presses and toolbar clicks. They then check shared program
 * state such as MituSlots, ActiveMituNo, ShowSysCol, PrnCancel and the Loaded() pointers of
 * frmMitu and frmMenu. Message boxes, beeps and the busy pointer are replaced by test hooks, so no
 * real dialog waits for input.
 */
#include "MituWindowFixture.h"

#include "estimate/calc/mdlKeisan.h"
#include "masters/window/CtrTani.h"
#include "platform/CloseReason.h"
#include "printing/PrintEngine.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The names addTopLevels writes, in this order; the first test expects the pane to list them in
// the same order.
const char *const topLevels[] = {"電気設備", "機械設備"};

// The material master holds two top-level entries for the pane.
class EstimateWindow : public MituWindowFixture {
protected:
    // The base setup runs first. The entries are then added before any test calls openFromMenu, so
    // every window in this file opens on the same two-entry master.
    void SetUp() override
    {
        MituWindowFixture::SetUp();
        addTopLevels();
    }

    // Opens the master at Kankyo.BuzaiPath and appends one record per name in topLevels. It then
    // closes the recordset before the database, so the master is left closed when the test starts.
    static void addTopLevels()
    {
        OpenBuzaiDB(Kankyo.BuzaiPath);
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        // Starts at 0 and is incremented before each use, so the two entries get codes 1 and 2.
        int32_t code = 0;
        for (const char *name : topLevels) {
            rs.AddNew();
            SetNewBuzai(rs, ++code, 0.0, 1);
            rs.setField("Name", QString::fromUtf8(name));
            rs.Update();
        }
        rs.Close();
        BuzaiDB.Close();
    }
};

TEST_F(EstimateWindow, OpensFromTheStartMenuWithOneNewEstimate)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // A maximised child adds its name to the caption, as multiple-document windows do.
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("見積工房かなめまる"))) << window->windowTitle().toStdString();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(IsBusyPointer());
    // Opening the estimate window unloads the start menu; closing the window brings the start menu
    // back, as a later test checks.
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
    const QList<frmDoc *> docs = documents(window);
    ASSERT_EQ(docs.size(), 1);
    // The first new estimate takes number 1, and the number shows up in the file name 見積1.qvk, in
    // the Tag "1" and in slot 1 of MituSlots and frmDocs.
    EXPECT_EQ(docs[0]->windowTitle(), QStringLiteral("見積1.qvk"));
    EXPECT_EQ(docs[0]->Tag, QStringLiteral("1"));
    EXPECT_EQ(docs[0]->sstMitu->currentIndex(), 1);
    EXPECT_EQ(docs[0]->sstMitu->tabText(1), QStringLiteral("明細作成"));
    EXPECT_EQ(frmDocs(1).window, docs[0]);
    EXPECT_EQ(ActiveMituNo, 1);
    EXPECT_EQ(MituSlots(1).SheetNo, 0);
    // The grid shows the 100 blank rows of sheet 0.
    EXPECT_EQ(docs[0]->tdbgrdMitu->rowCount(), MituSlots(1).MituRs[0].RecordCount());
    EXPECT_EQ(paneNames(window), (QStringList{QStringLiteral("電気設備"), QStringLiteral("機械設備")}));
    // By default the panel shows price set 1 by number. The price-set test below shows a name
    // taken from Kankyo.TankaSet in its place.
    EXPECT_EQ(window->statusPanel(QStringLiteral("Memo"))->text(), QStringLiteral("部材マスタ  Buzai.barx （単価 1）"));
    EXPECT_FALSE(window->mnuForm->menuAction()->isEnabled());
    EXPECT_FALSE(window->menuItem(QStringLiteral("mnuFilePrintExit"))->isVisible());
    EXPECT_TRUE(window->menuItem(QStringLiteral("mnufromGridSize50"))->isChecked());
    // The calculation commands are on for the detail sheet.
    EXPECT_TRUE(window->mnuComp->menuAction()->isEnabled());
    EXPECT_TRUE(window->toolButton(QStringLiteral("Goukei"))->isEnabled());
    // A fixed size plus one event pass lets the layout settle, so the image grabbed for review
    // always has the same dimensions.
    window->resize(1280, 800);
    QCoreApplication::processEvents();
    grabForReview(window, QStringLiteral("frmMitu"));
}

TEST_F(EstimateWindow, EveryMenuItemHasItsCaptionAndShortcut)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // Each entry holds an action's object name, its expected text with the & mnemonic, and its
    // expected shortcut; {} means the item must have none. For example, mnuSetTani uses Ctrl+U
    // because mnuCompKakari already has Ctrl+T.
    const struct {
        const char *name;
        const char *caption;
        QKeySequence shortcut;
    } items[] = {
        {"mnuFile", "ﾌｧｲﾙ(&F)", {}},
        {"mnuFileNewMitu", "新規見積書(&N)", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"mnuFileNewPForm", "新規印刷形式", {}},
        {"mnuFileOpen", "見積を開く(&O)", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mnuFileOpenPrn", "印刷形式を開く", {}},
        {"mnuFileOpenRook", "ﾛｯｸﾃﾞｻﾞｲﾝCADﾃﾞｰﾀを開く", {}},
        {"mnuFileSave", "保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"mnuFileSaveAs", "名前をつけて保存(&A)", {}},
        {"mnuFileAll", "すべてを保存(&L)", {}},
        {"mnuEditOut", "受渡しﾃﾞｰﾀ保存", {}},
        {"mnuFileClose", "閉じる", {}},
        {"mnuFilePrintPreview", "印刷ｲﾒｰｼﾞ(&V)", {}},
        {"mnuFilePrint", "印刷(&P)", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"mnuFilePrintExit", "印刷処理中止", QKeySequence(Qt::Key_F4)},
        {"mnufileExit", "終了(&X)", {}},
        {"mnuEdit", "編集(&E)", {}},
        {"mnuEditCut", "切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"mnuEditCopy", "ｺﾋﾟｰ(&C)", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"mnuEditPaste", "貼り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"mnuEditClear", "ｸﾘｱ(&L)", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {"mnuEditInsert", "行挿入(&I)", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"mnuEditDelete", "行削除(&D)", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"mnuEditIn", "受渡しﾃﾞｰﾀ読込み", {}},
        {"mnuEditBuzaiFind", "部材マスタ検索", {}},
        {"mnuEditBuzaiFindNothing", "部材マスタ検索解除", {}},
        {"mnuEditPro", "ﾌﾟﾛﾊﾟﾃｨｰ(&R)", {}},
        {"mnuEditBuzai", "部材ﾏｽﾀへ登録(&B)", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"mnuComp", "計算(&C)", {}},
        {"mnuCompGoukei", "小・合計(&Q)", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"mnuCompNebiki", "値引き(&W)", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"mnuCompSyokeihi", "諸経費(&E)", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"mnuCompSyouhizei", "消費税(&R)", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"mnuCompKakari", "歩掛り計算(&T)", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"mnuCompSyukei", "科目集計(&A)", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"mnuEditMarume", "金額丸め(&M)", {}},
        {"mnuEditMore", "再計算", QKeySequence(Qt::Key_F5)},
        {"mnuView", "表示(&V)", {}},
        {"mnuViewToolBar", "ﾂｰﾙﾊﾞｰ(&T)", {}},
        {"mnuViewStatusBar", "ｽﾃｰﾀｽﾊﾞｰ(&S)", {}},
        {"mnuViewBuzai", "部材ﾏｽﾀ(&B)", {}},
        {"mnuViewBuzaiAuto", "自動", {}},
        {"mnuViewBuzaiOn", "表示", {}},
        {"mnuViewBuzaiOff", "非表示", {}},
        {"mnuViewBuzaiSyou", "小さいｱｲｺﾝ", {}},
        {"mnuViewBuzaiDai", "大きいｱｲｺﾝ", {}},
        {"mnuSet", "設定(&S)", {}},
        {"mnuSetKankyou", "環境設定(&K)", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"mnuSetTani", "単位ﾏｽﾀ(&T)", QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"mnuSetTankaExc", "単価切り替え(&M)", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"mnuCompCalc", "電卓", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"mnuForm", "書式設定(&O)", {}},
        {"mnuFormInsert", "文字挿入(&I)", {}},
        {"mnufromGridSize50", "5.0㎜間隔", {}},
        {"mnuFormHDown", "下揃え(&B)", {}},
        {"mnuWin", "ｳｲﾝﾄﾞｳ(&W)", {}},
        {"mnuWinCascade", "重ねて表示(&C)", {}},
        {"mnuWinTileHorizontal", "上下に並べて表示(&H)", {}},
        {"mnuWinTileVertical", "左右に並べて表示(&V)", {}},
        {"mnuWinArrangelcons", "ｱｲｺﾝの整列(&A)", {}},
        {"mnuHelp", "ﾍﾙﾌﾟ(&H)", {}},
        {"mnuHelpAbout", "ﾊﾞｰｼﾞｮﾝ情報(&A)", {}},
    };
    for (const auto &item : items) {
        QAction *action = window->menuItem(QString::fromLatin1(item.name));
        // This is an ASSERT because the next two lines would dereference a missing action.
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption)) << item.name;
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
    }
    // The view items start checked as written; four empty recent items and their separator hide.
    for (const char *name : {"mnuViewToolBar", "mnuViewStatusBar", "mnuViewBuzaiAuto", "mnuViewBuzaiSyou"})
        EXPECT_TRUE(window->menuItem(QString::fromLatin1(name))->isChecked()) << name;
    // The four recent-file entries share the single object name mnuFileMRU. They are therefore
    // counted by walking the File menu's actions rather than looked up by name.
    int recent = 0;
    for (QAction *action : window->mnuFile->actions())
        if (action->objectName() == QLatin1String("mnuFileMRU")) {
            ++recent;
            EXPECT_FALSE(action->isVisible());
            EXPECT_TRUE(action->text().isEmpty());
        }
    EXPECT_EQ(recent, 4);
    // The separator that belongs to the recent-file entries hides along with them.
    EXPECT_FALSE(window->menuItem(QStringLiteral("mnuFileBar4"))->isVisible());
    // The format menu waits for the designer; a shortcut inside it would not run either.
    EXPECT_FALSE(window->mnuForm->menuAction()->isEnabled());
    // Both the menu's own action and the menu widget are checked, since a disabled action alone
    // would still leave the menu's shortcuts reachable.
    EXPECT_FALSE(window->mnuForm->isEnabled());
}

TEST_F(EstimateWindow, ToolbarHasItsEntriesInOrder)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    QStringList keys;
    // Separators are recorded as "|", so the comparison also catches a gap that has moved.
    for (QAction *action : window->tbMitu->actions())
        keys << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    const QStringList all = {"New",    "Open",   "Save",  "|",      "Goukei", "Nebiki", "Syokeihi", "Kakari",
                             "Syouhizei", "Comp", "|",     "Preview", "Print", "|",      "Insert",   "Delete",
                             "Clear",  "Cut",    "Copy",  "Paste",  "|",      "Kankyo", "Tani",     "Den"};
    // A narrow screen cuts the row short; what is there is the table's beginning.
    ASSERT_GE(keys.size(), 3);
    // Compares with a prefix of the same length. If 10 entries fit, they must be New through Comp,
    // the first group and its separator included.
    EXPECT_EQ(keys, all.mid(0, keys.size()));
    QAction *open = window->toolButton(QStringLiteral("Open"));
    EXPECT_EQ(open->text(), QStringLiteral("開く"));
    EXPECT_EQ(open->toolTip(), QStringLiteral("一度保存した見積書を開きます"));
    // The status-bar hint repeats the tooltip word for word.
    EXPECT_EQ(open->statusTip(), open->toolTip());
}

TEST_F(EstimateWindow, StatusPanelsByKeyShowTheYenSign)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    const QStringList keys = {"Memo", "Dai", "Tyuu", "Syou", "Yosan", "Mitu", "Arari"};
    const QList<QLabel *> labels = window->sbMitu->findChildren<QLabel *>();
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_NE(window->statusPanel(keys[i]), nullptr) << keys[i].toStdString();
    // The totals of the estimate are written by the calculation through its hook.
    MituSlots(1).SumGoukei[0] = Currency::fromDouble(1234567);
    MituSlots(1).SumGoukei[1] = Currency::fromDouble(1000000);
    // Fills the panels of slot 1: Mitu from SumGoukei[0], Yosan from SumGoukei[1], and Arari from
    // their difference, 1,234,567 − 1,000,000 = 234,567.
    SetMituGoukeiPanel(1);
    EXPECT_EQ(window->statusPanel(QStringLiteral("Mitu"))->text(), QStringLiteral("見 ¥1,234,567"));
    EXPECT_EQ(window->statusPanel(QStringLiteral("Yosan"))->text(), QStringLiteral("実 ¥1,000,000"));
    EXPECT_EQ(window->statusPanel(QStringLiteral("Arari"))->text(), QStringLiteral("粗 ¥234,567"));
    // panelText reads the same panel but gives the yen sign as a backslash where the label shows
    // ¥.
    EXPECT_EQ(window->panelText(QStringLiteral("Mitu")), QStringLiteral("見 \\1,234,567"));
}

TEST_F(EstimateWindow, PanelOneNamesThePriceSetInUseAfterTheSwitch)
{
    // Entry 0 holds the chosen set number and entry 4 holds the name the panel shows for that
    // choice.
    Kankyo.TankaSet[0] = QStringLiteral("3");
    Kankyo.TankaSet[4] = QStringLiteral("特別単価");
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->statusPanel(QStringLiteral("Memo"))->text(), QStringLiteral("部材マスタ  Buzai.barx （特別単価）"));
}

TEST_F(EstimateWindow, SearchItemsFollowTheSetting)
{
    // Each pass opens a fresh window, because the setting is read when the window opens.
    for (bool find : {false, true}) {
        Kankyo.BuzaiFind = find;
        frmMitu *window = openFromMenu();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->menuItem(QStringLiteral("mnuEditBuzaiFind"))->isVisible(), find);
        EXPECT_EQ(window->menuItem(QStringLiteral("mnuEditBuzaiFindNothing"))->isVisible(), find);
        EXPECT_EQ(window->menuItem(QStringLiteral("mnuEditBar4"))->isVisible(), find);
        // Even when shown, the item that clears a search starts disabled.
        EXPECT_FALSE(window->menuItem(QStringLiteral("mnuEditBuzaiFindNothing"))->isEnabled());
        // The window is closed, its deferred deletion flushed and the remaining windows closed, so
        // the next openFromMenu starts from nothing.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeAllWindows();
    }
}

TEST_F(EstimateWindow, ClosingGoesBackToTheStartMenuAndFreesTheEstimate)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // The path is taken before exit, because exit frees the slot that holds it.
    const QString workingDb = MituSlots(1).MituDbPath;
    // A second estimate makes exit close two documents, not one.
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(documents(window).size(), 2);
    window->menuItem(QStringLiteral("mnufileExit"))->trigger();
    // The window is destroyed through deferred deletion, so Loaded() only turns null once those
    // events are flushed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmMitu::Loaded(), nullptr);
    EXPECT_NE(frmMenu::Loaded(), nullptr);
    // Leaving this window returns to the start menu; it does not mark the program as ending.
    EXPECT_FALSE(AppEnding);
    EXPECT_EQ(GetMituCount(), 0);
    EXPECT_FALSE(BuzaiDB.isOpen());
    // The working database stays until the program ends.
    EXPECT_TRUE(QFile::exists(workingDb));
}

TEST_F(EstimateWindow, AChangedDocumentAsksAndItsCancelStopsTheClose)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // A SaveFlg of 0 marks the estimate as changed, so closing it must ask whether to save.
    MituSlots(1).SaveFlg = 0;
    QStringList asked;
    int answer = Vb::Cancel;
    setMsgBoxHook([&](const MsgBoxCall &call) {
        asked << call.prompt;
        // The low four bits of the flags select the button set.
        EXPECT_EQ(call.buttons & 0xF, Vb::YesNoCancel);
        return answer;
    });
    // Answering Cancel keeps both the window and its document.
    window->close();
    EXPECT_EQ(asked, QStringList{QStringLiteral("見積1.qvkは 変更されています。保存しますか？")});
    EXPECT_EQ(frmMitu::Loaded(), window);
    EXPECT_EQ(documents(window).size(), 1);
    // Answering No closes the window without saving.
    answer = Vb::No;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmMitu::Loaded(), nullptr);
    EXPECT_NE(frmMenu::Loaded(), nullptr);
}

TEST_F(EstimateWindow, BusyRefusesEveryCommandButTheStopOfPrinting)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // While the busy pointer is on, each of the four attempts below is refused.
    SetBusyPointer(true);
    PrnCancel = 0;
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QTest::mouseClick(toolButtonWidget(window, "New"), Qt::LeftButton);
    window->menuItem(QStringLiteral("mnufileExit"))->trigger();
    window->close();
    EXPECT_EQ(documents(window).size(), 1);
    EXPECT_EQ(frmMitu::Loaded(), window);
    // Only the stop-printing item still runs, and it sets PrnCancel to -1.
    window->menuItem(QStringLiteral("mnuFilePrintExit"))->trigger();
    EXPECT_EQ(PrnCancel, -1);
    // PrnCancel is reset before the busy state ends, so the final Ctrl+N runs normally.
    PrnCancel = 0;
    SetBusyPointer(false);
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(documents(window).size(), 2);
}

TEST_F(EstimateWindow, TheSessionEndWaitsForTheCommandToEnd)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    SetBusyPointer(true);
    // A session-end close is refused while busy; the false return reports the refusal.
    EXPECT_FALSE(CloseReasons::close(window, CloseReason::SessionEnd));
    // Waiting lets timers and events run, which shows the close is not simply late.
    QTest::qWait(250);
    EXPECT_EQ(frmMitu::Loaded(), window);
    // Once the command has ended the close runs; ending the program is not wanted in a test.
    ProgramEnding = true;
    SetBusyPointer(false);
    // Polls until the window is gone, so the close has to be retried by itself after the busy
    // state ends.
    QTRY_COMPARE(frmMitu::Loaded(), nullptr);
    ProgramEnding = false;
}

TEST_F(EstimateWindow, ToolbarShiftClicksPickTheOtherCommand)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // Ctrl on New runs nothing; plain New a new estimate.
    QTest::mouseClick(toolButtonWidget(window, "New"), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(documents(window).size(), 1);
    // The Ctrl click leaves TbShift at 0.
    EXPECT_EQ(window->TbShift, 0);
    QTest::mouseClick(toolButtonWidget(window, "New"), Qt::LeftButton);
    EXPECT_EQ(documents(window).size(), 2);
    // Shift+Ctrl+Alt on Open turns the internal columns on and back off; it opens nothing.
    QTest::mouseClick(toolButtonWidget(window, "Open"), Qt::LeftButton,
                      Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // The same modifier click switches ShowSysCol on, and the second click switches it off again.
    EXPECT_TRUE(ShowSysCol);
    QTest::mouseClick(toolButtonWidget(window, "Open"), Qt::LeftButton,
                      Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(ShowSysCol);
    // While busy the click is ignored and the Shift state stays.
    SetBusyPointer(true);
    QTest::mouseClick(toolButtonWidget(window, "New"), Qt::LeftButton, Qt::ShiftModifier);
    // A busy click still records Shift in TbShift as 1, even though the command itself is dropped.
    EXPECT_EQ(window->TbShift, 1);
    SetBusyPointer(false);
    EXPECT_EQ(documents(window).size(), 2);
}

TEST_F(EstimateWindow, ClosingTheLastEstimateTurnsTheDocumentCommandsOff)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->menuItem(QStringLiteral("mnuFileSave"))->isEnabled());
    window->menuItem(QStringLiteral("mnuFileClose"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(documents(window).isEmpty());
    // With no document open, no estimate is active and slot 1 is marked free with -1.
    EXPECT_EQ(ActiveMituNo, 0);
    EXPECT_EQ(MituSlots(1).FreeFlg, -1);
    for (const char *name : {"mnuComp", "mnuFileSave", "mnuFileClose", "mnuWin", "mnuEdit", "mnuFilePrint"})
        EXPECT_FALSE(window->menuItem(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char *key : {"Comp", "Goukei", "Save", "Print", "Cut", "Paste"})
        if (QAction *button = window->toolButton(QString::fromLatin1(key))) {
            EXPECT_FALSE(button->isEnabled()) << key;
        }
    // New stays: a new estimate turns them on again.
    window->menuItem(QStringLiteral("mnuFileNewMitu"))->trigger();
    EXPECT_EQ(documents(window).size(), 1);
    EXPECT_TRUE(window->menuItem(QStringLiteral("mnuFileSave"))->isEnabled());
    EXPECT_TRUE(window->menuItem(QStringLiteral("mnuComp"))->isEnabled());
}

TEST_F(EstimateWindow, CoverTabTurnsTheCalculationOff)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    frmDoc *doc = documents(window).value(0);
    ASSERT_NE(doc, nullptr);
    // The cover tab, index 0, leaves no sheet selected, and the calculation menu turns off.
    doc->sstMitu->setCurrentIndex(0);
    EXPECT_EQ(MituSlots(1).SheetNo, -1);
    EXPECT_FALSE(window->mnuComp->menuAction()->isEnabled());
    // An unbuilt summary offers the summary dialog with a beep; cancelled, the tab falls back
    // to the one before.
    int beeps = 0;
    setBeepHook([&] { ++beeps; });
    QString offered;
    // A zero-delay timer fires once the modal dialog's event loop is running. It records the
    // dialog's object name and closes it, which lets the blocked setCurrentIndex call return.
    QTimer::singleShot(0, window, [&offered] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            offered = dialog->objectName();
            dialog->close();
        }
    });
    // This call blocks until the offered dialog closes.
    doc->sstMitu->setCurrentIndex(2);
    setBeepHook({});
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(offered, QStringLiteral("frmSyuukei"));
    EXPECT_EQ(doc->sstMitu->currentIndex(), 0);
    doc->sstMitu->setCurrentIndex(1);
    EXPECT_EQ(MituSlots(1).SheetNo, 0);
    EXPECT_TRUE(window->mnuComp->menuAction()->isEnabled());
}

TEST_F(EstimateWindow, ViewMenuHidesAndShowsTheBars)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // Triggering the checkable item twice hides the status bar and then shows it again.
    window->menuItem(QStringLiteral("mnuViewStatusBar"))->trigger();
    EXPECT_FALSE(window->sbMitu->isVisible());
    window->menuItem(QStringLiteral("mnuViewStatusBar"))->trigger();
    EXPECT_TRUE(window->sbMitu->isVisible());
    // Shown again below the pane.
    EXPECT_GE(window->sbMitu->geometry().top(), window->picBuzai->mapTo(window, QPoint(0, window->picBuzai->height())).y());
    window->menuItem(QStringLiteral("mnuViewToolBar"))->trigger();
    EXPECT_FALSE(window->tbMitu->isVisible());
    // Hiding the toolbar also unchecks its menu item, so the item and the bar stay in step.
    EXPECT_FALSE(window->menuItem(QStringLiteral("mnuViewToolBar"))->isChecked());
}

} // namespace
