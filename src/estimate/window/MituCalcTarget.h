#pragma once
// Where the calculator's result goes when the estimate window opens it (FormParam): "D" the
// current cell of the active estimate's grid, "B" the current cell of the material pane's grid,
// "A" the selected text of the active child's focused control, "" nowhere in particular.
#include <QString>

struct CalcTargetInputs {
    int mituCount = 0;                // open estimates
    bool activeIsEstimate = false;    // the active child is an estimate window
    bool activeIsPrnForm = false;     // the active child is a print-form window
    bool mituGridCurrent = false;     // the active estimate's grid is the current grid
    bool paneGridCurrent = false;     // the pane's grid is the current grid
};

QString CalcTarget(const CalcTargetInputs &in);
