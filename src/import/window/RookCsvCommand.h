#pragma once
// The CAD parts list opened in the estimate window (開く with a ".csv"/".prn" file, or ﾌｧｲﾙ >
// ﾛｯｸﾃﾞｻﾞｲﾝCADﾃﾞｰﾀを開く): the window's reader of such files, with its progress text in the
// window's status bar and the window disabled while the estimate is built.

// Installs the reader as the estimate window's reader of CAD parts lists, with the template
// picker 雛形選択 it shows.
void InstallRookCsvImport();
