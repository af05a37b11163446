/*
 * Turns a document's path, kind and caption into the save decisions of the estimate window: which
 * writer a name gets, where a backup copy goes, the name and dialog setup Save As proposes, and
 * the boxes it shows. Names are judged by their last three characters in lower case, so a backup's
 * "@" and the endings "qvk", "txt", "csv" and "prn" decide the writer. MituWriterFor,
 * IsRefusedWriter, WriterRefusalBox and WriteMituDocument work as a set: a refused writer becomes
 * a box, any other is run. Slot data is only read here, from MituSlots and PrnFormSlots.
 */
#include "estimate/documents/mdlMituSave.h"

#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMituFile.h"
#include "estimate/documents/mdlMituText.h"

#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "platform/CommonDialog.h"
#include "platform/VbRuntime.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"

namespace {

const QString CR = QStringLiteral("\r");

// The dialog never asks about overwriting: Save As asks its own question.
constexpr int32_t SaveAsFlags = CdlFlags::HideReadOnly | CdlFlags::LongNames;

// Only the last three characters count, so "Est.QVK" gives "qvk".
QString endingOf(const QString &path)
{
    return LCase(Right(path, 3));
}

bool isUntitled(const QString &filePath)
{
    // A path of blanks only counts as untitled, the same as an empty one.
    return Trim(filePath).isEmpty();
}

// A date part as "00" writes it: at least two digits.
QString twoDigits(int value)
{
    return Format(double(value), u"00");
}

// Blanks for what would make the proposal a path or an unprintable name.
QString withoutPathCharacters(QString name)
{
    // Each slash, backslash or control character is replaced, not removed, so "A/B" becomes "A B".
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u' ';
    return name;
}

QString backupExtension(int16_t kind)
{
    // Every kind other than PrnForm, Mitu (-1) included, gets the estimate backup extension.
    return kind == DocKind::PrnForm ? QStringLiteral(".@vp") : QStringLiteral(".@vk");
}

const QString &documentPath(int16_t slot, int16_t kind)
{
    return kind == DocKind::PrnForm ? PrnFormSlots(slot).FilePath : MituSlots(slot).FilePath;
}

} // namespace

bool IsBackupPath(const QString &path)
{
    // Example: "plan.@vk" has "@" third from the end and counts as a backup; "a.qvk" has "q" there
    // and does not. Names under three characters never count.
    return path.size() >= 3 && path[path.size() - 3] == u'@';
}

QString BackupPath(const QString &filePath, const QString &caption, int16_t kind)
{
    // An untitled document takes its caption's stem in MituPath: caption "Est.qvk" gives MituPath
    // + "Est.@vk", and a print form goes to MituPath too, with ".@vp".
    if (isUntitled(filePath))
        return MituPath + CutExtName(caption) + backupExtension(kind);
    // The empty result is what WriteBackupCopy tests to write no copy.
    if (IsBackupPath(filePath))
        return {};
    // "C:\est\a.qvk" gives "C:\est\a.@vk": only the extension changes, so the copy sits beside the
    // document.
    return CutExtName(filePath) + backupExtension(kind);
}

bool WriteBackupCopy(int16_t slot, int16_t kind, const QString &caption)
{
    const QString path = BackupPath(documentPath(slot, kind), caption, kind);
    // Having no backup path counts as success, so the save goes on.
    if (path.isEmpty())
        return true;
    return kind == DocKind::PrnForm ? SavePrnForm(path, slot) : SaveMituFile(path, slot);
}

MituWriter MituWriterFor(const QString &path, int16_t kind)
{
    // The backup test comes first, so a print form under an "@" name is refused too.
    if (IsBackupPath(path))
        return MituWriter::RefusedBackup;
    // A print form goes to its own writer whatever the ending: "form.txt" is still written as a
    // print form.
    if (kind == DocKind::PrnForm)
        return MituWriter::PrnForm;
    const QString ending = endingOf(path);
    if (ending == u"qvk")
        return MituWriter::MituFile;
    if (ending == u"txt")
        return MituWriter::MituText;
    if (ending == u"csv" || ending == u"prn")
        return MituWriter::RefusedCsv;
    // Any other ending of an estimate, such as "qvp" or a name without an extension, ends here.
    return MituWriter::RefusedEnding;
}

bool IsRefusedWriter(MituWriter writer)
{
    return writer == MituWriter::RefusedBackup || writer == MituWriter::RefusedCsv
        || writer == MituWriter::RefusedEnding;
}

MsgBoxCall WriterRefusalBox(MituWriter writer, const QString &title)
{
    QString prompt;
    // Only the three refused writers have a prompt; any other writer gives a box with an empty
    // prompt.
    switch (writer) {
    case MituWriter::RefusedBackup:
        prompt = QStringLiteral("バックアップファイルは保存できません。") + CR + CR
            + QStringLiteral("名前を変更して保存してください。") + CR;
        break;
    case MituWriter::RefusedCsv:
        prompt = QStringLiteral("ＣＳＶ形式やＰＲＮ形式のファイルの保存はできません。") + CR;
        break;
    case MituWriter::RefusedEnding:
        prompt = QStringLiteral("この形式のファイルの保存はできません。") + CR + CR
            + QStringLiteral("見積書は、拡張子をqvk（見積データ）かtxt（テキスト形式）にして保存してください。") + CR;
        break;
    default:
        break;
    }
    return {prompt, Vb::Exclamation, title};
}

bool WriteMituDocument(MituWriter writer, const QString &path, int16_t slot)
{
    switch (writer) {
    case MituWriter::MituFile:
        return SaveMituFile(path, slot);
    case MituWriter::MituText:
        return SaveMituText(path, slot);
    case MituWriter::PrnForm:
        return SavePrnForm(path, slot);
    default:
        // A refused writer returns false here with no box; the box comes from WriterRefusalBox.
        return false;
    }
}

QString ProposedMituName(const QString &atena, const QString &caption, int16_t nen, int16_t tuki, int16_t hi,
                         const EraTable &eras)
{
    // Separators and control characters become blanks before trimming, so an addressee made only
    // of them counts as blank and the caption is used.
    QString stem = Trim(withoutPathCharacters(atena));
    if (stem.isEmpty())
        stem = CutExtName(Trim(withoutPathCharacters(caption)));
    QString eraName;
    const int16_t year = SeirekiToWareki(nen, eraName, eras);
    // Example: addressee "Sato", year 6, month 3, day 9 give "Sato 06-03-09.qvk".
    return stem + u' ' + twoDigits(year) + u'-' + twoDigits(tuki) + u'-' + twoDigits(hi) + QStringLiteral(".qvk");
}

QString ProposedMituName(int16_t slot, const QString &caption)
{
    const MituSlot &m = MituSlots(slot);
    return ProposedMituName(m.Atena, caption, m.Nen, m.Tuki, m.Hi, JisyaEras());
}

bool AtenaIsBlank(int16_t slot)
{
    return Trim(MituSlots(slot).Atena).isEmpty();
}

void PrepareSaveAsDialog(CommonDialog &dialog, int16_t kind, const QString &filePath, const QString &caption,
                         const QString &proposedName)
{
    dialog.DialogTitle = SaveAsDialogTitle;
    dialog.CancelError = true;
    dialog.Flags = SaveAsFlags;
    dialog.Filter = SaveAsFilter;
    const bool untitled = isUntitled(filePath);
    if (kind == DocKind::PrnForm) {
        dialog.FileName = caption;
        dialog.DefaultExt = QStringLiteral(".qvp");
        // Filter entries count from 1 in the order of SaveAsFilter: 1 qvk, 2 qvp, 3 txt, 4 all
        // files.
        dialog.FilterIndex = 2;
        dialog.InitDir = PrnPath;
    } else if (untitled) {
        dialog.FileName = proposedName;
        dialog.DefaultExt = QStringLiteral(".qvk");
        dialog.InitDir = MituPath;
    } else {
        // A titled estimate keeps its form: a caption ending "txt" gets filter 3 and ".txt", any
        // other caption gets filter 1 and ".qvk".
        const bool text = endingOf(caption) == u"txt";
        dialog.FileName = caption;
        dialog.DefaultExt = text ? QStringLiteral(".txt") : QStringLiteral(".qvk");
        dialog.FilterIndex = text ? 3 : 1;
        dialog.InitDir = MituPath;
    }
    // A titled document starts in its own folder, replacing the PrnPath or MituPath set above.
    if (!untitled)
        dialog.InitDir = GetPathName(filePath);
}

MsgBoxCall AtenaQuestionBox()
{
    return {QStringLiteral("宛名など、表紙が入力されていません｡ ") + CR + CR
                + QStringLiteral("宛名を入力すると、適切なファイル名が自動作成されます。") + CR
                + QStringLiteral("保存を中止して宛名を入力しますか。") + CR,
            Vb::Question + Vb::YesNo, AppTitle};
}

MsgBoxCall OverwriteQuestionBox(const QString &path)
{
    return {path + CR + QStringLiteral("このファイルはすでに存在します。") + CR + CR + QStringLiteral("上書きしますか ？") + CR,
            Vb::Question + Vb::YesNo, SaveAsBoxTitle};
}

QString SavingPanelText(const QString &name)
{
    return name + QStringLiteral(" 保存中");
}
