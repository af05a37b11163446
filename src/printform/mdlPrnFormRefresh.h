#pragma once
// Keeping the grids and the open print forms in step with the settings: the fitted column
// widths measured from the standard 見積書 detail form, and the redraw of the open print forms
// after a settings change. Neither writes the settings file; the callers save it afterwards.
#include <cstdint>

class TextMeasurer;

// Status text of panel 1 while the widths are rebuilt.
inline constexpr const char16_t *ReMakeHabaPanelText = u"表示列幅を再構築中";

// Rebuilds ColFitWidth and ColBuzaiFitWidth of the 31 columns from the standard 見積書 detail
// form (the unfitted ColWidth for both grids when the form cannot be read, has no detail
// table in use or no detail rows, or HabaFit is off). CallerKbn 1 (the estimate window) and 2
// (the material window) show the rebuild in panel 1 of that window's status bar; the panel's
// text and the pointer come back however the rebuild ends. Measures with the fonts the print
// engine prints with.
void ReMakeHaba(int16_t CallerKbn);
// The same, measuring with `measurer`.
void ReMakeHaba(int16_t CallerKbn, const TextMeasurer &measurer);

// Flags every open print form for a redraw and redraws the active designer window now (when a
// designer has installed PrnFormHooks::SetAllyouso).
void ReSetPrnForm();
