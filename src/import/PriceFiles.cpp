/*
 * Turns the publishers' fixed-length lines into records and runs each reader over ReadImportFile.
 * Every parser reads its lines through ImportLineReader, cuts fields at fixed character positions,
 * builds the item's four keys from its code and hands one record at a time to the sink, stopping
 * when the sink answers false. The Add functions bind a parser to ItemImportFormat or
 * FolderNameImportFormat with its kind and the reader's message rules. Within one parse the
 * previous record's keys are kept, so repeated folder keys are shared rather than built again.
 */
#include "import/PriceFiles.h"

#include "core/shared/MdlGenral.h"
#include "import/ImportText.h"
#include "platform/ResStrings.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

#include <cmath>

namespace {
const QString CheckFile = QStringLiteral("ファイルや形式が間違っていないか確認してください。");

// The message is the reader's first line, a blank line, CheckFile, then the format's own last
// line, each ended by CR.
QString formatMessage(const QString &first, const QString &last)
{
    return first + QStringLiteral("\r\r") + CheckFile + u'\r' + last + u'\r';
}

// A new batch number: the text of a new key in its default form, leading blank included.
QString newBatch() { return Str(MakeAutoNo()); }

// The unit text of a 漢字名称付き unit code; error 326 for a code without one.
QString bukkaUnit(QStringView field)
{
    // Val of the trimmed field: a field "05" gives 5 and resource 205; 0, a blank field, anything
    // above 99, a fraction or a number without a resource all end as error 326.
    const double n = Val(RTrim(field));
    if (n < 1 || n > 99 || n != std::floor(n) || !HasResString(200 + int(n)))
        throw VbError(326);
    return LoadResString(200 + int(n));
}

// prefix + the field, reusing `last` when it already says that: the folder keys repeat from
// line to line, and building each again is most of what a line costs to parse.
QString folderKey(const QString &prefix, QStringView field, const QString &last)
{
    // Three tests, cheapest first: length, prefix, then tail. With prefix "A " and field "12345
    // ", last "A 12345" passes all three and is returned, sharing its text; any mismatch builds a
    // new key.
    const QStringView trimmed = RTrimmedView(field);
    if (last.size() == prefix.size() + trimmed.size() && last.startsWith(prefix) && QStringView(last).sliced(prefix.size()) == trimmed)
        return last;
    QString key;
    // Reserved at full size, so the two appends allocate once.
    key.reserve(prefix.size() + trimmed.size());
    return key.append(prefix).append(trimmed);
}

// The items of a 経済調査会 file; classAt is 0 for the 名称付き file, which has no class name.
void parseKeizai(QByteArrayView bytes, const QString &prefix, int classAt, const RecordSink<ImportItemRecord> &sink)
{
    // With a header line: an empty file, or one whose first byte is 0x1A, is error 62 from the
    // reader's constructor.
    ImportLineReader reader(bytes, true);
    // One text for the whole file: every record shares it.
    const QString topKey = prefix + newBatch();
    // A class name at classAt takes 24 characters before the name, so every later field moves 24
    // on: for 施工単価 the name starts at 37 instead of 13, the price at 85 instead of 61.
    const int shift = classAt ? 24 : 0;
    // Empty at first, so the first line builds its folder keys afresh.
    ImportKeys lastKeys;
    ImportLine line;
    while (reader.next(line)) {
        ImportItemRecord r;
        // The 12-character code gives the level-2 key from its characters 1-5 and the level-3 key
        // from 6-9; level 1 is the file's batch key.
        const QString code = FixedField(line.text, 1, 12).toString();
        r.keys = {topKey, folderKey(prefix, FixedField(code, 1, 5), lastKeys[1]),
                  folderKey(prefix, FixedField(code, 6, 4), lastKeys[2]), prefix + code};
        if (classAt)
            r.folderName = RTrim(FixedField(line.text, classAt, 24));
        r.name = RequireImportName(RTrim(FixedField(line.text, 13 + shift, 24)));
        r.kikaku = RTrim(FixedField(line.text, 37 + shift, 24));
        // Ten characters in tenths of a yen: "0000012345" gives 12345 / 10 = 1234.5.
        r.price = CCur(Val(FixedField(line.text, 61 + shift, 10)) / 10);
        r.unit = RTrim(FixedField(line.text, 73 + shift, 4));
        r.memo = code;
        r.position = line.position;
        // Kept only after the keys are built, so the next line can reuse them.
        lastKeys = r.keys;
        if (!sink(r))
            return;
    }
}

// The two 経済調査会 readers leave at a refreshed top level; the 建設物価調査会 readers use End::TopLevel.
const ImportReaderRules KeizaiTankaRules{
    formatMessage(QStringLiteral("経済調査会単価ﾃﾞｰﾀの形式が不正です。"),
                  QStringLiteral("形式は、名称付き単価フロッピー(規格名称日本語）の固定長です。")),
    ImportReaderRules::End::RefreshedTopLevel};
const ImportReaderRules KeizaiSekouRules{
    formatMessage(QStringLiteral("経済調査会施工単価ﾃﾞｰﾀの形式が不正です。"),
                  QStringLiteral("形式は、施工単価フロッピー(規格名称日本語）の固定長です。")),
    ImportReaderRules::End::RefreshedTopLevel};
const ImportReaderRules BukkaTankaRules{
    formatMessage(QStringLiteral("建設物価調査会　単価ﾃﾞｰﾀの形式が不正です。"),
                  QStringLiteral("形式は、標準の漢字名称付きフロッピーの固定長です。")),
    ImportReaderRules::End::TopLevel};
}

// Level 1 gives resource 450, level 3 resource 452; AddBukkaBunrui calls it only after checking
// the level.
QString ImportLevelName(int16_t level) { return LoadResString(449 + level); }

void ParseKeizaiTanka(QByteArrayView bytes, const RecordSink<ImportItemRecord> &sink)
{
    parseKeizai(bytes, QStringLiteral("A "), 0, sink);
}

void ParseKeizaiSekou(QByteArrayView bytes, const RecordSink<ImportItemRecord> &sink)
{
    // The 施工単価 lines carry a class name at character 13, filed as the item's folder name.
    parseKeizai(bytes, QStringLiteral("B "), 13, sink);
}

void ParseBukkaTanka(QByteArrayView bytes, const RecordSink<ImportItemRecord> &sink)
{
    const QString prefix = QStringLiteral("C ");
    ImportLineReader reader(bytes, true);
    ImportKeys lastKeys;
    ImportLine line;
    while (reader.next(line)) {
        ImportItemRecord r;
        // The 10-character code is three 2-character folder levels and the item: "0102030004"
        // gives "C 01", "C 02", "C 03" and "C 0102030004".
        const QString code = FixedField(line.text, 1, 10).toString();
        r.keys = {folderKey(prefix, FixedField(code, 1, 2), lastKeys[0]), folderKey(prefix, FixedField(code, 3, 2), lastKeys[1]),
                  folderKey(prefix, FixedField(code, 5, 2), lastKeys[2]), prefix + code};
        lastKeys = r.keys;
        r.name = RequireImportName(RTrim(FixedField(line.text, 11, 15)));
        r.kikaku = RTrim(FixedField(line.text, 26, 15));
        // Characters 44-45 are the unit code, turned into its text by bukkaUnit; an unknown code
        // makes the whole file a format error.
        r.unit = bukkaUnit(FixedField(line.text, 44, 2));
        // Eleven characters in hundredths of a yen: "00000123456" gives 1234.56.
        r.price = CCur(Val(FixedField(line.text, 52, 11)) / 100);
        r.memo = code;
        r.position = line.position;
        if (!sink(r))
            return;
    }
}

void ParseBukkaBunrui(QByteArrayView bytes, int16_t level, const RecordSink<ImportFolderName> &sink)
{
    static constexpr int nameAt[] = {3, 5, 7};
    static constexpr int nameLength[] = {15, 15, 25};
    // No header line here: every non-blank line is a folder name.
    ImportLineReader reader(bytes, false);
    ImportLine line;
    while (reader.next(line)) {
        ImportFolderName r;
        // A level-n line starts with n 2-character codes: a level-2 line "0102..." gives keys[0]
        // "C 01" and keys[1] "C 02", with its name at character 5 for 15 characters.
        for (int i = 0; i < level; ++i)
            r.keys[size_t(i)] = QStringLiteral("C ") + FixedField(line.text, 1 + 2 * i, 2).toString();
        r.name = RTrim(FixedField(line.text, nameAt[level - 1], nameLength[level - 1]));
        r.position = line.position;
        if (!sink(r))
            return;
    }
}

int16_t AddKeizaiTanka(const QString &path)
{
    ItemImportFormat format(&ParseKeizaiTanka, ImportKind::KeizaiTanka);
    return ReadImportFile(path, format, KeizaiTankaRules);
}

int16_t AddKeizaiSekou(const QString &path)
{
    ItemImportFormat format(&ParseKeizaiSekou, ImportKind::KeizaiSekou);
    return ReadImportFile(path, format, KeizaiSekouRules);
}

int16_t AddBukkaTanka(const QString &path)
{
    ItemImportFormat format(&ParseBukkaTanka, ImportKind::BukkaTanka);
    return ReadImportFile(path, format, BukkaTankaRules);
}

int16_t AddBukkaBunrui(const QString &path, int16_t level)
{
    // Any other level returns -1 at once: no message, no file read, and the position tables are
    // never indexed past their three entries.
    if (level < 1 || level > 3)
        return -1;
    // Built on each call because the message names the level.
    const ImportReaderRules rules{
        formatMessage(QStringLiteral("建設物価調査会 ") + ImportLevelName(level) + QStringLiteral("分類データの形式が不正です。"),
                      QStringLiteral("形式は固定長です。また大中小が間違っていても読込めません。")),
        ImportReaderRules::End::TopLevel};
    FolderNameImportFormat format(&ParseBukkaBunrui, level);
    return ReadImportFile(path, format, rules);
}
