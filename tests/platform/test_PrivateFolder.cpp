// The program's private temporary folder: made for this user alone, refused when another
// user could read or replace what is kept in it; the running-copy lock and new working
// databases live there readable by the owner alone.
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

QString userName()
{
    const passwd *user = ::getpwuid(::getuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(::getuid());
}

// The folder under $TMPDIR, with no runtime folder set.
class TmpDirRoute : public ::testing::Test {
protected:
    QString tmp = testTempDir("private-tmp");
    ScopedEnv noRuntime{"XDG_RUNTIME_DIR", nullptr};
    ScopedEnv tmpDir{"TMPDIR", QFile::encodeName(tmp)};
    QString expected = tmp + AppTitle + u'-' + userName() + u'/';
};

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
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("private-lock-%1.lock").arg(QCoreApplication::applicationPid())));
}

TEST_F(TmpDirRoute, IsMadeForTheUserAloneUnderTheTemporaryFolder)
{
    const mode_t savedMask = ::umask(0);
    const QString folder = AppFolders::privateTempFolder();
    ::umask(savedMask);
    EXPECT_EQ(folder, expected);
    const struct stat st = statOf(folder);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    // Asked again, the same folder serves.
    EXPECT_EQ(AppFolders::privateTempFolder(), expected);
    EXPECT_EQ(AppFolders::privateFolder(), expected);
}

TEST_F(TmpDirRoute, AMissingRuntimeFolderFallsBackToTheTemporaryFolder)
{
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(tmp + "no-such-runtime"));
    EXPECT_EQ(AppFolders::privateTempFolder(), expected);
}

TEST_F(TmpDirRoute, AFolderOthersCouldUseIsRefusedAndLeftAsItIs)
{
    const QString elsewhere = testTempDir("private-elsewhere");
    QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString target = expected.chopped(1);
    struct Case {
        const char *name;
        std::function<bool()> plant; // false: this run cannot plant it
    } const cases[] = {
        {"open to everybody", [&] { return ::mkdir(QFile::encodeName(target).constData(), 0777) == 0 && ::chmod(QFile::encodeName(target).constData(), 0777) == 0; }},
        {"open to the group", [&] { return ::mkdir(QFile::encodeName(target).constData(), 0770) == 0 && ::chmod(QFile::encodeName(target).constData(), 0770) == 0; }},
        {"a link to a private folder", [&] { return QFile::link(elsewhere.chopped(1), target); }},
        {"a plain file", [&] { return QFile(target).open(QIODevice::WriteOnly); }},
        {"owned by another user",
         [&] {
             // Only the superuser can give a folder away; for others this case cannot be made.
             return ::geteuid() == 0 && ::mkdir(QFile::encodeName(target).constData(), 0700) == 0
                 && ::chown(QFile::encodeName(target).constData(), 65534, 65534) == 0;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        QDir(target).removeRecursively();
        if (!c.plant())
            continue;
        const struct stat before = statOf(target);
        EXPECT_EQ(errorNumberOf([] { AppFolders::privateTempFolder(); }), VbErr::PermissionDenied);
        const struct stat after = statOf(target);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        // What needs a private folder then uses the program folder instead.
        EXPECT_EQ(AppFolders::privateFolder(), AppFolders::programFolder());
    }
    QFile::remove(target);
    QDir(target).removeRecursively();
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
