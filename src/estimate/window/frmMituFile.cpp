// The estimate window's file commands: new print form, open, save, save as, save all, the
// recent files and the hand-over files.
#include "estimate/window/frmMitu.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituFile.h"
#include "estimate/documents/mdlMituOpen.h"
#include "estimate/documents/mdlMituSave.h"
#include "estimate/documents/mdlMituText.h"
#include "estimate/documents/mdlRecentFile.h"
#include "printform/window/frmPrnForm.h"
#include "estimate/window/frmDoc.h"
#include "masters/window/clsBuzai.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"
#include "printform/mdlPrnForm.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTabBar>

namespace {

// The status panel that shows the saving and reading messages; the save methods restore its
// earlier text afterwards.
const QString PanelOne = QStringLiteral("Memo");

frmDoc *docWindow(int16_t slot)
{
    // Slots are numbered from 1; an out-of-range slot gives no window.
    if (slot < 1 || slot > frmDocs.count())
        return nullptr;
    return static_cast<frmDoc *>(frmDocs(slot).window);
}

QString captionOf(int16_t slot)
{
    frmDoc *doc = docWindow(slot);
    // Without a window, the caption stored with the slot stands in.
    return doc ? doc->windowTitle() : frmDocs(slot).Caption;
}

bool slotTaken(int16_t slot)
{
    // A slot is in use when it is in range and its FreeFlg is zero.
    return slot >= 1 && slot <= MituSlots.count() && MituSlots(slot).FreeFlg == 0;
}

bool documentTaken(int16_t slot, int16_t kind)
{
    if (kind == DocKind::PrnForm)
        return slot >= 1 && slot <= PrnFormSlots.count() && PrnFormSlots(slot).FreeFlg == 0;
    // Any kind other than a print form or an estimate is never taken, so the save methods return
    // -1 for it.
    return kind == DocKind::Mitu && slotTaken(slot);
}

// The name and saved state of a document of either kind.
struct DocumentState {
    // References into the slot record: writing through them changes the document itself, so a
    // DocumentState must not outlive its slot.
    QString &FilePath;
    int16_t &SaveFlg;
};
DocumentState documentState(int16_t slot, int16_t kind)
{
    if (kind == DocKind::PrnForm) {
        PrnFormData &form = PrnFormSlots(slot);
        return {form.FilePath, form.SaveFlg};
    }
    MituSlot &m = MituSlots(slot);
    return {m.FilePath, m.SaveFlg};
}

QString documentCaption(int16_t slot, int16_t kind)
{
    if (kind != DocKind::PrnForm)
        return captionOf(slot);
    const frmPrnForm *form = PrnFormWindow(slot);
    // A print form without a window shows the file name part of its stored path.
    return form ? form->windowTitle() : GetFileName(PrnFormSlots(slot).FilePath);
}

void renameDocument(int16_t slot, int16_t kind, const QString &fileName)
{
    if (kind == DocKind::PrnForm) {
        if (frmPrnForm *form = PrnFormWindow(slot))
            form->setWindowTitle(fileName);
        return;
    }
    // An estimate also keeps the name in its frmDocs record, so captionOf finds it without a
    // window.
    frmDocs(slot).Caption = fileName;
    if (frmDoc *doc = docWindow(slot))
        doc->setWindowTitle(fileName);
}

// A print form whose name is blanks has never been saved.
bool prnFormUntitled(int16_t slot)
{
    // Trim makes a path of spaces count as untitled too.
    return Trim(PrnFormSlots(slot).FilePath).isEmpty();
}

void listRecentFile(const QString &path, frmMitu *window, void (frmMitu::*rebuild)())
{
    // The menu is rebuilt only when AddRecentFile reports a change.
    if (AddRecentFile(path))
        (window->*rebuild)();
}

// The user goes to fill in the addressee: the cover of the document comes to the front.
void showCover(frmDoc *doc)
{
    if (!doc)
        return;
    if (auto *child = qobject_cast<QMdiSubWindow *>(doc->parentWidget())) {
        if (child->isMinimized())
            child->showMaximized();
        child->setFocus();
    }
    // Tab 0 is the cover.
    doc->sstMitu->setCurrentIndex(0);
}

// An estimate is written with the totals that its pending delayed recalculation would give it.
void settleRecalculation(int16_t slot, int16_t kind)
{
    // Print forms have no delayed recalculation, and an estimate without a window is written as it
    // stands.
    if (kind != DocKind::Mitu)
        return;
    if (frmDoc *doc = docWindow(slot))
        doc->SettlePendingRecalculation();
}

// Shows the save dialog; false when the user cancelled it.
bool chooseSavePath(CommonDialog &dialog, QString &path)
{
    // Cancel arrives as a VbError with CdlCancel; the dialog's file name is cleared and false
    // returned. Any other error goes on to the caller's ErrorFlow.
    try {
        path = dialog.ShowSave();
        return true;
    } catch (const VbError &error) {
        if (error.number() != VbErr::CdlCancel)
            throw;
        dialog.FileName.clear();
        return false;
    }
}

} // namespace

// ---- Saving ----------------------------------------------------------------------------------------

int16_t frmMitu::SaveMitu(int16_t slot, int16_t kind, int16_t backup)
{
    // Returns -1 for a free slot or an unknown kind and 0 once written.
    if (!documentTaken(slot, kind))
        return -1;
    const QString remembered = panelText(PanelOne);
    const QString caption = documentCaption(slot, kind);
    // A backup path gets no saving message in the panel.
    if (!IsBackupPath(documentState(slot, kind).FilePath))
        setPanelText(PanelOne, SavingPanelText(caption));
    SetBusyPointer(true);
    // Settled before writing, so the written totals are current.
    settleRecalculation(slot, kind);
    int16_t result = -1;
    ErrorFlow flow;
    // A backup copy leaves the document's path and SaveFlg as they were; only a save under its own
    // name marks it saved.
    if (backup != 0)
        flow.step([&] { result = WriteBackupCopy(slot, kind, caption) ? 0 : -1; });
    else
        flow.step([&] { result = saveUnderItsName(slot, kind); });
    // The panel text is restored after the write step, whatever that step returned.
    SetBusyPointer(false);
    setPanelText(PanelOne, remembered);
    return result;
}

int16_t frmMitu::saveUnderItsName(int16_t slot, int16_t kind)
{
    const DocumentState m = documentState(slot, kind);
    const MituWriter writer = MituWriterFor(m.FilePath, kind);
    // A refused writer writes nothing. The busy pointer is cleared first so the message shows with
    // the normal pointer.
    if (IsRefusedWriter(writer)) {
        SetBusyPointer(false);
        MsgBox(WriterRefusalBox(writer));
        return -1;
    }
    // A document that could not be written stays unsaved and unlisted.
    if (!WriteMituDocument(writer, m.FilePath, slot))
        return -1;
    // -1 marks the document saved; 0 marks a change.
    m.SaveFlg = -1;
    listRecentFile(m.FilePath, this, &frmMitu::SetRecentMenu);
    return 0;
}

int16_t frmMitu::SaveMituAs(int16_t slot, int16_t kind)
{
    if (!documentTaken(slot, kind))
        return -1;
    const QString remembered = panelText(PanelOne);
    int16_t result = -1;
    ErrorFlow flow;
    // Success restores the panel. A failed step leaves the saving message and returns -1. A result
    // of -2 (the user went to fill in the addressee) passes through unchanged.
    if (flow.step([&] { result = chooseAndSaveAs(slot, kind); })) {
        SetBusyPointer(false);
        setPanelText(PanelOne, remembered);
    } else {
        SetBusyPointer(false);
        result = -1;
    }
    return result;
}

int16_t frmMitu::chooseAndSaveAs(int16_t slot, int16_t kind)
{
    const DocumentState m = documentState(slot, kind);
    const QString caption = documentCaption(slot, kind);
    QString proposed;
    // Only a never-saved estimate gets the addressee question and a proposed name; print forms and
    // named estimates start from their current path.
    if (kind == DocKind::Mitu && m.FilePath.isEmpty()) {
        // Yes leaves without writing and returns -2 with the cover in front; No goes on with the
        // save.
        if (AtenaIsBlank(slot) && MsgBox(AtenaQuestionBox()) == Vb::Yes) {
            showCover(docWindow(slot));
            return -2;
        }
        proposed = ProposedMituName(slot, caption);
    }
    PrepareSaveAsDialog(dlgMitu, kind, m.FilePath, caption, proposed);
    QString path;
    // Cancelling the dialog or choosing an empty path gives -1.
    if (!chooseSavePath(dlgMitu, path) || path.isEmpty())
        return -1;
    // An existing file is overwritten only after the user answers Yes.
    if (QFileInfo::exists(path) && MsgBox(OverwriteQuestionBox(path)) != Vb::Yes)
        return -1;
    const QString fileName = GetFileName(path);
    setPanelText(PanelOne, SavingPanelText(fileName));
    SetBusyPointer(true);
    const MituWriter writer = MituWriterFor(path, kind);
    if (IsRefusedWriter(writer)) {
        SetBusyPointer(false);
        MsgBox(WriterRefusalBox(writer, SaveAsBoxTitle));
        return -1;
    }
    // Settled only after every question has been answered, so a cancelled save leaves the pending
    // recalculation as it was.
    settleRecalculation(slot, kind);
    if (!WriteMituDocument(writer, path, slot))
        return -1;
    // The new name and path are taken only after a successful write; a failed write keeps the old
    // ones.
    renameDocument(slot, kind, fileName);
    m.FilePath = path;
    m.SaveFlg = -1;
    listRecentFile(path, this, &frmMitu::SetRecentMenu);
    return 0;
}

void frmMitu::SaveAll(int16_t backup)
{
    ErrorFlow flow;
    flow.step([&] {
        // Estimates are saved first, then print forms. A document without a name asks through Save
        // As, one dialog each; a backup run never asks. The result of each save is ignored.
        for (int16_t slot = 1; slot <= frmDocs.count(); ++slot) {
            if (!slotTaken(slot))
                continue;
            if (backup != 0)
                SaveMitu(slot, DocKind::Mitu, -1);
            else if (MituSlots(slot).FilePath.isEmpty())
                SaveMituAs(slot, DocKind::Mitu);
            else
                SaveMitu(slot, DocKind::Mitu, 0);
        }
        for (int16_t slot = 1; slot <= PrnFormSlots.count(); ++slot) {
            if (!documentTaken(slot, DocKind::PrnForm))
                continue;
            if (backup != 0)
                SaveMitu(slot, DocKind::PrnForm, -1);
            else if (prnFormUntitled(slot))
                SaveMituAs(slot, DocKind::PrnForm);
            else
                SaveMitu(slot, DocKind::PrnForm, 0);
        }
    });
}

void frmMitu::mnuFileSave_Click()
{
    // An active print form takes precedence over an active estimate.
    if (const frmPrnForm *form = activePrnForm()) {
        unMituSetIcon();
        if (prnFormUntitled(form->slot()))
            SaveMituAs(form->slot(), DocKind::PrnForm);
        else
            SaveMitu(form->slot(), DocKind::PrnForm, 0);
        MituSetIcon();
        SetBusyPointer(false);
        SetFocusMitu();
        return;
    }
    frmDoc *doc = activeDoc();
    if (!doc)
        return;
    endCellEdit(doc);
    unMituSetIcon();
    const int16_t slot = doc->slot();
    // A never-saved estimate has no name to save under yet.
    if (MituSlots(slot).FilePath.isEmpty())
        SaveMituAs(slot, DocKind::Mitu);
    else
        SaveMitu(slot, DocKind::Mitu, 0);
    MituSetIcon();
    SetBusyPointer(false);
    SetFocusMitu();
}

void frmMitu::mnuFileSaveAs_Click()
{
    if (const frmPrnForm *form = activePrnForm()) {
        unMituSetIcon();
        SaveMituAs(form->slot(), DocKind::PrnForm);
        MituSetIcon();
        SetBusyPointer(false);
        SetFocusMitu();
        return;
    }
    frmDoc *doc = activeDoc();
    if (!doc)
        return;
    endCellEdit(doc);
    unMituSetIcon();
    SaveMituAs(doc->slot(), DocKind::Mitu);
    MituSetIcon();
    SetBusyPointer(false);
    SetFocusMitu();
}

void frmMitu::mnuFileAll_Click()
{
    endCellEdit(activeDoc());
    unMituSetIcon();
    SaveAll(0);
    MituSetIcon();
    SetBusyPointer(false);
    SetFocusMitu();
}

// ---- Opening ---------------------------------------------------------------------------------------

int16_t frmMitu::OpenMituFile(const QString &path)
{
    // The path decides the reader. A path that is neither an estimate kind nor a print form keeps
    // NotOurFile, and a failing step becomes Reported. OpenOutcomeOf then turns the result into
    // the message box and the return value.
    setPanelText(PanelOne, ReadingPanelText(GetFileName(path)));
    SetBusyPointer(true);
    const OpenKind kind = OpenKindOf(path);
    int16_t readerResult = OpenResult::NotOurFile;
    bool alreadyOpen = false;
    if (OpensEstimate(kind)) {
        ErrorFlow flow;
        if (!flow.step([&] { readerResult = openEstimate(path, kind, alreadyOpen); }))
            readerResult = OpenResult::Reported;
    } else if (kind == OpenKind::PrnForm) {
        ErrorFlow flow;
        if (!flow.step([&] { readerResult = openPrnForm(path, alreadyOpen); }))
            readerResult = OpenResult::Reported;
    }
    SetBusyPointer(false);
    const OpenOutcome outcome = OpenOutcomeOf(readerResult, alreadyOpen, path);
    if (outcome.box)
        MsgBox(*outcome.box);
    setPanelText(PanelOne, QString());
    return outcome.result;
}

int16_t frmMitu::openEstimate(const QString &path, OpenKind kind, bool &alreadyOpen)
{
    QString fileName = GetFileName(path);
    // The folder is the path minus its file name, e.g. "/data/x.mit" with file name "x.mit" gives
    // "/data/".
    const QString folder = path.left(path.size() - fileName.size());
    const int16_t slot = NewMituSlot(folder, fileName);
    // A negative slot means the file is already open.
    alreadyOpen = slot < 0;
    int16_t result = OpenResult::Opened;
    if (slot > 0)
        result = readEstimate(path, slot, kind);
    // The pane is refreshed after a CAD import even when the read failed or the file was already
    // open.
    if (kind == OpenKind::Cad) {
        // The CAD import registers parts in the material master: the pane shows them.
        ReSerBuzai();
        tdbgrdBuzai->setFocus();
        DoEvents();
    }
    // A slot whose read failed is freed.
    if (slot > 0 && result == OpenResult::Opened)
        showOpenedEstimate(slot, path);
    else if (slot > 0)
        FreeMituSlot(slot, true);   // a failed read leaves no working database behind
    return result;
}

int16_t frmMitu::readEstimate(const QString &path, int16_t slot, OpenKind kind)
{
    // Starts as Reported, so a failing step reports without a result, and an unhandled kind
    // reports too.
    int16_t result = OpenResult::Reported;
    ErrorFlow flow;
    flow.step([&] {
        switch (kind) {
        case OpenKind::Mitu: result = LoadMituFile(path, slot); break;
        case OpenKind::Text: result = LoadMituText(path, slot); break;
        case OpenKind::Cad:
            // The CAD import installs its reader at start-up; a program without it opens nothing.
            result = MituHooks::LoadRookCsv ? MituHooks::LoadRookCsv(path, slot) : OpenResult::NotOurFile;
            break;
        default: break;
        }
    });
    return result;
}

void frmMitu::showOpenedEstimate(int16_t slot, const QString &path)
{
    MituSlot &m = MituSlots(slot);
    ErrorFlow flow;
    flow.step([&] {
        // Only sheets 1 to 3 whose SheetFlg is set are opened; SheetFlg is indexed by sheet
        // number.
        for (int16_t sheet = 1; sheet <= 3; ++sheet)
            if (m.SheetFlg[size_t(sheet)] != 0)
                OpenMituRs(slot, sheet);
    }) && flow.step([&] { ShowDocument(slot); })   // binds sheet 0 to the grid
        && flow.step([&] { SetMituGoukeiPanel(slot); })
        && flow.step([&] { listRecentFile(path, this, &frmMitu::SetRecentMenu); })
        && flow.step([&] {
               // The totals are computed right after opening unless KeisanTiming is 2.
               if (Kankyo.KeisanTiming != 2)
                   CompMitu(slot, true);
           })
        && flow.step([&] {
               // Reached only when every earlier step succeeded: the window is enabled again and
               // the grid takes focus.
               setEnabled(true);
               if (frmDoc *doc = docWindow(slot)) {
                   doc->tdbgrdMitu->setFocus();
                   DoEvents();
               }
           });
}

void frmMitu::ReSerBuzai()
{
    if (!m_engine)
        return;
    // Rebinds the pane grid to the material master and presses the first level button.
    m_engine->SettdbBuzai(tdbgrdBuzai, this, -1);
    setLevelButtonPressed(1);
}

void frmMitu::OpenFileDialog(int16_t kind)
{
    ErrorFlow flow;
    flow.step([&] {
        PrepareOpenDialog(dlgMitu, kind);
        QString path;
        try {
            path = dlgMitu.ShowOpen();
        } catch (const VbError &error) {
            // Cancel opens nothing and returns; any other error goes to the flow.
            if (error.number() != VbErr::CdlCancel)
                throw;
            dlgMitu.FileName.clear();
            return;
        }
        if (!GetFileName(path).isEmpty())
            OpenMituFile(path);
        // Called with the chosen path even when its file name part is empty.
        RememberCadFolder(path);
    });
}

void frmMitu::mnuFileOpen_Click()
{
    unMituSetIcon();
    OpenFileDialog(OpenDialogKind::Mitu);
    MituSetIcon();
    SetBusyPointer(false);
    SetFocusMitu();
}

void frmMitu::mnuFileOpenPrn_Click()
{
    unMituSetIcon();
    OpenFileDialog(OpenDialogKind::PrnForm);
    // Unlike the other open commands, this one does not give focus back to the estimate.
    MituSetIcon();
    SetBusyPointer(false);
}

void frmMitu::mnuFileOpenRook_Click()
{
    unMituSetIcon();
    OpenFileDialog(OpenDialogKind::Cad);
    MituSetIcon();
    SetBusyPointer(false);
    SetFocusMitu();
}

void frmMitu::OpenRecentFile(int index)
{
    // An empty list does nothing, and an empty entry opens nothing.
    if (RecentFiles().isEmpty())
        return;
    const QString path = RecentFile(index);
    if (!path.isEmpty())
        OpenMituFile(path);
}

void frmMitu::mnuFileMRU_Click(int index)
{
    OpenRecentFile(index);
}

void frmMitu::mnuFileNewPForm_Click()
{
    unMituSetIcon();
    SetBusyPointer(true);
    ErrorFlow flow;
    // A failure inside the step still lets the icon and the pointer be restored.
    flow.step([] { MakeNewPrnForm(); });
    MituSetIcon();
    SetBusyPointer(false);
}
