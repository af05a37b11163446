// The estimate window's print commands: the quick preview and the print dialog.
#include "estimate/window/frmMitu.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "estimate/window/frmDoc.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"
#include "printing/window/frmPrintView.h"
#include "printing/QuickPreview.h"
#include "printing/window/frmPrintMitu.h"

#include <QMdiArea>
#include <QToolBar>

#include <algorithm>

namespace {
// out is zero-initialised, and only as many entries as the array holds are copied into it.
SheetPages sheetPages(const SheetPageArray &pages)
{
    SheetPages out{};
    std::copy(pages.begin(), pages.end(), out.begin());
    return out;
}
}

// A null document or a grid with no open edit is left as it is.
void frmMitu::endCellEdit(frmDoc *doc)
{
    if (doc && doc->tdbgrdMitu->editActive())
        doc->tdbgrdMitu->setEditActive(false);
}

void frmMitu::mnuFilePrintPreview_Click()
{
    // The icons and the busy pointer are restored after both steps, whether they succeeded or not.
    unMituSetIcon();
    SetBusyPointer(true);
    ErrorFlow flow;
    flow.step([&] { endCellEdit(activeDoc()); }) && flow.step([&] {
        // An active print form gets its sample preview; otherwise the active estimate gets the
        // quick preview.
        if (activePrnForm())
            runSamplePreview();
        else
            runQuickPreview();
    });
    // Also after a run that failed on its way.
    menuItem(QStringLiteral("mnuFilePrintExit"))->setVisible(false);
    MituSetIcon();
    SetBusyPointer(false);
}

void frmMitu::runQuickPreview()
{
    frmDoc *doc = activeDoc();
    if (!doc)
        return;
    QuickPreviewPages run;
    // When planning fails, a message is shown and nothing is printed.
    if (!PlanQuickPreview(doc->slot(), run)) {
        MsgBox(QuickPreviewFailureText(), Vb::OKOnly | Vb::Exclamation);
        return;
    }
    FormParam = QStringLiteral("見積");
    menuItem(QStringLiteral("mnuFilePrintExit"))->setVisible(true);
    SheetPages start = sheetPages(run.StartPage);
    SheetPages end = sheetPages(run.EndPage);
    SheetPages most = sheetPages(run.MaxPage);
    SheetPages out = sheetPages(run.OutPage);
    setPrintHooks();
    // The forms come from the first entry of StdPrnForm.
    PrntMain(start, end, Kankyo.StdPrnForm[0][0], Kankyo.StdPrnForm[0][1], 1, run.HyousiFlg, most, out, -1, 0);
    menuItem(QStringLiteral("mnuFilePrintExit"))->setVisible(false);
    SetFocusMitu();
}

void frmMitu::mnuFilePrint_Click()
{
    // The stop item is visible only while the print runs; it is hidden and focus returns in every
    // case.
    QAction *stop = menuItem(QStringLiteral("mnuFilePrintExit"));
    ErrorFlow flow;
    flow.step([&] { stop->setVisible(true); })
        && flow.step([&] {
               if (activePrnForm()) {
                   runSampleOutput(0);
                   return;
               }
               if (!activeDoc())
                   return;
               setPrintHooks();
               ShowFrmPrintMitu(this);
           });
    stop->setVisible(false);
    SetFocusMitu();
}

void frmMitu::setPrintHooks()
{
    PrintCaller caller;
    caller.unloadDialogs = &UnloadFrmPrintMitu;
    caller.panelText = [this] { return panelText(QStringLiteral("Memo")); };
    caller.setPanel = [this](const QString &text) { setPanelText(QStringLiteral("Memo"), text); };
    caller.rewritePanel = [this] { SetMituPanel(); };
    // Disabling locks the window, the file menu and the MDI area, toolbar and pane, with the stop
    // item passed apart; enabling unlocks them.
    caller.enable = [this](bool on) {
        if (on)
            m_printBuildLock.unlock();
        else
            m_printBuildLock.lock(*this, *mnuFile, *menuItem(QStringLiteral("mnuFilePrintExit")),
                                  {mdiArea, tbMitu, picBuzai});
    };
    caller.focusGrid = [this] { SetFocusMitu(); };
    SetPrintCallerHooks(*this, std::move(caller));
}
