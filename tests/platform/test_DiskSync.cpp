// The platform's own files put in place by a rename (a PDF, a new or copied database) have their
// folder synced after the rename, before they count as written.
#include "platform/Dao.h"
#include "platform/DiskSync.h"
#include "platform/PrintDoc.h"

#include "ErrorTesting.h"
#include "FileFaults.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

const QList<TableDef> partTables{TableDef{"Part", {{"Code", FieldType::Long, 0}, {"Name", FieldType::Text, 40}}}};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each write syncs the target's folder once, after its new file has the target's name. A sync
// that fails (EIO) leaves the write reported failed; one the file system does not offer (EINVAL)
// is passed by.
TEST(FolderSync, FollowsTheRenameAndDecidesWhetherTheWriteIsDone)
{
    const QString dir = testTempDir(QStringLiteral("folder-sync"));
    const QString source = dir + "source.db";
    Database::Create(source, partTables).Close();
    PrintDoc doc;
    doc.ShowProgress = false;
    doc.StartDoc();
    doc.DrawLine(0, 0, 1440, 0);
    doc.EndDoc();
    const struct {
        const char *what;
        QString path;
        bool replaces;   // an old file is there, else the name is new
        std::function<bool()> write;
    } cases[] = {
        {"PDF", dir + "print.pdf", true, [&] { return doc.printToPdf(dir + "print.pdf"); }},
        {"new database", dir + "new.db", false,
         [&] { return errorNumberOf([&] { Database::Create(dir + "new.db", partTables).Close(); }) == 0; }},
        {"copy over a database", dir + "copy.db", true,
         [&] { return errorNumberOf([&] { Database::Open(source).BackupTo(dir + "copy.db"); }) == 0; }},
        {"compacted copy", dir + "small.db", false,
         [&] { return errorNumberOf([&] { Database::CompactDatabase(source, dir + "small.db"); }) == 0; }},
    };
    for (const auto &c : cases) {
        for (const FolderSyncOutcome &o : FolderSyncOutcomes) {
            SCOPED_TRACE(QStringLiteral("%1, sync error %2").arg(QString::fromUtf8(c.what)).arg(o.syncError).toStdString());
            QFile::remove(c.path);
            if (c.replaces)
                writeFile(c.path, "old");
            QStringList synced;
            bool renamedFirst = false;
            setFolderSyncHook([&](const QString &folder) {
                synced << folder;
                renamedFirst = QFileInfo::exists(c.path) && contentOf(c.path) != "old";
                return o.syncError;
            });
            EXPECT_EQ(c.write(), o.done);
            setFolderSyncHook({});
            EXPECT_EQ(synced, QStringList{QFileInfo(c.path).absolutePath()});
            EXPECT_TRUE(renamedFirst);
            if (!o.done && !c.replaces) {
                EXPECT_FALSE(QFileInfo::exists(c.path));   // a new database not made lasting is not made
            }
        }
    }
}

// A working database lives for one session in the private folder: it is never synced.
TEST(FolderSync, AScratchDatabaseIsNotSynced)
{
    const QString dir = testTempDir(QStringLiteral("folder-sync-scratch"));
    int syncs = 0;
    setFolderSyncHook([&](const QString &) {
        ++syncs;
        return 0;
    });
    Database::Create(dir + "work.db", partTables, Database::Readers::OwnerOnly, Database::Durability::Scratch).Close();
    setFolderSyncHook({});
    EXPECT_EQ(syncs, 0);
}

} // namespace
