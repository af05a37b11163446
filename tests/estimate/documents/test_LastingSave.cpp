// A saved file keeps its new name through a power cut: every file written through a temporary
// file and a rename has its folder synced after the rename, before the save counts as done.
#include "DocumentsTesting.h"

#include "estimate/documents/mdlMituFile.h"
#include "estimate/documents/mdlUkewatasi.h"

#include "core/mdlKankyo.h"
#include "platform/BinaryIO.h"
#include "platform/DiskSync.h"

#include "ErrorTesting.h"
#include "FileFaults.h"

#include <cerrno>
#include <functional>

namespace {

class LastingSave : public DocumentsTest {
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        savedStandPath = StandPath;
        StandPath = folder;
    }
    void TearDown() override
    {
        setFolderSyncHook({});
        StandPath = savedStandPath;
        DocumentsTest::TearDown();
    }
    QString folder = testTempDir(QStringLiteral("documents-lasting"));
    QString savedStandPath;
};

// The estimate, the hand-over file, the settings file and the writer every other file goes
// through (print forms, lists): the folder is synced once, after the rename; a sync that fails
// (EIO) makes it a failed save, told as each save tells one; EINVAL (no sync of a folder on that
// file system) is passed by.
TEST_F(LastingSave, FolderIsSyncedAfterTheRenameAndDecidesWhetherTheSaveIsDone)
{
    const int16_t slot = NewMitu();
    const struct {
        const char *what;
        QString path;
        std::function<bool()> save;   // true when the save is reported done
        bool tellsInABox;             // else the caller of the writer tells the failure
    } cases[] = {
        {"estimate", folder + "a.qvk", [&] { return SaveMituFile(folder + "a.qvk", slot); }, true},
        {"hand-over file", folder + "a.ukw", [&] { return PutUkewatasi(folder + "a.ukw", slot); }, true},
        {"settings file", folder + KankyoFileName,
         [&] {
             SaveKankyo();
             return boxes.isEmpty();
         },
         true},
        {"any other file", folder + "list.dat",
         [&] { return errorNumberOf([&] { writeWholeFile(folder + "list.dat", "new"); }) == 0; }, false},
    };
    for (const auto &c : cases) {
        for (const FolderSyncOutcome &o : FolderSyncOutcomes) {
            SCOPED_TRACE(QStringLiteral("%1, sync error %2").arg(QString::fromUtf8(c.what)).arg(o.syncError).toStdString());
            writeFile(c.path, "old");
            boxes.clear();
            QStringList synced;
            bool renamedFirst = false;
            setFolderSyncHook([&](const QString &syncedFolder) {
                synced << syncedFolder;
                renamedFirst = readWholeFile(c.path) != "old";
                return o.syncError;
            });
            EXPECT_EQ(c.save(), o.done);
            setFolderSyncHook({});
            EXPECT_EQ(synced, QStringList{QFileInfo(c.path).absolutePath()});
            EXPECT_TRUE(renamedFirst);
            if (c.tellsInABox) {
                EXPECT_EQ(boxes.size(), o.done ? 0 : 1);   // the save's own report of a failed write
            }
        }
    }
}

} // namespace
