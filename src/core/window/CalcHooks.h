#pragma once
// Where a click on the calculator's display writes the display's text. core links none of the
// windows that own the targets, so each window installs its part when it loads; a hook reaches
// its window at the time of the click (no window then: nothing happens). A hook left empty does
// nothing. The calculator ignores every failure of a transfer.
#include <functional>

class QString;
class QWidget;

namespace CalcHooks {
// ---- Installed by the estimate window ----------------------------------------------------------
// FormParam "D": into the current cell of the active estimate's grid, as if typed there.
inline std::function<void(const QString &text)> TypeIntoMituCell;
// FormParam "B": into the current cell of the material pane's grid, as if typed there.
inline std::function<void(const QString &text)> TypeIntoPaneCell;
// Any other FormParam: the control that has the focus in the active child window (nullptr when
// there is none); the calculator replaces its selected text.
inline std::function<QWidget *()> ActiveChildFocus;

// ---- Installed by the material window ----------------------------------------------------------
// FormParam "BM": into the current cell of the material grid, as if typed there.
inline std::function<void(const QString &text)> TypeIntoBuzaiCell;
}
