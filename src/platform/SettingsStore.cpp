#include "SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>

namespace {
// QSettings resolves its INI location from XDG_CONFIG_HOME once per process; build the path
// ourselves each time so that tests (and the second program) always see the current folder.
QString configRoot()
{
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return QString::fromLocal8Bit(xdg);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QSettings open(const QString &appName)
{
    return QSettings(SettingsStore::settingsFilePath(appName), QSettings::IniFormat);
}
}

namespace SettingsStore {
QString settingsFilePath(const QString &appName)
{
    return configRoot() + QLatin1Char('/') + appName + QStringLiteral("/registry.ini");
}

QString GetSetting(const QString &appName, const QString &section, const QString &key, const QString &defaultValue)
{
    QSettings s = open(appName);
    s.beginGroup(section);
    return s.value(key, defaultValue).toString();
}

void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value)
{
    QSettings s = open(appName);
    s.beginGroup(section);
    s.setValue(key, value);
    s.endGroup();
    s.sync();
}

void DeleteSetting(const QString &appName, const QString &section, const QString &key)
{
    QSettings s = open(appName);
    if (key.isEmpty()) {
        s.remove(section);
    } else {
        s.beginGroup(section);
        s.remove(key);
        s.endGroup();
    }
    s.sync();
}
}
