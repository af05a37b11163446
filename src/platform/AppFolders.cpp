#include "AppFolders.h"
#include "MsgBox.h"
#include "ResStrings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace {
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

QString tempFolder()
{
    // QDir::tempPath() is empty when $TMPDIR names a missing folder; never fall back to "/".
    const QString path = QDir::tempPath();
    return withSlash(path.isEmpty() || !QDir(path).exists() ? QStringLiteral("/tmp") : path);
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
