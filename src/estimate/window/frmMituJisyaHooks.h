#pragma once
// What the settings dialog and the refresh after a settings change ask of the estimate window:
// installed into JisyaHooks while the window is loaded, cleared when it unloads.
void InstallMituJisyaHooks();
void ClearMituJisyaHooks();
