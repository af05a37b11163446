#pragma once
// A material master of today's layout damaged inside: its opening check (page count, first and
// last rows) passes, and only a reading of its rows meets the damage. And the state of a file
// as it was before the program saw it, to show that nothing was written to it.
#include "masters/mdlBuzaiDB.h"
#include "platform/Dao.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

// A file's bytes and its modification time.
struct FileState {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState &) const = default;
};

inline FileState fileStateOf(const QString &path)
{
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return {bytes, QFileInfo(path).fileTime(QFileDevice::FileModificationTime)};
}

// Sets the file's modification time a few days back, so that a write would show in it.
inline void ageFile(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
}

// Writes a master of today's layout at path: 30 大科目 and 2,970 部材 filed under them, 3,000
// rows in all, and leaves it closed.
inline void makeLargeMaster(const QString &path)
{
    MakeBuzaiDB(path);
    BuzaiDB.Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO Buzai (AutoNo, Code, Kubun, OyaNo, Name, Kikaku, Tani, Tanka0) "
        "SELECT i, i, CASE WHEN i <= 30 THEN 1 ELSE 4 END, CASE WHEN i <= 30 THEN 0 ELSE 1 + i % 30 END, "
        "'部材' || i || 'の名称', '規格' || i, 'm', i * 10000 FROM n"));
    BuzaiDB.Close();
}

// The master at path with the page in the middle of its file overwritten, as a failing disk
// leaves it; aged. Its state, for comparing after the program has seen it.
inline FileState damageInside(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(100);
    // The page size is a big-endian 16-bit number at offset 16 of the header.
    const int pageSize = (uchar(header.at(16)) << 8) | uchar(header.at(17));
    const qint64 pages = file.size() / pageSize;
    EXPECT_GT(pages, 20) << "the master is too small to have pages inside";
    EXPECT_TRUE(file.seek(pages / 2 * pageSize));
    EXPECT_EQ(file.write(QByteArray(pageSize, '\x5a')), pageSize);
    file.close();
    ageFile(path);
    return fileStateOf(path);
}

// A master of today's layout with 3,000 rows and one inner page overwritten; its state.
inline FileState makeMasterDamagedInside(const QString &path)
{
    makeLargeMaster(path);
    return damageInside(path);
}
