#pragma once
// What the material pane's engine reaches of the estimate window, through hooks that window
// sets when it loads (empty until then: nothing is registered).
#include <functional>

class DbGrid;

namespace BuzaiPaneHooks {
// The grid of the active estimate document, bound to the record set of the sheet it shows;
// null while no estimate is the active child.
inline std::function<DbGrid *()> ActiveMituGrid;
}
