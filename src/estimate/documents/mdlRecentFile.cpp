/*
 * Keeps the recent-document list as numbered values in the settings store and reads it back in
 * order until the first empty value. Every change reads the whole list, edits it in memory and
 * writes it back through store. store also deletes any value left past the new end. AddRecentFile
 * combines the membership test, the push and the menu captions.
 */
#include "estimate/documents/mdlRecentFile.h"

#include "core/shared/MdlGenral.h"
#include "platform/MsgBox.h"
#include "platform/SettingsStore.h"

namespace {

QString valueName(int index)
{
    // Position i of the list (counted from 0) is stored under index i + 1, so index 1 gives the
    // first entry.
    return QStringLiteral("RecentFile%1").arg(index);
}

QString storedValue(int index)
{
    return SettingsStore::GetSetting(AppTitle, RecentFileSection, valueName(index));
}

// Writes the list from "RecentFile1" on; a value left behind it (a store edited by hand) goes,
// so that the section never holds more than the list.
void store(const QStringList &paths)
{
    for (int i = 0; i < paths.size(); ++i)
        SettingsStore::SaveSetting(AppTitle, RecentFileSection, valueName(i + 1), paths[i]);
    // Only indexes after the last written one are checked: with three paths only RecentFile4 is
    // looked at, and it is deleted only when it holds something.
    for (int i = int(paths.size()) + 1; i <= RecentFileCount; ++i)
        if (!storedValue(i).isEmpty())
            SettingsStore::DeleteSetting(AppTitle, RecentFileSection, valueName(i));
}

} // namespace

QStringList RecentFiles()
{
    QStringList paths;
    for (int i = 1; i <= RecentFileCount; ++i) {
        const QString path = storedValue(i);
        // A value stored after a gap is never read, because the loop stops at the first empty one.
        if (path.isEmpty())
            break;
        paths.append(path);
    }
    return paths;
}

QString RecentFile(int index)
{
    // QStringList::value gives an empty string for index 0, 5 or any position beyond the list.
    return RecentFiles().value(index - 1);
}

bool IsRecentFile(const QString &path)
{
    return RecentFiles().contains(path, Qt::CaseSensitive);
}

void PushRecentFile(const QString &path)
{
    QStringList paths = RecentFiles();
    // Duplicates are not removed here; AddRecentFile checks first. mid keeps four entries, so on a
    // full list the old fourth is dropped.
    paths.prepend(path);
    store(paths.mid(0, RecentFileCount));
}

std::optional<QStringList> AddRecentFile(const QString &path)
{
    if (path.isEmpty() || IsRecentFile(path))
        return std::nullopt;
    PushRecentFile(path);
    return RecentMenuCaptions();
}

QStringList RecentMenuCaptions()
{
    QStringList captions;
    for (const QString &path : RecentFiles())
        captions.append(GetFileName(path));
    return captions;
}
