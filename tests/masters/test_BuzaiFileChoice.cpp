// Choosing the material master: the new name, the file dialog's two set-ups, and which master
// stays in use after the choice.
#include "masters/BuzaiFileChoice.h"

#include "platform/CommonDialog.h"

#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The trailing slash matters: the exists lambda strips exactly this prefix to get the bare file
// name.
const QString Stand = QStringLiteral("/data/stand/");

// The proposal is the lowest BuzaiN.barx, from 1 up, that is neither a file in the folder nor the
// path in use. A path in use only blocks a name when it is given as the bare name or when its full
// path is that file in the folder. For example, "bare name and a file" blocks Buzai1 by the bare
// name and Buzai2 by the file, which gives Buzai3.
TEST(NewBuzaiFileName, SkipsNamesTakenInTheFolderAndTheBareNameInUse)
{
    struct {
        const char *what;
        QStringList files;   // in the folder
        const char *buzaiPath;
        const char *proposed;
    } const cases[] = {
        {"empty folder", {}, "/data/stand/Buzai.barx", "Buzai1.barx"},
        {"two taken", {"Buzai1.barx", "Buzai2.barx"}, "/data/stand/Buzai.barx", "Buzai3.barx"},
        {"a gap is used", {"Buzai2.barx"}, "/data/stand/Buzai.barx", "Buzai1.barx"},
        {"bare name in use, no file", {}, "Buzai1.barx", "Buzai2.barx"},
        {"bare name and a file", {"Buzai2.barx"}, "Buzai1.barx", "Buzai3.barx"},
        {"the full path in use is a file", {"Buzai1.barx"}, "/data/stand/Buzai1.barx", "Buzai2.barx"},
        {"only the bare name counts", {}, "/elsewhere/Buzai1.barx", "Buzai1.barx"},
    };
    for (const auto &c : cases) {
        // Only paths under Stand whose rest is listed for the case count as existing, so a check
        // of any other folder finds nothing.
        const auto exists = [&](const QString &path) {
            return path.startsWith(Stand) && c.files.contains(path.mid(Stand.size()));
        };
        EXPECT_EQ(NewBuzaiFileName(Stand, QString::fromUtf8(c.buzaiPath), exists), QString::fromUtf8(c.proposed))
            << c.what;
    }
}

TEST(NewBuzaiFileName, LooksIntoTheRealFolderByDefault)
{
    // With no exists function passed, the real folder is checked: the two files made here push the
    // proposal to Buzai3.
    const QString folder = testTempDir(QStringLiteral("new-name"));
    for (const char *name : {"Buzai1.barx", "Buzai2.barx"}) {
        QFile file(folder + QString::fromLatin1(name));
        // Opening for writing creates the empty file, and the QFile closes it when it goes out of
        // scope at the end of each pass.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(NewBuzaiFileName(folder, folder + QStringLiteral("Buzai.barx")), QStringLiteral("Buzai3.barx"));
}

TEST(BuzaiFileDialog, OpenAndNewSetTheDialogUpTheirOwnWay)
{
    using namespace CdlFlags;
    struct {
        const char *name;
        const char *title;
        const char *filter;
        int32_t flags;
    } const cases[] = {
        {"", "ﾌｧｲﾙを開く",
         "部材ﾃﾞｰﾀ (*.barx)|*.barx|CAD連動部材ﾃﾞｰﾀ (*.rook)|*.rook|かなめまる1.0 部材ﾃﾞｰﾀ (*.qvb)|*.qvb|全てのﾃﾞｰﾀ (*.*)|*.*",
         FileMustExist | PathMustExist | HideReadOnly | LongNames},
        {"Buzai3.barx", "新規部材ﾏｽﾀの作成", "部材ﾃﾞｰﾀ (*.barx)|*.barx", PathMustExist | HideReadOnly | LongNames},
    };
    // An empty name gives the open set-up, with four filters and FileMustExist. A proposed name
    // gives the new-master set-up, with only the barx filter and no FileMustExist.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        CommonDialog dialog;
        // What an earlier use left behind does not carry over.
        dialog.FilterIndex = 4;
        dialog.Flags = OverwritePrompt;
        dialog.FileName = QStringLiteral("/somewhere/else.qvb");
        SetUpBuzaiFileDialog(dialog, QString::fromUtf8(c.name), Stand);
        const CommonDialogRequest request = dialog.request(CommonDialogRequest::Mode::Open);
        EXPECT_TRUE(dialog.CancelError);
        EXPECT_EQ(request.title, QString::fromUtf8(c.title));
        EXPECT_EQ(request.filter, QString::fromUtf8(c.filter));
        EXPECT_EQ(request.filterIndex, 1);
        EXPECT_EQ(request.flags, c.flags);
        EXPECT_EQ(request.defaultExt, QStringLiteral("barx"));
        EXPECT_EQ(request.initDir, Stand);
        EXPECT_EQ(request.fileName, QString::fromUtf8(c.name));
    }
}

// Only a choice that was made and opened names the opened file and asks for a save. A cancel keeps
// the path in use with nothing to do. A choice that failed to open keeps the path in use and asks
// for the previous master to be reopened.
TEST(MasterAfterChoice, NamesTheChosenFileOnlyOnceItOpened)
{
    const QString inUse = QStringLiteral("/m/Buzai.barx");
    struct {
        const char *what;
        const char *opened;
        bool chosen, openedOk;
        const char *path;
        bool save, reopen;
    } const cases[] = {
        {"cancelled", "/m/Buzai.barx", false, true, "/m/Buzai.barx", false, false},
        {"opened", "/m/other.barx", true, true, "/m/other.barx", true, false},
        {"first edition, opened as its copy", "/m/old.barx", true, true, "/m/old.barx", true, false},
        {"no material master", "/m/notes.txt", true, false, "/m/Buzai.barx", false, true},
    };
    for (const auto &c : cases) {
        const BuzaiMasterChoice choice = MasterAfterChoice(inUse, QString::fromUtf8(c.opened), c.chosen, c.openedOk);
        EXPECT_EQ(choice.path, QString::fromUtf8(c.path)) << c.what;
        EXPECT_EQ(choice.save, c.save) << c.what;
        EXPECT_EQ(choice.reopenPrevious, c.reopen) << c.what;
    }
}

} // namespace
