#include "ErrorTesting.h"
#include "platform/BinaryIO.h"
#include "platform/FileRelease.h"
#include "platform/SjisCodec.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

#include "DamagedText.h"
#include "TestSupport.h"
#include "FileFaults.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

QByteArray fixture(const char *name)
{
    QFile file(fixturePath(QStringLiteral("binary/") + QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

const QString FileMark = QStringLiteral("見積工房かなめまる 見積書ﾌｧｲﾙ");
const QString ListHeader = QStringLiteral("見積工房かなめまる 項目マスタファイル");

// ---- fields of the hand-built record ----

TEST(BinaryReader, ReadsTheHandBuiltRecord)
{
    const QByteArray bytes = fixture("record.bin");
    BinaryReader reader(bytes);
    EXPECT_EQ(reader.readInt16(), 102);
    EXPECT_EQ(reader.readFixedText(20), FileMark + QStringLiteral("   "));
    EXPECT_EQ(reader.position(), 34);
    EXPECT_EQ(reader.readInt32(), -2);
    EXPECT_EQ(reader.readSingle(), 1.5f);
    EXPECT_EQ(reader.readDouble(), -2.25);
    EXPECT_EQ(reader.readCurrency(), Currency::fromRaw(12345678));
    EXPECT_EQ(reader.readVarText(), QStringLiteral("№①"));
    EXPECT_EQ(reader.readByte(), 255);
    EXPECT_EQ(reader.readFixedText(4), QStringLiteral("ｱ   "));
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.remaining(), 0);
}

TEST(BinaryWriter, WritesTheBytesOfTheHandBuiltRecord)
{
    BinaryWriter writer;
    writer.writeInt16(102);
    writer.writeFixedText(FileMark, 20);
    writer.writeInt32(-2);
    writer.writeSingle(1.5f);
    writer.writeDouble(-2.25);
    writer.writeCurrency(Currency::fromRaw(12345678));
    writer.writeVarText(QStringLiteral("№①"));
    writer.writeByte(255);
    writer.writeFixedText(QStringLiteral("ｱ"), 4);
    EXPECT_EQ(writer.data().toHex(), fixture("record.bin").toHex());
}

// ---- fixed-length texts: exactly n characters, one or two bytes each ----

struct FixedTextCase {
    const char16_t *text;
    int chars;
    const char *storedHex;
    const char16_t *readBack;
};

const FixedTextCase fixedTextCases[] = {
    // 17 characters in a 20-character field: 29 bytes and 3 blanks.
    {u"見積工房かなめまる 見積書ﾌｧｲﾙ", 20,
     "8ca990cf8d48965b82a982c882df82dc82e9208ca990cf8f91cca7b2d9202020", u"見積工房かなめまる 見積書ﾌｧｲﾙ   "},
    {u"abc", 5, "6162632020", u"abc  "},
    {u"abcdef", 3, "616263", u"abc"},
    {u"①②", 1, "8740", u"①"},
    {u"", 2, "2020", u"  "},
    {u"x", 0, "", u""},
    {u"a\U00020BB7b", 3, "613f62", u"a?b"},   // a character outside the basic plane is one "?"
    {u"\U00020BB7\U00020BB7", 1, "3f", u"?"},
    {u"é", 2, "3f20", u"? "},
    {u"ab見積", 2, "6162", u"ab"},                    // the cut-off characters play no part
    {u"ソ表", 4, "835c955c2020", u"ソ表  "},          // second bytes that look like ASCII
};

// Bytes lent out by data() stay as they were lent while the writer goes on, cleared or not.
TEST(BinaryWriter, BytesLentOutStayAsTheyWere)
{
    BinaryWriter w;
    w.writeInt16(0x0102);
    const QByteArray first = w.data();
    w.writeInt16(0x0304);
    const QByteArray second = w.data();
    w.clear();
    w.writeFixedUtf8("ab", 4);
    EXPECT_EQ(first, hex("0201"));
    EXPECT_EQ(second, hex("02010403"));
    EXPECT_EQ(w.data(), QByteArray("ab  "));
}

// A file written in pieces of one exact size: the bytes after a piece stay at the front, the
// writer goes on after them, and bytes lent out before stay as they were.
TEST(BinaryWriter, DropsAWrittenPieceAndKeepsTheRest)
{
    BinaryWriter w;
    w.writeFixedUtf8("abcdef", 6);
    const QByteArray lent = w.data();
    w.dropFront(4);
    w.writeInt16(0x3231);
    EXPECT_EQ(w.data(), QByteArray("ef12"));
    EXPECT_EQ(lent, QByteArray("abcdef"));
    w.dropFront(10);   // more than was written: all of it
    EXPECT_EQ(w.size(), 0);
    w.writeByte('z');
    EXPECT_EQ(w.data(), QByteArray("z"));
}

TEST(BinaryWriter, StoresFixedTextsAsExactlyTheirWidthInCharacters)
{
    for (const auto &c : fixedTextCases) {
        SCOPED_TRACE(c.storedHex);
        BinaryWriter writer;
        writer.writeFixedText(QString::fromUtf16(c.text), c.chars);
        EXPECT_EQ(writer.data().toHex(), QByteArray(c.storedHex));
        BinaryWriter fromUtf8;   // the same text as a database stores it
        fromUtf8.writeFixedUtf8(QString::fromUtf16(c.text).toUtf8(), c.chars);
        EXPECT_EQ(fromUtf8.data().toHex(), QByteArray(c.storedHex));

        const QByteArray stored = hex(c.storedHex) + "TAIL";
        BinaryReader reader(stored);
        EXPECT_EQ(reader.readFixedText(c.chars), QString::fromUtf16(c.readBack));
        EXPECT_EQ(reader.remaining(), 4);
    }
}

TEST(BinaryReader, KeepsTheWidthOfAFixedTextWithAnUndefinedCode)
{
    const QByteArray bytes = hex("85404142");
    BinaryReader reader(bytes);
    EXPECT_EQ(reader.readFixedText(2), QStringLiteral("\uF785@A"));
    EXPECT_EQ(reader.readByte(), 'B');
}

// Texts with bytes that make no character, in a fixed field (as exactly its characters and as
// part of a wider field) and in a variable field, each followed by a field whose first byte
// would pair with a lead byte: read and written back, every field keeps its bytes.
TEST(BinaryIO, BytesWithoutACharacterComeBackUnchangedInEveryField)
{
    const QByteArray next = hex("4142");   // "AB": a lead byte before it would make a character
    for (const DamagedText &d : damagedTexts()) {
        SCOPED_TRACE(d.what);
        QList<std::pair<int, QByteArray>> fixedFields;   // width, stored bytes
        if (d.chars > 0)
            fixedFields = {{d.chars, d.bytes}, {d.chars + 3, d.bytes + "   "}};
        for (const auto &[width, stored] : fixedFields) {
            const QByteArray file = stored + next;
            BinaryReader reader(file);
            const QString text = reader.readFixedText(width);
            EXPECT_EQ(reader.position(), stored.size());
            BinaryWriter writer;
            writer.writeFixedText(text, width);
            writer.writeFixedText(RTrim(text), width);   // the readers of the files right-trim
            EXPECT_EQ(writer.data().toHex(), (stored + stored).toHex());
        }
        BinaryWriter writer;
        writer.writeInt16(int16_t(d.bytes.size()));
        writer.writeBytes(d.bytes);
        writer.writeBytes(next);
        BinaryReader reader(writer.data());
        BinaryWriter back;
        back.writeVarText(reader.readVarText());
        back.writeBytes(reader.readBytes(2));
        EXPECT_EQ(back.data().toHex(), writer.data().toHex());
        QByteArray record = writer.data().left(2 + d.bytes.size());
        record.append(RecordFile::RecordSize - record.size(), '\0');
        EXPECT_EQ(RecordFile::encodeRecord(RecordFile::readRecord(record, 1)).toHex(), record.toHex());
    }
}

// A text that ends in a byte kept from a damaged text (a lead byte alone) is written into a
// fixed field so that the reader ends the field where the writer ended it: the lead byte takes
// a blank, never the first byte of the next field.
TEST(BinaryWriter, LeadByteEndingAFixedTextTakesABlank)
{
    const struct {
        const char16_t *text;
        int chars;
        const char *storedHex;
    } cases[] = {
        {u"\uF781", 1, "8120"},
        {u"A\uF781", 2, "418120"},
        {u"A\uF781", 1, "41"},
        {u"A\uF781", 3, "41812020"},
        {u"\uF785@A", 1, "8540"},           // the kept byte and the next character make one
        {u"\uF781A", 1, "8141"},            // ... even when they now make a real character
        {u"\uF785見", 2, "858ca9"},         // the kept byte takes the lead byte of 見
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.storedHex);
        BinaryWriter writer;
        writer.writeFixedText(QString::fromUtf16(c.text), c.chars);
        EXPECT_EQ(writer.data().toHex(), QByteArray(c.storedHex));
        BinaryWriter fromUtf8;
        fromUtf8.writeFixedUtf8(QString::fromUtf16(c.text).toUtf8(), c.chars);
        EXPECT_EQ(fromUtf8.data().toHex(), QByteArray(c.storedHex));
        const QByteArray file = writer.data() + hex("4142");
        BinaryReader reader(file);
        reader.readFixedText(c.chars);
        EXPECT_EQ(reader.readBytes(2), hex("4142"));
    }
}

// Bytes that are no UTF-8 text are written as the database layer reads them: each bad byte one
// replacement character, which the code page lacks ("?").
TEST(BinaryWriter, WritesBytesThatAreNoUtf8AsTheDatabaseReadsThem)
{
    const QByteArray bad = hex("41ff42c0");
    BinaryWriter writer;
    writer.writeFixedUtf8(bad, 6);
    BinaryWriter expected;
    expected.writeFixedText(QString::fromUtf8(bad), 6);
    EXPECT_EQ(writer.data().toHex(), expected.data().toHex());
    EXPECT_EQ(writer.data(), QByteArray("A?B?  "));
}

TEST(FitText, CutsOrPadsToTheWidth)
{
    struct Case {
        const char16_t *text;
        int chars;
        const char16_t *expected;
    };
    const Case cases[] = {
        {u"ab", 4, u"ab  "}, {u"abcd", 2, u"ab"}, {u"見積", 2, u"見積"}, {u"", 0, u""},
        {u"a", -3, u""}, {u"\U0001F600z", 1, u"\U0001F600"}, {u"\U0001F600", 2, u"\U0001F600 "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fitText(QString::fromUtf16(c.text), c.chars), QString::fromUtf16(c.expected)) << c.chars;
}

// ---- values round trip ----

TEST(BinaryIO, NumbersRoundTripAtTheirLimits)
{
    const int16_t shorts[] = {0, 1, -1, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
    const int32_t longs[] = {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    const float singles[] = {0.0f, -0.0f, 3.25e-5f, std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::infinity()};
    const double doubles[] = {0.1, -1e300, std::numeric_limits<double>::denorm_min(),
                              -std::numeric_limits<double>::infinity()};
    const int64_t currencies[] = {0, -1, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};

    BinaryWriter writer;
    for (auto v : shorts) writer.writeInt16(v);
    for (auto v : longs) writer.writeInt32(v);
    for (auto v : singles) writer.writeSingle(v);
    for (auto v : doubles) writer.writeDouble(v);
    for (auto v : currencies) writer.writeCurrency(Currency::fromRaw(v));
    writer.writeSingle(std::nanf(""));
    writer.writeVarText(QStringLiteral("ﾌｧｲﾙ①"));
    writer.writeVarText(QString());

    BinaryReader reader(writer.data());
    for (auto v : shorts) EXPECT_EQ(reader.readInt16(), v);
    for (auto v : longs) EXPECT_EQ(reader.readInt32(), v);
    for (auto v : singles) EXPECT_EQ(std::bit_cast<uint32_t>(reader.readSingle()), std::bit_cast<uint32_t>(v));
    for (auto v : doubles) EXPECT_EQ(reader.readDouble(), v);
    for (auto v : currencies) EXPECT_EQ(reader.readCurrency().raw(), v);
    EXPECT_TRUE(std::isnan(reader.readSingle()));
    EXPECT_EQ(reader.readVarText(), QStringLiteral("ﾌｧｲﾙ①"));
    EXPECT_EQ(reader.readVarText(), QString());
    EXPECT_TRUE(reader.atEnd());
}

TEST(BinaryIO, StoresIntegersLittleEndian)
{
    BinaryWriter writer;
    writer.writeInt16(0x1234);
    writer.writeInt32(-0x01020304);
    writer.writeCurrency(Currency(1));
    EXPECT_EQ(writer.data().toHex(), QByteArray("3412" "fcfcfdfe" "1027000000000000"));
}

TEST(BinaryWriter, CutsAnOverlongVariableTextAtACharacterBoundary)
{
    const QString text(20000, QChar(u'見'));   // 40000 bytes, more than a 16-bit count holds
    BinaryWriter writer;
    writer.writeVarText(text);
    EXPECT_EQ(writer.data().left(2).toHex(), QByteArray("fe7f"));   // 32766 bytes: never half a character
    BinaryReader reader(writer.data());
    EXPECT_EQ(reader.readVarText(), text.left(16383));
    EXPECT_TRUE(reader.atEnd());
}

// ---- the reader never reads past the end ----

struct TruncationCase {
    const char *name;
    const char *bytesHex;
    std::function<void(BinaryReader &)> read;
};

TEST(BinaryReader, ThrowsTruncatedDataInsteadOfReadingPastTheEnd)
{
    const TruncationCase cases[] = {
        {"int16", "01", [](BinaryReader &r) { r.readInt16(); }},
        {"int32", "010203", [](BinaryReader &r) { r.readInt32(); }},
        {"byte", "", [](BinaryReader &r) { r.readByte(); }},
        {"single", "000080", [](BinaryReader &r) { r.readSingle(); }},
        {"double", "00000000000000", [](BinaryReader &r) { r.readDouble(); }},
        {"currency", "00000000000000", [](BinaryReader &r) { r.readCurrency(); }},
        {"fixed text short", "41", [](BinaryReader &r) { r.readFixedText(2); }},
        {"fixed text lead at end", "418c", [](BinaryReader &r) { r.readFixedText(2); }},
        {"var text count", "05", [](BinaryReader &r) { r.readVarText(); }},
        {"var text bytes", "0500414243", [](BinaryReader &r) { r.readVarText(); }},
        {"var text negative", "ffff414243", [](BinaryReader &r) { r.readVarText(); }},
        {"bytes", "414243", [](BinaryReader &r) { r.readBytes(4); }},
        {"negative count", "414243", [](BinaryReader &r) { r.readBytes(-1); }},
        {"skip", "41424344", [](BinaryReader &r) { r.skip(5); }},
        {"seek beyond", "41424344", [](BinaryReader &r) { r.seek(5); }},
        {"seek before", "41424344", [](BinaryReader &r) { r.seek(-1); }},
        {"after a good value", "3412ff", [](BinaryReader &r) { r.readInt16(); r.readInt16(); }},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = hex(c.bytesHex);
        BinaryReader reader(bytes);
        EXPECT_THROW(c.read(reader), TruncatedData) << c.name;
    }
}

TEST(BinaryReader, SeeksWithinTheData)
{
    const QByteArray bytes = hex("3412785600");
    BinaryReader reader(bytes);
    reader.seek(2);
    EXPECT_EQ(reader.readInt16(), 0x5678);
    reader.seek(5);
    EXPECT_TRUE(reader.atEnd());
    reader.seek(0);
    EXPECT_EQ(reader.readInt16(), 0x1234);
}

// ---- list files of 128-byte records ----

TEST(RecordFile, ReadsTheHandBuiltListFile)
{
    const QList<QString> texts = RecordFile::readRecords(fixture("list3.qvd"));
    EXPECT_EQ(texts, (QList<QString>{ListHeader, QStringLiteral("100"), QString()}));
}

TEST(RecordFile, WritesTheBytesOfTheHandBuiltListFile)
{
    const QByteArray bytes = RecordFile::writeRecords({ListHeader, QStringLiteral("100"), QString()});
    EXPECT_EQ(bytes.toHex(), fixture("list3.qvd").toHex());
}

QByteArray recordOf(const char *headHex)
{
    QByteArray record = hex(headHex);
    record.append(RecordFile::RecordSize - record.size(), '\0');
    return record;
}

TEST(RecordFile, RefusesDamagedRecords)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const QByteArray good = recordOf("0300313030");
    const Case cases[] = {
        {"length over 126", recordOf("7f00")},
        {"negative length", recordOf("ffff")},
        {"short final record", good + hex("0000")},
        {"short only record", good.left(100)},
        {"damaged second record", good + recordOf("0080")},
    };
    for (const auto &c : cases)
        EXPECT_THROW(RecordFile::readRecords(c.bytes), TruncatedData) << c.name;
}

TEST(RecordFile, HoldsUpTo126BytesOfText)
{
    const QString full(126, QLatin1Char('a'));
    const QByteArray record = recordOf("7e00") .replace(2, 126, QByteArray(126, 'a'));
    EXPECT_EQ(RecordFile::readRecords(record), QList<QString>{full});
    EXPECT_EQ(RecordFile::encodeRecord(full), record);
    EXPECT_TRUE(RecordFile::readRecords(QByteArray()).isEmpty());
}

TEST(RecordFile, CutsAnOverlongTextAtACharacterBoundary)
{
    struct Case {
        QString text;
        QString stored;
    };
    const Case cases[] = {
        {QString(70, QChar(u'見')), QString(63, QChar(u'見'))},
        {QString(125, QLatin1Char('a')) + QStringLiteral("見"), QString(125, QLatin1Char('a'))},
        {QString(200, QLatin1Char('b')), QString(126, QLatin1Char('b'))},
    };
    for (const auto &c : cases) {
        const QByteArray record = RecordFile::encodeRecord(c.text);
        ASSERT_EQ(record.size(), RecordFile::RecordSize);
        EXPECT_EQ(RecordFile::readRecords(record), QList<QString>{c.stored});
    }
}

TEST(RecordFile, ReplacesOneRecordAndLeavesTheOthers)
{
    const QByteArray original = fixture("list3.qvd");
    QByteArray file = original;
    RecordFile::putRecord(file, 3, QStringLiteral("①"));
    EXPECT_EQ(file.left(256), original.left(256));
    EXPECT_EQ(file.mid(256).toHex(), recordOf("02008740").toHex());
    EXPECT_EQ(RecordFile::readRecord(file, 3), QStringLiteral("①"));
    EXPECT_THROW(RecordFile::readRecord(file, 4), TruncatedData);
    EXPECT_THROW(RecordFile::readRecord(file, 0), TruncatedData);
}

TEST(RecordFile, AddsEmptyRecordsUpToTheOneWritten)
{
    QByteArray file;
    RecordFile::putRecord(file, 3, QStringLiteral("x"));
    EXPECT_EQ(file.size(), 3 * RecordFile::RecordSize);
    EXPECT_EQ(RecordFile::readRecords(file), (QList<QString>{QString(), QString(), QStringLiteral("x")}));
}

// ---- whole files ----


QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(WholeFile, WritesReadsAndReplaces)
{
    const QString dir = testTempDir(QStringLiteral("wholefile"));
    const QString path = dir + QStringLiteral("見積.qvd");
    writeWholeFile(path, hex("00ff8740"));
    EXPECT_EQ(readWholeFile(path), hex("00ff8740"));
    writeWholeFile(path, "x");
    EXPECT_EQ(readWholeFile(path), QByteArray("x"));
    writeWholeFile(path, QByteArrayView());
    EXPECT_EQ(readWholeFile(path), QByteArray());
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("見積.qvd")});
}

TEST(WholeFile, ReportsFailuresWithTheirErrorNumbers)
{
    const QString dir = testTempDir(QStringLiteral("wholefile-errors"));
    QDir(dir).mkdir(QStringLiteral("folder"));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir + "pipe").constData(), 0600), 0);
    struct Case {
        const char *name;
        std::function<void()> action;
        int number;
    };
    const Case cases[] = {
        {"read missing file", [&] { readWholeFile(dir + "none.qvd"); }, VbErr::FileNotFound},
        {"read in missing folder", [&] { readWholeFile(dir + "nodir/a.qvd"); }, VbErr::PathNotFound},
        {"read a folder", [&] { readWholeFile(dir + "folder"); }, VbErr::PathFileAccess},
        {"read a pipe", [&] { readWholeFile(dir + "pipe"); }, VbErr::PathFileAccess},   // must not wait for a writer
        {"read empty name", [&] { readWholeFile(QString()); }, VbErr::BadFileName},
        {"write in missing folder", [&] { writeWholeFile(dir + "nodir/a.qvd", "x"); }, VbErr::PathNotFound},
        {"write over a folder", [&] { writeWholeFile(dir + "folder", "x"); }, VbErr::PathFileAccess},
        {"write empty name", [&] { writeWholeFile(QString(), "x"); }, VbErr::BadFileName},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorNumberOf(c.action), c.number) << c.name;
    EXPECT_TRUE(QFileInfo(dir + "folder").isDir());
}

TEST(WholeFile, AFailedWriteLeavesTheOldFileIntact)
{
    const QString dir = testTempDir(QStringLiteral("wholefile-full"));
    const QString path = dir + QStringLiteral("list.qvd");
    writeWholeFile(path, "old contents");
    int number = 0;
    {
        FileSizeLimit limit(4096);
        number = errorNumberOf([&] { writeWholeFile(path, QByteArray(64 * 1024, 'n')); });
    }
    EXPECT_EQ(number, VbErr::DiskFull);
    EXPECT_EQ(contentOf(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("list.qvd")});
}

TEST(WholeFile, AReadOnlyFolderRefusesTheWriteAndKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString dir = testTempDir(QStringLiteral("wholefile-readonly"));
    const QString path = dir + QStringLiteral("list.qvd");
    writeWholeFile(path, "old contents");
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    const int number = errorNumberOf([&] { writeWholeFile(path, "new contents"); });
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(number, VbErr::PermissionDenied);
    EXPECT_EQ(contentOf(path), QByteArray("old contents"));
}

// A file read through the window shows the same bytes as the file read whole, however the reader
// asks and moves on, also across the ends of the window's pieces, and after going back to a
// place already read; so does a window over bytes.
TEST(ByteWindow, ShowsAFileInPiecesAsItsBytes)
{
    const QString dir = testTempDir(QStringLiteral("bytewindow"));
    QByteArray bytes(300 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 3);
    writeWholeFile(dir + "pieces.bin", bytes);
    for (int fromFile = 0; fromFile < 2; ++fromFile) {
        ByteWindow window = fromFile ? ByteWindow(dir + "pieces.bin") : ByteWindow(QByteArrayView(bytes));
        EXPECT_EQ(window.totalSize(), bytes.size());
        qsizetype at = 0;
        for (int step = 0; !window.atEnd(); ++step) {
            const qsizetype asked = 1 + (step * 977) % 5000;
            const QByteArrayView shown = window.ahead(asked);
            ASSERT_EQ(shown.size() >= asked || at + shown.size() == bytes.size(), true) << at;
            ASSERT_TRUE(shown.first(qMin(asked, shown.size())) == QByteArrayView(bytes).sliced(at, qMin(asked, shown.size())))
                << at;
            const qsizetype moved = qMin(shown.size(), qsizetype(1 + (step * 389) % 1500));
            window.advance(moved);
            at += moved;
            ASSERT_EQ(window.position(), at);
        }
        EXPECT_EQ(at, bytes.size()) << fromFile;
        // Back to a place already passed: the same bytes again, from the file not opened again.
        window.seek(1000);
        EXPECT_EQ(window.position(), 1000);
        EXPECT_TRUE(window.ahead(5000).first(5000) == QByteArrayView(bytes).sliced(1000, 5000)) << fromFile;
    }
    ASSERT_EQ(mkfifo(QFile::encodeName(dir + "pipe").constData(), 0600), 0);
    QDir(dir).mkdir(QStringLiteral("folder"));
    EXPECT_EQ(errorNumberOf([&] { ByteWindow(dir + "none.bin"); }), VbErr::FileNotFound);
    EXPECT_EQ(errorNumberOf([&] { ByteWindow(dir + "folder"); }), VbErr::PathFileAccess);
    EXPECT_EQ(errorNumberOf([&] { ByteWindow(dir + "pipe"); }), VbErr::PathFileAccess);   // no wait for a writer
}

// A file written in pieces replaces the old one only when committed; a write left unfinished
// keeps the old file and leaves nothing beside it.
TEST(SafeFileWriter, ReplacesTheOldFileOnlyWhenCommitted)
{
    const QString dir = testTempDir(QStringLiteral("safefilewriter"));
    const QString path = dir + QStringLiteral("list.qvd");
    writeWholeFile(path, "old contents");
    {
        SafeFileWriter file(path);
        file.write("new ");
        file.write(QByteArray(70 * 1024, 'n'));
        EXPECT_EQ(contentOf(path), QByteArray("old contents"));
    }
    EXPECT_EQ(contentOf(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.qvd")});
    {
        SafeFileWriter file(path);
        file.write("new ");
        file.write("contents");
        file.commit();
    }
    EXPECT_EQ(contentOf(path), QByteArray("new contents"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.qvd")});
}

// Bytes of a large file, different from piece to piece so that a piece lost or written twice shows.
QByteArray patternPiece(int piece, qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((piece * 31 + i) % 251);
    return bytes;
}

// A file large enough to be synced while it is written (a background sync starts after the first
// quarter megabyte) arrives whole, replaces a large old file, and one left before commit() keeps
// the old file and leaves nothing beside it.
TEST(SafeFileWriter, ALargeFileSyncedWhileWrittenArrivesWholeOrNotAtAll)
{
    const QString dir = testTempDir(QStringLiteral("safefilewriter-large"));
    const QString path = dir + QStringLiteral("estimate.qvk");
    const QByteArray old = patternPiece(99, 3 * LateReleaseBytes);
    writeWholeFile(path, old);
    constexpr int Pieces = 40;
    constexpr qsizetype PieceBytes = 64 * 1024 + 7;
    {
        SafeFileWriter file(path);
        for (int piece = 0; piece < Pieces / 2; ++piece)
            file.write(patternPiece(piece, PieceBytes));
    }
    EXPECT_EQ(contentOf(path), old);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("estimate.qvk")});
    QByteArray expected;
    {
        SafeFileWriter file(path);
        for (int piece = 0; piece < Pieces; ++piece) {
            const QByteArray bytes = patternPiece(piece, PieceBytes);
            file.write(bytes);
            expected += bytes;
        }
        file.commit();
    }
    EXPECT_EQ(contentOf(path), expected);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("estimate.qvk")});
}

// A large file is held, a small one or anything but a plain file is not (a pipe without a writer
// must not make the holder wait); the held file stays readable after its name is gone.
TEST(FileRelease, HoldsOnlyLargePlainFilesAndTheHeldFileOutlivesItsName)
{
    const QString dir = testTempDir(QStringLiteral("file-release"));
    const QString large = dir + QStringLiteral("large.tmp");
    const QString small = dir + QStringLiteral("small.tmp");
    const QString pipe = dir + QStringLiteral("pipe");
    writeWholeFile(large, patternPiece(1, LateReleaseBytes));
    writeWholeFile(small, "small");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString &notHeld : {small, pipe, dir, dir + QStringLiteral("missing")})
        EXPECT_EQ(HoldFileForRelease(notHeld), -1) << notHeld.toStdString();

    const int held = HoldFileForRelease(large);
    ASSERT_GE(held, 0);
    writeWholeFile(large, "replaced");
    EXPECT_EQ(contentOf(large), QByteArray("replaced"));
    QByteArray first(16, '\0');
    ASSERT_EQ(::pread(held, first.data(), size_t(first.size()), 0), first.size());
    EXPECT_EQ(first, patternPiece(1, 16));
    ReleaseInBackground(held);
    ReleaseInBackground(-1);

    writeWholeFile(large, patternPiece(2, 2 * LateReleaseBytes));
    EXPECT_TRUE(RemoveFileReleasingLater(large));
    EXPECT_TRUE(RemoveFileReleasingLater(small));
    EXPECT_TRUE(RemoveFileReleasingLater(pipe));
    EXPECT_FALSE(RemoveFileReleasingLater(large));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

} // namespace

// Trimming on the bytes gives what trimming the decoded text gives, damaged bytes included,
// and a blank field reads as an empty, not a null, text.
TEST(BinaryReaderTrimmed, MatchesTheTrimmedDecodedField)
{
    const QList<QByteArray> fields = {
        QByteArray("    "),      QByteArray("ab  "),         QByteArray("\x83\x5c  ", 4),
        QByteArray("\x81\x20  ", 4), QByteArray("a \xfd ", 4), QByteArray("\x8c\xa9\x90\xcf", 4),
    };
    for (const QByteArray &field : fields) {
        const QByteArray bytes = field + QByteArray("NEXT");
        BinaryReader whole(bytes);
        BinaryReader trimmed(bytes);
        const QString expected = RTrim(whole.readFixedText(4));
        const QString got = trimmed.readFixedTextTrimmed(4);
        EXPECT_EQ(got, expected) << field.toHex().constData();
        EXPECT_FALSE(got.isNull()) << field.toHex().constData();
        EXPECT_EQ(trimmed.position(), whole.position()) << field.toHex().constData();
    }
}

// The blanks are cut many bytes at a time: the last byte that is no blank is found at every
// place of a field of every width, and the reader moves past the whole field.
TEST(BinaryReaderTrimmed, CutsTheBlanksOfFieldsOfEveryWidth)
{
    for (int width = 0; width <= 70; ++width) {
        for (int last = -1; last < width; ++last) {
            QByteArray field(width, ' ');
            for (int i = last; i >= 0; i -= 2)
                field[i] = 'x';
            const QByteArray bytes = field + QByteArray("NEXT");
            BinaryReader in(bytes);
            EXPECT_EQ(in.readFixedBytesTrimmed(width).toByteArray(), field.left(last + 1)) << width << " " << last;
            EXPECT_EQ(in.position(), width);
        }
    }
}
