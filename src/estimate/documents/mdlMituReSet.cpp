/*
 * Marks every open estimate for a refresh after a settings change and refreshes the active one at
 * once through the estimate window's hooks. With no estimate open or no tab hook set, only the
 * marks are made.
 */
#include "estimate/documents/mdlMituReSet.h"

#include "core/JisyaHooks.h"
#include "core/mdlKankyo.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"

namespace {

constexpr int CoverTab = 0;
// KeisanTiming: the estimate is recalculated only by 再計算.
constexpr int16_t OnRequest = 2;

void flagOpenEstimates(bool columns)
{
    for (int slot = 1; slot <= MituSlots.count(); ++slot) {
        MituSlot &m = MituSlots(slot);
        if (m.FreeFlg == -1)
            continue;
        if (columns)
            m.ColomFlg = -1;
        m.HyousiSetFlg = -1;
    }
}

void call(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

} // namespace

void ReSetMitu(int16_t ColFlg)
{
    // A flag of any truth asks for the columns (the dialog's flag may arrive as 1).
    flagOpenEstimates(ColFlg != 0);
    if (GetMituCount() <= 0 || !JisyaHooks::ActiveDocTab)
        return;
    const int tab = JisyaHooks::ActiveDocTab();
    const int slot = ActiveMituNo;
    if (tab < 0 || slot < 1 || slot > MituSlots.count())
        return;
    const MituSlot &m = MituSlots(slot);
    // Tab 0 is the cover; tab t shows sheet t - 1, so tab 1 passes sheet 0 to the page-column
    // hook.
    if (tab == CoverTab) {
        if (m.HyousiSetFlg == -1)
            call(JisyaHooks::SetHyousi);
        return;
    }
    // A sheet tab does nothing unless the columns were flagged; a pending cover refill waits until
    // the cover is shown.
    if (m.ColomFlg != -1)
        return;
    // The recalculation runs before MakeMituColom; with KeisanTiming 2 the values are left until
    // 再計算.
    if (Kankyo.KeisanTiming != OnRequest && JisyaHooks::CompMitu)
        JisyaHooks::CompMitu(true);
    call(JisyaHooks::MakeMituColom);
    if (JisyaHooks::ShowSheetPageColumn)
        JisyaHooks::ShowSheetPageColumn(int16_t(tab - 1));
}
