#pragma once
// The kind of a file as a file list names it. The program's own files are named as its open
// and save dialogs' filters name them, so that the list and the filter agree; files other
// programs share are named as the users' Windows names them.
#include <QString>

// The kind of the file `fileName` (a name or a path), by its extension, whose case does not
// count; "フォルダー" for a folder. A kind outside the table is "<EXT> ファイル" and a name
// without an extension is "ファイル", as Windows shows them.
QString fileTypeName(const QString &fileName, bool isFolder);
