#pragma once
// What the settings dialog and the rebuild of the fitted widths ask of the material window:
// installed into JisyaHooks while the window is loaded, cleared when it closes.
void InstallBuzaiJisyaHooks();
void ClearBuzaiJisyaHooks();
