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
        positions += GetLastCntOrThrow(slot, sheet);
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
bool buildSheets(int16_t slot, int16_t built, int32_t detailPositions, SyukeiProgress &progress)
{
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
    MituSlot &m = MituSlots(slot);
    ReopenStaleMituRs(slot);
    SyukeiProgress progress;
    progress.shown = [&view](int value) { view.SetValue(value); };

    // Reading the sizes, emptying and building are one attempt: a failure of any of them is
    // reported once and leaves the summary sheets as they were, and 再試行 runs the whole summary
    // again (a size the disk refused is never taken for an empty sheet).
    const SummarySheetsBefore before(slot);
    ErrorFlow flow;
    const bool written = RunWholeAttempt(m.MituDb, flow, [&](ErrorFlow &) {
        before.restoreCounts();
        view.ShowStep(SyukeiStepClear);
        // Read before anything is written; emptying the summary sheets leaves the detail sheet alone.
        const int clearing = clearingMax(slot, sheets.cleared);
        const int32_t detailPositions = GetLastCntOrThrow(slot, 0);
        startBar(progress, view, clearing);
        if (!clearSheets(slot, sheets.cleared, progress))
            return false;
        startBar(progress, view, sheets.built * detailPositions + 1);
        view.ShowStep(SyukeiStepBuild);
        return buildSheets(slot, sheets.built, detailPositions, progress);
    });
    if (!written) {
        // The failure was reported: showing the sheets as they were asks nothing more, and the
        // window goes without claiming an end.
        before.restore();
        if (m.SheetNo >= 0)
            ReopenMituRsQuietly(slot, m.SheetNo);
        view.Undone();
        return false;
    }
    m.SaveFlg = 0;
    const bool shown = m.SheetNo < 0 || OpenMituRs(slot, m.SheetNo);
    // A written run waits in its window for OK.
    progress.set(progress.Max);
    view.ShowStep(SyukeiStepDone);
    view.Finished();
    return shown;
}
