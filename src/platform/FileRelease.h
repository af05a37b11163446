#pragma once
// Removing or replacing a large file hands its cached pages and its disk blocks back to the
// system inside the call that drops its last name, at a cost that grows with the file (tens of
// milliseconds for an estimate of 100,000 rows). Where the user waits on that call, the file is
// held open across it and closed later on a kept background thread, which then does that work; the
// name is gone at once, only the space comes back a moment later.
#include <QString>

// Files below this size are removed or replaced directly: holding them costs more than it saves.
constexpr qint64 LateReleaseBytes = 256 * 1024;

// An open handle on the file at `path` while it is a regular file of at least LateReleaseBytes;
// -1 otherwise (no such file, too small to be worth it, or not a plain file).
int HoldFileForRelease(const QString &path);

// Closes a handle from HoldFileForRelease on a kept background thread; -1 is ignored.
void ReleaseInBackground(int handle);

// Removes the file as QFile::remove does, giving a large file's space back in the background.
bool RemoveFileReleasingLater(const QString &path);
