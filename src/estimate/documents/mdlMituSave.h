#pragma once
// The rules of saving the documents of the estimate window, apart from the window: which writer
// a name gets, the backup copies and their names, the name Save As proposes, how the save
// dialog is set up and the texts of the questions and refusals. The window's Save, Save As and
// Save All keep the status panel, the pointer and the boxes; they ask these functions what to do.
#include "platform/MsgBox.h"

#include <QString>
#include <cstdint>

class CommonDialog;
struct EraTable;

// The document kind of the save operations.
namespace DocKind {
inline constexpr int16_t Mitu = -1;      // an estimate: MituSlots, frmDocs
inline constexpr int16_t PrnForm = 0;    // a print form: PrnFormSlots, the designer windows
}

// Title of the boxes of Save As (the overwrite question and its refusals).
inline const QString SaveAsBoxTitle = QStringLiteral("名前を付けて見積ファイルの保存");
inline const QString SaveAsDialogTitle = QStringLiteral("ﾌｧｲﾙ名を付けて保存");
inline const QString SaveAsFilter =
    QStringLiteral("見積データ (*.qvk)|*.qvk|印刷形式データ (*.qvp)|*.qvp|テキスト形式 (*.txt)|*.txt|全てのデータ (*.*)|*.*");

// A backup copy's name: the third character from the end is "@" (".@vk", ".@vp"). Such a
// document is never saved under that name, and gets no backup copy of its own.
bool IsBackupPath(const QString &path);

// Where the backup copy of a document goes: its path less the file name's extension, plus
// ".@vk" (estimate) or ".@vp" (print form). An untitled document (path empty or blanks) goes
// to MituPath under the stem of its caption, print forms too. Empty for a document opened from
// a backup copy: it gets none.
QString BackupPath(const QString &filePath, const QString &caption, int16_t kind);

// Writes the backup copy of the slot's document (estimates always as an estimate file, also
// when opened from a text file or a CAD parts list). The slot's saved state, path and caption
// and the recent list stay as they are; an older copy is replaced without a question. True when
// written or when the document gets no copy; false when the writer failed (it has reported).
bool WriteBackupCopy(int16_t slot, int16_t kind, const QString &caption);

// What a document saved under a name is written with.
enum class MituWriter {
    MituFile,        // estimate file (qvk)
    MituText,        // text form (txt)
    PrnForm,         // print-form file, whatever the extension
    RefusedBackup,   // a backup copy's name
    RefusedCsv,      // a CAD parts list (csv, prn): never written
    RefusedEnding,   // an estimate under any other ending (qvp, doc, no extension)
};
// The writer by the last three characters of the path in lower case, for the document kind.
MituWriter MituWriterFor(const QString &path, int16_t kind);
bool IsRefusedWriter(MituWriter writer);
// The box that tells a refused writer (exclamation, OK). Save titles it with the application
// title, Save As with SaveAsBoxTitle.
MsgBoxCall WriterRefusalBox(MituWriter writer, const QString &title = AppTitle);
// Runs the writer for the slot; false when it is a refused one or the writer failed (the writer
// has reported the failure itself). Saved state, name and recent list are the caller's.
bool WriteMituDocument(MituWriter writer, const QString &path, int16_t slot);

// The name Save As proposes for a never-saved estimate: the addressee trimmed, or when that is
// blank the stem of the trimmed caption; a blank; the year ("00": the Western year with
// Western display, else the era year of the era table), "-", month, "-", day (each "00");
// ".qvk". Path separators and control characters of the name become blanks.
QString ProposedMituName(const QString &atena, const QString &caption, int16_t nen, int16_t tuki, int16_t hi,
                         const EraTable &eras);
// The same for an estimate slot, with the era table of the settings (Jisya).
QString ProposedMituName(int16_t slot, const QString &caption);
// True when the slot's addressee is blank: Save As then first asks AtenaQuestionBox.
bool AtenaIsBlank(int16_t slot);

// Sets up the save dialog for Save As of a document: title, cancel error, flags, filter,
// proposed name, default extension, filter entry and initial folder by the kind, whether it has
// a path and the ending of its caption. The filter entry of a never-saved estimate stays as the
// dialog had it. proposedName is used only for a never-saved estimate.
void PrepareSaveAsDialog(CommonDialog &dialog, int16_t kind, const QString &filePath, const QString &caption,
                         const QString &proposedName);

// "Fill in the addressee first?" (question, Yes and No): Yes leaves Save As with -2.
MsgBoxCall AtenaQuestionBox();
// "The file exists: overwrite?" for the chosen path (question, Yes and No, SaveAsBoxTitle).
MsgBoxCall OverwriteQuestionBox(const QString &path);
// Panel 1 during a save: the name followed by " 保存中".
QString SavingPanelText(const QString &name);
