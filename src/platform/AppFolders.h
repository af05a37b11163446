#pragma once
// Where the program keeps its own files, and the temporary folder. Every folder returned
// ends in "/".
#include <QString>

namespace AppFolders {
// $TAMARO_HOME if set, else ~/.local/share/<application title>/; created on first use.
QString programFolder();
// The system temporary folder.
QString tempFolder();
// Fills an empty program folder from the compiled-in resources (":/seed/..."): the folders
// Data, Standard and PrnForm with the standard print forms and an empty material master.
// Existing files are never overwritten. Returns false when the folder cannot be written.
bool seedProgramFolder(const QString &folder);
}
