// Text written into the estimate grid from outside the grid's own keys: the calculator's
// transfer and the unit picker's choice.
#include "estimate/window/frmDoc.h"

#include "estimate/calc/MituCellRules.h"
#include "estimate/calc/MituColumns.h"
#include "estimate/documents/mdlMitu.h"
#include "platform/DbGrid.h"

void frmDoc::TypeIntoCurrentCell(const QString &text)
{
    const int16_t n = slot();
    if (n < 1 || n > MituSlots.count() || MituSlots(n).FreeFlg != 0 || MituSlots(n).SheetNo < 0)
        return;
    // A rate-class mark is flipped, never typed: opening its cell would flip it.
    if (IsMituRateClassColumn(GridColToColNo(int16_t(tdbgrdMitu->col()))))
        return;
    // The cell's own editor takes the text, so the cell rules before the edit and before the
    // store, the storing and the dispatch after it run as for typed keys; a locked cell, or a
    // row kind that keeps the cell closed, takes nothing.
    tdbgrdMitu->setEditActive(true);
    if (!tdbgrdMitu->editActive())
        return;
    tdbgrdMitu->setText(text);
    tdbgrdMitu->setEditActive(false);
}
