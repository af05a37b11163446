// Save As, overwriting, refused names, backup copies, Save All and opening — failed opens
// included — on the estimate window, through its menus and shortcuts.
#include "MituFileFixture.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/PathSetting.h"
#include "estimate/documents/mdlMituFile.h"
#include "estimate/documents/mdlMituOpen.h"
#include "estimate/documents/mdlMituSave.h"
#include "estimate/documents/mdlMituText.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/SettingsStore.h"

#include "FileFaults.h"

#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QTest>

#include <optional>

#include <unistd.h>

namespace {

// Message prompts end each line with a carriage return, so each expected prompt joins its lines
// with CR.
const QString CR = QStringLiteral("\r");

class EstimateOpenSave : public EstimateFiles {
protected:
    void TearDown() override
    {
        EstimateFiles::TearDown();
        // LoadRookCsv is emptied after the base teardown; the CAD tests set it to lambdas that
        // capture their own locals.
        MituHooks::LoadRookCsv = nullptr;
    }

    // The dialog chooses `path` (relative to MituPath) and keeps what it was asked.
    void chooseInDialog(const QString &relative)
    {
        // Each request is kept in requests before the answer, so a test can check how many dialogs
        // were asked and with what name, title, folder and filter.
        setCommonDialogHook([this, relative](const CommonDialogRequest &request) {
            requests << request;
            return CommonDialogReply::choose(MituPath + relative);
        });
    }
    void cancelDialog()
    {
        setCommonDialogHook([this](const CommonDialogRequest &request) {
            requests << request;
            return CommonDialogReply::cancel();
        });
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // The folder is created first, so a path such as cad1/parts.csv can be written without
        // setup; a failed open stops only this helper.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // A missing or unreadable file reads as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The estimate of the slot as an estimate file under `path` (relative to MituPath).
    static QString writeEstimateFile(int16_t slot, const QString &relative)
    {
        // Written with SaveMituFile itself, not through the window's Save command.
        const QString path = MituPath + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(SaveMituFile(path, slot));
        return path;
    }
    static QString atenaIn(const QString &path)
    {
        MituFileData data;
        // The file is parsed on its own; one that does not parse yields "<unreadable>", which
        // differs from every addressee the tests expect, the empty one included.
        if (ParseMituFile(readFile(path), data) != MituFileResult::Read)
            return QStringLiteral("<unreadable>");
        return data.head.Atena.trimmed();
    }
    static QMdiSubWindow *childOf(frmDoc *doc) { return qobject_cast<QMdiSubWindow *>(doc->parentWidget()); }
    static int estimatesIn(const QString &folder)
    {
        // Counts estimate files and backup copies directly in the folder, not in its subfolders.
        return int(QDir(folder).entryList({QStringLiteral("*.qvk"), QStringLiteral("*.@vk")}, QDir::Files).size());
    }

    QList<CommonDialogRequest> requests;
};

// ---- Save As ----------------------------------------------------------------------------------------

// Yes to the addressee question: Save As gives up with -2 and the estimate, minimised behind
// another one, comes to the front maximised on its cover so that the addressee can be typed.
TEST_F(EstimateOpenSave, AddresseeQuestionYesBringsTheCoverToTheFront)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // Ctrl+N gives a second estimate, which the test makes active while the first is minimised
    // behind it.
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    const QList<frmDoc *> docs = documents(window);
    ASSERT_EQ(docs.size(), 2);
    frmDoc *first = docs[0];
    const int16_t slot = first->slot();
    MituSlots(slot).SaveFlg = 0;
    childOf(first)->showMinimized();
    window->mdiArea->setActiveSubWindow(childOf(docs[1]));
    ASSERT_EQ(first->sstMitu->currentIndex(), 1);
    // Yes to every box; the addressee question is the only box expected.
    answer = [](const MsgBoxCall &) { return Vb::Yes; };

    // Called directly to read its result: -2 gives up the save.
    EXPECT_EQ(window->SaveMituAs(slot, DocKind::Mitu), -2);

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("宛名など、表紙が入力されていません｡ ") + CR + CR
                                   + QStringLiteral("宛名を入力すると、適切なファイル名が自動作成されます。") + CR
                                   + QStringLiteral("保存を中止して宛名を入力しますか。") + CR);
    EXPECT_EQ(boxes[0].buttons, Vb::Question | Vb::YesNo);
    EXPECT_EQ(boxes[0].title, AppTitle);
    EXPECT_EQ(window->currentChild(), childOf(first));
    EXPECT_EQ(ActiveMituNo, slot);
    // The estimate comes back maximised and on tab 0, the cover, though it was minimised on tab 1.
    EXPECT_TRUE(childOf(first)->isMaximized());
    EXPECT_EQ(first->sstMitu->currentIndex(), 0);
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
    EXPECT_TRUE(MituSlots(slot).FilePath.isEmpty());
    // Nothing was written, neither an estimate nor a backup copy.
    EXPECT_EQ(estimatesIn(MituPath), 0);
    grabForReview(window, QStringLiteral("frmMitu_addresseeQuestionYes"));
}

// The name 名前をつけて保存 proposes for a never-saved estimate dated 1999-04-08.
TEST_F(EstimateOpenSave, SaveAsProposesAddresseeAndDate)
{
    struct Case {
        const char *atena;
        bool seireki;
        const char *proposed;
    };
    const Case cases[] = {
        {"A", true, "A 1999-04-08.qvk"},
        {"A", false, "A 11-04-08.qvk"},      // 平成 began in 1989
        {"", true, "見積1 1999-04-08.qvk"},  // asked first; No keeps the caption's stem
        {"A/B", false, "A B 11-04-08.qvk"},  // never a folder in the name
    };
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    frmDoc *doc = documents(window).first();
    ASSERT_EQ(doc->windowTitle(), QStringLiteral("見積1.qvk"));
    MituSlot &m = MituSlots(doc->slot());
    // No to the addressee question and the file dialog cancelled, so only the proposed name is
    // looked at and nothing is saved.
    answer = [](const MsgBoxCall &) { return Vb::No; };
    cancelDialog();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proposed);
        messages.clear();
        requests.clear();
        // Fixed width of 30 characters; an empty addressee makes the proposal fall back to the
        // window caption's stem, 見積1.
        m.Atena = FixedText(QString::fromUtf8(c.atena), 30);
        m.Nen = 1999;
        m.Tuki = 4;
        m.Hi = 8;
        // Without 西暦 the year is written 11, as 1999 is the eleventh year of 平成; with it, 1999.
        Jisya.Seireki = c.seireki;

        window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();

        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].fileName, QString::fromUtf8(c.proposed));
        EXPECT_EQ(requests[0].title, QStringLiteral("ﾌｧｲﾙ名を付けて保存"));
        EXPECT_EQ(requests[0].initDir, MituPath);
        EXPECT_EQ(requests[0].defaultExt, QStringLiteral("qvk"));
        // The addressee question comes only for an empty addressee.
        EXPECT_EQ(messages.size(), *c.atena ? 0 : 1);
        EXPECT_EQ(doc->windowTitle(), QStringLiteral("見積1.qvk"));
        EXPECT_TRUE(m.FilePath.isEmpty());
    }
}

TEST_F(EstimateOpenSave, OverwriteQuestionNoKeepsTheFileYesReplacesIt)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    frmDoc *doc = documents(window).first();
    const int16_t slot = doc->slot();
    fillCover(slot);
    MituSlots(slot).SaveFlg = 0;
    const QString path = MituPath + QStringLiteral("x.qvk");
    // Bytes no estimate file has, so that any replacement shows in the file's content.
    writeFile(path, "older");
    chooseInDialog(QStringLiteral("x.qvk"));

    answer = [](const MsgBoxCall &) { return Vb::No; };
    // No to the overwrite question on this first attempt.
    window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, path + CR + QStringLiteral("このファイルはすでに存在します。") + CR + CR
                                   + QStringLiteral("上書きしますか ？") + CR);
    EXPECT_EQ(boxes[0].title, QStringLiteral("名前を付けて見積ファイルの保存"));
    EXPECT_EQ(boxes[0].buttons, Vb::Question | Vb::YesNo);
    EXPECT_EQ(readFile(path), QByteArray("older"));
    EXPECT_EQ(doc->windowTitle(), QStringLiteral("見積1.qvk"));
    EXPECT_TRUE(MituSlots(slot).FilePath.isEmpty());
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
    EXPECT_TRUE(RecentFiles().isEmpty());

    boxes.clear();
    answer = [](const MsgBoxCall &) { return Vb::Yes; };
    window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();

    ASSERT_EQ(boxes.size(), 1);
    // fillCover's addressee 田中工業 is read back from the replaced file.
    EXPECT_EQ(atenaIn(path), QStringLiteral("田中工業"));
    EXPECT_EQ(doc->windowTitle(), QStringLiteral("x.qvk"));
    EXPECT_EQ(MituSlots(slot).FilePath, path);
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
    // Only a completed save adds the path to the recent list and sets SaveFlg to -1.
    EXPECT_EQ(RecentFiles(), QStringList{path});
}

// Names no estimate is written under: refused with a message titled as Save As titles it.
TEST_F(EstimateOpenSave, SaveAsRefusesNamesNoEstimateIsWrittenUnder)
{
    struct Case {
        const char *chosen;
        QString prompt;
    };
    const Case cases[] = {
        {"x.csv", QStringLiteral("ＣＳＶ形式やＰＲＮ形式のファイルの保存はできません。") + CR},
        {"x.PRN", QStringLiteral("ＣＳＶ形式やＰＲＮ形式のファイルの保存はできません。") + CR},
        {"x.qvp", QStringLiteral("この形式のファイルの保存はできません。") + CR + CR
                      + QStringLiteral("見積書は、拡張子をqvk（見積データ）かtxt（テキスト形式）にして保存してください。") + CR},
        {"x.@vk", QStringLiteral("バックアップファイルは保存できません。") + CR + CR
                      + QStringLiteral("名前を変更して保存してください。") + CR},
    };
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    frmDoc *doc = documents(window).first();
    const int16_t slot = doc->slot();
    fillCover(slot);
    MituSlots(slot).SaveFlg = 0;
    const QString panel = window->panelText(QStringLiteral("Memo"));
    QString panelAtTheBox;
    // The memo panel is read while the box is up; it must show the chosen name with 保存中 then, and
    // be as before once the box is gone.
    answer = [&](const MsgBoxCall &) {
        panelAtTheBox = window->panelText(QStringLiteral("Memo"));
        return Vb::OK;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        boxes.clear();
        chooseInDialog(QString::fromLatin1(c.chosen));

        window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();

        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].prompt, c.prompt);
        EXPECT_EQ(boxes[0].title, QStringLiteral("名前を付けて見積ファイルの保存"));
        // The ending is compared whatever its case: x.PRN is refused as a .prn would be.
        EXPECT_EQ(boxes[0].buttons, Vb::Exclamation);
        EXPECT_EQ(panelAtTheBox, QString::fromLatin1(c.chosen) + QStringLiteral(" 保存中"));
        EXPECT_EQ(window->panelText(QStringLiteral("Memo")), panel);
        // Nothing is written under the refused name.
        EXPECT_FALSE(QFile::exists(MituPath + QString::fromLatin1(c.chosen)));
        EXPECT_EQ(doc->windowTitle(), QStringLiteral("見積1.qvk"));
        EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
        EXPECT_TRUE(RecentFiles().isEmpty());
        // No busy pointer is left after a refusal.
        EXPECT_FALSE(IsBusyPointer());
    }
}

// ---- Save ---------------------------------------------------------------------------------------------

// An estimate opened from its backup copy is never written under that name: 保存 refuses it,
// and it gets no backup copy of its own.
TEST_F(EstimateOpenSave, EstimateOpenedFromItsBackupCopyIsNotSaved)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    frmDoc *untitled = documents(window).first();
    fillCover(untitled->slot());
    // An estimate file is written under a backup copy's ending; closing the untitled estimate
    // leaves only that file to open.
    const QString path = writeEstimateFile(untitled->slot(), QStringLiteral("x.@vk"));
    closeDocument(untitled);
    chooseInDialog(QStringLiteral("x.@vk"));
    // Ctrl+O opens the chosen x.@vk as an ordinary estimate, with no message.
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(documents(window).size(), 1);
    ASSERT_TRUE(messages.isEmpty());
    frmDoc *doc = documents(window).first();
    const int16_t slot = doc->slot();
    MituSlots(slot).Atena = FixedText(u"変更後", 30);
    MituSlots(slot).SaveFlg = 0;
    const QByteArray before = readFile(path);

    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("バックアップファイルは保存できません。") + CR + CR
                                   + QStringLiteral("名前を変更して保存してください。") + CR);
    // 保存 refuses with the program's title, where Save As refuses the same name with its own title.
    EXPECT_EQ(boxes[0].title, AppTitle);
    EXPECT_EQ(boxes[0].buttons, Vb::Exclamation);
    // Calling SaveMitu directly shows the refusal's result, -1, and it still writes nothing.
    EXPECT_EQ(window->SaveMitu(slot, DocKind::Mitu, 0), -1);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);

    boxes.clear();
    // -1 makes backup copies, as BackupCopiesLeaveTheEstimatesAsTheyWere shows; none is made for
    // this estimate, so the folder still holds x.@vk alone.
    window->SaveAll(-1);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(estimatesIn(MituPath), 1);

    // Under another name it is an estimate like any other.
    chooseInDialog(QStringLiteral("x.qvk"));
    window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(atenaIn(MituPath + QStringLiteral("x.qvk")), QStringLiteral("変更後"));
    EXPECT_EQ(doc->windowTitle(), QStringLiteral("x.qvk"));
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
    EXPECT_EQ(readFile(path), before);
}

// A write that fails (the folder went away, or may no longer be written to) leaves the estimate
// unsaved and keeps it out of the recent list.
TEST_F(EstimateOpenSave, SaveThatCannotWriteLeavesTheEstimateUnsaved)
{
    struct Case {
        const char *folder;
        bool readOnly;   // else the folder is removed
    };
    const Case cases[] = {{"gone", false}, {"locked", true}};
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        // Under root, permissions do not stop writes, so the read-only case is skipped.
        if (c.readOnly && geteuid() == 0)
            continue;   // the superuser writes into read-only folders
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        frmDoc *doc = window->activeDoc();
        ASSERT_NE(doc, nullptr);
        const int16_t slot = doc->slot();
        fillCover(slot);
        const QString folder = MituPath + QString::fromLatin1(c.folder) + u'/';
        QDir().mkpath(folder);
        chooseInDialog(QString::fromLatin1(c.folder) + QStringLiteral("/a.qvk"));
        // Save As first gives the estimate a path inside the folder; the recent list it fills is
        // then cleared, so the check after the failed save sees only that save.
        window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();
        ASSERT_EQ(MituSlots(slot).SaveFlg, -1);
        SettingsStore::DeleteSetting(AppTitle, RecentFileSection);
        if (c.readOnly)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        else
            QDir(folder).removeRecursively();
        // SaveFlg 0 marks the estimate changed again, so Ctrl+S must write it.
        MituSlots(slot).SaveFlg = 0;
        messages.clear();
        const QString panel = window->panelText(QStringLiteral("Memo"));

        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);

        EXPECT_FALSE(messages.isEmpty());   // the writer's report
        EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
        // The estimate keeps its path and title; only its saved state and the recent list show the
        // failure.
        EXPECT_EQ(MituSlots(slot).FilePath, folder + QStringLiteral("a.qvk"));
        EXPECT_EQ(doc->windowTitle(), QStringLiteral("a.qvk"));
        EXPECT_TRUE(RecentFiles().isEmpty());
        EXPECT_EQ(window->panelText(QStringLiteral("Memo")), panel);
        // Write permission is given back in both cases, so no read-only folder stays behind.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// Backup copies go beside the file (cut at the file name's own extension, not at a dot of the
// folder), or for an untitled estimate into the estimate folder; the estimates stay as they were.
TEST_F(EstimateOpenSave, BackupCopiesLeaveTheEstimatesAsTheyWere)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    frmDoc *titled = documents(window).first();
    const int16_t first = titled->slot();
    fillCover(first);
    // A folder name with a dot: a cut at the first dot of the path would give jobs.@vk, which must
    // not appear.
    QDir().mkpath(MituPath + QStringLiteral("jobs.2024"));
    chooseInDialog(QStringLiteral("jobs.2024/A.qvk"));
    window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();
    ASSERT_EQ(titled->windowTitle(), QStringLiteral("A.qvk"));
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    frmDoc *untitled = window->activeDoc();
    ASSERT_NE(untitled, titled);
    const int16_t second = untitled->slot();
    ASSERT_EQ(untitled->windowTitle(), QStringLiteral("見積2.qvk"));
    MituSlots(first).SaveFlg = 0;
    MituSlots(second).SaveFlg = 0;
    const QStringList recent = RecentFiles();
    const QString panel = window->panelText(QStringLiteral("Memo"));
    // Any file dialog fails the test: backup copies choose their own names.
    setCommonDialogHook([](const CommonDialogRequest &) {
        ADD_FAILURE() << "a backup copy asks for no name";
        return CommonDialogReply::cancel();
    });
    messages.clear();

    // -1 asks for a backup copy of this one estimate; the untitled one gets none until SaveAll.
    EXPECT_EQ(window->SaveMitu(first, DocKind::Mitu, -1), 0);
    EXPECT_EQ(atenaIn(MituPath + QStringLiteral("jobs.2024/A.@vk")), QStringLiteral("田中工業"));
    EXPECT_FALSE(QFile::exists(MituPath + QStringLiteral("見積2.@vk")));

    window->SaveAll(-1);
    // The untitled estimate's copy takes the window caption's stem, 見積2, in the estimate folder.
    EXPECT_TRUE(QFile::exists(MituPath + QStringLiteral("見積2.@vk")));
    EXPECT_FALSE(QFile::exists(MituPath + QStringLiteral("jobs.@vk")));
    EXPECT_TRUE(messages.isEmpty());
    // Backup copies leave SaveFlg 0, and the paths, titles, recent list and panel as they were.
    EXPECT_EQ(MituSlots(first).SaveFlg, 0);
    EXPECT_EQ(MituSlots(second).SaveFlg, 0);
    EXPECT_EQ(MituSlots(first).FilePath, MituPath + QStringLiteral("jobs.2024/A.qvk"));
    EXPECT_TRUE(MituSlots(second).FilePath.isEmpty());
    EXPECT_EQ(titled->windowTitle(), QStringLiteral("A.qvk"));
    EXPECT_EQ(untitled->windowTitle(), QStringLiteral("見積2.qvk"));
    EXPECT_EQ(RecentFiles(), recent);
    EXPECT_EQ(window->panelText(QStringLiteral("Memo")), panel);
}

// すべてを保存: the untitled estimate through the Save As dialog, the titled one under its name.
TEST_F(EstimateOpenSave, SaveAllFromTheMenuSavesEveryEstimate)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    frmDoc *untitled = documents(window).first();
    const int16_t first = untitled->slot();
    MituSlots(first).Atena = FixedText(u"乙", 30);
    // The first estimate, with addressee 乙, is written as B.qvk and opened; the opened copy takes
    // the second slot, and the first stays untitled.
    const QString titledPath = writeEstimateFile(first, QStringLiteral("B.qvk"));
    chooseInDialog(QStringLiteral("B.qvk"));
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(documents(window).size(), 2);
    const int16_t second = window->activeDoc()->slot();
    ASSERT_NE(second, first);
    // fillCover then gives the untitled estimate the addressee 田中工業, from which Save All's dialog
    // proposes the name.
    fillCover(first);
    MituSlots(first).SaveFlg = 0;
    MituSlots(second).Atena = FixedText(u"丙", 30);
    MituSlots(second).SaveFlg = 0;
    requests.clear();
    // The dialog takes the name it proposes, under MituPath.
    setCommonDialogHook([this](const CommonDialogRequest &request) {
        requests << request;
        return CommonDialogReply::choose(MituPath + request.fileName);
    });

    window->menuItem(QStringLiteral("mnuFileAll"))->trigger();

    // One dialog only: the titled estimate is saved under its own name without asking.
    ASSERT_EQ(requests.size(), 1);
    const QString newPath = MituPath + requests[0].fileName;
    EXPECT_TRUE(requests[0].fileName.startsWith(QStringLiteral("田中工業 ")));
    EXPECT_EQ(atenaIn(newPath), QStringLiteral("田中工業"));
    // The titled estimate's file now holds 丙, the addressee set after it was opened.
    EXPECT_EQ(atenaIn(titledPath), QStringLiteral("丙"));
    EXPECT_EQ(MituSlots(first).SaveFlg, -1);
    EXPECT_EQ(MituSlots(second).SaveFlg, -1);
    EXPECT_EQ(MituSlots(first).FilePath, newPath);
    EXPECT_EQ(RecentFiles(), (QStringList{newPath, titledPath}));
    EXPECT_TRUE(messages.isEmpty());
}

// ---- Opening ------------------------------------------------------------------------------------------

// A file that cannot be opened: its message, and nothing of it stays behind.
TEST_F(EstimateOpenSave, FailedOpensShowTheirMessageAndLeaveNothingBehind)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    frmDoc *open = documents(window).first();
    fillCover(open->slot());
    const QString openPath = writeEstimateFile(open->slot(), QStringLiteral("open.qvk"));
    // The estimate's bytes, from which the newer and cut cases are made; over 200 bytes so that
    // byte 32 and the 100-byte cut fall inside.
    QByteArray good = readFile(openPath);
    ASSERT_GT(good.size(), 200);
    QByteArray newer = good;
    // Only this byte differs from a readable file, so the version is what the reader refuses.
    newer[32] = char(106);   // the version, low byte first
    // The estimate of the window becomes the one of open.qvk.
    closeDocument(open);
    chooseInDialog(QStringLiteral("open.qvk"));
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(documents(window).size(), 1);
    const int16_t openSlot = documents(window).first()->slot();
    // Opening open.qvk put it in the recent list; clearing it lets each case check that a failed
    // open adds nothing.
    SettingsStore::DeleteSetting(AppTitle, RecentFileSection);

    struct Case {
        const char *name;
        QByteArray bytes;   // empty: the open estimate's own file
        QString prompt;
        QString title;
    };
    // 'Z' bytes carry no file mark; cut is the first 100 bytes of a good file; the last case
    // reopens the estimate already open, which has its own title.
    const Case cases[] = {
        {"mark.qvk", QByteArray(400, 'Z'), QStringLiteral("見積工房かなめまるのファイルではありません。") + CR, AppTitle},
        {"newer.qvk", newer,
         QStringLiteral("このバージョンのデータは読込めません。") + CR + CR + QStringLiteral("本バージョンは、")
             + QStringLiteral(TAMARO_VERSION) + QStringLiteral(" です。このバージョン用のファイルをご使用ください。"),
         AppTitle},
        {"cut.qvk", good.left(100),
         QStringLiteral("ファイル形式が不正です。") + CR + CR + QStringLiteral("見積工房かなめまるのファイルが壊れています。") + CR,
         AppTitle},
        {"bad.txt", "caption\r\nno estimate here\r\n", MituTextFormatMessage(), AppTitle},
        {"open.qvk", {}, openPath + CR + QStringLiteral("このファイルはすでに編集中です。"), QStringLiteral("読み込みエラー")},
    };
    const QStringList databases = workingDatabases();
    QString panelAtTheBox;
    answer = [&](const MsgBoxCall &) {
        panelAtTheBox = window->panelText(QStringLiteral("Memo"));
        return Vb::OK;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The open.qvk case writes nothing, so the file of the open estimate stays as saved.
        if (!c.bytes.isEmpty())
            writeFile(MituPath + QString::fromLatin1(c.name), c.bytes);
        boxes.clear();
        chooseInDialog(QString::fromLatin1(c.name));

        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);

        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].prompt, c.prompt);
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].buttons, Vb::Critical);
        // While the box is up the memo panel shows the chosen name with 読み込み中; afterwards it is
        // empty.
        EXPECT_EQ(panelAtTheBox, QString::fromLatin1(c.name) + QStringLiteral(" 読み込み中"));
        EXPECT_EQ(documents(window).size(), 1);
        EXPECT_EQ(GetMituCount(), 1);
        EXPECT_EQ(ActiveMituNo, openSlot);
        // The list of working databases is compared whole, so a database created for a failed open
        // and left behind would show here.
        EXPECT_EQ(workingDatabases(), databases);
        EXPECT_TRUE(window->panelText(QStringLiteral("Memo")).isEmpty());
        EXPECT_TRUE(RecentFiles().isEmpty());
        EXPECT_FALSE(IsBusyPointer());
    }
    // What the failures left free is taken again by the next estimate.
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(GetMituCount(), 2);
    EXPECT_EQ(window->activeDoc()->slot(), 2);
}

// A listed file that was removed since: the reader reports it and nothing is opened; the entry
// stays listed.
TEST_F(EstimateOpenSave, RecentItemOfARemovedFileOpensNothing)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    frmDoc *untitled = documents(window).first();
    fillCover(untitled->slot());
    chooseInDialog(QStringLiteral("gone.qvk"));
    window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();
    const QString path = MituPath + QStringLiteral("gone.qvk");
    ASSERT_EQ(RecentFiles(), QStringList{path});
    closeDocument(untitled);
    ASSERT_TRUE(QFile::remove(path));
    const QStringList databases = workingDatabases();

    // Entry 1 of the recent list is the removed gone.qvk.
    recentItem(window, 1)->trigger();

    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(documents(window).isEmpty());
    EXPECT_EQ(GetMituCount(), 0);
    EXPECT_EQ(workingDatabases(), databases);
    EXPECT_TRUE(window->panelText(QStringLiteral("Memo")).isEmpty());
    // The failed open keeps the entry in the list.
    EXPECT_EQ(RecentFiles(), QStringList{path});
    EXPECT_FALSE(IsBusyPointer());
}

// The ending is compared in lower case: "X.QVK" opens; "x.doc" is nobody's file.
TEST_F(EstimateOpenSave, EndingsAreComparedInLowerCase)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    frmDoc *untitled = documents(window).first();
    fillCover(untitled->slot());
    const QString path = writeEstimateFile(untitled->slot(), QStringLiteral("X.QVK"));
    writeFile(MituPath + QStringLiteral("x.doc"), "text");
    closeDocument(untitled);

    // Called directly for its result: x.doc gives NotOurFile and one message, and no estimate is
    // counted.
    EXPECT_EQ(window->OpenMituFile(MituPath + QStringLiteral("x.doc")), OpenResult::NotOurFile);
    EXPECT_EQ(GetMituCount(), 0);
    ASSERT_EQ(messages.size(), 1);
    messages.clear();

    chooseInDialog(QStringLiteral("X.QVK"));
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);

    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(documents(window).size(), 1);
    frmDoc *doc = documents(window).first();
    // The title keeps the case of the file name as written.
    EXPECT_EQ(doc->windowTitle(), QStringLiteral("X.QVK"));
    EXPECT_EQ(MituSlots(doc->slot()).Atena.trimmed(), QStringLiteral("田中工業"));
    EXPECT_EQ(MituSlots(doc->slot()).FilePath, path);
    EXPECT_EQ(RecentFiles(), QStringList{path});
    EXPECT_TRUE(window->panelText(QStringLiteral("Memo")).isEmpty());
}

// A CAD parts list whose reading fails (the reader has told the user) opens nothing; the
// folder of the chosen list is still remembered and the material pane is shown afresh (the
// import may have added parts to the master before it failed).
TEST_F(EstimateOpenSave, CadPartsListThatFailsIsNotOpenedButItsFolderIsRemembered)
{
    QStringList readerCalls;
    // The reader records each path it is handed and returns Reported, as after a failure it has
    // already told the user of.
    MituHooks::LoadRookCsv = [&](const QString &path, int16_t) -> int16_t {
        readerCalls << path;
        return OpenResult::Reported;
    };
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    closeDocument(documents(window).first());
    const QString before = QStringLiteral("/nowhere/");
    // The remembered folder is set both in RookPath and in the settings store, so the test sees
    // whether either changes.
    RookPath = before;
    SettingsStore::SaveSetting(AppTitle, PathSettingSection, QStringLiteral("RookPath"), before);
    const auto storedRookPath = [] {
        return SettingsStore::GetSetting(AppTitle, PathSettingSection, QStringLiteral("RookPath"));
    };
    writeFile(MituPath + QStringLiteral("cad1/parts.csv"), "1,配管\r\n");
    writeFile(MituPath + QStringLiteral("cad2/PARTS.PRN"), "1,配管\r\n");
    const QStringList databases = workingDatabases();

    // Cancelled in either dialog: the folder stays.
    cancelDialog();
    // Ctrl+O and the CAD command each ask one dialog; both are cancelled.
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    window->menuItem(QStringLiteral("mnuFileOpenRook"))->trigger();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(RookPath, before);
    EXPECT_EQ(storedRookPath(), before);
    EXPECT_TRUE(messages.isEmpty());

    struct Case {
        const char *command;
        const char *chosen;
        const char *folder;
    };
    const Case cases[] = {
        {"mnuFileOpen", "cad1/parts.csv", "cad1/"},
        {"mnuFileOpenRook", "cad2/PARTS.PRN", "cad2/"},
    };
    int32_t code = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        // Each case adds a part with a new code and name straight into the master and presses
        // level button 2, so the pane showing the part afterwards, with level 1 checked, proves it
        // was shown afresh.
        const QString part = QStringLiteral("部材") + QString::number(++code);
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        rs.AddNew();
        SetNewBuzai(rs, code, 0.0, 1);
        rs.setField("Name", part);
        rs.Update();
        rs.Close();
        window->setLevelButtonPressed(2);
        boxes.clear();
        requests.clear();
        chooseInDialog(QString::fromLatin1(c.chosen));

        // mnuFileOpen with a .csv and mnuFileOpenRook with an upper-case .PRN both reach the
        // reader.
        window->menuItem(QString::fromLatin1(c.command))->trigger();

        ASSERT_EQ(requests.size(), 1);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(readerCalls.value(readerCalls.size() - 1), MituPath + QString::fromLatin1(c.chosen));
        EXPECT_TRUE(documents(window).isEmpty());
        EXPECT_EQ(GetMituCount(), 0);
        EXPECT_EQ(workingDatabases(), databases);
        EXPECT_TRUE(window->panelText(QStringLiteral("Memo")).isEmpty());
        EXPECT_TRUE(RecentFiles().isEmpty());
        // The remembered folder is the chosen file's folder with a trailing slash, in RookPath and
        // in the settings store alike.
        EXPECT_EQ(RookPath, MituPath + QString::fromLatin1(c.folder));
        EXPECT_EQ(storedRookPath(), MituPath + QString::fromLatin1(c.folder));
        EXPECT_TRUE(window->levelButton(1)->isChecked());
        EXPECT_TRUE(paneNames(window).contains(part));
    }
    // The CAD dialog starts in the folder remembered last; the open itself reports -3.
    EXPECT_EQ(requests[0].initDir, MituPath + QStringLiteral("cad1/"));
    // requests was cleared each round, so it now holds the CAD dialog of the second case, which
    // started in cad1/, the folder the first case remembered.
    EXPECT_EQ(requests[0].filter, CadOpenFilter);
    // Opening the list directly returns the reader's Reported and opens nothing.
    EXPECT_EQ(window->OpenMituFile(MituPath + QStringLiteral("cad1/parts.csv")), OpenResult::Reported);
    EXPECT_EQ(GetMituCount(), 0);
    MituHooks::LoadRookCsv = nullptr;
}

// With a reader of CAD parts lists: a cancelled import (its own code) says nothing and leaves
// nothing; an imported list opens as an estimate that keeps the list as its name, is never saved
// under it, gets its backup copy as an estimate file beside it and is not opened twice. The
// material pane is shown afresh after every attempt.
TEST_F(EstimateOpenSave, CadPartsListWithAReader)
{
    bool cancelTemplate = true;
    // The reader fills the slot's new database, then returns -5, the import's cancel, while
    // cancelTemplate is true, else Opened.
    MituHooks::LoadRookCsv = [&](const QString &, int16_t slot) -> int16_t {
        ErrorFlow flow;
        if (!FillNewMituDb(flow, slot, [] { return true; }))
            return OpenResult::Reported;
        return cancelTemplate ? int16_t(-5) : OpenResult::Opened;
    };
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    closeDocument(documents(window).first());
    const QString path = MituPath + QStringLiteral("cad/parts.csv");
    writeFile(path, "1,配管\r\n");
    const QStringList databases = workingDatabases();
    // Every attempt starts from level button 2 and no boxes, and must leave level 1 checked, cad/
    // remembered and the memo panel empty.
    const auto attempt = [&] {
        window->setLevelButtonPressed(2);
        boxes.clear();
        chooseInDialog(QStringLiteral("cad/parts.csv"));
        window->menuItem(QStringLiteral("mnuFileOpenRook"))->trigger();
        EXPECT_TRUE(window->levelButton(1)->isChecked());
        EXPECT_EQ(RookPath, MituPath + QStringLiteral("cad/"));
        EXPECT_TRUE(window->panelText(QStringLiteral("Memo")).isEmpty());
    };

    attempt();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(documents(window).isEmpty());
    EXPECT_EQ(GetMituCount(), 0);
    EXPECT_EQ(workingDatabases(), databases);
    // The direct call returns the reader's -5 and also leaves the working databases as they were.
    EXPECT_EQ(window->OpenMituFile(path), -5);
    EXPECT_EQ(workingDatabases(), databases);

    cancelTemplate = false;
    attempt();
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_EQ(documents(window).size(), 1);
    frmDoc *doc = documents(window).first();
    const int16_t slot = doc->slot();
    // The list's file name becomes the estimate's title and path, and enters the recent list.
    EXPECT_EQ(doc->windowTitle(), QStringLiteral("parts.csv"));
    EXPECT_EQ(MituSlots(slot).FilePath, path);
    EXPECT_EQ(RecentFiles(), QStringList{path});

    // A third attempt finds the list already open and refuses with the load error title.
    attempt();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, path + CR + QStringLiteral("このファイルはすでに編集中です。"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("読み込みエラー"));
    EXPECT_EQ(documents(window).size(), 1);
    EXPECT_EQ(GetMituCount(), 1);

    MituSlots(slot).SaveFlg = 0;
    boxes.clear();
    // Ctrl+S refuses to write the estimate over the CSV list, which keeps its bytes.
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("ＣＳＶ形式やＰＲＮ形式のファイルの保存はできません。") + CR);
    EXPECT_EQ(boxes[0].title, AppTitle);
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
    EXPECT_EQ(readFile(path), QByteArray("1,配管\r\n"));

    // The backup copy goes beside the list under the .@vk ending and is a readable estimate file:
    // atenaIn gives the empty addressee, not "<unreadable>".
    window->SaveAll(-1);
    EXPECT_EQ(atenaIn(MituPath + QStringLiteral("cad/parts.@vk")), QString());
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
}

} // namespace

// ---- A failure while an estimate opens ---------------------------------------------------------

namespace {

// An estimate of headings of the three levels, material rows, 小計, 消費税 and 合計 rows whose
// stored amounts and totals are all 0: the opening's recalculation changes them.
QByteArray uncomputedEstimate()
{
    // Sixty blocks: before every fifth a 大科目, then in each a 中科目, a 小科目, 14 material rows and a
    // 小計; after every fifth a 消費税 with Kazu 10 and a 合計, making 12 + 60 × 17 + 24 = 1056 rows.
    MituFileData file;
    file.head.FileMark = MituFileMark;
    file.head.SheetFlg = {-1, 0, 0, 0};
    int32_t position = 0;
    const auto add = [&](int16_t kubun, int16_t kind, const QString &name) {
        MituFileRow row;
        // position is raised before use, so rows are numbered 1, 2, 3… in the first count, and a
        // material's name carries its own row number.
        row.Cnt = {++position, 0, 0, 0};
        row.Kubun = kubun;
        row.KeisanKbn = kind;
        row.Name = name;
        file.rows.push_back(row);
        // The pointer is used at once; a later push_back may move the rows.
        return &file.rows.back();
    };
    for (int b = 0; b < 60; ++b) {
        if (b % 5 == 0)
            add(KubunCode::Dai, 0, QStringLiteral("大科目%1").arg(b));
        add(KubunCode::Tyuu, 0, QStringLiteral("中科目%1").arg(b));
        add(KubunCode::Syou, 0, QStringLiteral("小科目%1").arg(b));
        for (int i = 0; i < 14; ++i) {
            MituFileRow *row = add(KubunCode::Buzai, 0, QStringLiteral("硬質塩化ビニル管 %1").arg(position + 1));
            // Quantities cycle 1 to 4 and prices rise by 10: i = 5 gives Kazu 2 and Tanka 1050.
            row->Kazu = Currency(1 + i % 4);
            row->Genka = Currency(800);
            row->Tanka = Currency(1000 + 10 * i);
        }
        add(KubunCode::Syou, 1, QStringLiteral("小計"));
        if (b % 5 == 4) {
            add(KubunCode::Zentai, 3, QStringLiteral("消費税"))->Kazu = Currency(10);
            add(KubunCode::Zentai, 1, QStringLiteral("合計"));
        }
    }
    return MituFileBytes(file);
}

} // namespace

// The private folder has room for the rows of an estimate but not for its recalculation (writes
// past the size of the working database as read fail with 57): one box; room freed and 再試行
// gives the totals of a clean opening, 中止 or 無視 leave the estimate open as it was read, its
// stored totals on the status bar, the working database out of any transaction.
TEST_F(EstimateOpenSave, AFailedRecalculationWhileOpeningIsTriedAgainOrLeavesTheEstimateAsRead)
{
    const QString path = MituPath + QStringLiteral("uncomputed.qvk");
    writeFile(path, uncomputedEstimate());
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    chooseInDialog(QStringLiteral("uncomputed.qvk"));
    const auto openEstimate = [&] {
        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
        return window->activeDoc();
    };
    const auto totalsShown = [&] {
        return QStringList{window->panelText(QStringLiteral("Mitu")), window->panelText(QStringLiteral("Yosan"))};
    };
    // The size of the working database as the rows leave it, in whole pages.
    qint64 asRead = 0;
    {
        QString name = QStringLiteral("uncomputed.qvk");
        // The file is loaded into a slot of its own, outside the window, only to measure its
        // database; the slot is freed with its files.
        const int16_t slot = NewMituSlot(MituPath, name);
        ASSERT_EQ(LoadMituFile(path, slot), MituFileResult::Read);
        asRead = QFileInfo(MituSlots(slot).MituDbPath).size();
        FreeMituSlot(slot, true);
    }
    frmDoc *clean = openEstimate();
    ASSERT_NE(clean, nullptr);
    // A clean open, with no limit, gives the totals each case is compared with.
    const QStringList cleanTotals = totalsShown();
    const auto cleanSums = MituSlots(clean->slot()).SumGoukei;
    // Nonzero sums show the open recalculated what the file stored as 0.
    ASSERT_NE(cleanSums[0], Currency());
    closeDocument(clean);

    const struct {
        const char *what;
        int button;
        bool recalculated;
    } cases[] = {{"再試行", Vb::Retry, true}, {"中止", Vb::Abort, false}, {"無視", Vb::Ignore, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The file size limit is set to the database as read, so the rows fit and the
        // recalculation's writes fail.
        std::optional<FileSizeLimit> full(std::in_place, rlim_t(asRead));
        boxes.clear();
        // The box lifts the limit before answering, so 再試行 finds room; it is lifted again after
        // the open in any case.
        answer = [&](const MsgBoxCall &) {
            full.reset();
            return c.button;
        };
        frmDoc *doc = openEstimate();
        full.reset();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。　Code = 57")));
        ASSERT_NE(doc, nullptr);
        const MituSlot &m = MituSlots(doc->slot());
        // Whatever the answer, the working database is left outside any transaction.
        EXPECT_EQ(m.MituDb.transactionDepth(), 0);
        if (c.recalculated) {
            EXPECT_EQ(m.SumGoukei, cleanSums);
            EXPECT_EQ(totalsShown(), cleanTotals);
        } else {
            // Without the recalculation the stored zero totals stay, in the slot and on the status
            // bar.
            EXPECT_EQ(m.SumGoukei, (std::array<Currency, SheetCount>{}));
            EXPECT_EQ(totalsShown(), (QStringList{QStringLiteral("見 \\0"), QStringLiteral("実 \\0")}));
        }
        closeDocument(doc);
    }
}
