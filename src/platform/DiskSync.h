#pragma once
// Making a write outlast a power cut. A file put in place by a rename keeps its new name only
// once its folder is synced as well: until then the folder may come back naming the old file,
// while the save was reported done.
#include <QString>
#include <functional>

// Syncs the file at `path` to the disk; throws VbError when it cannot.
void SyncFile(const QString &path);
// Syncs the folder that holds `path`, after a rename into it. A file system that offers no sync
// of a folder (EINVAL) is passed by; any other failure throws VbError, and the write that
// renamed is to be reported failed.
void SyncFolderOf(const QString &path);

// While set, stands in for the system's sync of a folder: it gets the folder and returns 0 or
// the error number the sync fails with. Pass an empty function to remove it.
using FolderSyncHook = std::function<int(const QString &folder)>;
void setFolderSyncHook(FolderSyncHook hook);
