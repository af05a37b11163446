// The cover-item choice file Koumoku.qvd: twelve lists of 100 entries.
#include "core/mdlKankyo.h"

#include "core/ListFile.h"
#include "core/shared/Folders.h"

namespace {

const ListFile::Kind &koumokuKind()
{
    static const ListFile::Kind kind{
        QStringLiteral("見積工房かなめまる 項目マスタファイル"),
        QStringLiteral("項目マスタのデータが不正です。\r\r項目マスタのデータファイルが壊れています。\r"),
        QStringLiteral("このバージョンの項目マスタのデータは読込めません。\r\r本バージョンは、") + ListFile::programVersion()
            + QStringLiteral(" です。このバージョン用のファイルをご使用ください。\r"),
        &NewKoumokuFile,
    };
    return kind;
}

// Record index of the first entry of list KoumokuNo: the lists lie one after another from
// FirstEntryRecord, so list 2 begins two whole lists (2 * KoumokuEntryCount records) past it.
int firstRecordOf(int16_t KoumokuNo) { return KoumokuNo * KoumokuEntryCount + ListFile::FirstEntryRecord; }

// Valid list numbers run from 0 to KoumokuCount - 1, so negative numbers are rejected too.
bool isCoverItem(int16_t KoumokuNo) { return KoumokuNo >= 0 && KoumokuNo < KoumokuCount; }

} // namespace

void NewKoumokuFile(const QString &path)
{
    ListFile::writeNewFile(path, koumokuKind().header);
}

QStringList LoadKoumoku(int16_t KoumokuNo)
{
    // An out-of-range number gives an empty list and never opens the file.
    if (!isCoverItem(KoumokuNo))
        return {};
    return ListFile::load(StandPath + KoumokuFileName, koumokuKind(), firstRecordOf(KoumokuNo), KoumokuEntryCount);
}

void SaveKoumoku(int16_t KoumokuNo, const QStringList &entries)
{
    // An out-of-range number writes nothing.
    if (!isCoverItem(KoumokuNo))
        return;
    ListFile::save(StandPath + KoumokuFileName, koumokuKind(), firstRecordOf(KoumokuNo), KoumokuEntryCount, entries,
                   false);
}
