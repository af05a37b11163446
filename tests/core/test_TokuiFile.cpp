// The addressee file Tokui.qvd.
#include "core/mdlTokui.h"
#include "core/shared/Folders.h"
#include "platform/MsgBox.h"
#include "DamagedText.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// "見積工房かなめまる 宛名マスタファイル" in Shift-JIS (37 bytes).
const char *const TokuiHeaderHex = "8ca990cf8d48965b82a982c882df82dc82e92088b696bc837d8358835e837483408343838b";

// Builds one 128-byte record: the text length as two bytes, low byte first, then the text, then
// 0x55 filler up to 128 bytes. For example, "100" gives 2 length bytes, 3 text bytes and 123
// filler bytes. Only texts of at most 126 bytes make a record of exactly 128 bytes.
QByteArray record(const QByteArray &text)
{
    QByteArray r;
    r.append(char(text.size() & 0xFF));
    r.append(char((text.size() >> 8) & 0xFF));
    r.append(text);
    r.append(128 - r.size(), char(0x55));
    return r;
}

// Gives an empty array when the file cannot be opened, so a missing file compares as empty instead
// of stopping the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE returns from this helper on failure; the calling test is marked
// failed but carries on. WriteOnly truncates any existing file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Names are zero-padded to three digits, for example i = 7 gives 宛名007, so list order matches text
// order for up to 1000 names.
QStringList names(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("宛名%1").arg(i, 3, 10, QLatin1Char('0')));
    return list;
}

class TokuiFile : public ::testing::Test {
protected:
    // StandPath decides where path() points, so it must be set before any load or save. The hook
    // records each prompt and answers OK, which lets tests check exactly which messages were
    // shown.
    void SetUp() override
    {
        StandPath = testTempDir(QStringLiteral("tokui")) + QLatin1Char('/');
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.append(call.prompt);
            return Vb::OK;
        });
    }
    // Clears the hook because its lambda captures this and would otherwise outlive the fixture.
    void TearDown() override { setMsgBoxHook({}); }
    QString path() const { return StandPath + TokuiFileName; }

    QStringList boxes;
};

TEST_F(TokuiFile, MissingFileIsCreatedWithItsOwnHeader)
{
    EXPECT_TRUE(LoadTokui().isEmpty());
    const QByteArray bytes = readFile(path());
    // 1202 records of 128 bytes each, 153856 bytes in all.
    ASSERT_EQ(bytes.size(), 1202 * 128);
    // The first 39 bytes are the two-byte length prefix followed by the 37 header bytes.
    EXPECT_EQ(bytes.left(39), QByteArray::fromHex("2500") + QByteArray::fromHex(TokuiHeaderHex));
    // The second record, the version, starts at byte 128.
    EXPECT_EQ(bytes.mid(128, 5), QByteArray::fromHex("0300313030"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(TokuiFile, NewFileReplacesWhatWasThere)
{
    // A name is saved first, so the test can see that NewTokuiFile clears it.
    SaveTokui({QStringLiteral("山田建設")});
    NewTokuiFile(path());
    const QByteArray bytes = readFile(path());
    ASSERT_EQ(bytes.size(), 1202 * 128);
    EXPECT_EQ(bytes.left(39), QByteArray::fromHex("2500") + QByteArray::fromHex(TokuiHeaderHex));
    EXPECT_EQ(bytes.mid(128, 5), QByteArray::fromHex("0300313030"));
    // The third record, the first name slot at byte 256, gets a zero length, which is why the list
    // then loads empty.
    EXPECT_EQ(bytes.mid(256, 2), QByteArray::fromHex("0000"));
    EXPECT_TRUE(LoadTokui().isEmpty());
}

TEST_F(TokuiFile, HandBuiltFileInFileOrder)
{
    // The file holds only six records, not 1202. The loader still reads it, skips the all-space
    // record and keeps names in file order with their leading spaces, so Zeta comes before "
    // Alpha".
    QByteArray file = record(QByteArray::fromHex(TokuiHeaderHex)) + record("100");
    file += record("Zeta") + record("  ") + record(QByteArray::fromHex("8a948eae89ef8ed0")) + record(" Alpha");
    writeFile(path(), file);
    EXPECT_EQ(LoadTokui(), (QStringList{QStringLiteral("Zeta"), QStringLiteral("株式会社"), QStringLiteral(" Alpha")}));
}

TEST_F(TokuiFile, WrongHeaderAndVersionMessages)
{
    // A valid-looking header that differs from TokuiHeaderHex gives the corrupt-data message. The
    // right header with version "200" gives the version message.
    const QByteArray koumokuHeader = QByteArray::fromHex("8ca990cf8d48965b82a982c882df82dc82e9208d8096da837d8358835e837483408343838b");
    writeFile(path(), record(koumokuHeader) + record("100"));
    EXPECT_TRUE(LoadTokui().isEmpty());
    writeFile(path(), record(QByteArray::fromHex(TokuiHeaderHex)) + record("200"));
    EXPECT_TRUE(LoadTokui().isEmpty());
    // Each failure shows exactly one box, in the order of the loads.
    EXPECT_EQ(boxes, (QStringList{
                         QStringLiteral("宛名マスタのデータが不正です。\r\r宛名マスタのデータファイルが壊れています。\r"),
                         QStringLiteral("このバージョンの宛名マスタのデータは読込めません。\r\r本バージョンは、1.0.0 "
                                        "です。このバージョン用のファイルをご使用ください。\r"),
                     }));
}

TEST_F(TokuiFile, SaveWritesHeadVersionAndTheHundredEntriesOnly)
{
    // The header is broken, the version is wrong, and all 1202 records are present.
    QByteArray file = record("broken header") + record("7");
    for (int n = 3; n <= 1202; ++n)
        file += record("old");
    writeFile(path(), file);
    SaveTokui({QStringLiteral("乙"), QStringLiteral("甲")});
    const QByteArray after = readFile(path());
    ASSERT_EQ(after.size(), file.size());
    // Saving rewrites only the first 102 records (header, version and 100 name slots, 102 × 128
    // bytes) and leaves the file size unchanged.
    EXPECT_EQ(after.mid(102 * 128), file.mid(102 * 128));   // records 103 on are not touched
    // Names load back in the order they were given, not sorted, and the broken old header causes
    // no box on save.
    EXPECT_EQ(LoadTokui(), (QStringList{QStringLiteral("乙"), QStringLiteral("甲")}));
    EXPECT_TRUE(boxes.isEmpty());
}

// Names holding bytes that make no character are loaded and saved back byte for byte.
TEST_F(TokuiFile, BytesWithoutACharacterSurviveLoadAndSave)
{
    // Each damaged text replaces the second of three saved names. Record 3 is that name because
    // records 0 and 1 are the header and version.
    for (const DamagedText &d : damagedTexts()) {
        SCOPED_TRACE(d.what);
        SaveTokui({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
        QByteArray bytes = readFile(path());
        // Keeps the length prefix and the bytes, drops the 0x55 filler and pads with zeros instead
        // to 128 bytes. For example, 4 bytes give 6 + 122 = 128.
        const QByteArray name = record(d.bytes).left(2 + d.bytes.size()) + QByteArray(126 - d.bytes.size(), '\0');
        bytes.replace(3 * 128, 128, name);   // the second name
        writeFile(path(), bytes);
        SaveTokui(LoadTokui());
        // The whole file must match, which covers the damaged bytes and the zero filling the saver
        // writes after each name.
        EXPECT_EQ(readFile(path()).toHex(), bytes.toHex());
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(TokuiFile, OnlyTheFirstHundredNamesFit)
{
    // Of 101 names only the first 100 are stored; the 101st is dropped without a box.
    SaveTokui(names(101));
    EXPECT_EQ(readFile(path()).size(), 1202 * 128);   // a missing file is created whole
    EXPECT_EQ(LoadTokui(), names(100));
}

TEST_F(TokuiFile, NameTooLongForARecordIsRefusedAndTheFileKept)
{
    SaveTokui({QStringLiteral("甲")});
    const QByteArray before = readFile(path());
    // The whole save is refused with one box, so even 乙, which fits, is not written and the file
    // stays byte for byte the same.
    SaveTokui({QStringLiteral("乙"), QString(64, QChar(0x3042))});   // 128 bytes do not fit in 126
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(readFile(path()), before);
    EXPECT_EQ(LoadTokui(), QStringList{QStringLiteral("甲")});
}

} // namespace
