// Masters that cannot be opened, named on the command line or opened from the start menu:
// the user is told once, the window shows in its refused state with the commands that need a
// master off, the file stays exactly as it was, and the program never runs on without a window.
#include "core/MdlMain.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "masters/CtrTaniData.h"
#include "masters/window/clsBuzai.h"
#include "masters/window/frmBuzai.h"
#include "masters/window/frmTani.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"

#include "masters/DamagedMasterTesting.h"
#include "TestSupport.h"
#include "WindowTesting.h"

#include "platform/CommonDialog.h"
#include "printing/PrntMain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A missing or unreadable file reads as empty bytes, which a damage maker then cuts or pads.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate keeps none of the old bytes past a shorter copy. An ASSERT here ends only this
    // helper, not the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray randomBytes(int size)
{
    // The fixed seed makes each run produce the same bytes, so a failure repeats.
    QRandomGenerator generator(20240601);   // the same bytes every run
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

// The ways a master reaches the user damaged, each made from a sound master of the fixtures.
struct Damage {
    const char *what;
    std::function<QByteArray(const QByteArray &sound)> make;
};

// The first maker ignores the fixture. Two cut it short, and two overwrite part of it while
// keeping its length.
const Damage damages[] = {
    {"4 KB of random bytes", [](const QByteArray &) { return randomBytes(4096); }},
    {"cut after its first page", [](const QByteArray &sound) { return sound.left(4096); }},
    {"cut inside its header", [](const QByteArray &sound) { return sound.left(60); }},
    {"its header overwritten", [](const QByteArray &sound) { return QByteArray(100, '\x5a') + sound.mid(100); }},
    {"its table page overwritten",
     [](const QByteArray &sound) { return sound.left(4096) + QByteArray(sound.size() - 4096, '\x07'); }},
};

class RefusedMaster : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Windows left by an earlier test are closed first, so Loaded() finds only what this test
        // opens.
        closeAllWindows();
        // Cleared so that an earlier Main that ended the program does not carry over.
        ProgramEnding = false;
        FormParam.clear();
        StandPath = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        SetKankyoDefault();
        // Puts the material master in the test folder, so the start menu's button opens the file
        // placed there.
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        answerWith(Vb::Abort);
        // The process id keeps this instance name apart from other test runs; ReleaseInstanceLock
        // frees it between Main calls.
        options.instanceName = QStringLiteral("tamaro-refused-test-%1").arg(QCoreApplication::applicationPid());
        options.twipsPerPixel = 15.0;
        // Installed here, before any test calls Main or the start menu.
        InstallFrmBuzaiOpeners();
        InstallFrmTaniOpeners();
    }
    void TearDown() override
    {
        // Windows close while the hook still answers any box they raise.
        closeAllWindows();
        ReleaseInstanceLock();
        ProgramEnding = false;
        setMsgBoxHook({});
        FormParam.clear();
    }

    // Every box is counted and answered with the given button (OK for a box that has no other).
    void answerWith(int answer)
    {
        setMsgBoxHook([this, answer](const MsgBoxCall &call) {
            boxes << call.prompt;
            // The low three bits of the buttons pick the button set. A box offering only OK is
            // answered OK whatever answer the test chose.
            const int buttons = call.buttons & 7;
            return buttons == Vb::OKOnly ? Vb::OK : answer;
        });
    }

    // A damaged copy of a fixture master, written a while ago (so a write would show in its time).
    FileState placeDamaged(const QString &path, const QString &fixture, const Damage &damage)
    {
        writeBytes(path, damage.make(bytesOf(fixturePath(fixture))));
        // Ageing the file puts its time in the past, so any write during the test would change
        // fileStateOf and fail the final comparison.
        ageFile(path);
        return fileStateOf(path);
    }

    static void expectMaterialWindowRefused()
    {
        frmBuzai *window = frmBuzai::Loaded();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        // In the refused state the grid is empty, level buttons 1 to 4 are off, and no master is
        // open.
        EXPECT_EQ(window->tdbgrdBuzai->rowCount(), 0);
        for (int level = 1; level <= 4; ++level)
            EXPECT_FALSE(window->levelButton(level)->isEnabled()) << level;
        EXPECT_FALSE(BuzaiDB.isOpen());
    }

    QStringList boxes;
    StartUpOptions options;
};

TEST_F(RefusedMaster, ADamagedMaterialMasterOnTheCommandLineIsToldOnceAndShowsTheWindowRefused)
{
    // Abort and Ignore must end the same way for every damage: one box, the window refused, the
    // file untouched.
    for (const int answer : {Vb::Abort, Vb::Ignore}) {
        for (const Damage &damage : damages) {
            SCOPED_TRACE(damage.what);
            SCOPED_TRACE(answer == Vb::Abort ? "中止" : "無視");
            // Each round reuses this path, and placeDamaged writes over it.
            const QString path = StandPath + QStringLiteral("x.barx");
            const FileState before = placeDamaged(path, QStringLiteral("masters/seed_buzai.barx"), damage);
            boxes.clear();
            answerWith(answer);
            EXPECT_TRUE(Main({path}, options));
            EXPECT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral("\n")).toStdString();
            expectMaterialWindowRefused();
            // Compares with the address of the first element, so only the first damage under Abort
            // saves a picture.
            if (answer == Vb::Abort && &damage == damages)
                grabForReview(frmBuzai::Loaded(), QStringLiteral("frmBuzai-refused"));
            closeAllWindows();
            // The lock is released before the next round calls Main.
            ReleaseInstanceLock();
            EXPECT_EQ(fileStateOf(path), before);
        }
    }
}

TEST_F(RefusedMaster, ADamagedMaterialMasterOpenedFromTheStartMenuIsToldOnceAndShowsTheWindowRefused)
{
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        // Here the damage goes to Kankyo.BuzaiPath, the file the start menu opens.
        const FileState before = placeDamaged(Kankyo.BuzaiPath, QStringLiteral("masters/seed_buzai.barx"), damage);
        boxes.clear();
        ShowStartMenu();
        ASSERT_NE(frmMenu::Loaded(), nullptr);
        frmMenu::Loaded()->cmdBuzai->click();
        EXPECT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral("\n")).toStdString();
        // The menu closes even though the master was refused.
        EXPECT_EQ(frmMenu::Loaded(), nullptr);
        expectMaterialWindowRefused();
        closeAllWindows();
        EXPECT_EQ(fileStateOf(Kankyo.BuzaiPath), before);
    }
}

TEST_F(RefusedMaster, AMasterOfTodaysLayoutDamagedInsideIsRefusedOnceLikeOneItsOpeningRefuses)
{
    // Its opening check passes; the first reading of its rows meets the damage.
    const QString damaged = StandPath + QStringLiteral("damaged.barx");
    // The file passes the opening check, so the damage is only met when rows are first read.
    const FileState before = makeMasterDamagedInside(damaged);
    const struct {
        const char *what;
        std::function<void()> open;
    } entries[] = {
        {"command line", [&] { EXPECT_TRUE(Main({damaged}, options)); }},
        {"start menu",
         [&] {
             // Pointing the environment at the damaged file makes the menu's button open it.
             Kankyo.BuzaiPath = damaged;
             ShowStartMenu();
             ASSERT_NE(frmMenu::Loaded(), nullptr);
             frmMenu::Loaded()->cmdBuzai->click();
             EXPECT_EQ(frmMenu::Loaded(), nullptr);
         }},
    };
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.what);
        boxes.clear();
        entry.open();
        // ASSERT, because boxes[0] is read on the next line.
        ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral("\n")).toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("部材マスタのファイルが壊れているため開けません。")))
            << boxes[0].toStdString();
        expectMaterialWindowRefused();
        // The title names the refused file, so the user sees which file failed.
        EXPECT_EQ(frmBuzai::Loaded()->windowTitle(), QStringLiteral("部材マスタ　-") + damaged);
        closeAllWindows();
        ReleaseInstanceLock();
        EXPECT_EQ(fileStateOf(damaged), before);
    }
}

TEST_F(RefusedMaster, WithNoMasterOpenThePrintAndImportCommandsAreOffUntilAMasterIsOpened)
{
    const QString damaged = StandPath + QStringLiteral("x.barx");
    // Main starts on the damaged file. The sound copy below is what the open dialog will choose.
    placeDamaged(damaged, QStringLiteral("masters/seed_buzai.barx"), damages[0]);
    const QString good = StandPath + QStringLiteral("good.barx");
    writeBytes(good, bytesOf(fixturePath(QStringLiteral("masters/seed_buzai.barx"))));
    int dialogs = 0;
    int previews = 0;
    // Previews are counted instead of shown.
    PrntHooks::ShowPreview = [&](frmPrintView &) { ++previews; };
    // Every file dialog is answered with the sound copy.
    setCommonDialogHook([&](const CommonDialogRequest &) { return CommonDialogReply::choose(good); });
    EXPECT_TRUE(Main({damaged}, options));
    frmBuzai *window = frmBuzai::Loaded();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(boxes.size(), 1);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // A command reaches the user when it and every menu holding it are on.
    const auto reachable = [](QAction *command) {
        // Walks up the parents: a command inside a disabled menu cannot be reached even when its
        // own action is on.
        for (QObject *holder = command; holder; holder = holder->parent())
            if (auto *menu = qobject_cast<QMenu *>(holder); menu && !menu->menuAction()->isEnabled())
                return false;
        return command->isEnabled();
    };
    const auto expectCommands = [&](bool masterOpen) {
        for (const char *name : {"mnuFilePreview", "mnuFilePrint", "mnuFileAddDos1", "mnuFileAddDos2", "mnuFileAdd11",
                                 "mnuFileAdd12", "mnuFileAdd21", "mnuFileAdd22", "mnuFileAddDenki"})
            EXPECT_EQ(reachable(window->menuItem(QString::fromLatin1(name))), masterOpen) << name;
        for (const char *key : {"Preview", "Print"}) {
            // Preview and Print must be on the toolbar and follow the master's state.
            QAction *button = window->toolButton(QString::fromLatin1(key));
            ASSERT_NE(button, nullptr) << key;
            EXPECT_EQ(button->isEnabled(), masterOpen) << key;
        }
        for (const char *name : {"mnuFileNew", "mnuFileOpen", "mnuSetKankyou", "mnuSetTani", "menSetCalc", "mnuFileExit"})
            EXPECT_TRUE(reachable(window->menuItem(QString::fromLatin1(name)))) << name;
        // The toolbar holds the buttons its width leaves room for.
        for (const char *key : {"New", "Open", "Kankyo", "Tani", "Den"})
            if (QAction *button = window->toolButton(QString::fromLatin1(key))) {
                EXPECT_TRUE(button->isEnabled()) << key;
            }
    };
    expectCommands(false);

    // Ctrl+P and the toolbar's イメージ and 印刷 do nothing: no box, no dialog, no preview.
    const auto closeAnyDialog = [&] {
        // A zero timer fires once the modal loop spins, so a dialog opened by the next action is
        // counted and closed instead of blocking the test.
        QTimer::singleShot(0, window, [&] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                ++dialogs;
                dialog->close();
            }
        });
    };
    // One timer is armed before each action.
    closeAnyDialog();
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    for (const char *key : {"Preview", "Print"}) {
        closeAnyDialog();
        QTest::mouseClick(window->tbBuzai->widgetForAction(window->toolButton(QString::fromLatin1(key))), Qt::LeftButton);
    }
    // Runs the timers that found no dialog, so none fires in a later step.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(previews, 0);

    // 開く of a sound master turns them on again.
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_NE(frmBuzai::Loaded(), nullptr);
    EXPECT_TRUE(window->engine()->masterOpen());
    EXPECT_EQ(boxes.size(), 1);
    expectCommands(true);
    // Cleared so these hooks do not reach later tests.
    setCommonDialogHook({});
    PrntHooks::ShowPreview = {};
}

TEST_F(RefusedMaster, ADamagedUnitMasterIsToldOnceAndShowsAnEmptyUnitWindow)
{
    for (const int answer : {Vb::Abort, Vb::Ignore}) {
        for (const Damage &damage : damages) {
            SCOPED_TRACE(damage.what);
            SCOPED_TRACE(answer == Vb::Abort ? "中止" : "無視");
            // The damaged unit master sits in the test folder under the name the unit data reads.
            const QString path = StandPath + CtrTaniData::FileName;
            const FileState before = placeDamaged(path, QStringLiteral("masters/seed_tani.tarx"), damage);
            boxes.clear();
            answerWith(answer);
            ShowStartMenu();
            ASSERT_NE(frmMenu::Loaded(), nullptr);
            frmMenu::Loaded()->cmdTani->click();
            EXPECT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral("\n")).toStdString();
            frmTani *window = frmTani::Loaded();
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->isVisible());
            // The refused unit window still shows, with an empty grid.
            EXPECT_EQ(window->tdbgrdTani->rowCount(), 0);
            closeAllWindows();
            EXPECT_EQ(fileStateOf(path), before);
        }
    }
}

TEST_F(RefusedMaster, RetryOnTheBoxOpensTheMasterOnceItIsMended)
{
    const struct {
        const char *what;
        QString path;
        QString fixture;
        std::function<void()> open;
        std::function<int()> rowsShown;
    } cases[] = {   // the unit master first: start-up reads the program's folders
        {"unit master", StandPath + CtrTaniData::FileName, QStringLiteral("masters/seed_tani.tarx"),
         [] {
             ShowStartMenu();
             frmMenu::Loaded()->cmdTani->click();
         },
         [] { return frmTani::Loaded() ? frmTani::Loaded()->tdbgrdTani->rowCount() : 0; }},
        {"material master", Kankyo.BuzaiPath, QStringLiteral("masters/seed_buzai.barx"),
         [this] { EXPECT_TRUE(Main({Kankyo.BuzaiPath}, options)); },
         [] { return frmBuzai::Loaded() ? frmBuzai::Loaded()->tdbgrdBuzai->rowCount() : 0; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        placeDamaged(c.path, c.fixture, damages[0]);
        boxes.clear();
        // The user mends the file while the box is up, then tries again.
        setMsgBoxHook([&](const MsgBoxCall &call) {
            boxes << call.prompt;
            writeBytes(c.path, bytesOf(fixturePath(c.fixture)));
            return Vb::Retry;
        });
        c.open();
        EXPECT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral("\n")).toStdString();
        // Rows shown prove that the mended master was read; rowsShown gives 0 when no window is
        // loaded.
        EXPECT_GT(c.rowsShown(), 0);
        closeAllWindows();
        // Frees the lock so the next case's Main can start.
        ReleaseInstanceLock();
    }
}

} // namespace
