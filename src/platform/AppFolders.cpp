#include "AppFolders.h"
#include "BinaryIO.h"
#include "MsgBox.h"
#include "ResStrings.h"
#include "VbError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The user's home: $HOME, else the home the user database names.
QString userHome()
{
    const QString home = QFile::decodeName(qgetenv("HOME"));
    if (!home.isEmpty())
        return home;
    if (const passwd *user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir)
        return QFile::decodeName(user->pw_dir);
    return {};
}

// The user's cache folder: $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
QString userCacheFolder()
{
    const QString cache = QFile::decodeName(qgetenv("XDG_CACHE_HOME"));
    if (QDir::isAbsolutePath(cache))
        return cache;
    const QString home = userHome();
    return home.isEmpty() ? QString() : home + QStringLiteral("/.cache");
}

[[noreturn]] void refuse(const QString &folder, const QString &reason)
{
    throw VbError(VbErr::UnsafePrivateFolder, QStringLiteral("Tamaro"), folder + QLatin1Char('\r') + reason);
}

// Makes the folder for the user alone unless it is there.
void makeFolder(const QString &folder)
{
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        refuse(folder, errno == ENOSPC ? QStringLiteral("ディスクがいっぱいで作成できません。")
                                       : QStringLiteral("作成できません。"));
}

// A private folder is a real folder (not a link to one) of this user that nobody else may
// enter.
void refuseUnlessPrivate(const QString &folder)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        refuse(folder, QStringLiteral("作成できません。"));
    if (S_ISLNK(st.st_mode))
        refuse(folder, QStringLiteral("フォルダではなくリンクです。"));
    if (!S_ISDIR(st.st_mode))
        refuse(folder, QStringLiteral("フォルダではなくファイルです。"));
    if (st.st_uid != ::getuid())
        refuse(folder, QStringLiteral("ほかのユーザーのフォルダです。"));
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        refuse(folder, QStringLiteral("ほかのユーザーも使えるフォルダです。"));
}

// Writes one seed file as every save writes a file: a power cut soon after the first start must
// not leave an empty form behind, which later starts would keep as the user's own. False when
// the file is missing or not made lasting.
bool seedFile(const QString &source, const QString &target)
{
    bool lasting = true;
    try {
        writeWholeFile(target, readWholeFile(source));
    } catch (const VbError &) {
        lasting = false;
    }
    // The user edits and saves the standard forms; others may read them, whatever mask new
    // files get.
    if (QFileInfo::exists(target))
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return lasting;
}

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
}

namespace AppFolders {
QString programFolder()
{
    QString folder = QString::fromLocal8Bit(qgetenv("TAMARO_HOME"));
    if (folder.isEmpty()) {
        QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
        if (dataHome.isEmpty())
            dataHome = QDir::homePath() + QStringLiteral("/.local/share");
        folder = dataHome + QLatin1Char('/') + AppTitle;
    }
    QDir().mkpath(folder);
    return withSlash(QDir::cleanPath(folder));
}

QString privateTempFolder()
{
    // The runtime folder is the user's alone by its definition; without it the folder lies in
    // the user's own home, where no other user can make it first.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    const QString parent = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : userCacheFolder();
    if (parent.isEmpty())
        refuse(AppTitle, QStringLiteral("ホームフォルダがありません。"));
    // A cache folder that is not there yet is made as the XDG rules say: for the user alone.
    makeFolder(QDir::cleanPath(parent));
    const QString folder = withSlash(QDir::cleanPath(parent)) + AppTitle;
    makeFolder(folder);
    refuseUnlessPrivate(folder);
    return withSlash(folder);
}

QString privateFolder()
{
    QString folder;
    try {
        folder = privateTempFolder();
    } catch (const VbError &) {
    }
    return folder.isEmpty() ? programFolder() : folder;
}

bool seedProgramFolder(const QString &folder)
{
    InitProgramResources();
    const QString seedRoot = QStringLiteral(":/seed");
    bool ok = true;
    QDirIterator it(seedRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = withSlash(folder) + source.mid(seedRoot.size() + 1);
        if (QFile::exists(target))
            continue;
        ok = QDir().mkpath(QFileInfo(target).absolutePath()) && ok;
        ok = seedFile(source, target) && ok;
    }
    for (const char *sub : {"Data", "Standard", "PrnForm"})
        ok = QDir().mkpath(withSlash(folder) + QLatin1String(sub)) && ok;
    return ok;
}
}
