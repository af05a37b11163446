/*
 * Tests the rules for saving documents. ProposedMituName builds a file name from the addressee, or
 * else the caption, plus the date. MituWriterFor picks a writer, or a refusal, from the ending,
 * and WriterRefusalBox words each refusal. BackupPath and PrepareSaveAsDialog derive the backup
 * name and the Save As setup. The MituSaveRules fixture writes real files into a fresh MituPath
 * with an empty recent-files list, so it can check copies, writer results and side effects on the
 * slot.
 */
#include "DocumentsTesting.h"

#include "estimate/documents/mdlMituFile.h"
#include "estimate/documents/mdlMituSave.h"
#include "estimate/documents/mdlRecentFile.h"

#include "core/shared/MdlGenral.h"
#include "platform/CommonDialog.h"
#include "platform/SettingsStore.h"
#include "printform/mdlPrnForm.h"

#include <QDir>

namespace {

// When the addressee is blank, the caption stem without ".qvk" becomes the name's first part.
const QString Untitled = QStringLiteral("見積1.qvk");

// The name is stem, a space, the date, then ".qvk". The stem is trimmed, and each '/', '\\', tab,
// newline or DEL becomes a space before trimming, so "/\n" falls back to the caption. Without the
// full-year flag, the year counts within the era: 1999 under an era starting in 1989 gives
// 1999-1989+1 = 11, and 2023 under one starting in 2019 gives 05.
TEST(ProposedMituName, AddresseeOrCaptionStemWithTheDate)
{
    // With the first field true the year is written in full. The other two fields pair era names
    // with their starting years.
    const EraTable western{true, {QStringLiteral("平成"), QString()}, {1989, 0}};
    const EraTable heisei{false, {QStringLiteral("平成"), QString()}, {1989, 0}};
    const EraTable reiwa{false, {QStringLiteral("平成"), QStringLiteral("令和")}, {1989, 2019}};
    struct Case {
        QString atena;
        int16_t year;
        EraTable eras;
        QString expected;
    } const cases[] = {
        {QStringLiteral("A"), 1999, western, QStringLiteral("A 1999-04-08.qvk")},
        {QStringLiteral("A"), 1999, heisei, QStringLiteral("A 11-04-08.qvk")},
        {QStringLiteral("A"), 2023, reiwa, QStringLiteral("A 05-04-08.qvk")},
        // The slot keeps the addressee blank-padded to its width.
        {FixedText(u"  株式会社A", MituWidth::Atena), 1999, western, QStringLiteral("株式会社A 1999-04-08.qvk")},
        {QString(), 1999, western, QStringLiteral("見積1 1999-04-08.qvk")},
        {QStringLiteral("   "), 1999, western, QStringLiteral("見積1 1999-04-08.qvk")},
        // Never a path or an unprintable name.
        {QStringLiteral("A/B"), 1999, western, QStringLiteral("A B 1999-04-08.qvk")},
        {QStringLiteral("A\\B\tC\x7f"), 1999, western, QStringLiteral("A B C 1999-04-08.qvk")},
        {QStringLiteral("/\n"), 1999, western, QStringLiteral("見積1 1999-04-08.qvk")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProposedMituName(c.atena, Untitled, c.year, 4, 8, c.eras), c.expected) << c.atena.toStdString();
}

// For estimates: qvk writes an estimate file, txt writes text, csv and prn are refused as CSV, and
// "@vk" is refused as a backup. Every other ending is refused. For a print form, every ending but
// a backup one writes the form. IsBackupPath must agree exactly with the backup refusal.
TEST(MituWriterFor, LastThreeCharactersInLowerCaseChooseTheWriter)
{
    struct Case {
        const char *path;
        int16_t kind;
        MituWriter writer;
    } const cases[] = {
        {"/d/x.qvk", DocKind::Mitu, MituWriter::MituFile},
        {"/d/X.QVK", DocKind::Mitu, MituWriter::MituFile},
        {"/d/x.Txt", DocKind::Mitu, MituWriter::MituText},
        {"/d/x.CSV", DocKind::Mitu, MituWriter::RefusedCsv},
        {"/d/x.prn", DocKind::Mitu, MituWriter::RefusedCsv},
        {"/d/x.@vk", DocKind::Mitu, MituWriter::RefusedBackup},
        {"/d/x.qvp", DocKind::Mitu, MituWriter::RefusedEnding},
        {"/d/x.doc", DocKind::Mitu, MituWriter::RefusedEnding},
        {"/d/x", DocKind::Mitu, MituWriter::RefusedEnding},
        {"/d/f.qvp", DocKind::PrnForm, MituWriter::PrnForm},
        {"/d/f.txt", DocKind::PrnForm, MituWriter::PrnForm},
        {"/d/f.@vp", DocKind::PrnForm, MituWriter::RefusedBackup},
    };
    for (const Case &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(MituWriterFor(path, c.kind), c.writer) << c.path;
        EXPECT_EQ(IsBackupPath(path), c.writer == MituWriter::RefusedBackup) << c.path;
    }
}

// The title defaults to AppTitle unless the caller passes one, as Save As does.
TEST(MituWriterFor, RefusalsTellWhy)
{
    const MsgBoxCall backup = WriterRefusalBox(MituWriter::RefusedBackup);
    EXPECT_EQ(backup.prompt, QStringLiteral("バックアップファイルは保存できません。\r\r名前を変更して保存してください。\r"));
    EXPECT_EQ(backup.buttons, Vb::Exclamation);
    EXPECT_EQ(backup.title, AppTitle);
    const MsgBoxCall csv = WriterRefusalBox(MituWriter::RefusedCsv, SaveAsBoxTitle);
    EXPECT_EQ(csv.prompt, QStringLiteral("ＣＳＶ形式やＰＲＮ形式のファイルの保存はできません。\r"));
    EXPECT_EQ(csv.title, QStringLiteral("名前を付けて見積ファイルの保存"));
    const MsgBoxCall other = WriterRefusalBox(MituWriter::RefusedEnding, SaveAsBoxTitle);
    EXPECT_TRUE(other.prompt.startsWith(QStringLiteral("この形式のファイルの保存はできません。")));
    EXPECT_EQ(other.buttons, Vb::Exclamation);
}

// Estimates always get ".@vk" and print forms ".@vp". Only the ending after the last dot changes,
// so "/my.folder" stays intact. An empty or blank path puts the caption stem under MituPath for
// both kinds. A file that is already a backup gets an empty path.
TEST(BackupPath, BesideTheFileOrInTheEstimateFolder)
{
    MituPath = QStringLiteral("/home/u/Data/");
    struct Case {
        const char *filePath;
        const char *caption;
        int16_t kind;
        const char *expected;
    } const cases[] = {
        {"/data/A.qvk", "A.qvk", DocKind::Mitu, "/data/A.@vk"},
        {"/data/A.txt", "A.txt", DocKind::Mitu, "/data/A.@vk"},
        {"/data/parts.CSV", "parts.CSV", DocKind::Mitu, "/data/parts.@vk"},
        {"/my.folder/A.qvk", "A.qvk", DocKind::Mitu, "/my.folder/A.@vk"},
        {"", "見積2.qvk", DocKind::Mitu, "/home/u/Data/見積2.@vk"},
        {"/data/A.@vk", "A.@vk", DocKind::Mitu, ""},
        {"/forms/F.qvp", "F.qvp", DocKind::PrnForm, "/forms/F.@vp"},
        {"     ", "印刷書式1.qvp", DocKind::PrnForm, "/home/u/Data/印刷書式1.@vp"},
        {"/forms/F.@vp", "F.@vp", DocKind::PrnForm, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BackupPath(QString::fromUtf8(c.filePath), QString::fromUtf8(c.caption), c.kind),
                  QString::fromUtf8(c.expected))
            << c.filePath;
}

// An estimate never saved takes the proposal and MituPath. A blank print form keeps its caption
// and starts in PrnPath. A saved file keeps its caption and its own folder. A .TXT selects entry 3
// with ".txt", a .csv falls back to ".qvk" and entry 1, and print forms always select entry 2.
TEST(PrepareSaveAsDialog, ProposalFolderAndFilterEntryByKindAndCaption)
{
    MituPath = QStringLiteral("/home/u/Data/");
    PrnPath = QStringLiteral("/home/u/PrnForm/");
    const QString proposal = QStringLiteral("A 1999-04-08.qvk");
    struct Case {
        int16_t kind;
        const char *filePath;
        const char *caption;
        const char *fileName;
        const char *defaultExt;
        int filterIndex;
        const char *initDir;
    } const cases[] = {
        // A never-saved estimate keeps the filter entry the dialog had (3 before).
        {DocKind::Mitu, "", "見積1.qvk", "A 1999-04-08.qvk", ".qvk", 3, "/home/u/Data/"},
        {DocKind::Mitu, "/d/A.qvk", "A.qvk", "A.qvk", ".qvk", 1, "/d/"},
        {DocKind::Mitu, "/d/T.TXT", "T.TXT", "T.TXT", ".txt", 3, "/d/"},
        {DocKind::Mitu, "/d/C.csv", "C.csv", "C.csv", ".qvk", 1, "/d/"},
        {DocKind::PrnForm, "   ", "印刷書式1.qvp", "印刷書式1.qvp", ".qvp", 2, "/home/u/PrnForm/"},
        {DocKind::PrnForm, "/p/F.qvp", "F.qvp", "F.qvp", ".qvp", 2, "/p/"},
    };
    for (const Case &c : cases) {
        CommonDialog dialog;
        // The preset index 3 shows which cases leave the filter entry unchanged.
        dialog.FilterIndex = 3;
        dialog.FileName = QStringLiteral("left over");
        PrepareSaveAsDialog(dialog, c.kind, QString::fromUtf8(c.filePath), QString::fromUtf8(c.caption), proposal);
        EXPECT_EQ(dialog.FileName, QString::fromUtf8(c.fileName)) << c.caption;
        EXPECT_EQ(dialog.DefaultExt, QString::fromUtf8(c.defaultExt)) << c.caption;
        EXPECT_EQ(dialog.FilterIndex, c.filterIndex) << c.caption;
        EXPECT_EQ(dialog.InitDir, QString::fromUtf8(c.initDir)) << c.caption;
        EXPECT_EQ(dialog.DialogTitle, QStringLiteral("ﾌｧｲﾙ名を付けて保存"));
        EXPECT_EQ(dialog.Filter, QStringLiteral("見積データ (*.qvk)|*.qvk|印刷形式データ (*.qvp)|*.qvp|"
                                                "テキスト形式 (*.txt)|*.txt|全てのデータ (*.*)|*.*"));
        EXPECT_TRUE(dialog.CancelError);
        // Save As asks its own overwrite question.
        EXPECT_FALSE(dialog.Flags & CdlFlags::OverwritePrompt);
    }
}

class MituSaveRules : public DocumentsTest {
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        MituPath = testTempDir(QStringLiteral("save-rules-data"));
        SettingsStore::DeleteSetting(AppTitle, RecentFileSection);
    }

    // A new estimate with one named row and the addressee, marked unsaved.
    int16_t changedEstimate(const QString &filePath)
    {
        const int16_t slot = NewMitu();
        MituSlot &m = MituSlots(slot);
        // FixedText pads to the slot width, so read-back values are compared trimmed.
        m.Atena = FixedText(u"宛先", MituWidth::Atena);
        m.FilePath = filePath;
        m.SaveFlg = 0;
        return slot;
    }
    // EXPECT is used instead of ASSERT because gtest's ASSERT macros can only appear in functions
    // that return void.
    static MituFileData readBack(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        MituFileData data;
        EXPECT_EQ(ParseMituFile(f.readAll(), data), MituFileResult::Read);
        return data;
    }
};

// The copy goes to "A.@vk" in estimate-file form. A.txt is not created, and the slot's SaveFlg,
// FilePath and the recent list stay unchanged.
TEST_F(MituSaveRules, BackupCopyLeavesTheDocumentAsItWas)
{
    const QString path = MituPath + QStringLiteral("A.txt");
    const int16_t slot = changedEstimate(path);
    ASSERT_TRUE(WriteBackupCopy(slot, DocKind::Mitu, QStringLiteral("A.txt")));
    // A text-form document is copied as an estimate file.
    EXPECT_EQ(readBack(MituPath + QStringLiteral("A.@vk")).head.Atena.trimmed(), QStringLiteral("宛先"));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
    EXPECT_EQ(MituSlots(slot).FilePath, path);
    EXPECT_TRUE(RecentFiles().isEmpty());
}

TEST_F(MituSaveRules, UntitledEstimateIsCopiedIntoTheEstimateFolder)
{
    const int16_t slot = changedEstimate(QString());
    // With no file path, the caption "見積1.qvk" names the copy, which goes to MituPath.
    ASSERT_TRUE(WriteBackupCopy(slot, DocKind::Mitu, frmDocs(slot).Caption));
    EXPECT_TRUE(QFileInfo::exists(MituPath + QStringLiteral("見積1.@vk")));
    EXPECT_TRUE(MituSlots(slot).FilePath.isEmpty());
}

// The copy reports success yet writes nothing into the folder.
TEST_F(MituSaveRules, DocumentOpenedFromABackupGetsNoCopy)
{
    const int16_t slot = changedEstimate(MituPath + QStringLiteral("A.@vk"));
    EXPECT_TRUE(WriteBackupCopy(slot, DocKind::Mitu, QStringLiteral("A.@vk")));
    EXPECT_TRUE(QDir(MituPath).entryList(QDir::Files).isEmpty());
}

TEST_F(MituSaveRules, WritersReportWhetherTheFileWasWritten)
{
    const int16_t slot = changedEstimate(QString());
    const QString good = MituPath + QStringLiteral("B.qvk");
    EXPECT_TRUE(WriteMituDocument(MituWriterFor(good, DocKind::Mitu), good, slot));
    EXPECT_EQ(readBack(good).head.Atena.trimmed(), QStringLiteral("宛先"));
    EXPECT_TRUE(boxes.isEmpty());

    // A refused name writes nothing and says nothing here: the caller shows the refusal.
    const QString csv = MituPath + QStringLiteral("B.csv");
    EXPECT_FALSE(WriteMituDocument(MituWriterFor(csv, DocKind::Mitu), csv, slot));
    EXPECT_FALSE(QFileInfo::exists(csv));
    EXPECT_TRUE(boxes.isEmpty());

    // A failed write has been reported by the writer and is no success.
    const QString missingFolder = MituPath + QStringLiteral("gone/B.txt");
    EXPECT_FALSE(WriteMituDocument(MituWriterFor(missingFolder, DocKind::Mitu), missingFolder, slot));
    EXPECT_EQ(boxes.size(), 1);
}

// The slot overload takes the date from the slot's Nen, Tuki and Hi, and full years from
// Jisya.Seireki. A padded all-blank addressee counts as blank and falls back to the caption.
TEST_F(MituSaveRules, ProposalOfASlotUsesItsCoverAndTheSettingsEras)
{
    const int16_t slot = changedEstimate(QString());
    MituSlot &m = MituSlots(slot);
    m.Nen = 1999;
    m.Tuki = 4;
    m.Hi = 8;
    Jisya.Seireki = true;
    EXPECT_EQ(ProposedMituName(slot, frmDocs(slot).Caption), QStringLiteral("宛先 1999-04-08.qvk"));
    EXPECT_FALSE(AtenaIsBlank(slot));
    m.Atena = FixedText(u"", MituWidth::Atena);
    EXPECT_TRUE(AtenaIsBlank(slot));
    EXPECT_EQ(ProposedMituName(slot, frmDocs(slot).Caption), QStringLiteral("見積1 1999-04-08.qvk"));
}

} // namespace
