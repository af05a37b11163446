/*
 * Fills the folder globals from the settings store, each falling back to a default derived from
 * the program folder or an earlier global. Order matters: MituPath, StandPath and PrnPath build on
 * SystemPath, and RookPath on StandPath.
 */
#include "core/shared/PathSetting.h"

#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "platform/AppFolders.h"
#include "platform/MsgBox.h"
#include "platform/SettingsStore.h"

namespace {
// The stored value, or the default when the value is missing; either way ending in "/".
QString folderSetting(const char *name, const QString &defaultValue)
{
    return AddBackSlash(SettingsStore::GetSetting(AppTitle, PathSettingSection, QLatin1String(name), defaultValue));
}
}

void ReadPathSetting()
{
    ReadPathSetting(AppFolders::programFolder());
}

void ReadPathSetting(const QString &programFolder)
{
    SystemPath = folderSetting("SystemPath", AddBackSlash(programFolder));
    MituPath = folderSetting("MituPath", SystemPath + QStringLiteral("Data"));
    StandPath = folderSetting("StandPath", SystemPath + QStringLiteral("Standard"));
    PrnPath = folderSetting("PrnPath", SystemPath + QStringLiteral("PrnForm"));
    FdPath = folderSetting("FdPath", AddBackSlash(programFolder));
    RookPath = folderSetting("RookPath", StandPath);
    QString temp;
    // When no private temporary folder can be had (-1), working databases fall back to the
    // program's own folder.
    if (GetTempDir(temp) != 0)
        temp = SystemPath;
    WinTempPath = AddBackSlash(temp);
}
