#pragma once
// The quick preview of an estimate (印刷ｲﾒｰｼﾞ with an estimate active): the sheet shown prints
// all its pages through the standard 見積書 forms, every other built sheet keeps its page count
// for the page numbers. The window runs PrntMain with what this plans.
#include "estimate/documents/mdlMituPreview.h"

#include <cstdint>

// Fills the page arrays and the cover flag of the quick preview of the estimate in the slot,
// its pages counted as the print engine lays them out. False when the preview cannot run: the
// settings give the detail form no rows, or the standard detail form cannot be read (any
// result but 0); the window then shows QuickPreviewFailureText. A standard cover form that
// cannot be read counts as one without rows; the print run reports it. Throws on a database
// error: the preview is never planned from page counts that could not be read.
bool PlanQuickPreview(int16_t slot, QuickPreviewPages &run);
