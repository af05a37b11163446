#pragma once
// The per-user settings both programs share (folders, recent files): application title →
// section → value name, stored as an INI file under $XDG_CONFIG_HOME/<application title>/.
#include <QString>

namespace SettingsStore {
QString GetSetting(const QString &appName, const QString &section, const QString &key, const QString &defaultValue = {});
void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value);
// Deletes one value, or the whole section when key is empty. A missing one is no error.
void DeleteSetting(const QString &appName, const QString &section, const QString &key = {});
// The file behind an application's settings (for tests and diagnostics).
QString settingsFilePath(const QString &appName);
}
