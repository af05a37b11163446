#pragma once
// The columns of an estimate grid: the internal columns, the user's columns in their display
// order with their captions, widths, number formats and colours, and the frozen pane.
class DbGrid;

// Builds the columns of the estimate grid of slot `slot` (the grid already bound to its sheet).
void MakeMituColom(DbGrid &grid, int slot);
