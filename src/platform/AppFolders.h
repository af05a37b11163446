#pragma once
// Where the program keeps its own files, and the temporary folder. Every folder returned
// ends in "/".
#include <QString>

namespace AppFolders {
// $TAMARO_HOME if set, else ~/.local/share/<application title>/; created on first use.
QString programFolder();
// The program's private temporary folder (working databases of estimates, the running-copy
// lock): $XDG_RUNTIME_DIR/<application title>/ when that folder is set and exists, else
// <application title>/ in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache); made
// with mode 0700 (the cache folder too) when missing. A folder that cannot be made, or that is
// there but not private (another owner, open to the group or others, a link or a file), is
// refused: VbError UnsafePrivateFolder whose description is the folder, "\r" and the reason,
// as another user could read or replace what is kept there.
QString privateTempFolder();
// The private temporary folder, or the program folder when none can be had.
QString privateFolder();
// Fills an empty program folder from the compiled-in resources (":/seed/..."): the folders
// Data, Standard and PrnForm with the standard print forms and an empty material master.
// Existing files are never overwritten. Each file is written as a save writes one (its bytes on
// the disk before its name, then its folder synced), readable by all and writable by its owner.
// Returns false when a file could not be written or made lasting.
bool seedProgramFolder(const QString &folder);
}
