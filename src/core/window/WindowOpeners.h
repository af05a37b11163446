#pragma once
// The windows that the start menu and the command line open first, and their unloading
// when the program ends. Each window restores the pointer when it has opened and shows the
// start menu again when it closes, as its own rules say.
#include <QString>

#include <functional>

// The material window with the material master at masterPath, then its StartBuzai. The file
// becomes the master in use (Kankyo.BuzaiPath) only once the window has read its rows.
void ShowFrmBuzai(const QString &masterPath);
// The estimate window: it opens CommandFile when that names an estimate or print form
// (and empties it), else it starts with a new estimate.
void LoadFrmMitu();
// The unit window, not waited for.
void ShowFrmTani();
// The settings dialog, not waited for.
void ShowFrmJisya();
// The dialogs that the material window and the estimate window both show, modal: the
// price-set switch and the material search (it leaves FormParam "OK" when its OK ran).
void ShowFrmTankaExc();
void ShowFrmBuzaiFind();
// The calculator, modal; FormParam names where its result goes ("BM": the material grid).
void ShowFrmCalc();
// Unload the settings dialog / the unit window when open.
void UnloadFrmJisya();
void UnloadFrmTani();

// The window libraries sit above core: a window built there installs its opener and unloader
// here at start-up. An opener that is not installed does nothing.
namespace WindowOpenerHooks {
inline std::function<void(const QString &)> ShowFrmBuzai;
inline std::function<void()> LoadFrmMitu;
inline std::function<void()> ShowFrmTani;
inline std::function<void()> UnloadFrmTani;
inline std::function<void()> ShowFrmTankaExc;
inline std::function<void()> ShowFrmBuzaiFind;
}
