#pragma once
// The material window's ﾃﾞｰﾀ追加 commands: the import file chooser and the run around each
// reader (busy state, progress window, end text, beep, back to the grid).
#include <QString>

class frmBuzai;
enum class BuzaiCommand;

// Shows the window's common dialog to choose an import file; the full path, or "" on a cancel.
// A choice makes its folder FdPath and the settings store's "FdPath".
QString GetAddFileName(frmBuzai &window, const QString &title);

// Runs one ﾃﾞｰﾀ追加 command of the window.
void RunBuzaiImport(frmBuzai &window, BuzaiCommand command);

// Installs RunBuzaiImport as the material window's import runner.
void InstallBuzaiImportCommands();
