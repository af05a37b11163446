// 再計算 (F5): the whole estimate recalculated, the row formulas of every detail row first.
#include "estimate/window/frmDoc.h"
#include "estimate/window/frmMitu.h"

#include "core/shared/ErrorMsg.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/MituSlot.h"
#include "platform/DbGrid.h"
#include "platform/UiSupport.h"

void frmMitu::mnuEditMore_Click()
{
    // While a long command holds the window, the key waits for nothing: it is dropped.
    if (!isEnabled())
        return;
    frmDoc *doc = activeDoc();
    SetBusyPointer(true);
    ErrorFlow flow;
    bool recalculated = false;
    flow.step([&] { recalculated = CompMitu(true); }) && flow.step([&] {
        if (!doc)
            return;
        doc->tdbgrdMitu->refresh();
        // The totals are up to date: a delayed recalculation still pending has nothing left to
        // do, and the commands that wait for it are free again.
        if (recalculated)
            MituSlots(doc->slot()).KeisanFlg = 0;
    });
    SetBusyPointer(false);
}
