// The estimate window's side of the print forms: their windows, opening a print-form file and
// the sample print or preview of the active form.
#include "estimate/window/frmMitu.h"
#include "estimate/window/MdiShortcuts.h"

#include "core/MdlMain.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/documents/mdlMituOpen.h"
#include "estimate/documents/mdlMituPreview.h"
#include "estimate/documents/mdlMituPrnForm.h"
#include "estimate/documents/mdlRecentFile.h"
#include "printform/window/frmPrnForm.h"
#include "platform/MsgBox.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"
#include "printing/window/frmPrintView.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>

void frmMitu::ShowPrnForm(int16_t slot, const QString &caption)
{
    frmPrnForm *shown = PrnFormWindow(slot);
    QMdiSubWindow *child = shown ? qobject_cast<QMdiSubWindow *>(shown->parentWidget()) : nullptr;
    const bool loading = !child;
    if (loading) {
        auto *form = new frmPrnForm(slot);
        child = mdiArea->addSubWindow(form);
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->setWindowIcon(windowIcon());
        YieldSystemMenuShortcuts(child, menuBar());
        connect(child, &QMdiSubWindow::windowStateChanged, form, [form](Qt::WindowStates before, Qt::WindowStates now) {
            if ((before ^ now) & Qt::WindowMinimized)
                form->Form_Resize();
        });
    }
    auto *form = static_cast<frmPrnForm *>(child->widget());
    form->setWindowTitle(caption);
    // The designer opens filling the estimate window's client area.
    if (loading) {
        child->resize(mdiArea->viewport()->size());
        form->Form_Load();
    }
    child->show();
    mdiArea->setActiveSubWindow(child);
    activateChild(child);
    // The canvas is laid out for the size the window shows at: the size it has only once it
    // is shown and active, maximised as the other children are.
    form->SetFormSize();
}

frmPrnForm *frmMitu::activePrnForm() const
{
    QMdiSubWindow *child = currentChild();
    return child ? qobject_cast<frmPrnForm *>(child->widget()) : nullptr;
}

int16_t frmMitu::openPrnForm(const QString &path, bool &alreadyOpen)
{
    QString fileName = GetFileName(path);
    const QString folder = path.left(path.size() - fileName.size());
    const int16_t slot = NewPrnFormSlot(folder, fileName);
    alreadyOpen = slot < 0;
    if (slot <= 0)
        return OpenResult::Opened;
    int16_t result = OpenResult::Reported;
    ErrorFlow flow;
    flow.step([&] {
        PrnFormData &form = PrnFormSlots(slot);
        ClearPrnFormHead(form);
        form.FilePath = path;
        result = LoadPrnForm(path, form);
    });
    if (result != OpenResult::Opened) {
        // A form that could not be read leaves its slot to the next one.
        PrnFormSlots(slot).FreeFlg = -1;
        return result;
    }
    flow.step([&] { ShowPrnForm(slot, fileName); }) && flow.step([&] {
        if (AddRecentFile(path))
            SetRecentMenu();
    });
    return result;
}

void frmMitu::runSamplePreview()
{
    // The sample preview asks as much of the settings as the quick preview does.
    if (QuickPreviewBlockedBySettings()) {
        MsgBox(QuickPreviewFailureText(), Vb::OKOnly | Vb::Exclamation);
        return;
    }
    runSampleOutput(-1);
    SetFocusMitu();
}

void frmMitu::runSampleOutput(int16_t PreviewFlg)
{
    const frmPrnForm *form = activePrnForm();
    if (!form)
        return;
    // The form is printed as the designer holds it now, from a copy of its own: the form's
    // file and its changed state stay as they are.
    const QString file = NewSamplePrintFile();
    const auto removeCopy = qScopeGuard([&file] { QFile::remove(file); });
    if (!SavePrnForm(file, form->slot()))
        return;
    FormParam = QStringLiteral("見積");
    SheetPages StartPage{};
    SheetPages EndPage{};
    SheetPages MaxPage{};
    SheetPages OutPage{-1, -1, -1, -1};
    menuItem(QStringLiteral("mnuFilePrintExit"))->setVisible(true);
    setPrintHooks();
    // The same file is the cover and the detail form; the cover page is printed, as a sample.
    PrntMain(StartPage, EndPage, file, file, 1, -1, MaxPage, OutPage, PreviewFlg, -1);
}

void InstallPrnFormWindowHooks()
{
    InstallPrnFormHooks();
    PrnFormHooks::ShowPrnFormWindow = [](int16_t slot, const QString &caption) {
        if (frmMitu *main = frmMitu::Loaded())
            main->ShowPrnForm(slot, caption);
    };
    PrnFormHooks::ActivePrnFormSlot = []() -> int {
        frmMitu *main = frmMitu::Loaded();
        const frmPrnForm *form = main ? main->activePrnForm() : nullptr;
        return form ? form->slot() : 0;
    };
    PrnFormHooks::MakeNewBuzai = [] {
        if (frmMitu *main = frmMitu::Loaded())
            main->MakeNewBuzai();
    };
    PrnFormHooks::FocusActiveChild = [] {
        frmMitu *main = frmMitu::Loaded();
        QMdiSubWindow *child = main ? main->currentChild() : nullptr;
        if (!child)
            return;
        main->mdiArea->setActiveSubWindow(child);
        if (child->widget())
            child->widget()->setFocus();
    };
}
