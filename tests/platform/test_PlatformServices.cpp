#include "TestSupport.h"
#include "platform/AppFolders.h"
#include "platform/MsgBox.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace SettingsStore;

TEST(SettingsStore, MissingValueGivesDefaultAndSavedValueComesBack)
{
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
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const QString other = testTempDir("other-config");
    qputenv("XDG_CONFIG_HOME", other.toUtf8());
    SaveSetting(AppTitle, "Common", "FdPath", "/fd/");
    EXPECT_TRUE(QFile::exists(other + AppTitle + "/registry.ini"));
    qputenv("XDG_CONFIG_HOME", saved);
    EXPECT_NE(GetSetting(AppTitle, "Common", "FdPath"), "/fd/");
}

TEST(AppFolders, ProgramFolderComesFromTheEnvironmentAndEndsInSlash)
{
    const QByteArray saved = qgetenv("TAMARO_HOME");
    const QString home = testTempDir("home-env") + "sub/dir";
    qputenv("TAMARO_HOME", home.toUtf8());
    EXPECT_EQ(AppFolders::programFolder(), home + "/");
    EXPECT_TRUE(QDir(home).exists());
    qputenv("TAMARO_HOME", saved);
    EXPECT_TRUE(AppFolders::tempFolder().endsWith('/'));
}

TEST(AppFolders, SeedingCreatesTheFoldersAndKeepsExistingFiles)
{
    const QString home = testTempDir("seed");
    QDir().mkpath(home + "Standard");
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

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstEnds)
{
    auto first = std::make_unique<SingleInstance>("test-single");
    EXPECT_TRUE(first->acquired());
    EXPECT_FALSE(SingleInstance("test-single").acquired());
    first.reset();
    EXPECT_TRUE(SingleInstance("test-single").acquired());
}

TEST(SingleInstance, StaleLockOfADeadProcessIsTakenOver)
{
    const QString path = QDir::tempPath() + "/test-stale.lock";
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // QLockFile's content: pid, application name, host name. Pid 999999 is not running.
    stale.write("999999\ntamaro\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    SingleInstance instance("test-stale");
    EXPECT_TRUE(instance.acquired());
}

TEST(MsgBox, HookSeesTitleTextAndButtonsAndAnswers)
{
    QList<MsgBoxCall> calls;
    setMsgBoxHook([&](const MsgBoxCall &c) { calls << c; return Vb::Retry; });
    EXPECT_EQ(MsgBox("一行目\r二行目", Vb::AbortRetryIgnore | Vb::Exclamation), Vb::Retry);
    setMsgBoxHook({});
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].title, "見積工房かなめまる");
    EXPECT_EQ(calls[0].prompt, "一行目\r二行目");
    EXPECT_EQ(calls[0].buttons, Vb::AbortRetryIgnore | Vb::Exclamation);
}
