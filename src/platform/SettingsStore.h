#pragma once
// The per-user settings both programs share (folders, recent files): application title →
// section → value name, stored as an INI file under $XDG_CONFIG_HOME/<application title>/
// in the form QSettings reads.
#include <QString>

namespace SettingsStore {
// A missing file, section or value, or a file that cannot be read, gives the default.
QString GetSetting(const QString &appName, const QString &section, const QString &key, const QString &defaultValue = {});
// Writes the value. The file is rewritten whole through a temporary file, so a failed write
// (full disk, read-only folder) keeps the old file; the failure throws VbError with the
// number of the C library's error (61 disk full, 70 permission, ...) for the caller's
// error flow to report.
void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value);
// Deletes one value, or the whole section when key is empty. A missing one is no error;
// a failed write throws as SaveSetting does.
void DeleteSetting(const QString &appName, const QString &section, const QString &key = {});
// The file behind an application's settings (for tests and diagnostics).
QString settingsFilePath(const QString &appName);
}
