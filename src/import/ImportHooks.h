#pragma once
// What a reader asks of the window that runs it: the progress window's bar, hiding it while a
// message is up, the owner window's enabling and its return to the top level. The import
// commands install these for the length of a run; without them (the library's own tests, the
// benchmark) a reader files its records and shows its messages only.
#include <QString>
#include <QtGlobal>

#include <functional>

namespace ImportHooks {
// The progress bar's maximum and value.
inline std::function<void(qint64)> ProgressMax;
inline std::function<void(qint64)> ProgressValue;
// The progress window out of sight (false) while a message is shown, and back (true).
inline std::function<void(bool)> ShowProgress;
// The window that runs the import, enabled (true) or disabled.
inline std::function<void(bool)> EnableOwner;
// The end step of most readers: the top level shown again and the grid bound anew;
// refreshFirst asks for the grid to be refreshed before.
inline std::function<void(bool refreshFirst)> ShowTopLevel;
// Pending window events let through (the progress window repaints).
inline std::function<void()> LetEventsThrough;
// While the DOS data converter runs: told when it starts (true) and ends (false), and asked
// between waits whether the user stopped the wait.
inline std::function<void(bool)> ConverterRunning;
inline std::function<bool()> StopWaiting;

// The CAD parts list: the template picker, shown modally with FormParam "Hina", which leaves the
// chosen template's AutoNo in FormParam (or "-1"), and the progress text of the run in the
// estimate window's status bar. The picker is a window of the print-form designer: the
// program installs it with the CAD reader (InstallRookCsvImport).
inline std::function<void()> ShowTemplatePicker;
inline std::function<void(const QString &)> StatusText;
}

// Calls a hook when it is installed.
template <class Hook, class... Args>
void callImportHook(const Hook &hook, Args &&...args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}
