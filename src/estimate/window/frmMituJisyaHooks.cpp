/*
 * Fills the JisyaHooks callbacks so that settings code can reach the estimate window and its
 * active document. Each callback looks the window up through frmMitu::Loaded at the moment it is
 * called. When there is no window or no active document, the callback does nothing, or returns -1
 * or an empty string. ClearMituJisyaHooks resets the same eleven hooks, so none keeps calling into
 * a window that has gone.
 */
#include "estimate/window/frmMituJisyaHooks.h"

#include "core/JisyaHooks.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/window/MituColumns.h"
#include "estimate/window/frmDoc.h"
#include "estimate/window/frmMitu.h"
#include "platform/DbGrid.h"

#include <QTabBar>

namespace {

// This is the name of the status-bar panel that both panel-text hooks read and write.
const QString PanelOne = QStringLiteral("Memo");

frmDoc *activeDoc()
{
    // The result is null when the estimate window is not loaded, so callers need no separate
    // loaded check.
    frmMitu *main = frmMitu::Loaded();
    return main ? main->activeDoc() : nullptr;
}

// Runs `work` on the active estimate document, when there is one.
template <class Work>
void onActiveDoc(Work &&work)
{
    // The document is looked up on each call rather than at install time, so a hook follows
    // whichever document is active when it fires.
    if (frmDoc *doc = activeDoc())
        work(*doc);
}

// This works like onActiveDoc, but for the estimate window itself; the work is skipped when the
// window is not loaded.
template <class Work>
void onWindow(Work &&work)
{
    if (frmMitu *main = frmMitu::Loaded())
        work(*main);
}

} // namespace

void frmDoc::ShowSheetPageColumnFirst(int16_t sheet)
{
    // The sheet's page column is made visible first; only then is its position looked up and
    // scrolled to.
    showSheetPageColumn(sheet);
    // The column is found by the name PageCnt followed by the sheet number, so sheet 3 looks for
    // PageCnt3.
    const int column = tdbgrdMitu->columnIndex(QStringLiteral("PageCnt%1").arg(sheet));
    // Scrolling happens only when the column exists and the grid has more than one split. It is
    // then split 0 whose left column moves to it.
    if (column >= 0 && tdbgrdMitu->splitCount() > 1)
        tdbgrdMitu->setLeftColumn(0, column);
}

void InstallMituJisyaHooks()
{
    JisyaHooks::MituMakeNewBuzai = [] { onWindow([](frmMitu &main) { main.MakeNewBuzai(); }); };
    JisyaHooks::SaveGridPos = [] { onActiveDoc([](frmDoc &doc) { doc.SaveGridPos(); }); };
    JisyaHooks::LoadGridPos = [] { onActiveDoc([](frmDoc &doc) { doc.LoadGridPos(); }); };
    JisyaHooks::SetFocusMitu = [] { onWindow([](frmMitu &main) { main.SetFocusMitu(); }); };
    JisyaHooks::ActiveDocTab = [] {
        const frmDoc *doc = activeDoc();
        // -1 stands for "no active document", which keeps it apart from tab index 0.
        return doc ? doc->sstMitu->currentIndex() : -1;
    };
    JisyaHooks::MituPanelText = [] {
        const frmMitu *main = frmMitu::Loaded();
        return main ? main->panelText(PanelOne) : QString();
    };
    JisyaHooks::SetMituPanelText = [](const QString &text) {
        onWindow([&](frmMitu &main) { main.setPanelText(PanelOne, text); });
    };
    JisyaHooks::SetHyousi = [] { onActiveDoc([](frmDoc &doc) { doc.SetHyousi(); }); };
    JisyaHooks::CompMitu = [](bool allRows) {
        onActiveDoc([&](frmDoc &doc) {
            // The active document's slot is recomputed, with allRows passed through. The grid is
            // then refreshed so it shows the new values.
            CompMitu(doc.slot(), allRows);
            doc.tdbgrdMitu->refresh();
        });
    };
    JisyaHooks::MakeMituColom = [] { onActiveDoc([](frmDoc &doc) { MakeMituColom(*doc.tdbgrdMitu, doc.slot()); }); };
    JisyaHooks::ShowSheetPageColumn = [](int16_t sheet) {
        onActiveDoc([&](frmDoc &doc) { doc.ShowSheetPageColumnFirst(sheet); });
    };
}

void ClearMituJisyaHooks()
{
    // The hooks are emptied in the same set that InstallMituJisyaHooks fills.
    JisyaHooks::MituMakeNewBuzai = {};
    JisyaHooks::SaveGridPos = {};
    JisyaHooks::LoadGridPos = {};
    JisyaHooks::SetFocusMitu = {};
    JisyaHooks::ActiveDocTab = {};
    JisyaHooks::MituPanelText = {};
    JisyaHooks::SetMituPanelText = {};
    JisyaHooks::SetHyousi = {};
    JisyaHooks::CompMitu = {};
    JisyaHooks::MakeMituColom = {};
    JisyaHooks::ShowSheetPageColumn = {};
}
