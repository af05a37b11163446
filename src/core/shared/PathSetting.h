#pragma once
// Fills the folder globals (core/shared/Folders.h) from the settings store, section
// "Common" under the application title, each value with its default and each ending in "/".
// Both programs read the same values with the same defaults, built on the program folder.
#include <QString>

// Reads SystemPath, MituPath, StandPath, PrnPath, FdPath and RookPath in that order (three
// defaults are built from SystemPath, RookPath's from StandPath as just read), then
// WinTempPath: the temporary folder, or SystemPath when there is none.
void ReadPathSetting();
// The same with another program folder as the default of SystemPath.
void ReadPathSetting(const QString &programFolder);

// The section of the settings store that holds the folder values.
inline const QString PathSettingSection = QStringLiteral("Common");
