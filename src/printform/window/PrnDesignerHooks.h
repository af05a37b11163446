#pragma once
// What the designer's dialogs ask of the designer window of a print-form slot. printform's
// dialogs sit below the window, so the designer installs these when it loads; a hook left
// empty does nothing.
#include <functional>

namespace PrnDesignerHooks {
// The canvas laid out again for the form's paper, scrolled back to the top left, redrawn.
inline std::function<void(int slot)> SetFormSize;
// A new object whose source text is in FormParam, placed at the top left of the visible canvas.
inline std::function<void(int slot)> SetInsert;
// The selected objects and lines drawn again from their records (after a width change).
inline std::function<void(int slot)> RedrawSelection;
}

// ---- The detail-table dialog ----
namespace PrnDesignerHooks {
// The place of detail table n (0 or 1) drawn again at the size its block now gives.
inline std::function<void(int slot, int n)> RedrawMeisai;
}
