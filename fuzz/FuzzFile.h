#pragma once
// The database targets hand the engine a real file: the input bytes written to a private
// folder of the run, replacing the file of the previous input.
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The run's folder, ending in "/"; removed when the run ends.
inline QString fuzzFolder()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir.path() + u'/';
}

inline QString writeFuzzFile(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = fuzzFolder() + name;
    // A journal left beside the file would be applied to the next input.
    for (const char *sibling : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1StringView(sibling));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    return path;
}
