// 再計算 (F5): the whole estimate recalculated, the row formulas of every detail row first.
#include "estimate/window/frmDoc.h"
#include "estimate/window/frmMitu.h"

#include "core/shared/ErrorMsg.h"
#include "estimate/calc/mdlKeisan.h"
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
    flow.step([&] { CompMitu(true); }) && flow.step([&] {
        if (doc)
            doc->tdbgrdMitu->refresh();
    });
    SetBusyPointer(false);
}
