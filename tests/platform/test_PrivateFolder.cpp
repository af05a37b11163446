// The program's private temporary folder: made for this user alone (in the runtime folder, else
// in the cache folder of the user's own home), refused with its reason when another user could
// read or replace what is kept in it; the running-copy lock and new working databases live
// there readable by the owner alone, and the lock is had nowhere else.
#include "ErrorTesting.h"
#include "TestSupport.h"
#include "platform/AppFolders.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/SingleInstance.h"
#include "platform/VbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct stat statOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// No runtime folder: the folder in the cache folder of a home of the test's own.
class HomeRoute : public ::testing::Test {
protected:
    QString root = testTempDir("private-home");
    QString home = root + "home/";
    ScopedEnv noRuntime{"XDG_RUNTIME_DIR", nullptr};
    ScopedEnv userHome{"HOME", QFile::encodeName(home)};
    ScopedEnv noCacheHome{"XDG_CACHE_HOME", nullptr};
    QString expected = home + ".cache/" + AppTitle + u'/';
    HomeRoute() { QDir().mkpath(home); }
};

// The number and description of the error the statement throws; empty when it throws none.
QString problemOf(const std::function<void()> &statement)
{
    try {
        statement();
    } catch (const VbError &error) {
        return QString::number(error.number()) + u' ' + error.description();
    }
    return {};
}

}

TEST(PrivateTempFolder, LiesInTheRuntimeFolderWhenThereIsOne)
{
    const QString runtime = testTempDir("private-runtime");
    const ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString folder = AppFolders::privateTempFolder();
    EXPECT_EQ(folder, runtime + AppTitle + u'/');
    const struct stat st = statOf(folder);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    // The running-copy lock lies there too.
    SingleInstance lock(QStringLiteral("private-lock-%1").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(lock.acquired());
    EXPECT_EQ(lock.folder(), folder);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("private-lock-%1.lock").arg(QCoreApplication::applicationPid())));
}

TEST_F(HomeRoute, WithoutARuntimeFolderItIsMadeForTheUserAloneInTheCacheFolderOfTheHome)
{
    const QByteArray cacheHome = QFile::encodeName(root + "xdg-cache");
    const QByteArray relative("relative/cache");
    const struct {
        const char *what;
        const QByteArray *cacheHome;
        QString cache;
    } cases[] = {
        {"no XDG_CACHE_HOME", nullptr, home + ".cache/"},
        {"XDG_CACHE_HOME", &cacheHome, root + "xdg-cache/"},
        {"a relative XDG_CACHE_HOME counts for none", &relative, home + ".cache/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnv env("XDG_CACHE_HOME", c.cacheHome);
        const mode_t savedMask = ::umask(0);
        const QString folder = AppFolders::privateTempFolder();
        ::umask(savedMask);
        EXPECT_EQ(folder, c.cache + AppTitle + u'/');
        for (const QString &made : {folder, c.cache}) {
            const struct stat st = statOf(made);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0700u) << made.toStdString();
            EXPECT_EQ(st.st_uid, ::getuid());
        }
        // Asked again, the same folder serves.
        EXPECT_EQ(AppFolders::privateTempFolder(), folder);
        EXPECT_EQ(AppFolders::privateFolder(), folder);
    }
}

TEST_F(HomeRoute, AMissingRuntimeFolderFallsBackToTheCacheFolder)
{
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(root + "no-such-runtime"));
    EXPECT_EQ(AppFolders::privateTempFolder(), expected);
}

TEST_F(HomeRoute, AFolderAnotherUserMadeInTheSharedTemporaryFolderIsNoMatter)
{
    // What another user can make first: the name the program once used in the shared /tmp.
    const QString tmp = testTempDir("private-shared-tmp");
    const ScopedEnv tmpDir("TMPDIR", QFile::encodeName(tmp));
    QString user = QString::number(::getuid());
    if (const passwd *entry = ::getpwuid(::getuid()))
        user = QString::fromLocal8Bit(entry->pw_name);
    const QByteArray planted = QFile::encodeName(tmp + AppTitle + u'-' + user);
    ASSERT_EQ(::mkdir(planted.constData(), 0777), 0);
    ::chmod(planted.constData(), 0777);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(planted.constData(), 65534, 65534), 0);
    }
    EXPECT_EQ(AppFolders::privateTempFolder(), expected);
    SingleInstance lock(QStringLiteral("private-planted-%1").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(lock.acquired());
    EXPECT_EQ(lock.folder(), expected);
}

TEST_F(HomeRoute, AFolderOthersCouldUseIsRefusedWithItsReasonAndLeftAsItIs)
{
    const QString elsewhere = testTempDir("private-elsewhere");
    QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString target = expected.chopped(1);
    const QByteArray path = QFile::encodeName(target);
    QDir().mkpath(home + ".cache");
    const auto folderWithMode = [&](mode_t mode) { return ::mkdir(path.constData(), mode) == 0 && ::chmod(path.constData(), mode) == 0; };
    struct Case {
        const char *name;
        std::function<bool()> plant; // false: this run cannot plant it
        const char *reason;
    } const cases[] = {
        {"open to everybody", [&] { return folderWithMode(0777); }, "ほかのユーザーも使えるフォルダです。"},
        {"open to the group", [&] { return folderWithMode(0770); }, "ほかのユーザーも使えるフォルダです。"},
        {"readable by others", [&] { return folderWithMode(0704); }, "ほかのユーザーも使えるフォルダです。"},
        {"a link to a private folder", [&] { return QFile::link(elsewhere.chopped(1), target); }, "フォルダではなくリンクです。"},
        {"a plain file", [&] { return QFile(target).open(QIODevice::WriteOnly); }, "フォルダではなくファイルです。"},
        {"owned by another user",
         [&] {
             // Only the superuser can give a folder away; for others this case cannot be made
             // (the cases above refuse alike for every user, the superuser included).
             return ::geteuid() == 0 && folderWithMode(0700) && ::chown(path.constData(), 65534, 65534) == 0;
         },
         "ほかのユーザーのフォルダです。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        QDir(target).removeRecursively();
        if (!c.plant())
            continue;
        const struct stat before = statOf(target);
        EXPECT_EQ(problemOf([] { AppFolders::privateTempFolder(); }),
                  QString::number(VbErr::UnsafePrivateFolder) + u' ' + target + u'\r' + QString::fromUtf8(c.reason));
        const struct stat after = statOf(target);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        // The running-copy lock is then had nowhere, so that no copy runs without it.
        SingleInstance lock(QStringLiteral("private-refused-%1").arg(QCoreApplication::applicationPid()));
        EXPECT_EQ(lock.state(), SingleInstance::State::Unavailable);
        EXPECT_FALSE(lock.acquired());
        ASSERT_TRUE(lock.problem().has_value());
        EXPECT_EQ(lock.problem()->description(), target + u'\r' + QString::fromUtf8(c.reason));
        EXPECT_FALSE(QFileInfo::exists(AppFolders::programFolder() + QStringLiteral("private-refused-%1.lock").arg(QCoreApplication::applicationPid())));
        // Working files that need a private folder then use the program folder instead.
        EXPECT_EQ(AppFolders::privateFolder(), AppFolders::programFolder());
    }
    QFile::remove(target);
    QDir(target).removeRecursively();
}

TEST_F(HomeRoute, AFolderThatCannotBeMadeIsRefusedWithItsReason)
{
    // The cache folder's place is taken by a plain file.
    QFile blocker(home + ".cache");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(problemOf([] { AppFolders::privateTempFolder(); }),
              QString::number(VbErr::UnsafePrivateFolder) + u' ' + home + ".cache/" + AppTitle + u'\r' + QStringLiteral("作成できません。"));
}

TEST(PrivateWorkingFiles, NewDatabaseForItsOwnerAloneWhateverTheMask)
{
    const QString folder = testTempDir("private-db");
    const TableDef table{QStringLiteral("T"), {FieldDef{QStringLiteral("A"), FieldType::Long}}};
    const mode_t savedMask = ::umask(0);
    Database::Create(folder + "owner.tmp", {table}, Database::Readers::OwnerOnly).Close();
    Database::Create(folder + "shared.tmp", {table}).Close();
    ::umask(savedMask);
    EXPECT_EQ(statOf(folder + "owner.tmp").st_mode & 0777, 0600u);
    EXPECT_EQ(statOf(folder + "shared.tmp").st_mode & 0777, 0644u);
}
