// The material window's ﾃﾞｰﾀ追加 commands driven from its menu on a real window: the chooser
// answered through its hook with a file the test has just written, the progress window read as
// the run leaves it, and the master read afterwards.
#include "import/window/BuzaiImportCommands.h"

#include "core/MdlMain.h"
#include "core/window/frmCounter.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "masters/window/clsBuzai.h"
#include "masters/window/frmBuzai.h"
#include "masters_ui/BuzaiWindowTesting.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/CommonDialog.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/SettingsStore.h"
#include "platform/UiSupport.h"

#include "../import/ImportTesting.h"
#include "WindowTesting.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// The first line of each price-file fixture.
const QString Header = QStringLiteral("HEADER");

QString tankaLine(const char *code, const char *name, const char *price)
{
    // A fixed-width record: a 12-wide code, a 24-wide name, 24 blank characters, a 10-wide
    // right-aligned price, two spaces and a 4-wide unit.
    return fixed(code, 12) + fixed(name, 24) + fixed("", 24) + rightAligned(price, 10) + QStringLiteral("  ") + fixed("ｔ", 4);
}
QString denkiLine(const char *code, const char *name)
{
    // 43 comma-separated fields, most of them empty. Field 0 is the unquoted code, fields 2 to 7
    // hold the three class levels as quoted code and name pairs, field 8 is the name, field 12 is
    // the unit m and field 13 is 25.
    QStringList f(43);
    f[0] = QString::fromUtf8(code);
    f[2] = QStringLiteral("\"01\"");
    f[3] = QStringLiteral("\"電線\"");
    f[4] = QStringLiteral("\"0101\"");
    f[5] = QStringLiteral("\"IV線\"");
    f[6] = QStringLiteral("\"010101\"");
    f[7] = QStringLiteral("\"IV1.6\"");
    f[8] = QStringLiteral("\"%1\"").arg(QString::fromUtf8(name));
    f[12] = QStringLiteral("\"m\"");
    f[13] = QStringLiteral("25");
    return f.join(u',');
}

// Opens the real material window over a master that holds one top folder, 電気設備, and drives it
// through the menu. Message boxes, the file chooser and beeps go through hooks that record what
// they are given.
class ImportCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeAllWindows();
        ProgramEnding = false;
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Each test works in its own folder named after the test, so files and settings from one
        // test cannot reach another.
        StandPath = testTempDir(name) + u'/';
        fixtures = StandPath + QStringLiteral("fd/");
        QDir().mkpath(fixtures);
        WinTempPath = StandPath + QStringLiteral("tmp/");
        QDir().mkpath(WinTempPath);
        FdPath = StandPath;
        // The chooser's start folder is stored as well, so a test can check that a run replaces it
        // with the chosen file's folder.
        SettingsStore::SaveSetting(AppTitle, QStringLiteral("Common"), QStringLiteral("FdPath"), FdPath);
        // Without a DosToWin setting there is no converter until fakeConverter writes one.
        SettingsStore::DeleteSetting(AppTitle, QStringLiteral("Common"), QStringLiteral("DosToWin"));
        SetJisyaDefault();
        SetKankyoDefault();
        // ManufacturerDataGoesIntoTheShownList expects the mnuFileAddMatusita item to be visible.
        Kankyo.MatusitaAdd = true;
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        MakeBuzaiDB(Kankyo.BuzaiPath);
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        rs.AddNew();
        SetNewBuzai(rs, 1, 0, BuzaiKubun::Dai);
        rs.setField("Name", QStringLiteral("電気設備"));
        rs.Update();
        rs.Close();
        BuzaiDB.Close();
        SaveKankyo();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.push_back(call);
            return Vb::OK;
        });
        setCommonDialogHook([this](const CommonDialogRequest &request) {
            requests.push_back(request);
            // An empty chosen cancels the chooser; any other value is returned as the chosen file.
            return chosen.isEmpty() ? CommonDialogReply::cancel() : CommonDialogReply::choose(chosen);
        });
        setBeepHook([this] { ++beeps; });
        InstallFrmBuzaiOpeners();
        InstallBuzaiImportCommands();
        qApp->installEventFilter(&watcher);
    }
    void TearDown() override
    {
        // The watcher is a member of the fixture, so it is taken off the application before the
        // fixture goes away.
        qApp->removeEventFilter(&watcher);
        closeAllWindows();
        ProgramEnding = false;
        setMsgBoxHook({});
        setCommonDialogHook({});
        setBeepHook({});
    }

    frmBuzai *openWindow() { return OpenBuzaiWindowFromMenu(); }
    static void clickLevel(frmBuzai *window, int level)
    {
        // Clicks the tool button of the level's action on tbKamoku, as a user would.
        QTest::mouseClick(window->tbKamoku->widgetForAction(window->levelButton(level)), Qt::LeftButton);
    }
    QString fixture(const char *name, const QByteArray &bytes) { return writeFixture(fixtures, QString::fromUtf8(name), bytes); }

    // Runs a ﾃﾞｰﾀ追加 item of the menu with the file chosen in its chooser.
    void run(frmBuzai *window, const char *item, const QString &path)
    {
        // Clears the watcher's note so that it records this run's text; an empty path makes the
        // chooser cancel.
        chosen = path;
        watcher.running.clear();
        window->menuItem(QString::fromLatin1(item))->trigger();
    }

    // Notes the progress window's text while the material window is disabled: the running text.
    struct RunWatcher : QObject {
        QString running;
        bool eventFilter(QObject *, QEvent *) override
        {
            frmCounter *counter = frmCounter::Loaded();
            frmBuzai *window = frmBuzai::Loaded();
            if (running.isEmpty() && counter && window && !window->isEnabled())
                running = counter->lblMsg->text();
            return false;
        }
    } watcher;

    QString fixtures;
    QString chosen;
    std::vector<CommonDialogRequest> requests;
    std::vector<MsgBoxCall> boxes;
    int beeps = 0;
};

TEST_F(ImportCommands, EveryPriceFileThroughItsMenuItem)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    const struct {
        const char *item;
        QByteArray bytes;
        const char *title, *caption, *running, *done;
        const char *key;       // a row the import made or named
        const char *name;      // its name afterwards
        int folderNo;
    } cases[] = {
        {"mnuFileAdd11", cp932Lines({Header, tankaLine("123456789012", "異形棒鋼", "155")}), "経済調査会 単価データ追加",
         "経済調査会　単価データ読込み", "経済調査会 単価ﾃﾞｰﾀ 読込み中", "経済調査会 単価ﾃﾞｰﾀの読込みが終了しました。", "A 12345", "", 1},
        {"mnuFileAdd12", cp932Lines({Header, sekouLine("111112222333", "土工", "掘削", "100")}), "経済調査会 施工単価データ追加",
         "経済調査会　単価データ読込み", "経済調査会 施工単価ﾃﾞｰﾀ 読込み中", "経済調査会 施工単価ﾃﾞｰﾀの読込みが終了しました。", "B 11111",
         "土工", 2},
        {"mnuFileAdd21", cp932Lines({Header, bukkaLine("0102030001", "合板", "11", "155")}), "建設物価調査会 単価データ追加",
         "建設物価調査会　単価データ読込み", "建設物価調査会 単価ﾃﾞｰﾀ 読込み中", "建設物価調査会 単価ﾃﾞｰﾀの読込みが終了しました。", "C 03", "03", 3},
        {"mnuFileAdd22Dai", cp932Lines({QStringLiteral("01電気設備")}), "建設物価調査会 大分類データ追加", "建設物価調査会　大分類データ読込み",
         "建設物価調査会 大分類データ 読込み中", "建設物価調査会 大分類データの読込みが終了しました。", "C 01", "電気設備", 3},
        {"mnuFileAdd22Tyuu", cp932Lines({QStringLiteral("0102幹線")}), "建設物価調査会 中分類データ追加", "建設物価調査会　中分類データ読込み",
         "建設物価調査会 中分類データ 読込み中", "建設物価調査会 中分類データの読込みが終了しました。", "C 02", "幹線", 3},
        {"mnuFileAdd22Syou", cp932Lines({QStringLiteral("010203ケーブル")}), "建設物価調査会 小分類データ追加",
         "建設物価調査会　小分類データ読込み", "建設物価調査会 小分類データ 読込み中", "建設物価調査会 小分類データの読込みが終了しました。",
         "C 03", "ケーブル", 3},
        {"mnuFileAddDenki", cp932Lines({Header, denkiLine("A001", "IV 1.6mm")}), "全日出版社 電気データ追加", "全日出版社　データ読込み",
         "全日出版社　電気 データ読込み中", "全日出版社　電気データの読込みが終了しました。", "E 0101", "IV線", 5},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        requests.clear();
        const int beepsBefore = beeps;
        // Each case chooses a file in a folder of its own, so the change of FdPath to that folder
        // can be seen.
        const QString folder = fixtures + QString::number(++n) + u'/';
        QDir().mkpath(folder);
        const QString path = writeFixture(folder, QStringLiteral("data.dat"), c.bytes);
        // The three class-master items share one object name: each is found by its text.
        QAction *item = window->menuItem(QString::fromLatin1(c.item));
        if (!item) {
            // The item's name ends in Dai, Tyuu or Syou, which picks the menu text 大分類, 中分類 or
            // 小分類.
            const QString level = QString::fromLatin1(c.item).endsWith(QLatin1String("Dai")) ? QStringLiteral("大")
                : QString::fromLatin1(c.item).endsWith(QLatin1String("Tyuu"))                  ? QStringLiteral("中")
                                                                                                : QStringLiteral("小");
            for (QAction *a : window->findChildren<QAction *>(QStringLiteral("mnuFileAdd22")))
                if (a->text().contains(level + QStringLiteral("分類")))
                    item = a;
        }
        ASSERT_NE(item, nullptr);
        chosen = path;
        watcher.running.clear();
        // The chooser must open at the folder stored before the run; afterwards FdPath and its
        // stored setting both hold the chosen file's folder.
        const QString fdBefore = FdPath;
        item->trigger();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(requests[0].initDir, fdBefore);
        EXPECT_EQ(requests[0].filter, QStringLiteral("全てのデータ (*.*)|*.*"));
        EXPECT_EQ(requests[0].fileName, QString());
        EXPECT_TRUE(requests[0].flags & CdlFlags::FileMustExist);
        frmCounter *counter = frmCounter::Loaded();
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(watcher.running, QString::fromUtf8(c.running));
        EXPECT_EQ(counter->lblMsg->text(), QString::fromUtf8(c.done));
        // The bar's maximum and final value are both the file's size in bytes plus one, so the bar
        // ends full.
        EXPECT_EQ(counter->PrsbCount->maximum(), c.bytes.size() + 1);
        EXPECT_EQ(counter->PrsbCount->value(), c.bytes.size() + 1);
        EXPECT_TRUE(counter->comOk->isEnabled());
        // Each finished run beeps exactly once.
        EXPECT_EQ(beeps, beepsBefore + 1);
        EXPECT_TRUE(window->isEnabled());
        // After the run, focus is back on the grid and the window has returned to level 1.
        EXPECT_TRUE(window->focusWidget() == window->tdbgrdBuzai || window->tdbgrdBuzai->isAncestorOf(window->focusWidget()));
        EXPECT_TRUE(window->levelButton(1)->isChecked());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(FdPath, folder);
        EXPECT_EQ(SettingsStore::GetSetting(AppTitle, QStringLiteral("Common"), QStringLiteral("FdPath")), folder);
        const BuzaiRow row = rowWithKey(QString::fromUtf8(c.key));
        EXPECT_EQ(text(row, "Name"), QString::fromUtf8(c.name));
        EXPECT_EQ(number(row, "FolderNo"), c.folderNo);
        QTest::mouseClick(counter->comOk, Qt::LeftButton);
        // Runs the pending deferred deletes so that the check can see the closed progress window
        // gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmCounter::Loaded(), nullptr);
    }
    // The items carry their prices in the set in use.
    EXPECT_EQ(number(rowWithKey(QStringLiteral("A 123456789012")), "Tanka0"), 15.5);
    EXPECT_EQ(number(rowWithKey(QStringLiteral("C 0102030001")), "Tanka0"), 1.55);
    // The unit code "11" on the 建設物価調査会 line becomes ㎡.
    EXPECT_EQ(text(rowWithKey(QStringLiteral("C 0102030001")), "Tani"), QStringLiteral("㎡"));
}

// Has no checks of its own: it only keeps pictures of both windows after a two-line 建設物価調査会 run.
TEST_F(ImportCommands, TheProgressWindowOverTheMaterialWindow)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    run(window, "mnuFileAdd21", fixture("bukka.dat", cp932Lines({Header, bukkaLine("0102030001", "合板", "11", "155"),
                                                                  bukkaLine("0102040002", "石膏ボード", "32", "380")})));
    frmCounter *counter = frmCounter::Loaded();
    ASSERT_NE(counter, nullptr);
    grabForReview(window, QStringLiteral("frmBuzaiAfterImport"));
    grabForReview(counter, QStringLiteral("frmCounterImportEnd"));
}

TEST_F(ImportCommands, ManufacturerDataGoesIntoTheShownList)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    // At the top level the manufacturer item is shown but disabled; it is enabled only once a row
    // is selected and level 4 is chosen.
    QAction *matusita = window->menuItem(QStringLiteral("mnuFileAddMatusita"));
    EXPECT_TRUE(matusita->isVisible());
    EXPECT_FALSE(matusita->isEnabled());
    window->tdbgrdBuzai->setRow(0);
    clickLevel(window, 4);
    EXPECT_TRUE(matusita->isEnabled());
    const double parent = window->engine()->NowOyaNo();
    // One tab-separated item line, with its price written as 1,200円.
    run(window, "mnuFileAddMatusita", fixture("m.txt", cp932Lines({Header, QStringLiteral("1\t\"NQ21001\"\t\"スイッチ\"\t1,200円\t\"個\"")})));
    // Unlike the other imports, this run leaves no progress window open.
    EXPECT_EQ(frmCounter::Loaded(), nullptr);
    EXPECT_EQ(watcher.running, QStringLiteral("松下電工 タブ区切りデータ 読込み中"));
    EXPECT_EQ(beeps, 1);
    const BuzaiRow item = rowWithKey(QStringLiteral("G NQ21001"));
    // The item is filed under the folder open in the window, and the window stays on that folder
    // at level 4, with the new item first in the grid.
    EXPECT_EQ(number(item, "OyaNo"), parent);
    EXPECT_EQ(text(item, "Tani"), QStringLiteral("個"));
    EXPECT_EQ(window->engine()->NowOyaNo(), parent);
    EXPECT_TRUE(window->levelButton(4)->isChecked());
    const GridDataModel *shown = window->tdbgrdBuzai->dataSource();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->value(0, shown->fieldIndex(u"Name")).toString(), QStringLiteral("スイッチ"));
    // A run that ends at the top level turns the item off again.
    run(window, "mnuFileAdd11", fixture("t.dat", cp932Lines({Header, tankaLine("123456789012", "a", "1")})));
    EXPECT_TRUE(window->levelButton(1)->isChecked());
    EXPECT_FALSE(matusita->isEnabled());
}

// Each broken file has its bad part after a good line or is empty, so an unchanged master shows
// that nothing from the run was kept.
TEST_F(ImportCommands, DamagedFilesShowTheirMessageAndKeepTheMaster)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    const QString gone = fixture("gone.dat", cp932Lines({QStringLiteral("01電気設備")}));
    const struct {
        const char *item;
        QByteArray bytes;
        const char *failed;
        const char *message;
    } cases[] = {
        {"mnuFileAdd11", cp932Lines({Header, tankaLine("123456789011", "a", "1"), tankaLine("123456789012", "b", "1E300")}),
         "経済調査会 単価ﾃﾞｰﾀの読込みに失敗しました。",
         "経済調査会単価ﾃﾞｰﾀの形式が不正です。\r\rファイルや形式が間違っていないか確認してください。\r形式は、名称付き単価フロッピー(規格名称日本語）の固定長です。\r"},
        {"mnuFileAdd12", QByteArray(), "経済調査会 施工単価ﾃﾞｰﾀの読込みに失敗しました。",
         "経済調査会施工単価ﾃﾞｰﾀの形式が不正です。\r\rファイルや形式が間違っていないか確認してください。\r形式は、施工単価フロッピー(規格名称日本語）の固定長です。\r"},
        {"mnuFileAdd21",
         cp932Lines({Header, bukkaLine("0102030001", "a", "11", "1"), bukkaLine("0102030002", "b", "04", "1")}),
         "建設物価調査会 単価ﾃﾞｰﾀの読込みに失敗しました。",
         "建設物価調査会　単価ﾃﾞｰﾀの形式が不正です。\r\rファイルや形式が間違っていないか確認してください。\r形式は、標準の漢字名称付きフロッピーの固定長です。\r"},
        {"mnuFileAddDenki", cp932Lines({Header, denkiLine("A000", "x"), denkiLine("A001", QString(300, QChar(u'長')).toUtf8().constData())}),
         "全日出版社　電気データの読込みに失敗しました。",
         "全日出版社電気データの形式が不正です。\r\r指定したファイルが間違っていないか確認してください。\r"},
    };
    // For every case: one critical box titled AppTitle, the failure text left in the progress
    // window, the material window enabled again at level 1, and the master unchanged.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        boxes.clear();
        const QStringList before = dumpMaster();
        run(window, c.item, fixture("bad.dat", c.bytes));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes[0].buttons, Vb::OKOnly | Vb::Critical);
        EXPECT_EQ(boxes[0].title, AppTitle);
        frmCounter *counter = frmCounter::Loaded();
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->lblMsg->text(), QString::fromUtf8(c.failed));
        EXPECT_TRUE(counter->isVisible());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_TRUE(window->levelButton(1)->isChecked());
        EXPECT_EQ(dumpMaster(), before);
        // The progress window is closed before the next case, so that Loaded() finds that case's
        // window.
        counter->Unload();
    }
    // A file removed after it was chosen.
    boxes.clear();
    // The chooser hook returns the path without checking it, so the import meets a file that no
    // longer exists and answers with the format message.
    QFile::remove(gone);
    QAction *dai = nullptr;
    for (QAction *a : window->findChildren<QAction *>(QStringLiteral("mnuFileAdd22")))
        if (a->text().contains(QStringLiteral("大分類")))
            dai = a;
    ASSERT_NE(dai, nullptr);
    chosen = gone;
    dai->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("建設物価調査会 大分類データの形式が不正です。")));
    ASSERT_NE(frmCounter::Loaded(), nullptr);
    EXPECT_EQ(frmCounter::Loaded()->lblMsg->text(), QStringLiteral("建設物価調査会 大分類データの読込みに失敗しました。"));
}

// The master cannot be written part-way through a 施工単価 file: the disk's box once, never the
// format message; 再試行 (room freed) ends with the success text and the whole file filed, 無視 and
// 中止 with the failure text and the master as before.
TEST_F(ImportCommands, AFailingMasterShowsItsBoxOnceThenTheTextOfHowTheRunEnded)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    QStringList lines{Header};
    for (int i = 0; i < 150; ++i) {
        // The code is i mod 5 in five digits followed by i in seven digits, for example i = 7
        // gives 000020000007, so the 150 lines fall into five classes.
        const QByteArray code = QStringLiteral("%1%2").arg(i % 5, 5, 10, QChar(u'0')).arg(i, 7, 10, QChar(u'0')).toUtf8();
        lines << sekouLine(code.constData(), "土工", "掘削", "100");
    }
    const QString path = fixture("sekou.dat", cp932Lines(lines));
    const struct {
        int answer;
        const char *text;
        int rowsAdded;   // a batch folder, five class folders, 150 items
    } cases[] = {
        {Vb::Retry, "経済調査会 施工単価ﾃﾞｰﾀの読込みが終了しました。", 156},
        {Vb::Ignore, "経済調査会 施工単価ﾃﾞｰﾀの読込みに失敗しました。", 0},
        {Vb::Abort, "経済調査会 施工単価ﾃﾞｰﾀの読込みに失敗しました。", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        const QStringList before = dumpMaster();
        MasterFault fault(MasterFault::WriteFails, Kankyo.BuzaiPath);
        // The fault is armed only when the chooser is answered, so that writes to the master fail
        // during the run itself.
        setCommonDialogHook([&](const CommonDialogRequest &) {
            fault.arm();
            return CommonDialogReply::choose(path);
        });
        boxes.clear();
        // Lifts the fault when the disk's box appears, as if room had been freed, and gives the
        // answer under test.
        setMsgBoxHook([&](const MsgBoxCall &call) {
            boxes.push_back(call);
            fault.lift();
            return c.answer;
        });
        window->menuItem(QStringLiteral("mnuFileAdd12"))->trigger();
        // Lifted again in case no box was shown.
        fault.lift();
        // Sets the master's SQLite page cache to about 2000 KiB before the next case; a negative
        // value is taken in KiB.
        BuzaiDB.Execute(QStringLiteral("PRAGMA cache_size = -2000"));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].prompt.startsWith(fault.boxText())) << boxes[0].prompt.toStdString();
        frmCounter *counter = frmCounter::Loaded();
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->lblMsg->text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(counter->comOk->isEnabled());
        EXPECT_TRUE(window->isEnabled());
        if (c.rowsAdded == 0)
            EXPECT_EQ(dumpMaster(), before);
        else
            EXPECT_EQ(dumpMaster().size(), before.size() + c.rowsAdded);
        counter->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A cancelled chooser starts nothing: no progress window, no beep, FdPath and its setting
// unchanged, the window enabled with focus on the grid, and the master unchanged.
TEST_F(ImportCommands, ACancelledChooserStartsNothing)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    const QStringList before = dumpMaster();
    const QString fdBefore = FdPath;
    run(window, "mnuFileAdd11", QString());
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(frmCounter::Loaded(), nullptr);
    EXPECT_EQ(FdPath, fdBefore);
    EXPECT_EQ(SettingsStore::GetSetting(AppTitle, QStringLiteral("Common"), QStringLiteral("FdPath")), fdBefore);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->focusWidget() == window->tdbgrdBuzai || window->tdbgrdBuzai->isAncestorOf(window->focusWidget()));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(dumpMaster(), before);
}

// A converter the test writes: records its arguments, then runs the body.
QString fakeConverter(const QString &folder, const QString &body)
{
    const QString path = folder + QStringLiteral("convert.sh");
    writeFixture(folder, QStringLiteral("convert.sh"), ("#!/bin/sh\necho \"$1|$2\" > \"" + folder + "args.txt\"\n" + body + "\n").toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SettingsStore::SaveSetting(AppTitle, QStringLiteral("Common"), QStringLiteral("DosToWin"), path);
    return path;
}

TEST_F(ImportCommands, DosDataInTwoSteps)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    // No converter: the step says so before any chooser.
    run(window, "mnuFileAddDos1", fixture("MITU.DAT", "dos"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("ＤＯＳ版見積ソフトのファイル変換は使用できません。\r\r変換プログラムが設定されていません。\r"));
    EXPECT_EQ(boxes[0].buttons, Vb::OKOnly | Vb::Exclamation);
    EXPECT_TRUE(requests.empty());

    // The converted files the fake converter puts into its second argument.
    const QString source = StandPath + QStringLiteral("converted/");
    QDir().mkpath(source);
    writeFixture(source, QStringLiteral("d4.txt"),
                 cp932Lines({Header, QStringLiteral(R"("01","02","03","0001","ケーブル","VVF2.0","","","m",1000,0,0,0,0,0,0,0,1200,0)")}));
    writeFixture(source, QStringLiteral("d1.txt"), cp932Lines({QStringLiteral("\"01\",\"電気\",\"\"")}));
    writeFixture(source, QStringLiteral("d2.txt"), cp932Lines({QStringLiteral("\"01\",\"02\",\"幹線\",\"\"")}));
    writeFixture(source, QStringLiteral("d3.txt"), cp932Lines({QStringLiteral("\"01\",\"02\",\"03\",\"ケーブル類\",\"\"")}));
    // The fake converter copies the prepared d1 to d4 files into its second argument.
    fakeConverter(StandPath, QStringLiteral("cp \"%1\"d?.txt \"$2\"").arg(source));
    boxes.clear();
    run(window, "mnuFileAddDos1", fixture("MITU.DAT", "dos bytes"));
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, QStringLiteral("ＤＯＳ版見積ソフト データ追加"));
    QFile args(StandPath + QStringLiteral("args.txt"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The converter is called with WK.MDB in the temporary folder as its first argument and the
    // temporary folder itself as its second.
    EXPECT_EQ(QString::fromUtf8(args.readAll()).trimmed(), WinTempPath + QStringLiteral("WK.MDB|") + WinTempPath);
    QFile copy(WinTempPath + QStringLiteral("WK.MDB"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The chosen file is copied unchanged into WK.MDB.
    EXPECT_EQ(copy.readAll(), QByteArray("dos bytes"));
    EXPECT_EQ(frmCounter::Loaded(), nullptr);
    EXPECT_TRUE(window->isEnabled());

    // Step 2 reads the converted files from the temporary folder: d1, d2 and d3 give three
    // folders, with FolderNo 4, and d4 gives the item.
    run(window, "mnuFileAddDos2", QString());
    frmCounter *counter = frmCounter::Loaded();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->windowTitle(), QStringLiteral("ＤＯＳ版見積ソフト　データ読込み"));
    EXPECT_EQ(watcher.running, QStringLiteral("ＤＯＳ版見積ソフト　ステップ 1.　部材データ 読込み中"));
    EXPECT_EQ(counter->lblMsg->text(), QStringLiteral("ＤＯＳ版見積ソフトのデータの読込みが終了しました。"));
    EXPECT_TRUE(boxes.empty());
    const struct {
        const char *key, *name;
    } folders[] = {{"D 01", "電気"}, {"D 02", "幹線"}, {"D 03", "ケーブル類"}};
    for (const auto &f : folders) {
        EXPECT_EQ(text(rowWithKey(QString::fromUtf8(f.key)), "Name"), QString::fromUtf8(f.name));
        EXPECT_EQ(number(rowWithKey(QString::fromUtf8(f.key)), "FolderNo"), 4);
    }
    // The 1200 in the 18th field of the d4 line becomes Tanka0.
    EXPECT_EQ(number(rowWithKey(QStringLiteral("D 0001")), "Tanka0"), 1200);
    counter->Unload();

    // A converter that fails: its message, and step 2 finds no half conversion.
    fakeConverter(StandPath, QStringLiteral("exit 3"));
    boxes.clear();
    run(window, "mnuFileAddDos1", fixture("MITU.DAT", "dos bytes"));
    ASSERT_EQ(boxes.size(), 1u);
    // The converter's exit code 3 appears in the message.
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("ＤＯＳ版見積ソフトのファイル変換に失敗しました。\r\r変換プログラムの終了コード : 3\r"));
    boxes.clear();
    const QStringList before = dumpMaster();
    run(window, "mnuFileAddDos2", QString());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("ＤＯＳ版見積ソフトの形式が不正です。")));
    EXPECT_EQ(frmCounter::Loaded()->lblMsg->text(), QStringLiteral("ＤＯＳ版見積ソフトのデータの読込みに失敗しました。"));
    EXPECT_EQ(dumpMaster(), before);
}

TEST_F(ImportCommands, TheWaitForAConverterCanBeEnded)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    // The converter writes a partial d4.txt, then waits for ten minutes.
    fakeConverter(StandPath, QStringLiteral("printf 'h\\r\\n' > \"$2/d4.txt\"; exec sleep 600"));
    const QStringList before = dumpMaster();
    bool sawWindow = false;
    // OK of the progress window, pressed once the converter runs.
    QTimer::singleShot(300, [&] {
        frmCounter *counter = frmCounter::Loaded();
        sawWindow = counter && counter->comOk->isEnabled() && counter->windowTitle() == QStringLiteral("ＤＯＳ版見積ソフト データ追加")
            && counter->lblMsg->text() == QStringLiteral("ｽﾃｯﾌﾟ1 ファイル変換") && !window->isEnabled();
        if (counter)
            QTest::mouseClick(counter->comOk, Qt::LeftButton);
    });
    run(window, "mnuFileAddDos1", fixture("MITU.DAT", "x"));
    EXPECT_TRUE(sawWindow);
    // Ending the wait leaves no converted file behind, shows no box, enables the window again and
    // leaves the master unchanged.
    EXPECT_FALSE(QFileInfo::exists(WinTempPath + QStringLiteral("d4.txt")));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(dumpMaster(), before);
}

}
