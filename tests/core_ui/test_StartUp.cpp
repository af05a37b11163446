/*
 * Tests the start-up path of the program: how the command line is joined and unquoted, how its
 * file kind picks the first window, the screen font check, the removal of leftover working
 * databases, the reading of stored folders, and Main as a whole. Main works on globals (Kankyo,
 * the folder paths, FormParam, CommandFile, ProgramEnding) and takes a single-instance lock named
 * by options.instanceName. Once Main returns true the lock stays held, so each run is followed by
 * closeAllWindows and ReleaseInstanceLock before the next, as the StartUp fixture and the loops
 * do. Window openers are replaced through WindowOpenerHooks and cleared by the test that set them,
 * and message boxes are read back through MsgBoxRecorder.
 */
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include "core/MdlMain.h"
#include "core/window/frmJisya.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "core/shared/PathSetting.h"
#include "platform/AppFolders.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "platform/UiSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {
const QString SecondCopyMessage = QStringLiteral("本アプリケーションはすでに開かれています。");

QString testInstanceName()
{
    // The process id keeps the lock of each test process apart from other runs.
    return QStringLiteral("tamaro-shell-test-%1").arg(QCoreApplication::applicationPid());
}

void clearFolderSettings()
{
    // Removing the stored folder section makes ReadPathSetting fall back to the program folder.
    SettingsStore::DeleteSetting(AppTitle, PathSettingSection);
}

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with no windows, no stored folders and cleared start-up globals.
        // TearDown releases the lock so that the next Main can take it.
        closeAllWindows();
        clearFolderSettings();
        ProgramEnding = false;
        FormParam.clear();
        CommandFile.clear();
    }
    void TearDown() override
    {
        closeAllWindows();
        ReleaseInstanceLock();
        ProgramEnding = false;
    }
};
}

TEST(CommandLine, IsTakenWholeWithSurroundingQuotesRemoved)
{
    // Arguments are joined with a blank. One pair of quotes is removed only when the text starts
    // and ends with one and has more than one character, so a lone quote stays and inner quotes
    // survive.
    const struct {
        QStringList arguments;
        QString text;
    } cases[] = {
        {{}, ""},
        {{"/x/a.barx"}, "/x/a.barx"},
        {{"\"/a.b/x.qvk\""}, "/a.b/x.qvk"},
        {{"/my", "data/a.qvk"}, "/my data/a.qvk"},          // an unquoted path with a blank
        {{" a.qvk"}, " a.qvk"},                              // blanks are not trimmed
        {{"\""}, "\""},                                      // a lone quote stays
        {{"\"a\"b\""}, "a\"b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandLineText(c.arguments), c.text) << c.arguments.join('|').toStdString();
}

TEST(CommandLine, KindPicksTheFirstWindow)
{
    // The extension after the file name's last dot is upper-cased and compared whole, so a
    // trailing blank or extra letters fall back to the start menu.
    const struct {
        QString commandLine;
        FirstWindow window;
    } cases[] = {
        {"/x/a.barx", FirstWindow::MaterialWindow},
        {"d:\\work\\A.Barx", FirstWindow::MaterialWindow},   // the kind is upper-cased
        {"/x/e.qvk", FirstWindow::EstimateWindow},
        {"/x/f.QVP", FirstWindow::EstimateWindow},
        {"/x/t.tarx", FirstWindow::UnitWindow},
        {"/x/KankyoM.karx", FirstWindow::SettingsDialog},
        // A dot in a folder name does not decide the kind; the file name's last dot does.
        {"C:\\My.Data\\a.qvk", FirstWindow::EstimateWindow},
        {"/a.b/x.qvk", FirstWindow::EstimateWindow},
        {"/home/u/.local/share/a.b.qvk", FirstWindow::EstimateWindow},
        {"/x/a.qvk.bak", FirstWindow::StartMenu},
        {"/x/a.qvkx", FirstWindow::StartMenu},
        {"/x.qvk/readme", FirstWindow::StartMenu},
        {"foo", FirstWindow::StartMenu},
        {"", FirstWindow::StartMenu},
        {"/x/a.qvk ", FirstWindow::StartMenu},                // exact comparison
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstWindowForCommandLine(c.commandLine), c.window) << c.commandLine.toStdString();
}

TEST(FontCheck, PicturePassesOnlyWhenWiderThan9000Twips)
{
    // A picture passes when its width times twips per pixel exceeds 9000: 640 × 15 = 9600 passes,
    // 640 × 12 = 7680 fails and 640 × 14.0625 = 9000 fails. By the TwipsPerPixel cases, the
    // cut-off lies between 102 and 103 dots per inch.
    const struct {
        int width;
        double twipsPerPixel;
        bool passes;
    } cases[] = {
        {640, 15.0, true},                 // 96 dots per inch
        {640, 12.0, false},                // 120 dots per inch: large fonts
        {640, 14.0625, false},             // exactly 9000 twips is not enough
        {640, 14.07, true},
        {640, TwipsPerPixel(96), true},
        {640, TwipsPerPixel(120), false},
        {640, TwipsPerPixel(102), true},
        {640, TwipsPerPixel(103), false},
        {0, 15.0, false},                  // a missing picture never passes
    };
    for (const auto &c : cases)
        EXPECT_EQ(PassesFontCheck(c.width, c.twipsPerPixel), c.passes) << c.width << " px at " << c.twipsPerPixel;
}

TEST(Ending, DeletesOnlyTheWorkingDatabasesOfEstimates)
{
    // Names are appended straight to the folder, so the folder ends in a slash.
    const QString folder = testTempDir("ending");
    for (const char *name : {"qvkMitu1.tmp", "qvkMitu27.tmp", "qvk.tmp", "other.tmp", "qvkMitu1.qvk", "aqvk1.tmp"})
        touch(folder + name);
    // Of the six files, the three that start with qvk and end in .tmp are deleted. aqvk1.tmp,
    // other.tmp and qvkMitu1.qvk stay.
    EXPECT_EQ(DeleteWorkingDatabases(folder), 3);
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, QStringList({"aqvk1.tmp", "other.tmp", "qvkMitu1.qvk"}));
    // A second pass finds nothing, and a missing folder counts 0 rather than failing.
    EXPECT_EQ(DeleteWorkingDatabases(folder), 0);
    EXPECT_EQ(DeleteWorkingDatabases(folder + "missing/"), 0);
}

TEST_F(StartUp, FoldersDefaultToTheProgramFolder)
{
    const QString home = testTempDir("home-defaults");
    // With nothing stored, the folders are the program folder and its Data, Standard and PrnForm
    // subfolders. RookPath shares StandPath's subfolder.
    ReadPathSetting(home);
    EXPECT_EQ(SystemPath, home);
    EXPECT_EQ(MituPath, home + "Data/");
    EXPECT_EQ(StandPath, home + "Standard/");
    EXPECT_EQ(PrnPath, home + "PrnForm/");
    EXPECT_EQ(FdPath, home);
    EXPECT_EQ(RookPath, home + "Standard/");
    EXPECT_TRUE(WinTempPath.endsWith('/'));
    EXPECT_FALSE(WinTempPath.isEmpty());
}

TEST_F(StartUp, StoredFoldersAreTakenAndEndInASlash)
{
    const QString home = testTempDir("home-stored");
    const struct {
        const char *name;
        QString stored;
    } stored[] = {
        {"SystemPath", "/opt/kaname"},
        {"MituPath", "/srv/mitu/"},
        {"StandPath", "/srv/stand"},
        {"PrnPath", ""},
    };
    // Stored values are taken as they are, with a slash added where one is missing.
    for (const auto &s : stored)
        SettingsStore::SaveSetting(AppTitle, PathSettingSection, s.name, s.stored);
    ReadPathSetting(home);
    EXPECT_EQ(SystemPath, "/opt/kaname/");
    EXPECT_EQ(MituPath, "/srv/mitu/");
    EXPECT_EQ(StandPath, "/srv/stand/");
    EXPECT_EQ(PrnPath, "/");                 // an empty stored text
    EXPECT_EQ(FdPath, home);                 // the program folder, not the stored SystemPath
    EXPECT_EQ(RookPath, "/srv/stand/");      // StandPath as just read
}

TEST_F(StartUp, ASecondCopyShowsOnlyTheMessageAndEnds)
{
    // This copy holds the lock first, so Main plays the part of the second copy.
    SingleInstance first(testInstanceName());
    ASSERT_TRUE(first.acquired());
    // A working database of the running copy.
    const QString working = first.folder() + "qvkMitu1.tmp";
    touch(working);
    MsgBoxRecorder boxes;
    StartUpOptions options;
    options.instanceName = testInstanceName();
    // Main returns false after the one critical box. Since the working file survives, the lock is
    // checked before any leftovers are deleted.
    EXPECT_FALSE(Main({"/x/a.barx"}, options));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].prompt, SecondCopyMessage);
    EXPECT_EQ(boxes.calls[0].buttons, Vb::Critical | Vb::OKOnly);
    EXPECT_EQ(boxes.calls[0].title, AppTitle);
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(first.acquired());           // the first copy keeps running
    EXPECT_TRUE(QFileInfo::exists(working)); // with its working database
    QFile::remove(working);
}

TEST_F(StartUp, AStartDeletesTheWorkingFilesKilledRunsLeftAndNothingElse)
{
    const QString folder = AppFolders::privateTempFolder();
    // The first list holds files from qvk to .tmp that Main must delete, a Japanese name included.
    // The second holds names that only look alike.
    const QStringList left = {"qvkMitu1.tmp", "qvkMitu70.tmp", "qvkPrn2.tmp", "qvk見積書.tmp"};
    const QStringList unrelated = {"other.tmp", "qvkMitu1.qvk", "notes.txt", "tamaro-other.lock", "aqvk1.tmp"};
    for (const QString &name : left + unrelated)
        touch(folder + name);
    // A folder with a matching name must survive, because only files are deleted.
    QDir().mkpath(folder + "qvkMitu2.tmp");
    StartUpOptions options;
    options.instanceName = testInstanceName();
    options.twipsPerPixel = 15.0;
    MsgBoxRecorder boxes;
    // 15 twips per pixel keeps the font check passing, so the run reaches the cleanup and the
    // menu.
    ASSERT_TRUE(Main({}, options));
    EXPECT_TRUE(boxes.calls.empty());
    for (const QString &name : left)
        EXPECT_FALSE(QFileInfo::exists(folder + name)) << name.toStdString();
    for (const QString &name : unrelated)
        EXPECT_TRUE(QFileInfo::exists(folder + name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo(folder + "qvkMitu2.tmp").isDir());
    for (const QString &name : unrelated)
        QFile::remove(folder + name);
    QDir(folder + "qvkMitu2.tmp").removeRecursively();
}

TEST_F(StartUp, APrivateFolderThatCannotBeUsedIsNamedWithItsReasonAndNothingRuns)
{
    const QString home = testTempDir("start-home");
    // With no runtime or cache folder set, the private folder falls to HOME/.cache/AppTitle, the
    // folder built below.
    const ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    const ScopedEnv userHome("HOME", QFile::encodeName(home));
    const ScopedEnv noCacheHome("XDG_CACHE_HOME", nullptr);
    const QString folder = home + ".cache/" + AppTitle;
    QDir().mkpath(folder);
    // Mode 0777 lets other users write to the folder, which Main refuses with the message below.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    StartUpOptions options;
    options.instanceName = testInstanceName();
    options.twipsPerPixel = 15.0;
    MsgBoxRecorder boxes;
    EXPECT_FALSE(Main({}, options));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].prompt, QStringLiteral("作業用のフォルダを使用できません。\r\r") + folder
                                         + QStringLiteral("\rほかのユーザーも使えるフォルダです。\r\rフォルダの所有者とアクセス権を確認してください。"));
    EXPECT_EQ(boxes.calls[0].buttons, Vb::Critical | Vb::OKOnly);
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    // No lock was taken anywhere: once the folder is private, a copy takes it at once.
    EXPECT_TRUE(QDir(AppFolders::programFolder()).entryList({"*.lock"}, QDir::Files | QDir::Hidden).isEmpty());
    // Back at 0700, the same folder is taken as the private folder at once, with a slash appended.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    SingleInstance later(testInstanceName());
    EXPECT_TRUE(later.acquired());
    EXPECT_EQ(later.folder(), folder + '/');
}

TEST_F(StartUp, ALargeFontScreenShowsTheMessageAndEnds)
{
    MsgBoxRecorder boxes;
    StartUpOptions options;
    options.instanceName = testInstanceName();
    // 640 × 12 = 7680 twips, which is not above 9000, so the font check fails and no menu loads.
    options.twipsPerPixel = 12.0;
    EXPECT_FALSE(Main({}, options));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_TRUE(boxes.calls[0].prompt.startsWith(QStringLiteral("本システムは、ウインドウズの大きなフォントに対応しておりません。")));
    EXPECT_EQ(boxes.calls[0].buttons & 0xF0, Vb::Critical);
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
}

TEST_F(StartUp, CommandLinePicksTheFirstWindow)
{
    // The estimate window sits above this library: its opener is recorded here with the file it
    // is handed, and the window itself is checked with the estimate window.
    QStringList estimateOpens;
    // The hook takes the file from CommandFile and clears it, so the check that CommandFile ends
    // empty holds. It shows a window that deletes itself when closed, so closeAllWindows ends it.
    WindowOpenerHooks::LoadFrmMitu = [&] {
        estimateOpens << CommandFile;
        CommandFile.clear();
        SetBusyPointer(false);   // as every window that opens
        auto *standIn = new QWidget;
        standIn->setAttribute(Qt::WA_DeleteOnClose);
        standIn->show();
    };
    // Each row is one command line: whether the menu stays loaded, the masters handed to the
    // material window, how often the unit window opens, the estimate file, and whether the
    // settings dialog opens.
    const struct {
        QStringList arguments;
        bool menu;
        QStringList materialOpens;   // the master named at each opening of the material window
        int unitOpens;
        std::optional<QString> estimateFile;
        bool settingsDialog = false;
    } cases[] = {
        {{}, true, {}, 0, {}},
        {{"foo"}, true, {}, 0, {}},
        {{"/x/a.barx"}, false, {"/x/a.barx"}, 0, {}},
        {{"\"/a.b/x.qvk\""}, false, {}, 0, "/a.b/x.qvk"},
        {{"/x/form.qvp"}, false, {}, 0, "/x/form.qvp"},
        {{"/x/Tani.tarx"}, false, {}, 1, {}},
        {{"/x/KankyoM.karx"}, false, {}, 0, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        estimateOpens.clear();
        WindowOpenRecorder opened;
        MsgBoxRecorder boxes;
        StartUpOptions options;
        options.instanceName = testInstanceName();
        options.twipsPerPixel = 15.0;
        // 15 twips per pixel keeps the font check passing, so only the command line decides the
        // window.
        ASSERT_TRUE(Main(c.arguments, options));
        EXPECT_TRUE(boxes.calls.empty());
        // FormParam is Menu in every case, whether or not the menu window stays loaded.
        EXPECT_EQ(FormParam, "Menu");
        EXPECT_FALSE(ShowSysCol);
        // The folders and the settings were read on the way.
        EXPECT_EQ(SystemPath, AppFolders::programFolder());
        EXPECT_TRUE(QFileInfo::exists(StandPath + KankyoFileName));
        EXPECT_EQ(frmMenu::Loaded() != nullptr, c.menu);
        if (c.menu) {
            EXPECT_TRUE(frmMenu::Loaded()->isVisible());
        }
        EXPECT_EQ(opened.materialOpens, c.materialOpens);
        EXPECT_EQ(opened.unitOpens, c.unitOpens);
        // The settings dialog opens as from the start menu.
        EXPECT_EQ(frmJisya::Loaded() != nullptr, c.settingsDialog);
        if (c.settingsDialog) {
            EXPECT_TRUE(frmJisya::Loaded()->isVisible());
            EXPECT_EQ(frmJisya::Loaded()->opener(), QStringLiteral("Menu"));
        }
        // The estimate window is opened once with the file, and takes it.
        EXPECT_EQ(estimateOpens, c.estimateFile ? QStringList{*c.estimateFile} : QStringList{});
        EXPECT_TRUE(CommandFile.isEmpty());
        // Closing the windows and releasing the lock at the end of each pass lets the next Main
        // take the lock.
        closeAllWindows();
        ReleaseInstanceLock();
    }
    // Clearing the hook leaves no recorder behind for later tests.
    WindowOpenerHooks::LoadFrmMitu = {};
}

TEST_F(StartUp, StartingSeedsTheProgramFolder)
{
    MsgBoxRecorder boxes;
    StartUpOptions options;
    options.instanceName = testInstanceName();
    options.twipsPerPixel = 15.0;
    ASSERT_TRUE(Main({}, options));
    // A start with no command line creates these three folders under the program folder.
    for (const char *sub : {"Data", "Standard", "PrnForm"})
        EXPECT_TRUE(QFileInfo(AppFolders::programFolder() + sub).isDir()) << sub;
}

TEST_F(StartUp, TheUsualScreenPassesTheFontCheck)
{
    // With no figure handed in, the screen's own is measured; the test screen has the usual
    // 96 dots per inch.
    EXPECT_DOUBLE_EQ(ScreenTwipsPerPixel(), 15.0);
    MsgBoxRecorder boxes;
    StartUpOptions options;
    options.instanceName = testInstanceName();
    ASSERT_TRUE(Main({}, options));
    EXPECT_TRUE(boxes.calls.empty());
    ASSERT_NE(frmMenu::Loaded(), nullptr);
    // 640 pixels at 15 twips per pixel give 9600 twips, above the 9000 needed.
    EXPECT_EQ(frmMenu::Loaded()->PicTest->width(), 640);
}

TEST_F(StartUp, AMaterialMasterOnTheCommandLineIsHandedToTheWindowAndNamedNowhereBeforeItIsRead)
{
    StartUpOptions options;
    options.instanceName = testInstanceName();
    options.twipsPerPixel = 15.0;
    MsgBoxRecorder boxes;
    WindowOpenRecorder opened;
    // A first start with no command line records the settings file and the material master in use.
    ASSERT_TRUE(Main({}, options));
    const QString settingsFile = StandPath + KankyoFileName;
    QFile before(settingsFile);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    const QString inUse = Kankyo.BuzaiPath;
    // The lock is freed so the second Main below can start.
    closeAllWindows();
    ReleaseInstanceLock();

    ASSERT_TRUE(Main({"/elsewhere/other.barx"}, options));
    // The material window names the file in use only once it has read it; the stand-in read
    // nothing, so neither the settings nor the memory name it.
    EXPECT_EQ(opened.materialOpens, QStringList{"/elsewhere/other.barx"});
    EXPECT_EQ(Kankyo.BuzaiPath, inUse);
    QFile after(settingsFile);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(StartUp, AFirstWindowLeftUnshownEndsTheProgramAndFreesTheLock)
{
    // An opening left early by the answer to one of its boxes shows no window.
    WindowOpenerHooks::ShowFrmBuzai = [](const QString &) {};
    WindowOpenerHooks::ShowFrmTani = [] {};
    for (const char *file : {"/x/a.barx", "/x/Tani.tarx"}) {
        SCOPED_TRACE(file);
        // Reset on each pass, since the previous Main set it when it ended.
        ProgramEnding = false;
        MsgBoxRecorder boxes;
        StartUpOptions options;
        options.instanceName = testInstanceName();
        options.twipsPerPixel = 15.0;
        // Main returns false and sets ProgramEnding, and the lock is free again for the next copy.
        EXPECT_FALSE(Main({QString::fromLatin1(file)}, options));
        EXPECT_TRUE(ProgramEnding);
        EXPECT_FALSE(AnyWindowShown());
        SingleInstance next(testInstanceName());
        EXPECT_TRUE(next.acquired());
    }
    WindowOpenerHooks::ShowFrmBuzai = {};
    WindowOpenerHooks::ShowFrmTani = {};
}

TEST_F(StartUp, AStartedCopyHoldsTheLockUntilItEnds)
{
    StartUpOptions options;
    options.instanceName = testInstanceName();
    options.twipsPerPixel = 15.0;
    MsgBoxRecorder boxes;
    ASSERT_TRUE(Main({}, options));
    {
        // The scope ends this second instance before the lock is released.
        SingleInstance second(testInstanceName());
        EXPECT_FALSE(second.acquired());
    }
    ReleaseInstanceLock();
    SingleInstance later(testInstanceName());
    EXPECT_TRUE(later.acquired());
}
