/*
 * Tests the platform services the program relies on. These are a settings store kept in
 * registry.ini under the configured config folder, the program and private folders, seeding of the
 * program folder, and a lock that admits one running instance. They also cover message boxes
 * driven by VB button flags, the busy pointer, beep, event pumping and the progress bar. Several
 * tests install hooks for folder sync, message box or beep to watch calls, and clear them at the
 * end. Environment variables are saved and put back around each change so later tests see the
 * original setup.
 */
#include "FileFaults.h"
#include "TestSupport.h"
#include "platform/AppFolders.h"
#include "platform/DiskSync.h"
#include "platform/MsgBox.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "platform/UiSupport.h"

#include <QApplication>
#include <QWidget>

#include <vector>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Lock names of this test process only, so that test runs side by side do not meet.
QString lockName(const char *what)
{
    // For example, lockName("test-single") in process 4242 gives "test-single-4242".
    return QStringLiteral("%1-%2").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid());
}
}

using namespace SettingsStore;

TEST(SettingsStore, MissingValueGivesDefaultAndSavedValueComesBack)
{
    // The fourth argument is what GetSetting returns when the section has no such key.
    EXPECT_EQ(GetSetting(AppTitle, "Common", "MituPath", "/def/"), "/def/");
    SaveSetting(AppTitle, "Common", "MituPath", "/home/u/見積/");
    EXPECT_EQ(GetSetting(AppTitle, "Common", "MituPath", "/def/"), "/home/u/見積/");
    // Sections keep their values apart, names with blanks included.
    SaveSetting(AppTitle, "Mitu Recent Files", "RecentFile1", "/a.qvk");
    EXPECT_EQ(GetSetting(AppTitle, "Common", "RecentFile1"), "");
    EXPECT_EQ(GetSetting(AppTitle, "Mitu Recent Files", "RecentFile1"), "/a.qvk");
}

TEST(SettingsStore, DeleteRemovesOneValueOrTheWholeSection)
{
    SaveSetting(AppTitle, "Mitu Recent Files", "RecentFile1", "/a.qvk");
    SaveSetting(AppTitle, "Mitu Recent Files", "RecentFile2", "/b.qvk");
    DeleteSetting(AppTitle, "Mitu Recent Files", "RecentFile1");
    EXPECT_EQ(GetSetting(AppTitle, "Mitu Recent Files", "RecentFile1", "gone"), "gone");
    EXPECT_EQ(GetSetting(AppTitle, "Mitu Recent Files", "RecentFile2"), "/b.qvk");
    DeleteSetting(AppTitle, "Mitu Recent Files");
    EXPECT_EQ(GetSetting(AppTitle, "Mitu Recent Files", "RecentFile2", "gone"), "gone");
    DeleteSetting(AppTitle, "No Such Section", "x");  // no error
}

TEST(SettingsStore, FollowsTheConfigFolderOfTheEnvironment)
{
    // The variable is saved first and put back before the read. The later read therefore goes to
    // the usual folder and must not find the value written under the other one.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const QString other = testTempDir("other-config");
    qputenv("XDG_CONFIG_HOME", other.toUtf8());
    SaveSetting(AppTitle, "Common", "FdPath", "/fd/");
    // The value goes to registry.ini in an AppTitle folder under whatever config folder the
    // variable names at the moment of saving.
    EXPECT_TRUE(QFile::exists(other + AppTitle + "/registry.ini"));
    qputenv("XDG_CONFIG_HOME", saved);
    EXPECT_NE(GetSetting(AppTitle, "Common", "FdPath"), "/fd/");
}

TEST(AppFolders, ProgramFolderComesFromTheEnvironmentAndEndsInSlash)
{
    // The folder named here does not exist yet. programFolder must create it, parents such as sub/
    // included, and append the trailing slash.
    const QByteArray saved = qgetenv("TAMARO_HOME");
    const QString home = testTempDir("home-env") + "sub/dir";
    qputenv("TAMARO_HOME", home.toUtf8());
    EXPECT_EQ(AppFolders::programFolder(), home + "/");
    EXPECT_TRUE(QDir(home).exists());
    qputenv("TAMARO_HOME", saved);
    EXPECT_TRUE(AppFolders::privateFolder().endsWith('/'));
}

TEST(AppFolders, WithoutTamaroHomeTheProgramFolderIsThePerUserDataFolder)
{
    const QString root = testTempDir("user-data");
    const QByteArray home = (root + "home").toUtf8();
    const QByteArray dataHome = (root + "xdg-data").toUtf8();
    // Each case clears TAMARO_HOME and points HOME at a test folder. A null data-home pointer
    // unsets XDG_DATA_HOME, so the folder falls back to HOME's .local/share; a set one is used
    // instead.
    const struct {
        const QByteArray *dataHome;
        QString expected;
    } cases[] = {
        {nullptr, root + "home/.local/share/見積工房かなめまる/"},
        {&dataHome, root + "xdg-data/見積工房かなめまる/"},
    };
    for (const auto &c : cases) {
        ScopedEnv noTamaroHome("TAMARO_HOME", nullptr);
        ScopedEnv userHome("HOME", &home);
        ScopedEnv xdg("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(AppFolders::programFolder(), c.expected);
        EXPECT_TRUE(QDir(c.expected).exists()) << "created on first use";
    }
}

TEST(AppFolders, SeedingCreatesTheFoldersAndKeepsExistingFiles)
{
    const QString home = testTempDir("seed");
    QDir().mkpath(home + "Standard");
    // A file the user already has must survive seeding. Reading "mine" back after
    // seedProgramFolder shows the seed copy did not overwrite it.
    QFile mine(home + "Standard/KankyoM.karx");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    EXPECT_TRUE(AppFolders::seedProgramFolder(home));
    for (const char *sub : {"Data", "Standard", "PrnForm"})
        EXPECT_TRUE(QDir(home + sub).exists()) << sub;
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine");
}

namespace {
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Returns the permission bits only: the mask 07777 drops the file-type bits. For example, 0100644
// for a regular file becomes 0644. Returns 0 when stat fails.
mode_t permissionsOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}
}

// A power cut soon after the first start must not leave an empty form that later starts keep:
// each seeded file has its folder synced once it holds its name and all its bytes, as a save
// does. A sync that fails makes the seeding fail; one the file system does not offer is passed
// by. The files can be edited and saved by their user and read by others, whatever the mask.
TEST(AppFolders, SeedingMakesEachFileLastWithItsSourceBytes)
{
    const QStringList seeded{"Data/部材.barx", "PrnForm/見本.qvp", "Standard/KankyoM.karx"};   // the test's seed
    for (const FolderSyncOutcome &o : FolderSyncOutcomes) {
        SCOPED_TRACE(QStringLiteral("sync error %1").arg(o.syncError).toStdString());
        const QString home = testTempDir(QStringLiteral("seed-sync"));
        int syncs = 0;
        QStringList lasting;   // seeded files whole under their name when their folder was synced
        setFolderSyncHook([&](const QString &folder) {
            ++syncs;
            for (const QString &file : seeded) {
                // A seeded file counts as lasting only if this sync is of its own folder and the
                // file already holds the seed resource's bytes. A sync before the rename, or of
                // another folder, does not count, and each file is listed once however many syncs
                // see it.
                if (QFileInfo(home + file).absolutePath() == folder && contentOf(home + file) == contentOf(":/seed/" + file)
                    && !lasting.contains(file))
                    lasting << file;
            }
            return o.syncError;
        });
        // With umask(0) the process mask cannot hide bits, so the 0644 check below tests the mode
        // seeding sets itself. The old mask is put back straight after.
        const mode_t savedMask = ::umask(0);
        const bool done = AppFolders::seedProgramFolder(home);
        ::umask(savedMask);
        setFolderSyncHook({});
        EXPECT_EQ(done, o.done);
        EXPECT_GE(syncs, seeded.size());
        lasting.sort();
        EXPECT_EQ(lasting.join(u' ').toStdString(), seeded.join(u' ').toStdString());
        for (const QString &file : seeded) {
            // Even when a sync fails and seeding reports failure, every file must still hold its
            // full content and mode 0644.
            EXPECT_EQ(contentOf(home + file), contentOf(":/seed/" + file)) << file.toStdString();
            EXPECT_EQ(permissionsOf(home + file), mode_t(0644)) << file.toStdString();
        }
    }
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstEnds)
{
    const QString name = lockName("test-single");
    // The lock is held for the object's lifetime. A second object with the same name fails to
    // acquire while first exists and succeeds once reset destroys it.
    auto first = std::make_unique<SingleInstance>(name);
    EXPECT_TRUE(first->acquired());
    EXPECT_FALSE(SingleInstance(name).acquired());
    first.reset();
    EXPECT_TRUE(SingleInstance(name).acquired());
}

TEST(SingleInstance, StaleLockOfADeadProcessIsTakenOver)
{
    const QString name = lockName("test-stale");
    const QString path = AppFolders::privateFolder() + name + ".lock";
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // QLockFile's content: pid, application name, host name. Pid 999999 is not running.
    stale.write("999999\ntamaro\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    // The file names a process id that is not running on this host. The lock therefore counts as
    // stale and is taken over rather than refused.
    SingleInstance instance(name);
    EXPECT_TRUE(instance.acquired());
}

TEST(MsgBox, HookSeesTitleTextAndButtonsAndAnswers)
{
    QList<MsgBoxCall> calls;
    setMsgBoxHook([&](const MsgBoxCall &c) { calls << c; return Vb::Retry; });
    // The hook receives the prompt unchanged, \r breaks included. The title is filled in by
    // MsgBox, not passed by the caller.
    EXPECT_EQ(MsgBox("一行目\r二行目", Vb::AbortRetryIgnore | Vb::Exclamation), Vb::Retry);
    setMsgBoxHook({});
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].title, "見積工房かなめまる");
    EXPECT_EQ(calls[0].prompt, "一行目\r二行目");
    EXPECT_EQ(calls[0].buttons, Vb::AbortRetryIgnore | Vb::Exclamation);
}

// What a real box showed, read while it is open, and the button then pressed in it.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    // Stays NoButton when the box has no default button.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Queues a zero-delay timer that fires while MsgBox's box runs its loop. For each visible message
// box it records title, text, icon, buttons and default, then clicks the standard button press, or
// rejects the box if it has no such button. answer receives MsgBox's return value.
ShownBox showAndPress(const QString &prompt, int vbButtons, QMessageBox::StandardButton press, int &answer)
{
    ShownBox shown;
    // The lambda refers to shown and press by reference. They still exist when it runs, because
    // MsgBox blocks until the timer has fired and the box has closed.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            shown.title = box->windowTitle();
            shown.text = box->text();
            shown.icon = box->icon();
            for (QAbstractButton *b : box->buttons())
                shown.buttons << box->standardButton(b);
            shown.defaultButton = box->standardButton(box->defaultButton());
            if (QAbstractButton *b = box->button(press))
                b->click();
            else
                box->reject();
        }
    });
    answer = MsgBox(prompt, vbButtons);
    return shown;
}

TEST(MsgBox, ShowsTheVbButtonsIconAndDefaultAndAnswersWithVbConstants)
{
    using B = QMessageBox;
    const struct {
        int vbButtons;
        QList<B::StandardButton> buttons;
        B::StandardButton defaultButton;
        B::Icon icon;
        B::StandardButton press;
        int answer;
    } cases[] = {
        {Vb::OKOnly | Vb::Critical, {B::Ok}, B::Ok, B::Critical, B::Ok, Vb::OK},
        {Vb::OKCancel | Vb::Information, {B::Ok, B::Cancel}, B::Ok, B::Information, B::Cancel, Vb::Cancel},
        {Vb::AbortRetryIgnore | Vb::Exclamation, {B::Abort, B::Retry, B::Ignore}, B::Abort, B::Warning, B::Retry,
         Vb::Retry},
        {Vb::AbortRetryIgnore | Vb::Exclamation | Vb::DefaultButton3, {B::Abort, B::Retry, B::Ignore}, B::Ignore,
         B::Warning, B::Abort, Vb::Abort},
        {Vb::YesNoCancel | Vb::Question | Vb::DefaultButton3, {B::Yes, B::No, B::Cancel}, B::Cancel, B::Question,
         B::No, Vb::No},
        {Vb::YesNo | Vb::Question | Vb::DefaultButton2, {B::Yes, B::No}, B::No, B::Question, B::Yes, Vb::Yes},
        {Vb::RetryCancel, {B::Retry, B::Cancel}, B::Retry, B::NoIcon, B::Retry, Vb::Retry},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.vbButtons);
        int answer = -1;
        const ShownBox shown = showAndPress(QStringLiteral("一行目\r\r三行目"), c.vbButtons, c.press, answer);
        EXPECT_EQ(shown.title, QStringLiteral("見積工房かなめまる"));
        // Each \r in the prompt becomes a \n in the box text, so the empty middle line is kept.
        EXPECT_EQ(shown.text, QStringLiteral("一行目\n\n三行目"));
        EXPECT_EQ(shown.icon, c.icon);
        // Buttons are compared sorted, since their layout order depends on the style.
        QList<B::StandardButton> sortedShown = shown.buttons, sortedWanted = c.buttons;
        std::sort(sortedShown.begin(), sortedShown.end());
        std::sort(sortedWanted.begin(), sortedWanted.end());
        EXPECT_EQ(sortedShown, sortedWanted);
        // DefaultButton3 with AbortRetryIgnore makes Ignore, the third button, the default. With
        // no DefaultButton flag the first button, such as Ok or Abort, is the default.
        EXPECT_EQ(shown.defaultButton, c.defaultButton);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST(MsgBox, ABoxClosedWithoutAButtonGivesTheCancellingAnswer)
{
    const struct {
        int vbButtons;
        int answer;
    } cases[] = {
        {Vb::OKOnly, Vb::OK}, {Vb::YesNo, Vb::No}, {Vb::YesNoCancel, Vb::Cancel}, {Vb::AbortRetryIgnore, Vb::Cancel},
    };
    for (const auto &c : cases) {
        int answer = -1;
        // NoButton matches no button, so showAndPress rejects the box as closing it would. MsgBox
        // then answers OK for an OK-only box, No for YesNo, and Cancel for the other two.
        showAndPress(QStringLiteral("x"), c.vbButtons, QMessageBox::NoButton, answer);
        EXPECT_EQ(answer, c.answer) << c.vbButtons;
    }
}

TEST(UiSupport, BusyPointerIsOneHourglassUntilSwitchedBack)
{
    SetBusyPointer(true);
    SetBusyPointer(true);  // twice busy is still one pointer: one call takes it back
    ASSERT_TRUE(IsBusyPointer());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetBusyPointer(false);
    EXPECT_FALSE(IsBusyPointer());
    // Switching back removes the override cursor entirely, and a second switch back changes
    // nothing.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetBusyPointer(false);
    EXPECT_FALSE(IsBusyPointer());
}

TEST(UiSupport, BeepHookHearsEachBeepUntilRemoved)
{
    int beeps = 0;
    setBeepHook([&beeps] { ++beeps; });
    Beep();
    Beep();
    EXPECT_EQ(beeps, 2);
    setBeepHook({});
    Beep();   // the bell again
    EXPECT_EQ(beeps, 2);
}

TEST(UiSupport, DoEventsLetsPendingEventsThrough)
{
    bool ran = false;
    // A queued call runs only when events are processed, so ran stays false until DoEvents.
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    EXPECT_FALSE(ran);
    DoEvents();
    EXPECT_TRUE(ran);
}

// A loop's let-through takes the events, then lets the next ones wait until thirty milliseconds
// have passed since it last took them.
TEST(UiSupport, DoEventsNowAndThenTakesTheEventsOnceThirtyMillisecondsHavePassed)
{
    int ran = 0;
    // post queues one increment. letThroughUntilRun restarts the clock and calls
    // DoEventsNowAndThen until that increment runs or a second passes.
    const auto post = [&] { QMetaObject::invokeMethod(qApp, [&] { ++ran; }, Qt::QueuedConnection); };
    const auto letThroughUntilRun = [&](QElapsedTimer &clock) {
        clock.start();
        const int before = ran;
        while (ran == before && clock.elapsed() < 1000)
            DoEventsNowAndThen();
    };
    // Whatever an earlier let-through left, the event goes through within thirty milliseconds.
    QElapsedTimer clock;
    post();
    letThroughUntilRun(clock);
    ASSERT_EQ(ran, 1);
    // Just taken: the next one waits.
    post();
    // The first let-through has just taken the events, so this one must spin about thirty
    // milliseconds before the second event goes through; the clock reading shows the wait.
    letThroughUntilRun(clock);
    EXPECT_EQ(ran, 2);
    EXPECT_GE(clock.elapsed(), 29);   // whole milliseconds, counted from just after the last let-through
}

// A bar is moved when what it shows changes: its percentage, or an end of its range.
TEST(UiSupport, ShowProgressMovesTheBarWhenItsPercentageOrAnEndIsReached)
{
    struct Step {
        int value;
        int shown;   // the bar's value afterwards
    };
    struct Case {
        const char *name;
        int maximum;
        std::vector<Step> steps;
    } cases[] = {
        {"a long run", 100000,
         {{1, 1}, {999, 1}, {1000, 1000}, {1999, 1000}, {2000, 2000}, {99999, 99999}, {99500, 99999}, {100000, 100000}, {0, 0}}},
        {"fewer steps than percents", 5, {{1, 1}, {2, 2}, {5, 5}}},
        {"past the range", 10, {{-3, 0}, {12, 10}, {10, 10}}},
        {"an empty range", 0, {{0, 0}, {1, 0}}},
    };
    // In the long run one percent is 1000 steps, so 999 stays in the same 0% as 1 and leaves the
    // bar, while 1000 moves it. 99500 is in the same 99% as the shown 99999 and is skipped, while
    // 100000 and 0 move the bar as ends of the range. Out-of-range values are clamped, e.g. -3 to
    // 0 and 12 to 10.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProgressBar bar;
        bar.setRange(0, c.maximum);
        int changes = 0;
        QObject::connect(&bar, &QProgressBar::valueChanged, [&] { ++changes; });
        int moves = 0;
        for (const Step &step : c.steps) {
            const int before = bar.value();
            ShowProgress(&bar, step.value);
            EXPECT_EQ(bar.value(), step.shown) << step.value;
            moves += bar.value() != before ? 1 : 0;
        }
        // Each change of the bar's value emits valueChanged once, so any extra or intermediate
        // setValue inside ShowProgress would make the signal count differ from the counted moves.
        EXPECT_EQ(changes, moves);
    }
}

// A progress window steps aside for every message box shown while it runs, and comes back after.
TEST(MsgBox, AWindowThatMustNotCoverABoxIsHiddenWhileItIsUp)
{
    QWidget progress;
    progress.show();
    QWidget other;
    other.show();
    std::vector<bool> seen;
    setMsgBoxHook([&](const MsgBoxCall &) {
        seen = {progress.isVisible(), other.isVisible()};
        return Vb::OK;
    });
    {
        // The guard hides progress only while a box is up and only for its own lifetime. Other
        // windows are untouched, and the window is shown again after each box.
        const HiddenWhileMessageShown outOfTheWay(&progress);
        MsgBox(QStringLiteral("x"));
        EXPECT_EQ(seen, (std::vector<bool>{false, true}));
        EXPECT_TRUE(progress.isVisible());
        progress.hide();   // a window hidden before the box stays hidden after it
        MsgBox(QStringLiteral("y"));
        EXPECT_FALSE(progress.isVisible());
        progress.show();
    }
    MsgBox(QStringLiteral("z"));   // once the run is over, boxes leave it alone
    // With the guard gone, the hook sees both windows visible while the box is up.
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    setMsgBoxHook({});
}
