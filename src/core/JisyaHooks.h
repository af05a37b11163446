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

// ---- What the refresh after a settings change asks of the windows ------------------------------
// Panel 1 of the status bar of the estimate window ("Memo") and of the material window: the
// rebuild of the fitted widths shows itself there and puts the text back. Installed by each
// window while it is loaded.
inline std::function<QString()> MituPanelText;
inline std::function<void(const QString &text)> SetMituPanelText;
inline std::function<QString()> BuzaiPanelText;
inline std::function<void(const QString &text)> SetBuzaiPanelText;
// The active estimate document's refresh, installed by the estimate window: its cover page
// refilled from the slot; its estimate recalculated (with every row's formulas first when
// allRows); its grid columns rebuilt from the settings; only the page-position column of that
// sheet shown in the grid's first split, scrolled to come first.
inline std::function<void()> SetHyousi;
inline std::function<void(bool allRows)> CompMitu;
inline std::function<void()> MakeMituColom;
inline std::function<void(int16_t sheet)> ShowSheetPageColumn;
}
