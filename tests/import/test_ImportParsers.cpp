// The parsers on their own: every record handed on as its line is read, the parsing stopped by
// the sink, and the keys of each line exactly its own although repeated texts are shared.
#include "core/shared/MdlGenral.h"
#include "import/DosData.h"
#include "import/ImportText.h"
#include "import/OtherData.h"
#include "import/PriceFiles.h"
#include "platform/VbError.h"

#include "ImportTesting.h"

#include <functional>

namespace {

const QString Header = QStringLiteral("HEADER");

// Runs one parser over bytes with the given sink.
using Parse = std::function<void(QByteArrayView, const std::function<bool(qint64 position)> &)>;

template <class Record>
RecordSink<Record> toPositions(const std::function<bool(qint64)> &reached)
{
    return [reached](Record &r) { return reached(r.position); };
}

QString keizaiLine(const char *code, const char *unit)
{
    return fixed(code, 12) + fixed("品", 24) + fixed("", 24) + rightAligned("10", 10) + QStringLiteral("  ") + fixed(unit, 4);
}

struct ParserCase {
    const char *what;
    QStringList lines;   // three records after the header, where the format has one
    Parse parse;
};

std::vector<ParserCase> parserCases()
{
    const QString dosItem = QStringLiteral(R"("01","02","03","0001","ケーブル","VVF2.0","","","・",1000,0,0,0,0,0,0,0,1200,0)");
    const QString denki = QStringLiteral("1,a,01,大,02,中,03,小,名,規,備,x,m,100,,,,,,,,,,,,,,,,,,,0,0");
    const QString matusita = QStringLiteral("a\tWN1001\t品\t1,200円\t個");
    const QString bukka = fixed("0102030001", 10) + fixed("合板", 15) + fixed("", 15) + fixed("", 3) + QStringLiteral("11") +
                          fixed("", 6) + rightAligned("1", 11);
    return {
        {"名称付き単価", {Header, keizaiLine("000010001001", "m"), keizaiLine("000010001002", "m"), keizaiLine("000010001003", "m")},
         [](QByteArrayView b, const auto &r) { ParseKeizaiTanka(b, toPositions<ImportItemRecord>(r)); }},
        {"施工単価", {Header, sekouLine("000010001001", "土工", "品", "10"), sekouLine("000010001002", "土工", "品", "10"),
                      sekouLine("000010001003", "土工", "品", "10")},
         [](QByteArrayView b, const auto &r) { ParseKeizaiSekou(b, toPositions<ImportItemRecord>(r)); }},
        {"漢字名称付き", {Header, bukka, bukka, bukka},
         [](QByteArrayView b, const auto &r) { ParseBukkaTanka(b, toPositions<ImportItemRecord>(r)); }},
        {"分類名称マスタ", {QStringLiteral("01大"), QStringLiteral("02大"), QStringLiteral("03大")},
         [](QByteArrayView b, const auto &r) { ParseBukkaBunrui(b, 1, toPositions<ImportFolderName>(r)); }},
        {"DOS items", {Header, dosItem, dosItem, dosItem},
         [](QByteArrayView b, const auto &r) { ParseDosBuzai(b, toPositions<ImportItemRecord>(r)); }},
        {"DOS folders", {QStringLiteral(R"("01","a")"), QStringLiteral(R"("02","b")"), QStringLiteral(R"("03","c")")},
         [](QByteArrayView b, const auto &r) { ParseDosKamoku(b, 1, toPositions<ImportFolderName>(r)); }},
        {"電気", {Header, denki, denki, denki},
         [](QByteArrayView b, const auto &r) { ParseDenki(b, toPositions<DenkiLine>(r)); }},
        {"松下電工", {Header, matusita, matusita, matusita},
         [](QByteArrayView b, const auto &r) { ParseMatusita(b, toPositions<ImportItemRecord>(r)); }},
    };
}

TEST(ImportParsers, EachRecordIsHandedOnUntilTheSinkSaysStop)
{
    for (const ParserCase &c : parserCases()) {
        const QByteArray bytes = cp932Lines(c.lines);
        std::vector<qint64> all;
        c.parse(bytes, [&](qint64 position) {
            all.push_back(position);
            return true;
        });
        ASSERT_EQ(all.size(), 3u) << c.what;
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end())) << c.what;
        EXPECT_EQ(all.back(), bytes.size() + 1) << c.what;

        int reached = 0;
        c.parse(bytes, [&](qint64) { return ++reached < 2; });
        EXPECT_EQ(reached, 2) << c.what << ": no record after the sink said stop";
    }
}

TEST(ImportParsers, KeizaiKeysAndUnitsAreEachLinesOwn)
{
    // Folders and units change back and forth: a folder key is taken over from the line before
    // only while it says the same, so each line's keys and unit are its own.
    const QByteArray bytes = cp932Lines({Header, keizaiLine("000010001001", "m"), keizaiLine("000010002001", "m"),
                                         keizaiLine("000020002001", "ｔ"), keizaiLine("000010002002", "m"),
                                         keizaiLine("00001    003", "")});
    std::vector<ImportItemRecord> records;
    ParseKeizaiTanka(bytes, [&](ImportItemRecord &r) {
        records.push_back(r);
        return true;
    });
    const struct {
        const char *folder2, *folder3, *unit;
    } expected[] = {{"A 00001", "A 0001", "m"}, {"A 00001", "A 0002", "m"}, {"A 00002", "A 0002", "ｔ"},
                    {"A 00001", "A 0002", "m"}, {"A 00001", "A ", ""}};
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].keys[1], QString::fromUtf8(expected[i].folder2)) << i;
        EXPECT_EQ(records[i].keys[2], QString::fromUtf8(expected[i].folder3)) << i;
        EXPECT_EQ(records[i].unit, QString::fromUtf8(expected[i].unit)) << i;
        EXPECT_EQ(records[i].keys[0], records[0].keys[0]) << i;
    }
}

}

// Lines end at CR LF, at LF or at CR alone, wherever the end falls in a long line; blank lines
// are no records, nothing after an end-of-file mark is read, and each line tells where the
// next read starts.
TEST(ImportLines, EndAtEveryKindOfLineEndWhereverItFalls)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QStringList texts;
        QList<qint64> positions;
    } const cases[] = {
        {"CR LF", "H\r\nabc\r\ndef\r\n", {"abc", "def"}, {9, 14}},
        {"LF after a long line", "HEADER\n0123456789abcdefXYZ\nxy\n", {"0123456789abcdefXYZ", "xy"}, {28, 31}},
        {"CR alone, the end in the ninth byte", "H\r01234567\rab", {"01234567", "ab"}, {12, 14}},
        {"the end in the sixteenth byte", "H\n0123456789abcde\r\n", {"0123456789abcde"}, {20}},
        {"blank lines", "H\r\n   \r\n\r\nlast\r\n", {"last"}, {17}},
        {"an end-of-file mark", "H\r\n0123456789abcdef\r\n\x1ahidden\r\n", {"0123456789abcdef"}, {22}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList texts;
        QList<qint64> positions;
        for (const ImportLine &line : ImportLines(c.bytes, true)) {
            texts << line.text;
            positions << line.position;
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(positions, c.positions);
    }
}

// A control byte refuses the line wherever it falls in a long line, before, in or after a block
// of sixteen bytes; a TAB and the bytes of Japanese characters (0x80 and above, second bytes from
// 0x40) do not, and neither does a line that only comes close (0x20, 0x7E).
TEST(ImportLines, AControlByteIsFoundAnywhereInALine)
{
    const QByteArray kanji = "\x88\xd9\x8c\x60";   // 異形, a second byte in the ASCII range
    for (int size = 1; size <= 40; ++size) {
        for (int at = 0; at < size; ++at) {
            for (const char control : {'\0', '\x01', '\x1f', '\x7f'}) {
                QByteArray line = QByteArray(size, 'a') + kanji + " \t~";
                line[at] = control;
                EXPECT_THROW(ImportLines("H\r\n" + line + "\r\n", true), VbError) << size << " " << at;
            }
        }
        const QByteArray clean = QByteArray(size, '\t') + kanji + QByteArray(size, '~') + " ";
        ASSERT_EQ(ImportLines("H\r\n" + clean + "\r\n", true).size(), 1u) << size;
    }
}

// The one-pass cut of a line that many fields are taken from gives GetField's fields.
TEST(ImportFields, TheFieldsGetFieldGives)
{
    for (const char *line : {"", ",", "a", "a,b,,d", ",b,", "\"x,y\",z", "品番,名称,,"}) {
        const QString text = QString::fromUtf8(line);
        const ImportFields fields(text, u',');
        for (int16_t n = 1; n <= 6; ++n)
            EXPECT_EQ(fields[n], GetField(text, n, u",")) << line << " " << n;
    }
}
