// Feeds arbitrary bytes to the readers of the settings files: the text settings file, the old
// binary settings file, the choice-list files and the shared INI file. None may crash, hang or read past the end;
// the records they fill are then mapped and written as the program would.
#include "core/ListFile.h"
#include "core/mdlKankyo.h"
#include "core/shared/KankyoKey.h"
#include "platform/IniFile.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_settings_files";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);   // the string table is a compiled-in resource

    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    JisyaData jisya;
    KankyoData kankyo;
    ReadKankyoFile(bytes, jisya, kankyo);

    KankyoOldData record;
    if (ParseKankyoOld(bytes, record) == KankyoOldResult::Read) {
        UpgradeKankyoOld(record, QStringLiteral("/standard/"));
        SetKankyoOld(record, jisya, kankyo);
        (void)KankyoOldBytes(record);
    }
    (void)KankyoFileBytes(jisya, kankyo);

    // A value the program writes into any INI text is read back, whatever the text held.
    Ini::Document ini = Ini::Document::parse(bytes);
    const QString section = QStringLiteral("Common"), key = QStringLiteral("MituPath"), value = QStringLiteral("/x/");
    ini.setValue(section, key, value);
    if (Ini::Document::parse(ini.bytes()).value(section, key) != value)
        std::abort();
    ini.remove(QStringLiteral("Mitu Recent Files"));

    QStringList entries;
    ListFile::readEntries(bytes, QStringLiteral("見積工房かなめまる 宛名マスタファイル"), 3, 100, entries);
    return 0;
}
