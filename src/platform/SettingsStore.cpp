#include "SettingsStore.h"
#include "BinaryIO.h"
#include "IniFile.h"
#include "VbError.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

namespace {
// Built from the environment on every call, so that tests (and the second program) always
// see the current folder.
QString configRoot()
{
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return QString::fromLocal8Bit(xdg);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The settings as they are on disk; a file that is not there yet holds none.
Ini::Document readStore(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    return Ini::Document::parse(readWholeFile(path));
}

void makeFolderFor(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(QFileInfo(path).absolutePath().toStdString(), error);
    if (error)
        throw VbError::fromErrno(error.value());
}

// Reads, changes and writes back the whole file. A file that exists but cannot be read is
// never replaced: that would lose every value in it.
template <class Change>
void changeStore(const QString &appName, Change &&change)
{
    const QString path = SettingsStore::settingsFilePath(appName);
    Ini::Document store = readStore(path);
    if (!change(store))
        return;
    makeFolderFor(path);
    writeWholeFile(path, store.bytes());
}
}

namespace SettingsStore {
QString settingsFilePath(const QString &appName)
{
    return configRoot() + QLatin1Char('/') + appName + QStringLiteral("/registry.ini");
}

QString GetSetting(const QString &appName, const QString &section, const QString &key, const QString &defaultValue)
{
    try {
        return readStore(settingsFilePath(appName)).value(section, key).value_or(defaultValue);
    } catch (const VbError &) {
        return defaultValue;
    }
}

void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value)
{
    changeStore(appName, [&](Ini::Document &store) {
        store.setValue(section, key, value);
        return true;
    });
}

void DeleteSetting(const QString &appName, const QString &section, const QString &key)
{
    changeStore(appName, [&](Ini::Document &store) { return store.remove(section, key); });
}
}
