// The cover-item choice file Koumoku.qvd and the record layout both list files share.
#include "core/ListFile.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "platform/MsgBox.h"
#include "DamagedText.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// "見積工房かなめまる 項目マスタファイル" in Shift-JIS (37 bytes).
const char *const KoumokuHeaderHex = "8ca990cf8d48965b82a982c882df82dc82e9208d8096da837d8358835e837483408343838b";

// One 128-byte record built by hand: little-endian byte count, the bytes, then a filler the
// readers must ignore.
QByteArray record(const QByteArray &text, int declaredLength = -1)
{
    // A negative declaredLength means the real text length; any other value is written as given,
    // so a record can claim more bytes than it holds.
    const int length = declaredLength < 0 ? int(text.size()) : declaredLength;
    QByteArray r;
    r.append(char(length & 0xFF));
    r.append(char((length >> 8) & 0xFF));
    r.append(text);
    // The filler brings the record to 128 bytes; the text must stay at 126 bytes or fewer to fit
    // beside the 2-byte count.
    r.append(128 - r.size(), char(0xAA));
    return r;
}

QByteArray koumokuFile(const QByteArray &version, const QList<QByteArray> &item0Entries,
                       const QByteArray &header = QByteArray::fromHex(KoumokuHeaderHex))
{
    // Only the header, the version and the 100 records of item 0 are written, so the file is much
    // shorter than a full one and later items lie past its end.
    QByteArray file = record(header) + record(version);
    for (int k = 0; k < 100; ++k)
        file += record(k < item0Entries.size() ? item0Entries[k] : QByteArray());
    return file;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The exact prompts, with CR line breaks, that the loader shows for a damaged file and for a wrong
// version.
const QString DamagedMessage = QStringLiteral("項目マスタのデータが不正です。\r\r項目マスタのデータファイルが壊れています。\r");
const QString VersionMessage = QStringLiteral("このバージョンの項目マスタのデータは読込めません。\r\r本バージョンは、1.0.0 "
                                              "です。このバージョン用のファイルをご使用ください。\r");

class KoumokuFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandPath = testTempDir(QStringLiteral("koumoku")) + QLatin1Char('/');
        // The whole call is kept, not only the prompt, so tests can also check the buttons and
        // icon.
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.append(call);
            return Vb::OK;
        });
    }
    void TearDown() override { setMsgBoxHook({}); }
    QString path() const { return StandPath + KoumokuFileName; }

    QList<MsgBoxCall> boxes;
};

TEST_F(KoumokuFile, MissingOrEmptyFileIsCreated)
{
    // A missing file and a zero-length file are both replaced by a new full file.
    for (bool emptyFileThere : {false, true}) {
        QFile::remove(path());
        if (emptyFileThere)
            writeFile(path(), QByteArray());
        EXPECT_TRUE(LoadKoumoku(0).isEmpty());
        const QByteArray bytes = readFile(path());
        // 1202 records of 128 bytes: the header, the version and 12 items of 100 entries each.
        ASSERT_EQ(bytes.size(), 153856);
        EXPECT_EQ(bytes.left(2), QByteArray::fromHex("2500"));
        EXPECT_EQ(bytes.mid(2, 37), QByteArray::fromHex(KoumokuHeaderHex));
        EXPECT_EQ(bytes.mid(128, 5), QByteArray::fromHex("0300313030"));
        // Record numbers are counted from 1, so records 3 to 1202 are the entries, each beginning
        // with a zero byte count.
        for (int n = 3; n <= 1202; ++n)
            ASSERT_EQ(bytes.mid((n - 1) * 128, 2), QByteArray::fromHex("0000")) << n;
    }
    EXPECT_TRUE(boxes.isEmpty());
}

// The new file written by its own routine: header, version, then 1,200 empty records, in
// place of what was there.
TEST_F(KoumokuFile, NewFileHoldsHeaderVersionAndEmptyRecords)
{
    writeFile(path(), koumokuFile("100", {"甲"}));
    NewKoumokuFile(path());
    const QByteArray bytes = readFile(path());
    // The old two-record file is replaced by a full-size one, not merged with it.
    ASSERT_EQ(bytes.size(), 1202 * 128);
    EXPECT_EQ(bytes.left(39), QByteArray::fromHex("2500") + QByteArray::fromHex(KoumokuHeaderHex));
    EXPECT_EQ(bytes.mid(128, 5), QByteArray::fromHex("0300313030"));
    for (int n = 3; n <= 1202; ++n)
        ASSERT_EQ(bytes.mid((n - 1) * 128, 2), QByteArray::fromHex("0000")) << n;
    EXPECT_TRUE(LoadKoumoku(0).isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(KoumokuFile, EntriesAsStoredWithoutBlankOnes)
{
    // The entries include blanks only, an empty one, a multi-byte text and a two-byte full-width
    // blank.
    writeFile(path(), koumokuFile("100", {"  a ", "   ", "", QByteArray::fromHex("8d488e9696bc8fcc"), "\x81\x40"}));
    // Entries of ASCII spaces or nothing are dropped, others keep their spaces, and the full-width
    // blank stays.
    EXPECT_EQ(LoadKoumoku(0), (QStringList{QStringLiteral("  a "), QStringLiteral("工事名称"), QStringLiteral("　")}));
    EXPECT_TRUE(LoadKoumoku(1).isEmpty());   // records beyond the end read as empty
    EXPECT_TRUE(boxes.isEmpty());
}

struct RefusedCase {
    const char *title;
    QByteArray file;
    QString message;
};

TEST_F(KoumokuFile, DamagedFilesAndUnknownVersions)
{
    QByteArray header = QByteArray::fromHex(KoumokuHeaderHex);
    // Adding 1 to the last header byte makes the header differ in exactly one character.
    header[header.size() - 1] = char(header[header.size() - 1] + 1);   // one character differs
    QByteArray longEntry = koumokuFile("100", {});
    // The count claims 127 bytes where the record holds only 126 after its count.
    longEntry.replace(2 * 128, 128, record(QByteArray(126, 'x'), 127));
    QByteArray negativeEntry = koumokuFile("100", {});
    // The count bytes are set to FFFF, which the loader must reject as a negative length.
    negativeEntry.replace(2 * 128, 2, QByteArray::fromHex("FFFF"));
    // 2*128 + 2 + 3 ends the file three bytes into the first entry's six-byte text.
    const QByteArray cutInsideAnEntry = koumokuFile("100", {"abcdef"}).left(2 * 128 + 2 + 3);
    const RefusedCase cases[] = {
        {"header differs by one character", koumokuFile("100", {"a"}, header), DamagedMessage},
        {"header record too long", record(QByteArray(126, 'x'), 200) + record("100"), DamagedMessage},
        {"entry longer than its record", longEntry, DamagedMessage},
        {"negative entry length", negativeEntry, DamagedMessage},
        {"file ends inside an entry's text", cutInsideAnEntry, DamagedMessage},
        {"file ends inside the header", koumokuFile("100", {}).left(10), DamagedMessage},
        {"file ends inside a byte count", koumokuFile("100", {}).left(1), DamagedMessage},
        {"version 101", koumokuFile("101", {"a"}), VersionMessage},
        {"version 99", koumokuFile("99", {"a"}), VersionMessage},
        {"version without a number", koumokuFile("abc", {"a"}), VersionMessage},
        {"version record empty", koumokuFile("", {"a"}), VersionMessage},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.title);
        boxes.clear();
        writeFile(path(), c.file);
        EXPECT_TRUE(LoadKoumoku(0).isEmpty());
        // Each damage or version problem gives exactly one box, as a critical message with only an
        // OK button.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].prompt, c.message);
        EXPECT_EQ(boxes[0].buttons, Vb::Critical | Vb::OKOnly);
        // A refused file is never rewritten or replaced with a new one.
        EXPECT_EQ(readFile(path()), c.file);   // left unchanged
    }
}

TEST_F(KoumokuFile, LastRecordCutAfterItsTextIsRead)
{
    // Only the meaningless rest of the last record is missing.
    writeFile(path(), koumokuFile("100", {"ab", "abcdef"}).left(3 * 128 + 2 + 6));
    EXPECT_EQ(LoadKoumoku(0), (QStringList{QStringLiteral("ab"), QStringLiteral("abcdef")}));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(KoumokuFile, VersionWithDecimalsIsAccepted)
{
    // "100.5" is accepted, although "101" and "99" are refused.
    writeFile(path(), koumokuFile("100.5", {"a"}));
    EXPECT_EQ(LoadKoumoku(0), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(KoumokuFile, SavingOneItemRewritesOnlyItsRecords)
{
    // Loading once creates the full file for this test to work on.
    LoadKoumoku(0);
    QByteArray before = readFile(path());
    // The header record is rewritten with a 0xAA filler instead of zeros, so a save that rewrote
    // the whole file would change those bytes.
    before.replace(0, 128, record(QByteArray::fromHex(KoumokuHeaderHex)));   // fill bytes that must stay
    writeFile(path(), before);
    SaveKoumoku(3, {QStringLiteral("第一"), QStringLiteral(" 二 ")});
    const QByteArray after = readFile(path());
    ASSERT_EQ(after.size(), before.size());
    // Item 3 owns records 302 to 401, bytes 38656 to 51456; everything before and after must come
    // through the save unchanged.
    EXPECT_EQ(after.left(38656), before.left(38656));
    EXPECT_EQ(after.mid(51456), before.mid(51456));
    EXPECT_EQ(LoadKoumoku(3), (QStringList{QStringLiteral("第一"), QStringLiteral(" 二 ")}));
    EXPECT_TRUE(LoadKoumoku(2).isEmpty());
}

// Entries holding bytes that make no character are loaded and saved back byte for byte.
TEST_F(KoumokuFile, BytesWithoutACharacterSurviveLoadAndSave)
{
    for (const DamagedText &d : damagedTexts()) {
        SCOPED_TRACE(d.what);
        QFile::remove(path());
        LoadKoumoku(0);
        QByteArray bytes = readFile(path());
        // The raw bytes are written as the entry, with zero filler in place of record()'s 0xAA, so
        // the whole record can be compared after the save.
        const QByteArray entry = record(d.bytes).left(2 + d.bytes.size()) + QByteArray(126 - d.bytes.size(), '\0');
        bytes.replace(2 * 128, 128, entry);       // the first entry of item 0
        bytes.replace(302 * 128, 128, entry);     // the first entry of item 3
        writeFile(path(), bytes);
        // Each item is saved with the list it loaded, so the bytes that decode to no character
        // must go back into the file exactly as they were read.
        SaveKoumoku(0, LoadKoumoku(0));
        SaveKoumoku(3, LoadKoumoku(3));
        EXPECT_EQ(readFile(path()).toHex(), bytes.toHex());
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(KoumokuFile, SaveIntoAMissingOrEmptyFileCreatesItWhole)
{
    for (bool emptyFileThere : {false, true}) {
        SCOPED_TRACE(emptyFileThere ? "empty file" : "no file");
        QFile::remove(path());
        if (emptyFileThere)
            writeFile(path(), QByteArray());
        // Item 11 is the last of the twelve, so its records are the last 100 of the file.
        SaveKoumoku(11, {QStringLiteral("最後")});
        const QByteArray bytes = readFile(path());
        EXPECT_EQ(bytes.size(), 153856);
        EXPECT_EQ(bytes.left(39), QByteArray::fromHex("2500") + QByteArray::fromHex(KoumokuHeaderHex));
        EXPECT_EQ(bytes.mid(128, 5), QByteArray::fromHex("0300313030"));
        // Only item 11 gets an entry; the other items of the new file stay empty.
        EXPECT_EQ(LoadKoumoku(11), QStringList{QStringLiteral("最後")});
        EXPECT_TRUE(LoadKoumoku(0).isEmpty());
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(KoumokuFile, TextTooLongForARecordIsRefused)
{
    LoadKoumoku(0);
    const QByteArray before = readFile(path());
    // Sixty-four two-byte characters make 128 bytes, more than the 126 a record leaves for text.
    // One box is shown and the file is not touched.
    SaveKoumoku(0, {QString(64, QChar(0x3042))});   // 128 bytes
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(readFile(path()), before);
}

TEST_F(KoumokuFile, CoverItemOutsideTheTwelveIsNoList)
{
    // Cover items are numbered 0 to 11, so -1 and 12 fall on either side of that range.
    for (int16_t item : {int16_t(-1), int16_t(12)}) {
        EXPECT_TRUE(LoadKoumoku(item).isEmpty());
        // Saving an item out of range writes nothing, so not even a new file is created.
        SaveKoumoku(item, {QStringLiteral("x")});
    }
    EXPECT_FALSE(QFile::exists(path()));
}

TEST(ListFile, NewFileRoundTrip)
{
    const QString header = QStringLiteral("見積工房かなめまる 宛名マスタファイル");
    // ListFile works on bytes in memory, with the header text as a parameter, so this round trip
    // needs no file on disk.
    QByteArray bytes = ListFile::newFileBytes(header);
    ListFile::putEntries(bytes, 3, 100, {QStringLiteral("甲"), QStringLiteral("乙")});
    QStringList entries;
    EXPECT_EQ(ListFile::readEntries(bytes, header, 3, 100, entries), ListFile::Status::Ok);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    // A header that differs by one trailing blank gives Damaged, and the entries list comes back
    // empty, not left as the earlier call filled it.
    EXPECT_EQ(ListFile::readEntries(bytes, header + QLatin1Char(' '), 3, 100, entries), ListFile::Status::Damaged);
    EXPECT_TRUE(entries.isEmpty());
}

} // namespace
