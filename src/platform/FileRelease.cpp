#include "FileRelease.h"

#include "KeptThreads.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

int HoldFileForRelease(const QString &path)
{
    // Never blocks, whatever the path names (a FIFO opened for reading would wait for a writer).
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < LateReleaseBytes) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void ReleaseInBackground(int handle)
{
    if (handle < 0)
        return;
    try {
        KeptThreads::run([handle] { ::close(handle); });
    } catch (const std::system_error &) {
        ::close(handle);   // no thread to spare: release it here
    }
}

bool RemoveFileReleasingLater(const QString &path)
{
    const int held = HoldFileForRelease(path);
    const bool removed = QFile::remove(path);
    ReleaseInBackground(held);
    return removed;
}
