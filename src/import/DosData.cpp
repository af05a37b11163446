/*
 * Reads the DOS version's converted text files: items from d4.txt and folder names of levels 1 to
 * 3 from d1.txt to d3.txt. Each line is split by DosLineValues, turned into a record whose keys
 * carry the "D " prefix, and handed to the sink until the sink declines. The Add functions pass a
 * parser to ReadImportFile with DosRules, so a damaged file shows the message asking for the
 * conversion to be run first, and the run ends at the top level.
 */
#include "import/DosData.h"

#include "core/shared/Folders.h"
#include "estimate/documents/mdlMituText.h"
#include "import/ImportText.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

namespace {
const QString Prefix = QStringLiteral("D ");

const ImportReaderRules DosRules{
    QStringLiteral("ＤＯＳ版見積ソフトの形式が不正です。\r\r一度ファイル変換を実行しなければ読込めません。\r"
                   "またファイル変換が失敗している可能性も有ります。\r"),
    ImportReaderRules::End::TopLevel};

// A cost or price value: empty is 0, a number its value, anything else error 13.
Currency dosAmount(const QString &value)
{
    const QString text = Trim(value);
    if (text.isEmpty())
        return Currency();
    Currency amount;
    // Error 13 counts as a format error, so the reader shows DosRules' message rather than the
    // error reporter.
    if (!ParseTextCurrency(text, amount))
        throw VbError(13);
    return amount;
}

// The unit: trimmed on both sides; "・" alone is the user-defined character of the units.
QString dosUnit(const QString &value)
{
    const QString unit = Trim(value);
    return unit == QStringLiteral("・") ? QString(QChar(0xE000)) : unit;
}
}

QStringList DosLineValues(const QString &line, int wanted)
{
    QStringList values;
    const qsizetype n = line.size();
    qsizetype i = 0;
    // Example: the line ` "ab" x, 12` with wanted 2 gives "ab" (the ` x` is skipped up to the
    // comma), then "12".
    for (;;) {
        while (i < n && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i < n && line[i] == u'"') {
            const qsizetype close = line.indexOf(u'"', i + 1);
            values << line.mid(i + 1, close < 0 ? -1 : close - i - 1);
            i = close < 0 ? n : close + 1;
            const qsizetype comma = line.indexOf(u',', i);
            i = comma < 0 ? n : comma;
        } else {
            const qsizetype comma = line.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            values << RTrim(QStringView(line).sliced(i, end - i));
            i = end;
        }
        if (values.size() == wanted)
            return values;
        // A trailing comma still yields a value: "a," with wanted 2 gives "a" and "".
        if (i >= n)
            throw VbError(62);
        ++i;   // the comma
    }
}

void ParseDosBuzai(QByteArrayView bytes, const RecordSink<ImportItemRecord> &sink)
{
    ImportLineReader reader(bytes, true);
    ImportLine line;
    while (reader.next(line)) {
        const QStringList v = DosLineValues(line.text, 18);
        ImportItemRecord r;
        // The fourth code, unprefixed, also becomes the memo.
        r.keys = {Prefix + v[0], Prefix + v[1], Prefix + v[2], Prefix + v[3]};
        r.name = v[4];
        r.kikaku = v[5];
        r.unit = dosUnit(v[8]);
        r.cost = dosAmount(v[9]);
        r.price = dosAmount(v[17]);
        r.memo = v[3];
        r.position = line.position;
        if (!sink(r))
            return;
    }
}

void ParseDosKamoku(QByteArrayView bytes, int16_t level, const RecordSink<ImportFolderName> &sink)
{
    ImportLineReader reader(bytes, false);
    ImportLine line;
    while (reader.next(line)) {
        // Example: level 2 reads three values, two codes then the name, and keys[2] and keys[3]
        // stay empty.
        const QStringList v = DosLineValues(line.text, level + 1);
        ImportFolderName r;
        for (int i = 0; i < level; ++i)
            r.keys[size_t(i)] = Prefix + v[i];
        r.name = v[level];
        r.position = line.position;
        if (!sink(r))
            return;
    }
}

QString DosItemFile() { return WinTempPath + QStringLiteral("d4.txt"); }
QString DosLevelFile(int16_t level) { return WinTempPath + QStringLiteral("d%1.txt").arg(level); }

int16_t AddDosBuzai()
{
    ItemImportFormat format(&ParseDosBuzai, ImportKind::Dos);
    return ReadImportFile(DosItemFile(), format, DosRules);
}

int16_t AddDosKamoku(int16_t level)
{
    // A level out of range returns -1 with no message.
    if (level < 1 || level > 3)
        return -1;
    FolderNameImportFormat format(&ParseDosKamoku, level);
    return ReadImportFile(DosLevelFile(level), format, DosRules);
}
