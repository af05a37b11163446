#pragma once
// What the settings dialog and the refresh after a settings change ask of the code above core.
// core links neither the print forms nor the estimate documents nor the windows, so each of
// those installs its part here: the program at start-up, a window when it loads (and clears
// its part when it unloads). A hook left empty does nothing.
#include <cstdint>
#include <functional>

class QString;

namespace JisyaHooks {
// ---- Installed by tamaro at start-up -----------------------------------------------------------
// Rebuilds the fitted column widths (caller 1 the estimate window, 2 the material window, 3 other).
inline std::function<void(int16_t callerKbn)> ReMakeHaba;
// Flags every open estimate for a refresh (colFlg −1: its columns too) and refreshes the active one.
inline std::function<void(int16_t colFlg)> ReSetMitu;
// Flags every open print form for a redraw and redraws the active designer.
inline std::function<void()> ReSetPrnForm;
// Stores a standard print form (part 0 cover, 1 detail) and reads its detail rows.
inline std::function<void(int16_t part, const QString &file)> SetStdPrnForm;
// Number of open estimates.
inline std::function<int()> GetMituCount;

// ---- Installed by the estimate window ----------------------------------------------------------
inline std::function<void()> MituMakeNewBuzai;
// The active estimate document's grid position, kept and restored around a refresh.
inline std::function<void()> SaveGridPos;
inline std::function<void()> LoadGridPos;
inline std::function<void()> SetFocusMitu;
// The tab the active child shows: −1 when the active child is no estimate document, 0 the
// cover, n ≥ 1 the sheet n − 1.
inline std::function<int()> ActiveDocTab;

// ---- Installed by the material window ----------------------------------------------------------
inline std::function<void()> BuzaiMakeNewBuzai;
}
