#pragma once
// The columns of an estimate grid: the internal columns, the user's columns in their display
// order with their captions, widths, number formats and colours, and the frozen pane.
class DbGrid;

// Builds the columns of the estimate grid of slot `slot` (the grid already bound to its sheet)
// from the settings, shows the bound rows in the new layout with the first shown row current
// and the cursor on the first shown user column, and clears the slot's ColomFlg. The frozen
// pane shows the detail sheet's page column; a window showing a summary sheet shows that
// sheet's page column there afterwards, and sets up its own unit picker (five rows, the unit
// order of the settings). The grid's refusals while the old layout is taken down pass
// silently; other errors go to the reporter.
void MakeMituColom(DbGrid &grid, int slot);
