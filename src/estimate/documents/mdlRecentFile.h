#pragma once
// The list of the four most recent documents of the estimate window, kept in the settings store
// (section "Mitu Recent Files", values "RecentFile1" to "RecentFile4", full paths, newest
// first, filled from "RecentFile1" upwards without gaps). Estimates, text files, CAD parts lists
// and print forms share it. Paths are compared exactly: another letter case is another file.
//
// The writing operations throw VbError when the settings cannot be written (the store's
// numbers); the caller's error flow reports it.
#include <QString>
#include <QStringList>

#include <optional>

inline const QString RecentFileSection = QStringLiteral("Mitu Recent Files");
inline constexpr int RecentFileCount = 4;

// The listed paths, newest first: read value by value from "RecentFile1" up to the first
// missing or empty one, so a missing or empty "RecentFile1" is an empty list.
QStringList RecentFiles();
// Entry index (1-4); empty when there is none.
QString RecentFile(int index);
// The path is one of the listed ones.
bool IsRecentFile(const QString &path);
// Puts the path first; every entry moves down one place and the fourth drops off.
void PushRecentFile(const QString &path);
// Puts a path that is not listed yet first and returns what the recent items of the menu must
// show now; a listed (or empty) path keeps the list as it is and gives nothing: the menu is not
// touched.
std::optional<QStringList> AddRecentFile(const QString &path);
// The captions of the recent items, the file name of each entry in list order. The separator
// below them shows when there is at least one; items are never hidden again once shown.
QStringList RecentMenuCaptions();
