#include "estimate/calc/SyukeiRun.h"

#include "core/mdlKankyo.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "estimate/documents/mdlSyukei.h"

namespace {

constexpr int16_t DeepestSheet = 3;

// Bar maximum of the clearing: one step per position of the sheets emptied.
int clearingMax(int16_t slot, int16_t cleared)
{
    int positions = 0;
    for (int16_t sheet = 1; sheet <= cleared; ++sheet)
        positions += GetLastCnt(slot, sheet);
    return positions + 1;
}

bool clearSheets(int16_t slot, int16_t cleared, SyukeiProgress &progress)
{
    for (int16_t sheet = 1; sheet <= cleared; ++sheet) {
        if (!ClearSyukei(slot, sheet, &progress))
            return false;
        MituSlots(slot).LastCnt[std::size_t(sheet)] = 0;
    }
    return true;
}

// Each sheet's building runs the bar once over the detail sheet, deepest sheet first.
bool buildSheets(int16_t slot, int16_t built, SyukeiProgress &progress)
{
    const int32_t detailPositions = GetLastCnt(slot, 0);
    int32_t base = 0;
    for (int16_t sheet = built; sheet >= 1; --sheet) {
        if (!MakeSyukei(sheet, sheet, base, slot, &progress))
            return false;
        base += detailPositions;
    }
    return true;
}

void startBar(SyukeiProgress &progress, SyukeiRunView &view, int max)
{
    progress.Max = max;
    view.SetMax(max);
    progress.set(0);
}

} // namespace

SyukeiSheets SyukeiRunSheets()
{
    for (int16_t level = DeepestSheet - 1; level >= 0; --level)
        if (Kankyo.SyukeiHani[std::size_t(level)])
            return {int16_t(level + 1), int16_t(level + 1)};
    return {DeepestSheet, 1};
}

bool CntCompMain(int16_t slot, SyukeiRunView &view)
{
    const SyukeiSheets sheets = SyukeiRunSheets();
    SyukeiProgress progress;
    progress.shown = [&view](int value) { view.SetValue(value); };

    view.ShowStep(SyukeiStepClear);
    startBar(progress, view, clearingMax(slot, sheets.cleared));
    bool done = clearSheets(slot, sheets.cleared, progress);

    if (done) {
        startBar(progress, view, sheets.built * GetLastCnt(slot, 0) + 1);
        view.ShowStep(SyukeiStepBuild);
        done = buildSheets(slot, sheets.built, progress);
    }

    MituSlot &m = MituSlots(slot);
    m.SaveFlg = 0;
    if (m.SheetNo >= 0)
        done = OpenMituRs(slot, m.SheetNo) && done;
    // The window closes only through its OK button, so the run always ends there.
    progress.set(progress.Max);
    view.ShowStep(SyukeiStepDone);
    view.Finished();
    return done;
}
