#pragma once
// The folder globals of the program. Start-up fills them once from the settings store (value
// names = the globals' names, section "Common"); afterwards only FdPath and RookPath change.
// Every value ends in "/" (it passes through AddBackSlash), so a file name is simply appended.
#include <QString>

inline QString SystemPath;   // the program's own folder
inline QString MituPath;     // default folder of estimate files
inline QString StandPath;    // settings file, lists, default material master, unit master
inline QString PrnPath;      // print forms; base of "#"-relative print-form paths
inline QString FdPath;       // where the import file chooser starts
inline QString RookPath;     // CAD parts lists
inline QString WinTempPath;  // working databases of open estimates
