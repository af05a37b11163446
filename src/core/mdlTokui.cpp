/*
 * Loads and saves the single addressee list through ListFile. The list is described by a kind that
 * bundles the file's header text, its damaged-file and wrong-version messages, and NewTokuiFile as
 * the creator of a fresh file.
 */
#include "core/mdlTokui.h"

#include "core/ListFile.h"
#include "core/shared/Folders.h"

namespace {

const ListFile::Kind &tokuiKind()
{
    static const ListFile::Kind kind{
        QStringLiteral("見積工房かなめまる 宛名マスタファイル"),
        QStringLiteral("宛名マスタのデータが不正です。\r\r宛名マスタのデータファイルが壊れています。\r"),
        QStringLiteral("このバージョンの宛名マスタのデータは読込めません。\r\r本バージョンは、") + ListFile::programVersion()
            + QStringLiteral(" です。このバージョン用のファイルをご使用ください。\r"),
        &NewTokuiFile,
    };
    return kind;
}

QString tokuiPath() { return StandPath + TokuiFileName; }

} // namespace

void NewTokuiFile(const QString &path)
{
    ListFile::writeNewFile(path, tokuiKind().header);
}

QStringList LoadTokui()
{
    // With one list in the file, the entries start right at FirstEntryRecord.
    return ListFile::load(tokuiPath(), tokuiKind(), ListFile::FirstEntryRecord, TokuiEntryCount);
}

void SaveTokui(const QStringList &names)
{
    ListFile::save(tokuiPath(), tokuiKind(), ListFile::FirstEntryRecord, TokuiEntryCount, names, true);
}
