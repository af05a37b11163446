// The print driver's run over the print engine window: the window's loading, PrntMain and
// RePrntMain. The document itself is built by BuildPrintDocument (PrntMain.cpp), without a window.
#include "printing/window/frmPrintView.h"

#include "printing/window/frmPrintBuzai.h"
#include "printing/window/frmPrintMitu.h"

#include "platform/CloseReason.h"
#include "platform/PrintDoc.h"
#include "platform/UiSupport.h"

#include <QPointer>

namespace {

QPointer<frmPrintView> &viewSlot()
{
    static QPointer<frmPrintView> view;
    return view;
}

} // namespace

frmPrintView &PrintView()
{
    QPointer<frmPrintView> &view = viewSlot();
    if (!view)
        view = new frmPrintView();
    return *view;
}

bool IsPrintViewLoaded()
{
    return !viewSlot().isNull();
}

void UnloadPrintView()
{
    QPointer<frmPrintView> &view = viewSlot();
    if (!view)
        return;
    view->hide();
    view->deleteLater();
    view = nullptr;
}

void PrntMain(SheetPages &StartPage, SheetPages &EndPage, const QString &Page1File, const QString &Page2File,
              int Busu, int HyousiFlg, SheetPages &MaxPage, SheetPages &OutPage, int PreviewFlg, int MakePrnFlg)
{
    PrnCancel = 0;
    QPointer<frmPrintView> view = &PrintView();
    // The session's end or SIGTERM during the run stops it as F4 does, and closes the image
    // if it is shown; the windows, and the databases the run reads, close once it has returned.
    const CloseReasons::LongWork running([view] {
        PrnCancel = -1;
        if (view && view->isVisible())
            view->cmdEnd_Click();
    });
    PrintDoc &doc = view->vsprnMain();
    PrintRunArgs args{StartPage, EndPage, MaxPage, OutPage, Page1File, Page2File, Busu, HyousiFlg, MakePrnFlg,
                      doc.Device};
    view->Kept = args;
    view->rePrntMain = RePrntMain;
    callPrntHook(PrntHooks::RunStarts, args, PreviewFlg);
    // The print dialog that started the run goes as the run starts.
    UnloadFrmPrintBuzai();
    UnloadFrmPrintMitu();
    callPrntHook(PrntHooks::UnloadPrintDialogs);
    DoEvents();
    const QString keptPanel = PrntHooks::PanelText ? PrntHooks::PanelText() : QString();
    callPrntHook(PrntHooks::PlaceOverCaller, *view);
    if (PreviewFlg != 0) {
        if (!PrintsBuzaiList())
            callPrntHook(PrntHooks::FocusDocumentGrid);
        callPrntHook(PrntHooks::SetPanel, PrintStopHint);
        callPrntHook(PrntHooks::EnableCaller, false);
        SetBusyPointer(true);
        doc.setZoom(75);
    }
    PrintEngine engine(doc);
    engine.MituNo = PrintRunMituNo();
    BuildPrintDocument(engine, args, PreviewFlg);
    StartPage = args.StartPage;
    EndPage = args.EndPage;
    if (PreviewFlg == 0) {
        UnloadPrintView();
    } else {
        callPrntHook(PrntHooks::EnableCaller, true);
        view->SetPreviewZoomList();
    }
    SetBusyPointer(false);
    if (PreviewFlg != 0 && PrnCancel == 0 && view) {
        if (PrntHooks::ShowPreview)
            PrntHooks::ShowPreview(*view);
        else
            view->exec();
    }
    callPrntHook(PrntHooks::SetPanel, keptPanel);
    callPrntHook(PrntHooks::RewritePanel);
    if (PrnCancel != 0) {
        PrnCancel = 0;
        UnloadPrintView();
    }
}

void RePrntMain(const PrintRunArgs &kept)
{
    UnloadPrintView();
    DoEvents();
    PrintRunArgs run = kept;
    // The printer chosen for the preview's run is the printer of the repeat.
    if (!run.Device.isEmpty())
        PrintView().vsprnMain().Device = run.Device;
    PrntMain(run.StartPage, run.EndPage, run.Page1File, run.Page2File, run.Busu, run.HyousiFlg, run.MaxPage,
             run.OutPage, 0, run.MakePrnFlg);
}
