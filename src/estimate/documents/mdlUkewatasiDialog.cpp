/*
 * Sets up the common file dialog for saving and opening hand-over files, both starting in MituPath
 * with the hand-over filter and the .ukw extension. It also tells whether a slot is in a state
 * where it can offer the hand-over commands.
 */
#include "estimate/documents/mdlUkewatasiDialog.h"

#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituSave.h"
#include "platform/CommonDialog.h"

namespace {

constexpr int32_t SaveFlags = CdlFlags::HideReadOnly | CdlFlags::LongNames;
constexpr int32_t OpenFlags = SaveFlags | CdlFlags::FileMustExist;

void prepareUkewatasiDialog(CommonDialog &dialog)
{
    // With CancelError set, cancelling the dialog raises an error instead of returning quietly.
    dialog.CancelError = true;
    dialog.InitDir = MituPath;
    dialog.Filter = UkewatasiFilter;
    dialog.FilterIndex = 1;
    dialog.DefaultExt = QStringLiteral(".ukw");
}

} // namespace

QString UkewatasiFileName(const QString &caption)
{
    // The suggested save name: the caption passed through CutExtName, with ".ukw" appended.
    return CutExtName(caption) + QStringLiteral(".ukw");
}

void PrepareUkewatasiSaveDialog(CommonDialog &dialog, const QString &caption)
{
    prepareUkewatasiDialog(dialog);
    dialog.DialogTitle = SaveAsDialogTitle;
    dialog.Flags = SaveFlags;
    dialog.FileName = UkewatasiFileName(caption);
}

void PrepareUkewatasiOpenDialog(CommonDialog &dialog)
{
    prepareUkewatasiDialog(dialog);
    dialog.DialogTitle = UkewatasiOpenTitle;
    dialog.Flags = OpenFlags;
    // The open dialog starts with no file name, so a name suggested by an earlier save is not
    // carried over.
    dialog.FileName.clear();
}

bool UkewatasiSheetShown(int16_t slot)
{
    // Slots count from 1. A slot out of range, or one whose FreeFlg is nonzero, has no sheet to
    // offer.
    if (slot < 1 || slot > MituSlots.count() || MituSlots(slot).FreeFlg != 0)
        return false;
    const int16_t sheet = MituSlots(slot).SheetNo;
    return sheet >= 0 && sheet < SheetCount;
}
