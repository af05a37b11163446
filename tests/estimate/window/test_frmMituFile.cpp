// Saving and opening estimates through the estimate window's file menu and its recent items.
#include "estimate/window/frmMitu.h"

#include "core/MdlMain.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "platform/SettingsStore.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituFile.h"
#include "estimate/documents/mdlRecentFile.h"
#include "estimate/window/frmDoc.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/CommonDialog.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include "TestSupport.h"
#include "WindowTesting.h"
#include "MituFileFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Saving a new estimate with Ctrl+S should write a readable file, retitle the document, mark it
// saved and put it first in the recent list; a second open of the same file is then refused until
// its document is closed.
TEST_F(EstimateFiles, SavedNewEstimateIsListedAndOpensFromItsRecentItem)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(documents(window).size(), 1);
    frmDoc *doc = documents(window).first();
    const int16_t slot = doc->slot();
    fillCover(slot);
    // SaveFlg 0 is the unsaved state; a successful save turns it to -1, as checked below.
    MituSlots(slot).SaveFlg = 0;

    QString proposed;
    // The hook takes the proposed name as it is, under MituPath, and keeps it so the assertions
    // can rebuild the saved path.
    setCommonDialogHook([&](const CommonDialogRequest &request) {
        proposed = request.fileName;
        return CommonDialogReply::choose(MituPath + request.fileName);
    });
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);

    // The expected start and end rest on the cover filled above: the proposal begins with the
    // addressee and a space and ends with the month and day.
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("田中工業 "))) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("-05-07.qvk"))) << proposed.toStdString();
    const QString path = MituPath + proposed;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    MituFileData data;
    EXPECT_EQ(ParseMituFile(file.readAll(), data), MituFileResult::Read);
    EXPECT_EQ(doc->windowTitle(), proposed);
    EXPECT_EQ(MituSlots(slot).FilePath, path);
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
    // The recent list keeps the full path, while its menu item shows only the file name.
    EXPECT_EQ(RecentFile(1), path);
    QAction *item = recentItem(window, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), proposed);
    EXPECT_TRUE(item->isVisible());
    grabForReview(window, QStringLiteral("frmMitu_saved"));

    // The same file open twice is refused; once closed, the recent item opens it again.
    item->trigger();
    // Opening a file that is already open adds no document and shows exactly one message.
    EXPECT_EQ(documents(window).size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("このファイルはすでに編集中です。")));
    // Closing the subwindow only schedules deletion, so deferred deletes are sent before the
    // document list is checked.
    doc->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(documents(window).isEmpty());

    item->trigger();
    ASSERT_EQ(documents(window).size(), 1);
    frmDoc *opened = documents(window).first();
    EXPECT_EQ(opened->windowTitle(), proposed);
    EXPECT_EQ(MituSlots(opened->slot()).Atena.trimmed(), QStringLiteral("田中工業"));
    EXPECT_EQ(MituSlots(opened->slot()).SaveFlg, -1);
    EXPECT_TRUE(window->panelText(QStringLiteral("Memo")).isEmpty());
    // Reopening from the recent item does not list the same path a second time.
    EXPECT_EQ(RecentFiles().size(), 1);
}

// A name the estimate is not written under, or a write that fails: the estimate stays unsaved,
// untitled and out of the recent list.
TEST_F(EstimateFiles, SaveAsThatWritesNothingLeavesTheEstimateUnsavedAndUnlisted)
{
    // needsNonRoot marks a case that only fails when the process cannot write into a read-only
    // folder.
    struct Case {
        const char *chosen;       // relative to MituPath; "locked/" is a read-only folder
        const char *message;
        bool needsNonRoot;
    };
    // The first two cases fail in the writer, whose report is not pinned (nullptr); the other
    // three are refused by their extension with a fixed message.
    const Case cases[] = {
        {"locked/a.qvk", nullptr, true},
        {"missing/a.qvk", nullptr, false},
        {"a.doc", "保存", false},
        {"a.@vk", "バックアップファイルは保存できません。", false},
        {"a.csv", "ＣＳＶ形式やＰＲＮ形式のファイルの保存はできません。", false},
    };
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    frmDoc *doc = documents(window).first();
    const int16_t slot = doc->slot();
    const QString caption = doc->windowTitle();
    fillCover(slot);
    const QString locked = MituPath + QStringLiteral("locked/");
    QDir().mkpath(locked);
    // The folder may be read and entered but not written, so creating a.qvk inside it fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        if (c.needsNonRoot && geteuid() == 0)
            continue;   // the superuser writes into read-only folders
        messages.clear();
        // Each case starts from an unsaved estimate, so a save that wrongly succeeded would show
        // up as -1.
        MituSlots(slot).SaveFlg = 0;
        const QString chosen = MituPath + QString::fromLatin1(c.chosen);
        // The hook refers to this iteration's path and is replaced on the next one.
        setCommonDialogHook([&](const CommonDialogRequest &) { return CommonDialogReply::choose(chosen); });

        window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();

        ASSERT_FALSE(messages.isEmpty());   // the refusal, or the writer's report
        if (c.message) {
            EXPECT_TRUE(messages.first().contains(QString::fromUtf8(c.message))) << messages.first().toStdString();
        }
        // No file, no path, no new title and no recent entry may be left by a save that did not
        // write.
        EXPECT_FALSE(QFile::exists(chosen));
        EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
        EXPECT_TRUE(MituSlots(slot).FilePath.isEmpty());
        EXPECT_EQ(doc->windowTitle(), caption);
        EXPECT_TRUE(RecentFiles().isEmpty());
        EXPECT_FALSE(recentItem(window, 1)->isVisible());
    }
    // Write permission is given back so the folder can be removed afterwards.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(EstimateFiles, FileThatCannotBeOpenedLeavesNothingBehind)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *message;
    };
    // Both a foreign extension and a .qvk file of 400 'Z' bytes whose mark does not match get the
    // same refusal.
    const Case cases[] = {
        {"x.doc", "some text\r\n", "見積工房かなめまるのファイルではありません。"},
        {"wrongmark.qvk", QByteArray(400, 'Z'), "見積工房かなめまるのファイルではありません。"},
    };
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // The estimate opened with the window is closed first, so any document seen later could only
    // come from the failed open.
    documents(window).first()->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The working databases are compared after each case, so a failed open must not leave one
    // behind.
    const QStringList databasesBefore = workingDatabases();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString path = MituPath + QString::fromLatin1(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        setCommonDialogHook([&](const CommonDialogRequest &request) {
            EXPECT_EQ(request.title, QStringLiteral("ﾌｧｲﾙ名を開く"));
            return CommonDialogReply::choose(path);
        });

        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);

        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(QString::fromUtf8(c.message))) << messages.first().toStdString();
        EXPECT_TRUE(documents(window).isEmpty());
        // No estimate slot stays taken after the refusal.
        EXPECT_EQ(GetMituCount(), 0);
        EXPECT_EQ(workingDatabases(), databasesBefore);
        EXPECT_TRUE(RecentFiles().isEmpty());
        EXPECT_TRUE(window->panelText(QStringLiteral("Memo")).isEmpty());
    }
}

} // namespace
