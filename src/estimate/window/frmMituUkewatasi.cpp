// The hand-over commands: 受渡しﾃﾞｰﾀ保存 writes the shown sheet's rows for another estimate,
// 受渡しﾃﾞｰﾀ読込み inserts such a file at the current row.
#include "estimate/window/frmMitu.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/calc/MituRowOps.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituSave.h"
#include "estimate/documents/mdlUkewatasi.h"
#include "estimate/documents/mdlUkewatasiDialog.h"
#include "estimate/window/frmDoc.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"
#include "platform/VbError.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The estimate the hand-over commands work on: the active one, showing one of its sheets. With
// a print form active or the cover page shown there is no sheet, and the commands do nothing.
frmDoc *docShowingSheet(const frmMitu &window)
{
    frmDoc *doc = window.activeDoc();
    return doc && UkewatasiSheetShown(doc->slot()) ? doc : nullptr;
}

// Shows the dialog (its cancel raised as an error); false when the user cancelled it.
bool chooseFile(CommonDialog &dialog, CommonDialogRequest::Mode mode, QString &path)
{
    try {
        path = mode == CommonDialogRequest::Mode::Save ? dialog.ShowSave() : dialog.ShowOpen();
        return true;
    } catch (const VbError &error) {
        if (error.number() != VbErr::CdlCancel)
            throw;
        dialog.FileName.clear();
        return false;
    }
}

// The position on the sheet of the grid's current row; the first line when there is none.
int32_t currentPosition(const frmDoc &doc, int16_t sheet)
{
    const FieldValue position = doc.tdbgrdMitu->columnValue(QStringLiteral("Cnt%1").arg(sheet));
    return position.isNull() ? 1 : std::max(1, position.toInt());
}

} // namespace

void frmMitu::mnuEditOut_Click()
{
    frmDoc *doc = docShowingSheet(*this);
    if (!doc)
        return;
    endCellEdit(doc);
    DoEvents();
    SaveUkewatasi();
    SetFocusMitu();
}

void frmMitu::mnuEditIn_Click()
{
    if (!docShowingSheet(*this))
        return;
    LoadUkewatasi();
    SetFocusMitu();
}

int16_t frmMitu::SaveUkewatasi()
{
    frmDoc *doc = docShowingSheet(*this);
    if (!doc)
        return -1;
    int16_t result = -1;
    ErrorFlow flow;
    flow.step([&] {
        PrepareUkewatasiSaveDialog(dlgMitu, doc->windowTitle());
        QString path;
        if (!chooseFile(dlgMitu, CommonDialogRequest::Mode::Save, path) || GetFileName(path).isEmpty())
            return;
        result = 0;
        if (QFileInfo::exists(path) && MsgBox(OverwriteQuestionBox(path)) != Vb::Yes)
            return;
        SetBusyPointer(true);
        // The writer has reported a file it could not write.
        if (!PutUkewatasi(path, doc->slot()))
            result = -1;
        SetBusyPointer(false);
    });
    SetBusyPointer(false);
    return result;
}

int16_t frmMitu::OpenUkewatasiDialog(QString &path)
{
    int16_t result = -1;
    ErrorFlow flow;
    flow.step([&] {
        PrepareUkewatasiOpenDialog(dlgMitu);
        QString chosen;
        if (!chooseFile(dlgMitu, CommonDialogRequest::Mode::Open, chosen) || chosen.isEmpty())
            return;
        path = chosen;
        result = 0;
    });
    return result;
}

void frmMitu::LoadUkewatasi()
{
    frmDoc *doc = docShowingSheet(*this);
    if (!doc)
        return;
    QString path;
    if (OpenUkewatasiDialog(path) == 0)
        insertUkewatasi(doc, path);
}

void frmMitu::insertUkewatasi(frmDoc *doc, const QString &path)
{
    const int16_t slot = doc->slot();
    const int16_t sheet = MituSlots(slot).SheetNo;
    doc->SaveGridPos();
    MituRowOpResult result;
    ErrorFlow flow;
    flow.step([&] {
        result = EditInsertMitu(slot, MituInsertMode::Ukewatasi, {}, currentPosition(*doc, sheet), path);
    });
    finishRowOperation(doc, result);
}
