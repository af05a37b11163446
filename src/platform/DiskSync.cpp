/*
 * Flushes a file, or the folder that holds it, to disk through open and fsync, and throws a
 * VbError built from the errno of any failure. A process-wide hook, kept in a function-local
 * static, can replace the folder sync, and setFolderSyncHook sets or clears it.
 */
#include "DiskSync.h"

#include "VbError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

FolderSyncHook &folderSyncHook()
{
    static FolderSyncHook hook;
    return hook;
}

// 0, or the error number of the failed opening or sync.
int syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

} // namespace

void SyncFile(const QString &path)
{
    if (const int err = syncPath(path, O_RDONLY))
        throw VbError::fromErrno(err);
}

void SyncFolderOf(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const FolderSyncHook &hook = folderSyncHook();
    const int err = hook ? hook(folder) : syncPath(folder, O_RDONLY | O_DIRECTORY);
    // EINVAL is passed by, whether the hook or fsync returns it.
    if (err != 0 && err != EINVAL)
        throw VbError::fromErrno(err);
}

void setFolderSyncHook(FolderSyncHook hook)
{
    folderSyncHook() = std::move(hook);
}
