#include "AppFolders.h"
#include "MsgBox.h"
#include "ResStrings.h"
#include "VbError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString userName()
{
    if (const passwd *user = ::getpwuid(::getuid()); user && user->pw_name && *user->pw_name)
        return QFile::decodeName(user->pw_name);
    return QString::number(::getuid());
}

// A private folder is a real folder (not a link to one) of this user that nobody else may
// enter.
void refuseUnlessPrivate(const QString &folder)
{
    struct stat st {};
    const bool isPrivate = ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::getuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    if (!isPrivate)
        throw VbError(VbErr::PermissionDenied, QStringLiteral("Tamaro"),
                      QStringLiteral("the temporary folder is not private: ") + folder);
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
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    QString parent = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QString();
    QString name = AppTitle;
    if (parent.isEmpty()) {
        // QDir::tempPath() is empty when $TMPDIR names a missing folder; never fall back to "/".
        parent = QDir::tempPath();
        if (parent.isEmpty() || !QFileInfo(parent).isDir())
            return {};
        name += QLatin1Char('-') + userName();
    }
    const QString folder = withSlash(QDir::cleanPath(parent)) + name;
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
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
        if (QFile::copy(source, target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        else
            ok = false;
    }
    for (const char *sub : {"Data", "Standard", "PrnForm"})
        ok = QDir().mkpath(withSlash(folder) + QLatin1String(sub)) && ok;
    return ok;
}
}
