/*
 * Rebuilds an estimate grid's columns in a fixed order: take the old splits and columns down, set
 * the grid's switches, apply each column's setup, then each pane's rules, rebind, and place the
 * cursor. The layout is computed once from ShowSysCol and the grid's row height. Every stage runs
 * as a step of one ErrorFlow. ColomFlg is cleared only when the flow is still running after the
 * last stage.
 */
#include "estimate/window/MituColumns.h"

#include "estimate/calc/MituColumnSetup.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMituRow.h"

#include "core/MdlMain.h"
#include "core/mdlEnum.h"
#include "core/shared/ErrorMsg.h"
#include "platform/DbGrid.h"

namespace {

constexpr double HeadingPoints = 9;

void rebuildColumns(DbGrid &grid)
{
    // Splits are removed from the last down to 1, so the indices still to remove never shift;
    // split 0 stays.
    for (int s = grid.splitCount() - 1; s >= 1; --s)
        grid.removeSplit(s);
    grid.clearColumns();
    for (int g = 0; g < MituGridColumnCount; ++g)
        grid.addColumn();
}

// Rows are made and removed by the program's own row commands, never by the grid.
void setGridSwitches(DbGrid &grid)
{
    grid.setHeadingFontSize(HeadingPoints);
    grid.setMarqueeStyle(DbGridMarquee::SolidCellBorder);
    grid.setAllowAddNew(false);
    grid.setAllowUpdate(true);
    grid.setAllowColMove(true);
}

void applyPane(DbGrid &grid, int split, const MituPane &pane)
{
    // An optional rule left empty keeps the grid's current setting for that pane or column.
    if (pane.fixedWidth)
        grid.setSplitSize(split, *pane.fixedWidth);
    grid.setRowSelectors(split, pane.rowSelectors);
    grid.setScrollBars(split, pane.scrollBars ? DbGrid::ScrollBars::Both : DbGrid::ScrollBars::None);
    for (int g = 0; g < MituGridColumnCount; ++g) {
        const MituPaneColumn &rule = pane.columns[std::size_t(g)];
        if (rule.visible)
            grid.setColumnVisible(split, g, *rule.visible);
        if (rule.focusable)
            grid.setColumnAllowFocus(split, g, *rule.focusable);
        if (rule.resizable)
            grid.setColumnAllowSizing(split, g, *rule.resizable);
        if (rule.locked)
            grid.setColumnLocked(split, g, *rule.locked);
    }
}

void applyPanes(DbGrid &grid, const MituColumnLayout &layout)
{
    // One split is added to the single one left by rebuildColumns, and the layout's panes are then
    // applied by index from 0.
    grid.addSplit();
    for (int s = 0; s < int(layout.panes.size()); ++s)
        applyPane(grid, s, layout.panes[std::size_t(s)]);
}

// The first row shown current, the cursor on the first shown user column, both panes at
// their first column.
void placeCursor(DbGrid &grid)
{
    for (int s = 0; s < grid.splitCount(); ++s)
        grid.setLeftColumn(s, 0);
    grid.setRow(0);
    // A first column of 0 or less leaves the grid's current column as it is.
    if (const int16_t first = GetFirstCol(); first > 0)
        grid.setCol(first);
}

} // namespace

void MakeMituColom(DbGrid &grid, int slot)
{
    ErrorFlow flow(PassOverGridRefusals);
    MituColumnLayout layout;
    // Without a layout nothing else can be built, so the grid is left untouched.
    if (!flow.step([&] { layout = MakeMituColumnLayout(ShowSysCol, float(grid.rowHeight())); }))
        return;
    flow.step([&] { rebuildColumns(grid); });
    flow.step([&] { setGridSwitches(grid); });
    for (int g = 0; g < MituGridColumnCount && flow.running(); ++g)
        flow.step([&] { ApplyColumnSetup(grid.column(g), layout.columns[std::size_t(g)]); });
    flow.step([&] { applyPanes(grid, layout); });
    flow.step([&] { grid.rebind(); });
    flow.step([&] { placeCursor(grid); });
    if (flow.running())
        MituSlots(slot).ColomFlg = 0;
}
