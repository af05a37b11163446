/*
 * Plans the quick preview of the estimate in a slot. Planning stops when the settings block it or
 * the detail form (index 1) cannot be read. Each built sheet, whose flag is -1, is counted with
 * both forms, and QuickPreviewArrays turns the flags, counts and sheet numbers into the run.
 */
#include "printing/QuickPreview.h"

#include "printing/PrintMeisaiPage.h"

#include "core/mdlKankyo.h"
#include "printform/mdlPrnFormFile.h"

#include <algorithm>

bool PlanQuickPreview(int16_t slot, QuickPreviewPages &run)
{
    if (QuickPreviewBlockedBySettings())
        return false;
    std::array<PrnFormData, 2> forms{};
    if (LoadPrnForm(Kankyo.StdPrnForm[0][1], forms[1]) != 0)
        return false;
    // An unreadable cover is replaced by an empty PrnFormData, so the preview still runs.
    if (LoadPrnForm(Kankyo.StdPrnForm[0][0], forms[0]) != 0)
        forms[0] = PrnFormData{};
    const MituSlot &m = MituSlots(slot);
    SheetPageArray pages{};
    for (int16_t s = 0; s < SheetCount; ++s)
        if (m.SheetFlg[std::size_t(s)] == -1)
            // A built sheet without rows still shows its one page.
            pages[std::size_t(s)] = std::max(1, MituSheetPageCount(forms, slot, s));
    run = QuickPreviewArrays(m.SheetFlg, pages, m.SheetNo, Kankyo.MeisaiRows[0]);
    return true;
}
