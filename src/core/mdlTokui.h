#pragma once
// The addressee file Tokui.qvd: up to 100 names offered by the cover page's addressee combo
// and edited in the dialog frmTokui.
#include <QString>
#include <QStringList>
#include <cstdint>

inline const QString TokuiFileName = QStringLiteral("Tokui.qvd");
inline constexpr int TokuiEntryCount = 100;

// The registered names in file order, blank-only entries left out. A missing or empty file is
// created first; a damaged file or an unknown version shows its message and gives an empty
// list. The caller fills its list box (sorted) or combo.
QStringList LoadTokui();
// Writes a new addressee file at path: its header, the version "100", 1,200 empty entries.
void NewTokuiFile(const QString &path);
// Writes header, version and the 100 entry records: the names in list order, then empty ones.
// Only the first 100 names fit; the dialog refuses more.
void SaveTokui(const QStringList &names);
